/*
 * Turns the checker's problems into a table of three columns for Qt's views. The problems stay in
 * m_rows in the order they were given, and m_arrOrder holds the indexes of those that pass the
 * filter, in the sort's order; a view row means something only through RowAt. New rows, a new
 * filter and a new sort each run Arrange, which rebuilds m_arrOrder from nothing, inside the reset
 * or layout signals that views need around such a change.
 */
#include "ProblemsModel.h"

#include <QApplication>
#include <QFont>
#include <QStyle>

#include <algorithm>
#include <numeric>

#include "GbkText.h"
#include "Global.h"

CProblemsModel::CProblemsModel(QObject* pParent) : QAbstractTableModel(pParent)
{
    QStyle* pStyle = QApplication::style();
    // The slot for EKind::All stays an empty icon, as KindOf does not return it.
    m_aIcons[static_cast<int>(EKind::LosesData)] = pStyle->standardIcon(QStyle::SP_MessageBoxCritical);
    m_aIcons[static_cast<int>(EKind::MissingFile)] = pStyle->standardIcon(QStyle::SP_FileIcon);
    m_aIcons[static_cast<int>(EKind::Warning)] = pStyle->standardIcon(QStyle::SP_MessageBoxWarning);
}

CProblemsModel::EKind CProblemsModel::KindOf(const CProblemRows::CRow& row)
{
    // Losing data comes first: a missing picture that also loses data counts as LosesData, in the
    // icon and the filter alike.
    if (row.bLosesData)
        return EKind::LosesData;
    if (row.kind == EProblem::MissingPicture || row.kind == EProblem::MissingFile)
        return EKind::MissingFile;
    return EKind::Warning;
}

QString CProblemsModel::RecordText(const CProblemRows& rows, std::size_t i)
{
    const CProblemRows::CRow& row = rows[i];
    if (const CKing* pKing = row.record.Get<CKing>())
        return tr("君主 %1").arg(NameToScreen(pKing->m_szName));
    if (const CCity* pCity = row.record.Get<CCity>())
        return tr("城市 %1").arg(NameToScreen(pCity->m_szName));
    if (const CPath* pPath = row.record.Get<CPath>())
    {
        // A path may lack an end; its name then shows as "?".
        auto end = [](const CCity* pEnd) { return pEnd ? NameToScreen(pEnd->m_szName) : QStringLiteral("?"); };
        return tr("路径 %1 - %2").arg(end(pPath->m_pStart), end(pPath->m_pEnd));
    }
    if (const CGeneral* pGeneral = row.record.Get<CGeneral>())
        return tr("武将 %1").arg(NameToScreen(pGeneral->m_szName));
    return row.nLine == 0 ? tr("文件 %1").arg(QString::fromStdString(rows.File(i)))
                          : tr("剧本第 %1 行").arg(row.nLine);
}

// Here i is an index into m_rows, not a row of the view; data() converts with RowAt first.
QString CProblemsModel::Cell(std::size_t i, int nColumn) const
{
    switch (nColumn)
    {
    case COL_RECORD: return RecordText(m_rows, i);
    case COL_TEXT: return QString::fromStdString(m_rows.Text(i));
    case COL_PLACE:
    {
        QString strPlace = QString::fromStdString(m_rows.File(i));
        if (m_rows[i].nLine > 0)
            strPlace += u':' + QString::number(m_rows[i].nLine);
        if (m_rows[i].bOnDisk)
            strPlace += tr("（磁盘上）");
        return strPlace;
    }
    default: return {};
    }
}

void CProblemsModel::SetRows(CProblemRows rows)
{
    beginResetModel();
    // From here until Arrange returns, m_arrOrder still holds indexes into the old rows.
    m_rows = std::move(rows);
    Arrange();
    endResetModel();
}

void CProblemsModel::SetFilter(const QString& strText, EKind kind)
{
    if (strText == m_strFilter && kind == m_kind)
        return;
    beginResetModel();
    m_strFilter = strText;
    m_kind = kind;
    Arrange();
    endResetModel();
}

void CProblemsModel::sort(int nColumn, Qt::SortOrder order)
{
    if (nColumn == m_nSortColumn && order == m_order)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList arrBefore = persistentIndexList();
    std::vector<std::size_t> arrRows;
    arrRows.reserve(static_cast<std::size_t>(arrBefore.size()));
    // Persistent indexes know only view rows, so the problem behind each is noted while the old
    // order still stands.
    for (const QModelIndex& index : arrBefore)
        arrRows.push_back(RowAt(index.row()));
    m_nSortColumn = nColumn;
    m_order = order;
    Arrange();
    // The selection and the current row stay on their problems.
    std::vector<int> arrPlace(m_rows.size(), -1);
    // The inverse of m_arrOrder: with three problems and the order {2, 0}, arrPlace becomes {1,
    // -1, 0}. A problem left out keeps -1, for which index() gives an invalid index.
    for (std::size_t k = 0; k < m_arrOrder.size(); ++k)
        arrPlace[m_arrOrder[k]] = static_cast<int>(k);
    QModelIndexList arrAfter;
    arrAfter.reserve(arrBefore.size());
    for (qsizetype k = 0; k < arrBefore.size(); ++k)
        arrAfter.push_back(index(arrPlace[arrRows[static_cast<std::size_t>(k)]], arrBefore[k].column()));
    changePersistentIndexList(arrBefore, arrAfter);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CProblemsModel::Arrange()
{
    m_arrOrder.clear();
    const QString strFilter = m_strFilter.trimmed();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
    {
        // The kind is tested before the text, which spares building strings for rows already ruled
        // out.
        if (m_kind != EKind::All && KindOf(m_rows[i]) != m_kind)
            continue;
        if (!strFilter.isEmpty() && !Cell(i, COL_TEXT).contains(strFilter, Qt::CaseInsensitive) &&
            !Cell(i, COL_RECORD).contains(strFilter, Qt::CaseInsensitive) &&
            !Cell(i, COL_PLACE).contains(strFilter, Qt::CaseInsensitive))
            continue;
        m_arrOrder.push_back(static_cast<std::uint32_t>(i));
    }
    m_arrOrder.shrink_to_fit();
    // Column -1, the state before any sort, leaves the checker's order.
    if (m_nSortColumn < 0 || m_nSortColumn >= COLUMNS)
        return;
    // Ties keep the checker's order, either way round.
    const bool bDescending = m_order == Qt::DescendingOrder;
    auto sortBy = [&](auto less) {
        std::stable_sort(m_arrOrder.begin(), m_arrOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
            // Descending swaps the arguments. Negating less instead would call equal rows less
            // than each other, which std::stable_sort does not allow.
            return bDescending ? less(b, a) : less(a, b);
        });
    };
    switch (m_nSortColumn)
    {
    case COL_RECORD:
    {
        // The names, as the texts below, are made once for the sort, not at each
        // comparison.
        std::vector<QString> arrNames(m_rows.size());
        // Indexed by problem, not by place in the order, so the names of filtered rows stay empty
        // and are not looked at.
        for (const std::uint32_t i : m_arrOrder)
            arrNames[i] = RecordText(m_rows, i);
        // QString's < compares character codes, not the reading order of a language.
        sortBy([&](std::uint32_t a, std::uint32_t b) { return arrNames[a] < arrNames[b]; });
        break;
    }
    case COL_TEXT:
    {
        std::vector<std::string> arrTexts(m_rows.size());
        for (const std::uint32_t i : m_arrOrder)
            arrTexts[i] = m_rows.Text(i);
        sortBy([&](std::uint32_t a, std::uint32_t b) { return arrTexts[a] < arrTexts[b]; });
        break;
    }
    case COL_PLACE:
        sortBy([&](std::uint32_t a, std::uint32_t b) {
            const int nFile = m_rows.File(a).compare(m_rows.File(b));
            // Lines compare as numbers within a file, so 9 comes before 10.
            return nFile != 0 ? nFile < 0 : m_rows[a].nLine < m_rows[b].nLine;
        });
        break;
    default: break;
    }
}

QString CProblemsModel::CompilerText(std::vector<int> arrRows) const
{
    // Lines come out in the view's order, one a row, however the rows were gathered: {4, 1, 4}
    // gives row 1, then row 4.
    std::sort(arrRows.begin(), arrRows.end());
    arrRows.erase(std::unique(arrRows.begin(), arrRows.end()), arrRows.end());
    std::string strText;
    for (const int nRow : arrRows)
    {
        // RowAt does not check its argument, so a row outside the table is skipped here.
        if (nRow < 0 || nRow >= rowCount())
            continue;
        strText += m_rows.CompilerLine(RowAt(nRow));
        strText += '\n';
    }
    return QString::fromStdString(strText);
}

int CProblemsModel::rowCount(const QModelIndex& parent) const
{
    // A table has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_arrOrder.size());
}

int CProblemsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : COLUMNS;
}

QVariant CProblemsModel::data(const QModelIndex& index, int nRole) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const std::size_t i = RowAt(index.row());
    const CProblemRows::CRow& row = m_rows[i];
    switch (nRole)
    {
    case Qt::DisplayRole: return Cell(i, index.column());
    case Qt::DecorationRole:
        if (index.column() == COL_RECORD)
            return m_aIcons[static_cast<int>(KindOf(row))];
        break;
    case Qt::ToolTipRole:
        // The record column explains its icon, even for a row on disk; the note about the disk
        // shows on the other columns.
        if (index.column() == COL_RECORD)
        {
            switch (KindOf(row))
            {
            case EKind::LosesData: return tr("下次读取时会丢失数据");
            case EKind::MissingFile: return tr("缺少文件");
            default: return tr("警告");
            }
        }
        if (row.bOnDisk)
            return tr("磁盘上的文件中有这个问题，编辑器读取时已略过它；下次保存后就没有了");
        break;
    case Qt::FontRole:
        // What only the file on disk still has shows apart.
        if (row.bOnDisk)
        {
            // Only italic is set; Qt's standard delegate takes the rest from the view's font.
            QFont font;
            font.setItalic(true);
            return font;
        }
        break;
    default: break;
    }
    return {};
}

QVariant CProblemsModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const
{
    if (orientation != Qt::Horizontal || nRole != Qt::DisplayRole)
        return {};
    switch (nSection)
    {
    case COL_RECORD: return tr("记录");
    case COL_TEXT: return tr("问题");
    case COL_PLACE: return tr("位置");
    default: return {};
    }
}
