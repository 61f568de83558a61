#include "ProblemsDock.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThreadPool>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <memory>

#include "GbkText.h"
#include "Global.h"
#include "Platform.h"
#include "ProblemsModel.h"

namespace
{
// The pause after a keystroke in the filter box: a list of a million rows is
// filtered once the user has typed.
constexpr int FILTER_DELAY = 150; // milliseconds

// The list, which takes Ctrl+C for its rows before the window's new city does.
class CProblemsView : public QTreeView
{
public:
    CProblemsView(std::function<void()> fnCopy, QWidget* pParent) : QTreeView(pParent), m_fnCopy(std::move(fnCopy)) {}

protected:
    bool event(QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(pEvent)->matches(QKeySequence::Copy))
        {
            pEvent->accept();
            return true;
        }
        return QTreeView::event(pEvent);
    }

    void keyPressEvent(QKeyEvent* pEvent) override
    {
        if (pEvent->matches(QKeySequence::Copy))
            m_fnCopy();
        else
            QTreeView::keyPressEvent(pEvent);
    }

private:
    std::function<void()> m_fnCopy;
};

// The problems of what the load passes over, so that the records the editor holds
// cannot show them again: only the file on disk has them, until it is saved.
bool PassedOverAtLoad(const CProblemRows::CRow& row)
{
    switch (row.kind)
    {
    case EProblem::PathDropped:
        // A path this load dropped, not one it kept whose points measure too much:
        // the editor holds that one, and the text a save would write shows it.
        return row.message == EMessage::PathDropped;
    case EProblem::SectionNotRead:
    case EProblem::CountMismatch:
    case EProblem::NameTooLong:
    case EProblem::LineTooLong:
    case EProblem::ExtraSkill:
    case EProblem::LineNotRead:
    case EProblem::UnknownKey:
    case EProblem::PointWithoutComma:
    case EProblem::UnknownStatus:
    case EProblem::NotANumber:
        return true;
    default:
        return false;
    }
}

CProblemRows Compact(const std::vector<CFoundProblem>& arrProblems)
{
    CProblemRows rows;
    for (const CFoundProblem& found : arrProblems)
        rows.Add(found);
    rows.Shrink();
    return rows;
}

CProblemRows PassedOver(const CProblemRows& rows)
{
    CProblemRows passed;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        if (PassedOverAtLoad(rows[i]))
            passed.Add(rows, i, true);
    }
    passed.Shrink();
    return passed;
}

// The file a catalog or picture problem is about, as the game names it; empty for
// other problems.
QString FileOf(const CProblemRows& rows, std::size_t i)
{
    const CProblemRows::CRow& row = rows[i];
    if (row.kind != EProblem::MissingPicture && row.kind != EProblem::MissingFile)
        return {};
    if (const CKing* pKing = row.record.Get<CKing>())
    {
        char szFlag[48];
        std::snprintf(szFlag, sizeof(szFlag), "Flag\\Flag%.2d01.bmp", pKing->m_nFlagNum);
        return QString::fromLatin1(szFlag);
    }
    if (const CGeneral* pGeneral = row.record.Get<CGeneral>())
        return QStringLiteral("Shape\\") + TextToScreen(pGeneral->m_szFace) + QStringLiteral(".shp");
    return QString::fromStdString(rows.File(i));
}
} // namespace

CProblemsDock::CProblemsDock(CRutmarkDoc* pDocument, QWidget* pParent)
    : QDockWidget(tr("问题"), pParent), m_pDocument(pDocument)
{
    setObjectName(QStringLiteral("ProblemsDock"));
    setAccessibleName(tr("问题"));
    auto* pBody = new QWidget(this);
    auto* pLayout = new QVBoxLayout(pBody);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(2);
    auto* pFilterRow = new QHBoxLayout;
    m_pFilter = new QLineEdit(pBody);
    m_pFilter->setObjectName(QStringLiteral("ProblemFilter"));
    m_pFilter->setPlaceholderText(tr("筛选问题"));
    m_pFilter->setAccessibleName(tr("筛选问题"));
    m_pFilter->setClearButtonEnabled(true);
    m_pKind = new QComboBox(pBody);
    m_pKind->setObjectName(QStringLiteral("ProblemKind"));
    m_pKind->setAccessibleName(tr("问题种类"));
    m_pKind->addItem(tr("全部种类"), static_cast<int>(CProblemsModel::EKind::All));
    m_pKind->addItem(tr("丢失数据"), static_cast<int>(CProblemsModel::EKind::LosesData));
    m_pKind->addItem(tr("缺少文件"), static_cast<int>(CProblemsModel::EKind::MissingFile));
    m_pKind->addItem(tr("警告"), static_cast<int>(CProblemsModel::EKind::Warning));
    pFilterRow->addWidget(m_pFilter, 1);
    pFilterRow->addWidget(m_pKind);
    pLayout->addLayout(pFilterRow);

    m_pModel = new CProblemsModel(this);
    m_pList = new CProblemsView([this] { CopySelection(); }, pBody);
    m_pList->setObjectName(QStringLiteral("ProblemList"));
    m_pList->setAccessibleName(tr("问题列表"));
    m_pList->setModel(m_pModel);
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The checker's order until a column is chosen.
    m_pList->header()->setSortIndicator(-1, Qt::AscendingOrder);
    m_pList->setSortingEnabled(true);
    m_pList->header()->setSectionResizeMode(CProblemsModel::COL_RECORD, QHeaderView::Interactive);
    m_pList->header()->setStretchLastSection(false);
    m_pList->header()->setSectionResizeMode(CProblemsModel::COL_TEXT, QHeaderView::Stretch);
    m_pList->header()->setSectionResizeMode(CProblemsModel::COL_PLACE, QHeaderView::ResizeToContents);
    m_pList->setColumnWidth(CProblemsModel::COL_RECORD, fontMetrics().horizontalAdvance(QStringLiteral("路径 长长长长 - 长长长长")));
    pLayout->addWidget(m_pList, 1);
    setWidget(pBody);
    setFocusProxy(m_pList);
    // The filter box comes before the list, the kind after it.
    setTabOrder(m_pFilter, m_pKind);
    setTabOrder(m_pKind, m_pList);

    m_delay.setSingleShot(true);
    m_delay.setInterval(CHECK_DELAY);
    connect(&m_delay, &QTimer::timeout, this, &CProblemsDock::StartCheck);
    m_filterDelay.setSingleShot(true);
    m_filterDelay.setInterval(FILTER_DELAY);
    connect(&m_filterDelay, &QTimer::timeout, this, &CProblemsDock::ApplyFilter);
    connect(m_pFilter, &QLineEdit::textChanged, this, [this] { m_filterDelay.start(); });
    connect(m_pKind, &QComboBox::currentIndexChanged, this, &CProblemsDock::ApplyFilter);
    connect(m_pDocument, &CRutmarkDoc::Changed, this, &CProblemsDock::OnDocumentChanged);
    // A save writes the file again: what only the file had is gone.
    connect(m_pDocument, &CRutmarkDoc::Saved, this, &CProblemsDock::OnDocumentChanged);
    // The checks rest: the copy's pages go back, and its room stays for the next
    // copy, which then takes fresh pages but is not moved as it grows.
    connect(&m_pDocument->Checker(), &CScenarioChecker::MemoryReturned, this,
            [this] { ReleasePages(m_strSpareText.data(), m_strSpareText.capacity()); });
    connect(m_pList, &QTreeView::activated, this, &CProblemsDock::OnActivated);
}

CProblemsDock::~CProblemsDock()
{
    // Its checks call back into the dock.
    CScenarioChecker::CheckingThread().waitForDone();
}

const CProblemRows& CProblemsDock::Problems() const
{
    return m_pModel->Rows();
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
    if (m_nShownChanges && (*m_nShownChanges != m_pDocument->Changes() || m_nDiskFile != m_pDocument->FileVersion()) &&
        !IsChecking())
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
        m_bAgain = true;
        return;
    }
    m_bAgain = false;
    ++m_nRunning;
    // While the editor holds the file as it is, the file is checked: what its
    // load passed over shows too. Once edited, the text a save would write is
    // checked, and the file on disk, once for each time it was read or written,
    // for what only it still has.
    const std::string strFile = m_pDocument->FileAsHeld();
    const bool bText = strFile.empty();
    const std::uint64_t nFileVersion = m_pDocument->FileVersion();
    const bool bCheckDisk = bText && m_nDiskFile != nFileVersion;
    const std::string strDisk = bCheckDisk ? m_pDocument->FileOnDisk() : std::string();
    auto pSnapshot = bText ? std::make_shared<CScenarioSnapshot>(&m_strSpareText)
                           : std::make_shared<CScenarioSnapshot>(strFile);
    auto pDisk = strDisk.empty() ? nullptr : std::make_shared<CScenarioSnapshot>(strDisk);
    const std::uint64_t nChanges = m_pDocument->Changes();
    m_pDocument->Checker().StartCheck([this, pSnapshot, pDisk, nChanges, bText, bCheckDisk, nFileVersion] {
        auto pResult = std::make_shared<CResult>();
        {
            const std::vector<CFoundProblem> arrProblems = pSnapshot->Check();
            pResult->rows = Compact(arrProblems);
            // A save waiting for this check goes on now, before the file on disk is
            // checked too.
            if (bText)
                QMetaObject::invokeMethod(
                    &m_pDocument->Checker(),
                    [pChecker = &m_pDocument->Checker(), nChanges, arrLosses = LossesOf(arrProblems)]() mutable {
                        pChecker->KeepCheck(nChanges, std::move(arrLosses));
                    },
                    Qt::QueuedConnection);
        }
        // A file that is not there, or not as the editor left it, has nothing of its own to list.
        if (pDisk)
            pResult->diskRows = PassedOver(Compact(pDisk->Check()));
        else if (bCheckDisk)
            pResult->diskRows.emplace();
        QMetaObject::invokeMethod(
            this,
            [this, nChanges, bText, nFileVersion, pResult, strText = pSnapshot->TakeText()]() mutable {
                if (isVisible())
                    m_strSpareText = std::move(strText);
                // A save while the check ran has written the file again.
                if (nFileVersion != m_pDocument->FileVersion())
                {
                    pResult->diskRows.reset();
                    m_bAgain = true;
                }
                else if (!bText)
                    pResult->diskRows = PassedOver(pResult->rows);
                if (pResult->diskRows)
                {
                    m_diskRows = std::move(*pResult->diskRows);
                    m_nDiskFile = nFileVersion;
                }
                ShowProblems(nChanges, bText, std::move(*pResult));
            },
            Qt::QueuedConnection);
    }, bText ? std::optional<std::uint64_t>(nChanges) : std::nullopt);
}

void CProblemsDock::ShowProblems(std::uint64_t nChanges, bool bText, CResult result)
{
    --m_nRunning;
    if (nChanges != m_pDocument->Changes() || m_bAgain)
    {
        // The scenario has changed since the copy was taken: its records may be gone.
        if (m_bAgain && !m_delay.isActive())
            StartCheck();
        return;
    }
    m_nShownChanges = nChanges;
    // Edited: what only the file on disk has is listed beside the text's problems.
    if (bText && m_nDiskFile == m_pDocument->FileVersion())
    {
        for (std::size_t i = 0; i < m_diskRows.size(); ++i)
            result.rows.Add(m_diskRows, i, true);
        result.rows.Shrink();
    }
    m_pModel->SetRows(std::move(result.rows));
    setWindowTitle(tr("问题 (%1)").arg(Problems().size()));
    emit Checked();
}

void CProblemsDock::ApplyFilter()
{
    m_filterDelay.stop();
    m_pModel->SetFilter(m_pFilter->text(), static_cast<CProblemsModel::EKind>(m_pKind->currentData().toInt()));
}

void CProblemsDock::CopySelection()
{
    std::vector<int> arrRows;
    for (const QModelIndex& index : m_pList->selectionModel()->selectedRows())
        arrRows.push_back(index.row());
    if (arrRows.empty() && m_pList->currentIndex().isValid())
        arrRows.push_back(m_pList->currentIndex().row());
    if (arrRows.empty())
        return;
    const QString strText = m_pModel->CompilerText(std::move(arrRows));
    QApplication::clipboard()->setText(strText);
    emit Message(tr("已复制 %1 行").arg(strText.count(u'\n')));
}

void CProblemsDock::OnActivated(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= m_pModel->rowCount())
        return;
    const CProblemRows& rows = Problems();
    const std::size_t i = m_pModel->RowAt(index.row());
    const CProblemRows::CRow& row = rows[i];
    const bool bThere = !row.record || InRegistry(row.record);
    if (!bThere)
        return;
    const QString strText = QString::fromStdString(rows.Text(i));
    const QString strFile = FileOf(rows, i);
    if (!strFile.isEmpty())
    {
        emit FileNamed(strFile, strText);
        return;
    }
    if (row.record)
        emit RecordChosen(row.record);
    else
        emit FileNamed(tr("%1 第 %2 行").arg(QString::fromStdString(rows.File(i)), QString::number(row.nLine)), strText);
}
