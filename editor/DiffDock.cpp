#include "DiffDock.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_set>

#include "CsvColumns.h"
#include "DiffModel.h"
#include "Edit.h"
#include "Global.h"
#include "UndoHistory.h"

namespace
{
bool StillThere(ECsvKind kind, const void* pRecord)
{
    switch (kind)
    {
    case ECsvKind::Lords: return InRegistry(g_Kings, pRecord);
    case ECsvKind::Cities: return InRegistry(g_Cities, pRecord);
    case ECsvKind::Paths: return InRegistry(g_Paths, pRecord);
    case ECsvKind::Generals: break;
    }
    return InRegistry(g_Generals, pRecord);
}

// The values of the other file for these fields of the record, through the edit
// that sets a whole record, so that the rules of every edit hold. Empty when taken,
// else what is wrong.
template <typename T>
std::string TakeFields(T& record, const std::vector<std::pair<std::size_t, std::string_view>>& arrFields,
                       std::size_t nFieldCount, const CCsvLookups& lookups)
{
    const std::vector<CCsvColumn<T>>& arrColumns = CsvColumns<T>();
    const std::size_t nFirst = arrColumns.size() - nFieldCount;
    T edited = record;
    for (const auto& [nField, value] : arrFields)
    {
        std::string strError;
        if (!arrColumns[nField + nFirst].Read(edited, value, lookups, strError))
            return std::string(arrColumns[nField + nFirst].pszName) + ": " + strError;
    }
    int nRefused = -1;
    if (const EEditRefusal reason = SetRecord(record, edited, &nRefused, ENamesake::Allowed);
        reason != EEditRefusal::None)
    {
        const char* pszColumn = nRefused >= 0 ? arrColumns[static_cast<std::size_t>(nRefused)].pszName : "";
        return std::string(pszColumn) + ": " + EditRefusalText(reason, "");
    }
    return {};
}

// A record made from the other file's row of it. Empty when every field is read,
// else what is wrong.
template <typename T>
std::string ReadRecord(T& record, const CRecordRows& rows, std::size_t nRecord, const CCsvLookups& lookups)
{
    const std::vector<CCsvColumn<T>>& arrColumns = CsvColumns<T>();
    const std::size_t nFirst = arrColumns.size() - rows.FieldCount();
    for (std::size_t nField = 0; nField < rows.FieldCount(); ++nField)
    {
        std::string strError;
        if (!arrColumns[nField + nFirst].Read(record, rows.Field(nRecord, nField), lookups, strError))
            return rows.Name(nRecord) + ": " + arrColumns[nField + nFirst].pszName + ": " + strError;
    }
    return {};
}

// A general's city or status taken: the cities' lists of him follow.
void FollowCities(CCity* pBefore, CCity* pAfter)
{
    for (CCity* pCity : {pBefore, pAfter})
    {
        if (!pCity)
            continue;
        g_UndoHistory.WillChange(pCity);
        pCity->CollectGenerals();
    }
}
} // namespace

CDiffDock::CDiffDock(CRutmarkDoc* pDocument, QWidget* pParent)
    : QDockWidget(tr("差异"), pParent), m_pDocument(pDocument)
{
    setObjectName(QStringLiteral("DiffDock"));
    setAccessibleName(tr("差异"));
    auto* pBody = new QWidget(this);
    auto* pLayout = new QVBoxLayout(pBody);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(2);
    auto* pTopRow = new QHBoxLayout;
    m_pFilter = new QLineEdit(pBody);
    m_pFilter->setObjectName(QStringLiteral("DiffFilter"));
    m_pFilter->setPlaceholderText(tr("筛选差异"));
    m_pFilter->setAccessibleName(tr("筛选差异"));
    m_pFilter->setClearButtonEnabled(true);
    m_pTake = new QPushButton(tr("采用对方的值"), pBody);
    m_pTake->setObjectName(QStringLiteral("DiffTakeOther"));
    m_pTake->setAccessibleName(tr("采用对方的值"));
    m_pTake->setToolTip(tr("所选各行采用另一文件的值"));
    pTopRow->addWidget(m_pFilter, 1);
    pTopRow->addWidget(m_pTake);
    pLayout->addLayout(pTopRow);

    m_pModel = new CDiffModel(this);
    m_pList = new QTreeView(pBody);
    m_pList->setObjectName(QStringLiteral("DiffList"));
    m_pList->setAccessibleName(tr("差异列表"));
    m_pList->setModel(m_pModel);
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The file's order until a column is chosen.
    m_pList->header()->setSortIndicator(-1, Qt::AscendingOrder);
    m_pList->setSortingEnabled(true);
    m_pList->setColumnWidth(CDiffModel::COL_RECORD, fontMetrics().horizontalAdvance(QStringLiteral("路径 长长长长 - 长长长长")));
    pLayout->addWidget(m_pList, 1);
    setWidget(pBody);
    setFocusProxy(m_pList);
    setTabOrder(m_pFilter, m_pTake);
    setTabOrder(m_pTake, m_pList);

    m_delay.setSingleShot(true);
    m_delay.setInterval(REFRESH_DELAY);
    connect(&m_delay, &QTimer::timeout, this, &CDiffDock::Refresh);
    connect(m_pFilter, &QLineEdit::textChanged, m_pModel, &CDiffModel::SetFilter);
    connect(m_pTake, &QPushButton::clicked, this, &CDiffDock::TakeOtherValues);
    connect(m_pDocument, &CRutmarkDoc::Changed, this, &CDiffDock::OnDocumentChanged);
    connect(m_pList, &QTreeView::activated, this, &CDiffDock::OnActivated);
}

bool CDiffDock::Compare(const QString& strPath, QString& strError)
{
    CScenarioRows otherRows;
    int nError = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool bRead = TakeScenarioRowsAside(strPath.toStdString(), otherRows, &nError);
    QApplication::restoreOverrideCursor();
    if (!bRead)
    {
        strError = QString::fromLocal8Bit(std::strerror(nError));
        return false;
    }
    m_otherRows = std::move(otherRows);
    m_strOtherPath = strPath;
    m_bCompared = true;
    Refresh();
    show();
    raise();
    m_pList->setFocus();
    return true;
}

void CDiffDock::OnDocumentChanged()
{
    if (!m_bCompared)
        return;
    if (isVisible())
        m_delay.start();
    else
        m_bStale = true;
}

void CDiffDock::showEvent(QShowEvent* pEvent)
{
    QDockWidget::showEvent(pEvent);
    if (m_bStale)
        Refresh();
}

void CDiffDock::RefreshNow()
{
    if (m_delay.isActive())
        Refresh();
}

void CDiffDock::Refresh()
{
    m_delay.stop();
    m_bStale = false;
    // The rows refer to the records as they are now; the model lets go of the old
    // ones in the same step.
    m_thisRows = CScenarioRows::Take();
    std::vector<std::vector<void*>> arrRecords(CSV_KIND_COUNT);
    arrRecords[static_cast<std::size_t>(ECsvKind::Generals)] = RecordPointers(g_Generals);
    arrRecords[static_cast<std::size_t>(ECsvKind::Cities)] = RecordPointers(g_Cities);
    arrRecords[static_cast<std::size_t>(ECsvKind::Lords)] = RecordPointers(g_Kings);
    arrRecords[static_cast<std::size_t>(ECsvKind::Paths)] = RecordPointers(g_Paths);
    m_pModel->SetChanges(&m_thisRows, &m_otherRows, DiffScenarios(m_thisRows, m_otherRows), arrRecords);
    setWindowTitle(tr("差异 (%1)").arg(m_pModel->AllRows().size()));
    setToolTip(m_strOtherPath);
}

void CDiffDock::TakeOtherValues()
{
    // The records of the rows, each with its fields: one edit each; and the records
    // only one side has.
    std::map<void*, std::pair<ECsvKind, std::vector<std::pair<std::size_t, std::string_view>>>> mapTakes;
    std::vector<const CRecordChange*> arrAdded;
    std::vector<std::pair<ECsvKind, void*>> arrRemoved;
    for (const QModelIndex& index : m_pList->selectionModel()->selectedRows())
    {
        const CDiffModel::CRow& row = m_pModel->RowAt(index.row());
        const CRecordChange& change = m_pModel->ChangeOf(row);
        if (row.nField != CDiffModel::WHOLE_RECORD && row.pRecord)
        {
            auto& take = mapTakes[row.pRecord];
            take.first = change.kind;
            take.second.emplace_back(row.nField, m_pModel->OtherValue(row));
        }
        else if (change.change == EChange::Added)
            arrAdded.push_back(&change);
        else if (change.change == EChange::Removed)
            arrRemoved.emplace_back(change.kind, row.pRecord);
    }
    if (mapTakes.empty() && arrAdded.empty() && arrRemoved.empty())
    {
        emit Message(tr("请先选择要采用的行"));
        return;
    }
    QStringList arrProblems;
    const auto problem = [&](const std::string& strProblem) {
        if (!strProblem.empty())
            arrProblems.push_back(QString::fromStdString(strProblem));
    };
    {
        const CRutmarkDoc::CEdit edit(*m_pDocument, QT_TRANSLATE_NOOP("CUndoStep", "采用对方的值"), CRutmarkDoc::Change::All, nullptr);
        const CCsvLookups lookups;
        for (auto& [pRecord, take] : mapTakes)
        {
            const ECsvKind kind = take.first;
            if (!StillThere(kind, pRecord))
                continue;
            const std::size_t nFields = m_otherRows[kind].FieldCount();
            switch (kind)
            {
            case ECsvKind::Generals:
            {
                auto& general = *static_cast<CGeneral*>(pRecord);
                CCity* pBefore = general.m_pCity;
                const int nStatusBefore = general.m_nStatus;
                problem(TakeFields(general, take.second, nFields, lookups));
                if (general.m_pCity != pBefore || general.m_nStatus != nStatusBefore)
                    FollowCities(pBefore, general.m_pCity);
                break;
            }
            case ECsvKind::Cities: problem(TakeFields(*static_cast<CCity*>(pRecord), take.second, nFields, lookups)); break;
            case ECsvKind::Lords: problem(TakeFields(*static_cast<CKing*>(pRecord), take.second, nFields, lookups)); break;
            case ECsvKind::Paths: problem(TakeFields(*static_cast<CPath*>(pRecord), take.second, nFields, lookups)); break;
            }
        }
        // Cities first, so that the generals added with them find them.
        std::stable_partition(arrAdded.begin(), arrAdded.end(),
                              [](const CRecordChange* p) { return p->kind == ECsvKind::Cities; });
        for (const CRecordChange* pChange : arrAdded)
            problem(AddOther(*pChange));
        for (const auto& [kind, pRecord] : arrRemoved)
        {
            if (!StillThere(kind, pRecord))
                continue;
            if (kind == ECsvKind::Cities)
                m_pDocument->DeleteCity(*static_cast<CCity*>(pRecord));
            else if (kind == ECsvKind::Paths)
                m_pDocument->DeletePath(*static_cast<CPath*>(pRecord));
            else
                arrProblems.push_back(tr("请用删除命令删去这条记录"));
        }
    }
    if (!arrProblems.isEmpty())
        emit Message(tr("有的值未能采用：%1").arg(arrProblems.join(tr("；"))));
}

std::string CDiffDock::AddOther(const CRecordChange& change)
{
    const CRecordRows& rows = m_otherRows[change.kind];
    const CCsvLookups lookups;
    EEditRefusal reason = EEditRefusal::None;
    std::string strProblem;
    if (change.kind == ECsvKind::Generals)
    {
        auto pGeneral = std::make_unique<CGeneral>();
        strProblem = ReadRecord(*pGeneral, rows, change.nNew, lookups);
        if (!strProblem.empty())
            return strProblem;
        if (CGeneral* pAdded = AddGeneral(std::move(pGeneral), &reason, ENamesake::Allowed))
            FollowCities(nullptr, pAdded->m_pCity);
    }
    else if (change.kind == ECsvKind::Cities)
    {
        auto pCity = std::make_unique<CCity>();
        strProblem = ReadRecord(*pCity, rows, change.nNew, lookups);
        if (!strProblem.empty())
            return strProblem;
        AddCity(std::move(pCity), &reason);
    }
    else
        return tr("新的君主或路径请用新建命令添加").toStdString();
    return reason == EEditRefusal::None ? std::string() : rows.Name(change.nNew) + ": " + EditRefusalText(reason, "");
}

void CDiffDock::OnActivated(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= m_pModel->rowCount())
        return;
    const CDiffModel::CRow& row = m_pModel->RowAt(index.row());
    const ECsvKind kind = m_pModel->ChangeOf(row).kind;
    if (!row.pRecord)
    {
        emit Message(tr("本剧本没有这条记录"));
        return;
    }
    if (!StillThere(kind, row.pRecord))
        return;
    switch (kind)
    {
    case ECsvKind::Lords: emit RecordChosen({CFindIndex::Kind::Lord, row.pRecord}); break;
    case ECsvKind::Cities: emit RecordChosen({CFindIndex::Kind::City, row.pRecord}); break;
    case ECsvKind::Paths: emit PathChosen(static_cast<CPath*>(row.pRecord)); break;
    case ECsvKind::Generals: emit RecordChosen({CFindIndex::Kind::General, row.pRecord}); break;
    }
}
