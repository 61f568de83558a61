/*
 * Checks run one after another on a single worker thread, and their ends and results come back as
 * queued calls to the checker's own thread. The list of running checks, the kept losses and the
 * timer are touched only there, so they need no lock. A save that waits spins a nested event loop,
 * which lets those calls arrive; it ends when KeepCheck brings the awaited losses or when no
 * matching check is left running.
 */
#include "ScenarioChecker.h"

#include <QApplication>
#include <QEventLoop>
#include <QThreadPool>

#include <algorithm>
#include <memory>

#include "Platform.h"
#include "ScenarioProblems.h"

CScenarioChecker::CScenarioChecker(QObject* pParent) : QObject(pParent), m_fnReturnMemory(ReturnFreeMemory)
{
    m_returnMemory.setSingleShot(true);
    m_returnMemory.setInterval(RETURN_MEMORY_DELAY);
    connect(&m_returnMemory, &QTimer::timeout, this, [this] {
        emit MemoryReturned();
        CheckingThread().start(m_fnReturnMemory);
    });
}

CScenarioChecker::~CScenarioChecker()
{
    // A check's end is told to the checker.
    CheckingThread().waitForDone();
}

QThreadPool& CScenarioChecker::CheckingThread()
{
    // Never deleted: the thread waits for work until the program ends.
    static QThreadPool* const pThread = [] {
        auto* pPool = new QThreadPool;
        // With one thread, checks end in the order they were started, which the pop_front in
        // StartCheck relies on.
        pPool->setMaxThreadCount(1);
        pPool->setExpiryTimeout(-1);
        return pPool;
    }();
    return *pThread;
}

void CScenarioChecker::StartCheck(std::function<void()> fnCheck, std::optional<std::uint64_t> nTextChanges)
{
    m_arrRunningChecks.push_back(nTextChanges);
    // A check that starts within the delay cancels the pending return, so the memory stays for it.
    m_returnMemory.stop();
    CheckingThread().start([this, fnCheck = std::move(fnCheck)] {
        fnCheck();
        // Posted after whatever fnCheck itself posted to the checker, so KeepCheck has run by the
        // time CheckEnded is emitted. The timer, too, may only be started from its own thread.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_arrRunningChecks.pop_front();
                if (m_arrRunningChecks.empty())
                    m_returnMemory.start();
                emit CheckEnded();
            },
            Qt::QueuedConnection);
    });
}

namespace
{
// Takes the user's input away from every window while a save waits.
class CInputBlocker : public QObject
{
public:
    CInputBlocker() { qApp->installEventFilter(this); }
    ~CInputBlocker() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        switch (pEvent->type())
        {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        case QEvent::Close:
            // The window closes once the save is done.
            pEvent->ignore();
            // Swallowed for widgets only: false lets a close sent to another object, such as a
            // QWindow, go on to it.
            return pObject->isWidgetType();
        default:
            return QObject::eventFilter(pObject, pEvent);
        }
    }
};
} // namespace

void CScenarioChecker::WaitForLossCheck(std::uint64_t nChanges, bool bReuse)
{
    const auto kept = [this, nChanges] { return m_nLossesChanges == nChanges; };
    // An entry without a count of changes never equals nChanges, so such a check is not waited
    // for.
    const auto running = [this, nChanges] {
        return std::find(m_arrRunningChecks.begin(), m_arrRunningChecks.end(), nChanges) != m_arrRunningChecks.end();
    };
    // A check of these records already under way (the problems list's) is waited
    // for, not run again after it.
    if (!bReuse || !running())
    {
        // The registries of this thread are the editor's: the copy is checked on a
        // thread of its own.
        auto pSnapshot = std::make_shared<const CScenarioSnapshot>();
        StartCheck(
            [this, pSnapshot, nChanges] {
                std::vector<std::string> arrLosses = LossesOf(pSnapshot->Check());
                QMetaObject::invokeMethod(
                    this, [this, nChanges, arrLosses = std::move(arrLosses)]() mutable { KeepCheck(nChanges, std::move(arrLosses)); },
                    Qt::QueuedConnection);
            },
            nChanges);
    }
    const CInputBlocker blocker;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    emit SaveWaiting(true);
    QEventLoop loop;
    m_pLossWait = &loop;
    m_nAwaitedChanges = nChanges;
    // Covers a check that ends without keeping losses. Waiting for 7 with checks 5 and 7 running,
    // the end of 5 changes nothing, while the end of 7 quits the loop even if KeepCheck was not
    // called.
    const QMetaObject::Connection ended = connect(this, &CScenarioChecker::CheckEnded, &loop, [&] {
        if (kept() || !running())
            loop.quit();
    });
    // The window's events go on meanwhile, bar the user's input.
    loop.exec();
    // The loop is a local, so KeepCheck must not find its address after this returns.
    m_pLossWait = nullptr;
    disconnect(ended);
    emit SaveWaiting(false);
    QApplication::restoreOverrideCursor();
}

void CScenarioChecker::KeepCheck(std::uint64_t nChanges, std::vector<std::string> arrLosses)
{
    m_nLossesChanges = nChanges;
    m_arrKeptLosses = std::move(arrLosses);
    if (m_pLossWait && nChanges == m_nAwaitedChanges)
        m_pLossWait->quit();
}

const std::vector<std::string>* CScenarioChecker::KeptLosses(std::uint64_t nChanges) const
{
    // The pointer is to the member itself: the next KeepCheck replaces what it shows.
    return m_nLossesChanges == nChanges ? &m_arrKeptLosses : nullptr;
}

void CScenarioChecker::ForgetKeptCheck()
{
    // The texts stay in memory, but an empty count matches no nChanges, so KeptLosses returns
    // null.
    m_nLossesChanges.reset();
}
