// The checker: the memory of its checks goes back once they rest, and only then.
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

#include "ScenarioChecker.h"

namespace
{
// Checks in a row keep their memory; once the last has ended and none follows, it
// goes back on the checking thread, and the list is told to drop what it keeps.
TEST(ScenarioChecker, GivesMemoryBackOnceTheChecksRest)
{
    CScenarioChecker checker;
    std::atomic<int> nReturned = 0;
    checker.SetMemoryReturn([&] { ++nReturned; });
    QSignalSpy ended(&checker, &CScenarioChecker::CheckEnded);
    QSignalSpy returned(&checker, &CScenarioChecker::MemoryReturned);
    const auto waitForEnds = [&](int nEnds) { return QTest::qWaitFor([&] { return ended.count() == nEnds; }, 10000); };

    // Two checks at once: the first one's end leaves the second running.
    QSemaphore release;
    checker.StartCheck([&] { release.acquire(); });
    checker.StartCheck([] {});
    EXPECT_FALSE(checker.WillReturnMemory());
    bool bAfterFirst = true;
    QObject::connect(&checker, &CScenarioChecker::CheckEnded, &checker, [&] {
        if (ended.count() == 1)
            bAfterFirst = checker.WillReturnMemory();
    });
    release.release();
    ASSERT_TRUE(waitForEnds(2));
    EXPECT_FALSE(bAfterFirst) << "a check still runs";
    EXPECT_TRUE(checker.WillReturnMemory());

    // The next check before the delay keeps the memory for itself.
    checker.StartCheck([] {});
    EXPECT_FALSE(checker.WillReturnMemory());
    ASSERT_TRUE(waitForEnds(3));
    EXPECT_TRUE(checker.WillReturnMemory());
    EXPECT_EQ(returned.count(), 0);
    EXPECT_EQ(nReturned, 0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return nReturned == 1; }, 10000));
    EXPECT_EQ(returned.count(), 1);
    EXPECT_FALSE(checker.WillReturnMemory());
}
} // namespace
