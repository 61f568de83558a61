#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QEventLoop;
class QThreadPool;

// Runs the checks of a scenario's copies away from the window, one at a time, and
// keeps what the last check of the text a save would write will lose at the next
// load, so that a save asks about it without checking again. Checks are told apart
// by the document's count of changes when their copy was taken.
class CScenarioChecker : public QObject
{
    Q_OBJECT

public:
    explicit CScenarioChecker(QObject* pParent = nullptr);
    ~CScenarioChecker() override;

    // The one thread on which the editor checks copies of the scenario. It lasts as
    // long as the program and keeps its code page caches, and the memory of the
    // last check for a moment after it, so that checks in a row do not start cold.
    static QThreadPool& CheckingThread();
    // Runs a check on the checking thread. The memory the checks took, some times
    // the scenario's size, goes back to the system once they have ended and none
    // has started for this long: checks in a row (the problems list's after each
    // pause in the editing, a save's after them) reuse it, since fresh pages are
    // dear on some systems, and an editor at rest holds no more than its records.
    static constexpr int RETURN_MEMORY_DELAY = 1000; // milliseconds
    // nTextChanges: the check is of the text a save would write, taken when the
    // document's count of changes was that, and it hands its losses to KeepCheck
    // before it ends; a save waits for it instead of checking again.
    void StartCheck(std::function<void()> fnCheck, std::optional<std::uint64_t> nTextChanges = std::nullopt);
    // The losses a check found in the text a save would write (see LossesOf),
    // taken when the count of changes was nChanges: a save before the next change
    // asks about them without checking again, and a save waiting for them goes on.
    void KeepCheck(std::uint64_t nChanges, std::vector<std::string> arrLosses);
    // The losses kept for the records at nChanges, sorted; null when no check of
    // them has kept any.
    const std::vector<std::string>* KeptLosses(std::uint64_t nChanges) const;
    // Another scenario is loaded: what was kept is about none of its records.
    void ForgetKeptCheck();
    // Until a check of the records at nChanges has ended: the window goes on
    // painting, with a busy cursor, and takes no input meanwhile. bReuse: a check
    // of the same records already under way is waited for instead of a new one.
    void WaitForLossCheck(std::uint64_t nChanges, bool bReuse);
    // Whether the memory of the checks goes back once RETURN_MEMORY_DELAY has passed.
    bool WillReturnMemory() const { return m_returnMemory.isActive(); }
    // What gives it back, on the checking thread (ReturnFreeMemory unless set).
    void SetMemoryReturn(std::function<void()> fnReturn) { m_fnReturnMemory = std::move(fnReturn); }

signals:
    // A check started by StartCheck has ended.
    void CheckEnded();
    // A save waits for the check of what it would lose (true), or is done
    // waiting (false). Meanwhile the window paints but takes no input.
    void SaveWaiting(bool bWaiting);
    // The checks are at rest and their memory goes back: what is kept for the next
    // check goes too.
    void MemoryReturned();

private:
    QTimer m_returnMemory;
    std::function<void()> m_fnReturnMemory;
    // The losses of the last check kept (see KeepCheck), sorted, and the count of
    // changes it was taken at; none before the first.
    std::optional<std::uint64_t> m_nLossesChanges;
    std::vector<std::string> m_arrKeptLosses;
    // The checks started and not yet ended, in order, each with the count of
    // changes of its text when it is one.
    std::deque<std::optional<std::uint64_t>> m_arrRunningChecks;
    // The loop of a save waiting for its check, which KeepCheck ends, and the
    // count of changes it waits for.
    QEventLoop* m_pLossWait = nullptr;
    std::uint64_t m_nAwaitedChanges = 0;
};
