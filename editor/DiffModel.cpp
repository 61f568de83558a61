/*
 * Turns a list of record changes into table rows and decides which of them show, and in what
 * order. It works in three layers: m_arrChanges holds the changes, m_arrRows points into it by
 * index with one row a field or whole record, and m_arrOrder lists the indexes of the rows shown.
 * New changes, a new filter and a new sort column each end in Arrange, which rebuilds m_arrOrder
 * inside a model reset. Cell texts come from the two row sets the model points to but does not
 * own.
 */
#include "DiffModel.h"

#include <QCoreApplication>

#include <algorithm>
#include <numeric>

#include "Fields.h"
#include "Global.h"
#include "Translations.h"

namespace
{
QString FromUtf8(std::string_view text)
{
    // The view need not end in a null character, so its length is passed along.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString KindText(ECsvKind kind)
{
    switch (kind)
    {
    case ECsvKind::Lords: return QCoreApplication::translate("CDiffModel", "君主");
    case ECsvKind::Cities: return QCoreApplication::translate("CDiffModel", "城市");
    case ECsvKind::Paths: return QCoreApplication::translate("CDiffModel", "路径");
    case ECsvKind::Generals: break;
    }
    // Generals leave the switch and end here, which also gives the function a result for a value
    // outside the enum.
    return QCoreApplication::translate("CDiffModel", "武将");
}

// The field's label as the dialogs show it, else its column's name.
template <typename T>
QString FieldLabel(const CRecordRows& rows, std::size_t nField)
{
    const std::vector<CField<T>>& arrFields = Fields<T>();
    // Row fields match the last entries of the field table: with 12 entries and 10 row fields, row
    // field 0 is entry 2.
    const std::size_t nFirst = arrFields.size() - rows.FieldCount();
    const CField<T>& field = arrFields[nField + nFirst];
    return field.pszLabel && *field.pszLabel ? TranslatedLabel(field.pszLabel) : QString::fromUtf8(field.pszColumn);
}

QString FieldText(const CRecordRows& rows, std::size_t nField)
{
    switch (rows.Kind())
    {
    case ECsvKind::Lords: return FieldLabel<CKing>(rows, nField);
    case ECsvKind::Cities: return FieldLabel<CCity>(rows, nField);
    case ECsvKind::Paths: return FieldLabel<CPath>(rows, nField);
    case ECsvKind::Generals: break;
    }
    return FieldLabel<CGeneral>(rows, nField);
}
} // namespace

CDiffModel::CDiffModel(QObject* pParent) : QAbstractTableModel(pParent)
{
}

void CDiffModel::SetChanges(const CScenarioRows* pThis, const CScenarioRows* pOther,
                            std::vector<CRecordChange> arrChanges, const std::vector<std::vector<CRecordRef>>& arrRecords)
{
    beginResetModel();
    m_pThis = pThis;
    m_pOther = pOther;
    m_arrChanges = std::move(arrChanges);
    m_arrRows.clear();
    for (std::size_t i = 0; i < m_arrChanges.size(); ++i)
    {
        const CRecordChange& change = m_arrChanges[i];
        // NO_RECORD is no index, so a record only the other file has gets an empty reference
        // instead of a lookup.
        const CRecordRef record =
            change.nOld == NO_RECORD ? CRecordRef() : arrRecords[static_cast<std::size_t>(change.kind)][change.nOld];
        if (change.change != EChange::Changed)
            m_arrRows.push_back({static_cast<std::uint32_t>(i), WHOLE_RECORD, record});
        // A change in fields 2 and 5 gives two rows with the same nChange and record.
        for (const std::size_t nField : change.arrFields)
            m_arrRows.push_back({static_cast<std::uint32_t>(i), nField, record});
    }
    // Filter and sort column are kept from before, so a new compare shows under the same choice.
    Arrange();
    endResetModel();
}

void CDiffModel::SetFilter(const QString& strText)
{
    // A reset drops the view's selection, so an unchanged text is not worth one.
    if (strText == m_strFilter)
        return;
    beginResetModel();
    m_strFilter = strText;
    Arrange();
    endResetModel();
}

std::string_view CDiffModel::OtherValue(const CRow& row) const
{
    const CRecordChange& change = ChangeOf(row);
    // There is no single value to give for a whole record or for one the other file lacks.
    // Otherwise the view returned points into the other rows and lasts no longer than they do.
    if (row.nField == WHOLE_RECORD || change.nNew == NO_RECORD)
        return {};
    return (*m_pOther)[change.kind].Field(change.nNew, row.nField);
}

QString CDiffModel::Cell(const CRow& row, int nColumn) const
{
    const CRecordChange& change = ChangeOf(row);
    const CRecordRows& rowsThis = (*m_pThis)[change.kind];
    const CRecordRows& rowsOther = (*m_pOther)[change.kind];
    switch (nColumn)
    {
    case COL_RECORD:
    {
        // The name comes from this scenario where it has the record, else from the other file.
        const std::string strName =
            change.nOld != NO_RECORD ? rowsThis.Name(change.nOld) : rowsOther.Name(change.nNew);
        return KindText(change.kind) + u' ' + QString::fromStdString(strName);
    }
    case COL_FIELD:
        return row.nField == WHOLE_RECORD ? tr("整条记录") : FieldText(rowsThis, row.nField);
    case COL_THIS:
        // Answered before any field is read: a whole-record row has no field number to look up,
        // and one side may have no record.
        if (row.nField == WHOLE_RECORD)
            return change.nOld != NO_RECORD ? tr("有") : tr("没有");
        return FromUtf8(rowsThis.Field(change.nOld, row.nField));
    case COL_OTHER:
        if (row.nField == WHOLE_RECORD)
            return change.nNew != NO_RECORD ? tr("有") : tr("没有");
        return FromUtf8(rowsOther.Field(change.nNew, row.nField));
    default: return {};
    }
}

// Rebuilds the order from nothing, and must run between beginResetModel and endResetModel, as the
// rows shown may change in number and place.
void CDiffModel::Arrange()
{
    m_arrOrder.clear();
    m_arrOrder.reserve(m_arrRows.size());
    for (std::size_t i = 0; i < m_arrRows.size(); ++i)
    {
        // With an empty filter no cell text is made; otherwise the columns are tried until one
        // matches.
        bool bShown = m_strFilter.isEmpty();
        for (int nColumn = 0; nColumn < COLUMNS && !bShown; ++nColumn)
            bShown = Cell(m_arrRows[i], nColumn).contains(m_strFilter, Qt::CaseInsensitive);
        if (bShown)
            m_arrOrder.push_back(static_cast<std::uint32_t>(i));
    }
    // No sort column: the rows stay in the order SetChanges made them. sort(-1) from the view
    // comes back to this.
    if (m_nSortColumn < 0)
        return;
    // Each key is made once and not at each comparison. Keys are indexed by row number, as
    // m_arrOrder is, so those of rows filtered out stay empty and unused.
    std::vector<QString> arrKeys(m_arrRows.size());
    for (const std::uint32_t i : m_arrOrder)
        arrKeys[i] = Cell(m_arrRows[i], m_nSortColumn);
    std::stable_sort(m_arrOrder.begin(), m_arrOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int nOrder = arrKeys[a].localeAwareCompare(arrKeys[b]);
        // Descending turns the comparison round instead of reversing the list, so that equal rows
        // keep their order: rows 4 and 7 with the same text stay 4, 7 either way.
        return m_order == Qt::AscendingOrder ? nOrder < 0 : nOrder > 0;
    });
}

int CDiffModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : static_cast<int>(m_arrOrder.size());
}

int CDiffModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : COLUMNS;
}

QVariant CDiffModel::data(const QModelIndex& index, int nRole) const
{
    // RowAt does not check its range, so the row is checked here. The tooltip gives the same text
    // as the cell, for values wider than their column.
    if (!index.isValid() || index.row() >= rowCount() || (nRole != Qt::DisplayRole && nRole != Qt::ToolTipRole))
        return {};
    return Cell(RowAt(index.row()), index.column());
}

QVariant CDiffModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const
{
    if (orientation != Qt::Horizontal || nRole != Qt::DisplayRole)
        return {};
    switch (nSection)
    {
    case COL_RECORD: return tr("记录");
    case COL_FIELD: return tr("字段");
    case COL_THIS: return tr("本剧本");
    case COL_OTHER: return tr("对方");
    default: return {};
    }
}

void CDiffModel::sort(int nColumn, Qt::SortOrder order)
{
    beginResetModel();
    m_nSortColumn = nColumn;
    m_order = order;
    Arrange();
    endResetModel();
}
