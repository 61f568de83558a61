/*
 * Compares the scenario in memory with a second file and lets the user take that file's values
 * over. Compare reads the file into m_otherRows; Refresh takes fresh rows of this scenario, diffs
 * the two and hands the result to the model, which keeps pointers to both row sets. A document
 * change does not refresh at once: it starts m_delay, or marks a hidden dock stale until
 * showEvent. TakeOtherValues leans on that pause, since it works with pointers and text views into
 * the model and m_otherRows while its own edits change the document.
 */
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
#include <unordered_map>
#include <unordered_set>

#include "CsvColumns.h"
#include "DiffModel.h"
#include "Edit.h"
#include "Global.h"
#include "UndoHistory.h"

namespace
{
// The table of the compare rows a record of this scenario is in.
ECsvKind CsvKindOf(CRecordRef record)
{
    switch (record.Kind())
    {
    case ERecordKind::Lord: return ECsvKind::Lords;
    case ERecordKind::City: return ECsvKind::Cities;
    case ERecordKind::Path: return ECsvKind::Paths;
    default: return ECsvKind::Generals;
    }
}

// The values of the other file for these fields of the record, through the edit
// that sets a whole record, so that the rules of every edit hold. Empty when taken,
// else what is wrong.
template <typename T>
std::string TakeFields(T& record, const std::vector<std::pair<std::size_t, std::string_view>>& arrFields,
                       std::size_t nFieldCount, const CCsvLookups& lookups)
{
    const std::vector<CCsvColumn<T>>& arrColumns = CsvColumns<T>();
    // The row's fields are the last nFieldCount columns of the table, so a field number is shifted
    // by the columns before them. With 12 columns and 10 fields nFirst is 2, and field 0 is column
    // 2.
    const std::size_t nFirst = arrColumns.size() - nFieldCount;
    // Values are read into a copy, so one that cannot be read leaves the record untouched: of
    // three fields with the second unreadable, none is taken.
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
        // nRefused counts from the start of the column table, so it is not shifted by nFirst;
        // below zero, no column is to blame and the message has no name.
        const char* pszColumn = nRefused >= 0 ? arrColumns[static_cast<std::size_t>(nRefused)].pszName : "";
        return std::string(pszColumn) + ": " + EditRefusalText(reason);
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
    // Reads straight into the record, which is half filled when a field fails; the caller must
    // then throw it away. Fields are matched to columns from the end of the table, as in
    // TakeFields.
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
    // Either side may be null, for a general in no city or one just added. When only his status
    // changed both are the same city, which is then collected twice with the same result.
    for (CCity* pCity : {pBefore, pAfter})
    {
        if (!pCity)
            continue;
        // Comes before CollectGenerals, so that the undo history is told while the city still has
        // its old list.
        g_UndoHistory.WillChange(pCity);
        pCity->CollectGenerals();
    }
}
} // namespace

CDiffDock::CDiffDock(CRutmarkDoc* pDocument, QWidget* pParent)
    : QDockWidget(tr("差异"), pParent), m_pDocument(pDocument)
{
    // QMainWindow tells docks apart by object name when it saves and restores its layout, so the
    // name should stay as it is.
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
    // Turning sorting on sorts at once by the header's indicator. With the indicator at -1 the
    // model gets sort(-1) and keeps the file's order, which is why the indicator is set first.
    m_pList->setSortingEnabled(true);
    // Wide enough for a sample of a path's kind word and name, measured in the dock's own font.
    m_pList->setColumnWidth(CDiffModel::COL_RECORD, fontMetrics().horizontalAdvance(QStringLiteral("路径 长长长长 - 长长长长")));
    pLayout->addWidget(m_pList, 1);
    setWidget(pBody);
    setFocusProxy(m_pList);
    setTabOrder(m_pFilter, m_pTake);
    setTabOrder(m_pTake, m_pList);

    // Single shot, and each start() begins the pause anew, so a run of changes ends in one
    // compare: changes at 0, 100 and 200 ms compare at 500 ms.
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
    // Read into a local, so that a failed read leaves m_otherRows, and the model's views of it, as
    // they were.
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
    // Refreshes before show(), which clears m_bStale, so showEvent does not compare a second time.
    Refresh();
    show();
    raise();
    m_pList->setFocus();
    return true;
}

void CDiffDock::OnDocumentChanged()
{
    // Before the first successful Compare there is no other file to compare with.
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
    // Picks up the changes that came while the dock was hidden; without any, showing it again
    // costs no compare.
    if (m_bStale)
        Refresh();
}

void CDiffDock::RefreshNow()
{
    // A hidden dock's changes start no timer, so this does nothing for them; showEvent sees to
    // those.
    if (m_delay.isActive())
        Refresh();
}

void CDiffDock::Refresh()
{
    // Refresh is also reached from Compare, RefreshNow and showEvent, where a pause may still be
    // running; left alone it would compare again for nothing.
    m_delay.stop();
    m_bStale = false;
    // The rows refer to the records as they are now; the model lets go of the old
    // ones in the same step.
    m_thisRows = CScenarioRows::Take();
    // Indexed by ECsvKind. Each list must run in the same order as the rows of its kind, because
    // the model uses a change's nOld as the index into both.
    std::vector<std::vector<CRecordRef>> arrRecords(CSV_KIND_COUNT);
    arrRecords[static_cast<std::size_t>(ECsvKind::Generals)] = RecordRefs(g_Generals);
    arrRecords[static_cast<std::size_t>(ECsvKind::Cities)] = RecordRefs(g_Cities);
    arrRecords[static_cast<std::size_t>(ECsvKind::Lords)] = RecordRefs(g_Kings);
    arrRecords[static_cast<std::size_t>(ECsvKind::Paths)] = RecordRefs(g_Paths);
    m_pModel->SetChanges(&m_thisRows, &m_otherRows, DiffScenarios(m_thisRows, m_otherRows), arrRecords);
    // Counts the rows before the filter, so typing in the filter box leaves the title right.
    setWindowTitle(tr("差异 (%1)").arg(m_pModel->AllRows().size()));
    setToolTip(m_strOtherPath);
}

void CDiffDock::TakeOtherValues()
{
    // The records of the rows, each with its fields: one edit each; and the records
    // only one side has.
    std::vector<std::pair<CRecordRef, std::vector<std::pair<std::size_t, std::string_view>>>> arrTakes;
    // Gathers the fields of a record under its first place in arrTakes. Rows A field 3, B field 1,
    // A field 5 give A with 3 and 5, then B with 1, so A is set once with both values and not
    // through a state with only one of them.
    std::unordered_map<CRecordRef, std::size_t> mapTakeOf;
    std::vector<const CRecordChange*> arrAdded;
    std::vector<CRecordRef> arrRemoved;
    for (const QModelIndex& index : m_pList->selectionModel()->selectedRows())
    {
        // The selection is read to its end before the first edit. The change pointers and value
        // views gathered here stay good during the edits because a change of the document only
        // starts the timer or sets m_bStale.
        const CDiffModel::CRow& row = m_pModel->RowAt(index.row());
        const CRecordChange& change = m_pModel->ChangeOf(row);
        if (row.nField != CDiffModel::WHOLE_RECORD && row.record)
        {
            const auto [it, bNew] = mapTakeOf.try_emplace(row.record, arrTakes.size());
            if (bNew)
                arrTakes.emplace_back(row.record, std::vector<std::pair<std::size_t, std::string_view>>());
            arrTakes[it->second].second.emplace_back(row.nField, m_pModel->OtherValue(row));
        }
        else if (change.change == EChange::Added)
            arrAdded.push_back(&change);
        else if (change.change == EChange::Removed)
            arrRemoved.push_back(row.record);
    }
    if (arrTakes.empty() && arrAdded.empty() && arrRemoved.empty())
    {
        emit Message(tr("请先选择要采用的行"));
        return;
    }
    QStringList arrProblems;
    // An empty text means success, so results can be passed in unchecked, and one failure does not
    // stop the remaining rows.
    const auto problem = [&](const std::string& strProblem) {
        if (!strProblem.empty())
            arrProblems.push_back(QString::fromStdString(strProblem));
    };
    {
        const CRutmarkDoc::CEdit edit(*m_pDocument, QT_TRANSLATE_NOOP("CUndoStep", "采用对方的值"));
        const CCsvLookups lookups;
        for (const auto& [record, arrFields] : arrTakes)
        {
            // The list may lag behind the document by the refresh pause, so a row can still name a
            // record that has since gone.
            if (!InRegistry(record))
                continue;
            const std::size_t nFields = m_otherRows[CsvKindOf(record)].FieldCount();
            if (CGeneral* pGeneral = record.Get<CGeneral>())
            {
                // The old city and status are kept before TakeFields overwrites them: the city he
                // left must drop him from its list just as the new one must gain him.
                CCity* pBefore = pGeneral->m_pCity;
                const int nStatusBefore = pGeneral->m_nStatus;
                problem(TakeFields(*pGeneral, arrFields, nFields, lookups));
                if (pGeneral->m_pCity != pBefore || pGeneral->m_nStatus != nStatusBefore)
                    FollowCities(pBefore, pGeneral->m_pCity);
            }
            else if (CCity* pCity = record.Get<CCity>())
                problem(TakeFields(*pCity, arrFields, nFields, lookups));
            else if (CKing* pKing = record.Get<CKing>())
                problem(TakeFields(*pKing, arrFields, nFields, lookups));
            else if (CPath* pPath = record.Get<CPath>())
                problem(TakeFields(*pPath, arrFields, nFields, lookups));
        }
        // Cities first, so that the generals added with them find them.
        std::stable_partition(arrAdded.begin(), arrAdded.end(),
                              [](const CRecordChange* p) { return p->kind == ECsvKind::Cities; });
        for (const CRecordChange* pChange : arrAdded)
            problem(AddOther(*pChange));
        for (const CRecordRef record : arrRemoved)
        {
            // An earlier round of this loop can have removed the record: a path selected along
            // with the city it ends at goes when that city is deleted.
            if (!InRegistry(record))
                continue;
            if (CCity* pCity = record.Get<CCity>())
                m_pDocument->DeleteCity(*pCity);
            else if (CPath* pPath = record.Get<CPath>())
                m_pDocument->DeletePath(*pPath);
            else
                arrProblems.push_back(tr("请用删除命令删去这条记录"));
        }
    }
    // Sent after the edit's block has ended. What could be taken stays taken; the message lists
    // only the failures.
    if (!arrProblems.isEmpty())
        emit Message(tr("有的值未能采用：%1").arg(arrProblems.join(tr("；"))));
}

std::string CDiffDock::AddOther(const CRecordChange& change)
{
    const CRecordRows& rows = m_otherRows[change.kind];
    // Made anew for each record, so that it comes after the cities added earlier in the same run.
    const CCsvLookups lookups;
    EEditRefusal reason = EEditRefusal::None;
    std::string strProblem;
    if (change.kind == ECsvKind::Generals)
    {
        auto pGeneral = std::make_unique<CGeneral>();
        strProblem = ReadRecord(*pGeneral, rows, change.nNew, lookups);
        // The new record is still owned here and in no registry, so returning drops it and leaves
        // the scenario unchanged.
        if (!strProblem.empty())
            return strProblem;
        // Null when refused, with the cause in reason; only a general really added has a city
        // whose list must follow.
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
    // A refusal is reported under the record's name in the other file, since this scenario has no
    // such record to point to.
    return reason == EEditRefusal::None ? std::string() : rows.Name(change.nNew) + ": " + EditRefusalText(reason, CsvRecordWord(change.kind));
}

void CDiffDock::OnActivated(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= m_pModel->rowCount())
        return;
    const CDiffModel::CRow& row = m_pModel->RowAt(index.row());
    // A record only the other file has: there is nothing here to go to, so the user is told.
    if (!row.record)
    {
        emit Message(tr("本剧本没有这条记录"));
        return;
    }
    // A row left over from before a deletion is passed by silently; the next refresh removes it.
    if (InRegistry(row.record))
        emit RecordChosen(row.record);
}
