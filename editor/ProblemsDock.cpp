/*
 * Runs the scenario checker in the background and turns its findings into rows that lead back to
 * their record or file. StartCheck takes a snapshot and the document's change count, hands the
 * check to a worker, and the result returns as a queued call to ShowProblems, which drops it when
 * the count has moved on. Each row carries its index in m_arrProblems, so the list and that vector
 * must be filled together. The findings hold plain pointers into the registries: RecordText and
 * FileOf read through them, so the change count or StillThere has to vouch for the record first.
 */
#include "ProblemsDock.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QThreadPool>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "GbkText.h"
#include "Global.h"

namespace
{
// What a row shows of its record.
QString RecordText(const CFoundProblem& found)
{
    switch (found.record)
    {
    case EProblemRecord::Lord:
        return QStringLiteral("君主 ") + NameToScreen(static_cast<const CKing*>(found.pRecord)->m_szName);
    case EProblemRecord::City:
        return QStringLiteral("城市 ") + NameToScreen(static_cast<const CCity*>(found.pRecord)->m_szName);
    case EProblemRecord::Path:
    {
        const auto* pPath = static_cast<const CPath*>(found.pRecord);
        // A path may lack an end city; its name then becomes "?", as in "路径 ? - ?" when both are
        // missing.
        auto end = [](const CCity* pCity) { return pCity ? NameToScreen(pCity->m_szName) : QStringLiteral("?"); };
        return QStringLiteral("路径 ") + end(pPath->m_pStart) + QStringLiteral(" - ") + end(pPath->m_pEnd);
    }
    case EProblemRecord::General:
        return QStringLiteral("武将 ") + NameToScreen(static_cast<const CGeneral*>(found.pRecord)->m_szName);
    case EProblemRecord::None:
        break;
    }
    return found.problem.nLine == 0 ? QStringLiteral("文件 ") + QString::fromStdString(found.problem.strFile)
                                    : QStringLiteral("剧本第 %1 行").arg(found.problem.nLine);
}

// The file a catalog or picture problem is about, as the game names it; empty for
// other problems.
QString FileOf(const CFoundProblem& found)
{
    const CProblem& problem = found.problem;
    if (problem.kind != EProblem::MissingPicture && problem.kind != EProblem::MissingFile)
        return {};
    if (found.record == EProblemRecord::Lord)
    {
        char szFlag[48];
        // The precision pads to at least two digits and cuts nothing: flag 7 gives
        // Flag\Flag0701.bmp, flag 123 gives Flag\Flag12301.bmp.
        std::snprintf(szFlag, sizeof(szFlag), "Flag\\Flag%.2d01.bmp", static_cast<const CKing*>(found.pRecord)->m_nFlagNum);
        return QString::fromLatin1(szFlag);
    }
    if (found.record == EProblemRecord::General)
        return QStringLiteral("Shape\\") + TextToScreen(static_cast<const CGeneral*>(found.pRecord)->m_szFace) +
               QStringLiteral(".shp.bmp");
    return QString::fromStdString(problem.strFile);
}

QIcon KindIcon(const CProblem& problem)
{
    const EProblem kind = problem.kind;
    // Loss of data is tested first, so a missing file that also loses data gets the critical icon.
    const QStyle::StandardPixmap nIcon = problem.bLosesData                     ? QStyle::SP_MessageBoxCritical
                                         : kind == EProblem::MissingPicture ||
                                                   kind == EProblem::MissingFile ? QStyle::SP_FileIcon
                                                                                  : QStyle::SP_MessageBoxWarning;
    return QApplication::style()->standardIcon(nIcon);
}

QString KindTip(const CProblem& problem)
{
    // The tests run in the same order as in KindIcon; change both together, or a row's tip will
    // contradict its icon.
    const EProblem kind = problem.kind;
    if (problem.bLosesData)
        return QStringLiteral("下次读取时会丢失数据");
    if (kind == EProblem::MissingPicture || kind == EProblem::MissingFile)
        return QStringLiteral("缺少文件");
    return QStringLiteral("警告");
}

// Whether the record is still in its registry.
template <typename T>
bool InRegistry(const std::vector<std::unique_ptr<T>>& registry, const void* pRecord)
{
    // Compares addresses without reading through pRecord, so it may be asked about a record that
    // has already been deleted.
    return std::any_of(registry.begin(), registry.end(), [&](const auto& p) { return p.get() == pRecord; });
}

// A finding without a record yields false here, which is why OnActivated lets that kind through by
// itself.
bool StillThere(const CFoundProblem& found)
{
    switch (found.record)
    {
    case EProblemRecord::Lord:
        return InRegistry(g_Kings, found.pRecord);
    case EProblemRecord::City:
        return InRegistry(g_Cities, found.pRecord);
    case EProblemRecord::Path:
        return InRegistry(g_Paths, found.pRecord);
    case EProblemRecord::General:
        return InRegistry(g_Generals, found.pRecord);
    case EProblemRecord::None:
        break;
    }
    return false;
}

} // namespace

CProblemsDock::CProblemsDock(CRutmarkDoc* pDocument, QWidget* pParent)
    : QDockWidget(QStringLiteral("问题"), pParent), m_pDocument(pDocument)
{
    setObjectName(QStringLiteral("ProblemsDock"));
    setAccessibleName(QStringLiteral("问题"));
    m_pList = new QTreeWidget(this);
    m_pList->setObjectName(QStringLiteral("ProblemList"));
    m_pList->setAccessibleName(QStringLiteral("问题列表"));
    m_pList->setColumnCount(2);
    m_pList->setHeaderLabels({QStringLiteral("记录"), QStringLiteral("问题")});
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setWidget(m_pList);
    setFocusProxy(m_pList);

    // Each start() of a running timer begins the pause anew, so a burst of changes costs one
    // check: changes at 0, 100 and 200 ms lead to a check at 500 ms.
    m_delay.setSingleShot(true);
    m_delay.setInterval(CHECK_DELAY);
    connect(&m_delay, &QTimer::timeout, this, &CProblemsDock::StartCheck);
    connect(m_pDocument, &CRutmarkDoc::Changed, this, &CProblemsDock::OnDocumentChanged);
    connect(m_pList, &QTreeWidget::itemActivated, this, &CProblemsDock::OnActivated);
}

// The wait comes while the members still exist; results already queued for the dock are discarded
// by Qt when the QObject goes.
CProblemsDock::~CProblemsDock()
{
    // Its checks call back into the dock.
    CRutmarkDoc::CheckingThread().waitForDone();
}

void CProblemsDock::CheckNow()
{
    // A pause still running would otherwise start a second check of the same scenario.
    m_delay.stop();
    // Started before show(), so that showEvent finds IsChecking() true and does not ask for
    // another check.
    StartCheck();
    show();
    raise();
    m_pList->setFocus();
}

bool CProblemsDock::IsChecking() const
{
    // m_nRunning drops only when the result reaches ShowProblems, so a check whose worker has
    // finished still counts until then.
    return m_delay.isActive() || m_nRunning > 0 || m_bAgain;
}

void CProblemsDock::OnDocumentChanged()
{
    // A hidden list is checked when it is shown again.
    if (!isVisible())
        return;
    m_delay.start();
}

void CProblemsDock::showEvent(QShowEvent* pEvent)
{
    QDockWidget::showEvent(pEvent);
    // m_nShownChanges is empty until a first result has been listed, so showing the dock before
    // that starts no check from here.
    if (m_nShownChanges && *m_nShownChanges != m_pDocument->Changes() && !IsChecking())
        StartCheck();
}

void CProblemsDock::hideEvent(QHideEvent* pEvent)
{
    QDockWidget::hideEvent(pEvent);
    // Nothing is checked until the list shows again: a copy's memory goes back.
    std::string().swap(m_strSpareText);
}

void CProblemsDock::StartCheck()
{
    // One check at a time: a change while one runs starts the next when it ends.
    if (m_nRunning > 0)
    {
        // A flag, not a count: five requests during one run lead to a single further check.
        m_bAgain = true;
        return;
    }
    m_bAgain = false;
    ++m_nRunning;
    // While the editor holds the file as it is, the file is checked: what its
    // load passed over shows too.
    const std::string strFile = m_pDocument->FileAsHeld();
    // Shared ownership keeps the snapshot alive in the worker's closure after this function has
    // returned.
    auto pSnapshot = strFile.empty() ? std::make_shared<CScenarioSnapshot>(&m_strSpareText)
                                     : std::make_shared<CScenarioSnapshot>(strFile);
    // Read right beside the snapshot, before control returns to the event loop, so the number
    // describes the copy being checked.
    const std::uint64_t nChanges = m_pDocument->Changes();
    const bool bText = strFile.empty();
    m_pDocument->StartCheck([this, pSnapshot, nChanges, bText] {
        std::vector<CFoundProblem> arrProblems = pSnapshot->Check();
        // The queued call runs in the dock's own thread, so the widgets, m_nRunning and
        // m_strSpareText need no lock.
        QMetaObject::invokeMethod(
            this,
            [this, nChanges, bText, arrProblems = std::move(arrProblems), strText = pSnapshot->TakeText()]() mutable {
                // If the dock was hidden meanwhile, the text is let go with the closure instead of
                // refilling what hideEvent emptied.
                if (isVisible())
                    m_strSpareText = std::move(strText);
                ShowProblems(nChanges, bText, std::move(arrProblems));
            },
            Qt::QueuedConnection);
    });
}

void CProblemsDock::ShowProblems(std::uint64_t nChanges, bool bText, std::vector<CFoundProblem> arrProblems)
{
    // Must come before the early return: a discarded result ends its run too, and StartCheck would
    // refuse to start while the count is above zero.
    --m_nRunning;
    // A copy taken at change 7 is dropped once the document is at 8, and the old rows stay. When
    // the pause is already running, its timeout starts the next check, so none is started here.
    if (nChanges != m_pDocument->Changes() || m_bAgain)
    {
        // The scenario has changed since the copy was taken: its records may be gone.
        if (m_bAgain && !m_delay.isActive())
            StartCheck();
        return;
    }
    m_arrProblems = std::move(arrProblems);
    m_nShownChanges = nChanges;
    // The text a save would write: the save asks about its losses from this check.
    if (bText)
        m_pDocument->KeepCheck(nChanges, m_arrProblems);
    m_pList->setUpdatesEnabled(false);
    m_pList->clear();
    QList<QTreeWidgetItem*> arrItems;
    arrItems.reserve(static_cast<qsizetype>(m_arrProblems.size()));
    for (std::size_t i = 0; i < m_arrProblems.size(); ++i)
    {
        const CFoundProblem& found = m_arrProblems[i];
        // RecordText reads the record, which the matching change count above allows.
        auto* pItem = new QTreeWidgetItem(QStringList{RecordText(found), QString::fromStdString(found.problem.strText)});
        pItem->setIcon(0, KindIcon(found.problem));
        pItem->setToolTip(0, KindTip(found.problem));
        // The index is stored rather than a pointer into the vector, and OnActivated reads it back
        // from the same column and role.
        pItem->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
        arrItems.push_back(pItem);
    }
    m_pList->addTopLevelItems(arrItems);
    m_pList->setUpdatesEnabled(true);
    setWindowTitle(QStringLiteral("问题 (%1)").arg(m_arrProblems.size()));
    emit Checked();
}

void CProblemsDock::OnActivated(QTreeWidgetItem* pItem)
{
    const std::size_t i = pItem->data(0, Qt::UserRole).toULongLong();
    if (i >= m_arrProblems.size())
        return;
    const CFoundProblem& found = m_arrProblems[i];
    // Rows outlive changes until the next result arrives, so the record may have been removed
    // since its row was made.
    const bool bThere = found.record == EProblemRecord::None || StillThere(found);
    if (!bThere)
        return;
    // The file goes before the record: a lord whose flag picture is missing emits FileNamed, while
    // a lord with another kind of problem emits RecordChosen.
    const QString strFile = FileOf(found);
    if (!strFile.isEmpty())
    {
        emit FileNamed(strFile, QString::fromStdString(found.problem.strText));
        return;
    }
    switch (found.record)
    {
    case EProblemRecord::Lord:
        emit RecordChosen({CFindIndex::Kind::Lord, found.pRecord});
        break;
    case EProblemRecord::City:
        emit RecordChosen({CFindIndex::Kind::City, found.pRecord});
        break;
    case EProblemRecord::Path:
        emit PathChosen(static_cast<CPath*>(found.pRecord));
        break;
    case EProblemRecord::General:
        emit RecordChosen({CFindIndex::Kind::General, found.pRecord});
        break;
    case EProblemRecord::None:
        emit FileNamed(QString::fromStdString(found.problem.strFile) + QStringLiteral(" 第 %1 行").arg(found.problem.nLine),
                       QString::fromStdString(found.problem.strText));
        break;
    }
}
