// Checking the scenario the editor holds, on the stress scenario (1,000 cities,
// 20,000 generals) in a folder with every file it names, so that it checks clean.
// "CheckHeldScenario" times the copy taken on the window's thread and its check on
// a worker, in processor time of the two threads; x_load is that over the
// processor time of a load of the same scenario from its file. "CopyOnWindowThread"
// is what the window's thread spends before the worker takes over.
// "RefreshWhileEditing" moves cities 50 ms apart, with pauses, while the problems dock checks
// again and again, and reports the longest gap between two turns of the window's
// event loop (max_frame_ms).
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "Global.h"
#include "ProblemsDock.h"
#include "RutmarkDoc.h"
#include "ScenarioProblems.h"
#include "StressScenario.h"

namespace
{
double ThreadSeconds()
{
    timespec now;
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A folder with the stress scenario as "Times1.ini" and what it names; the
// current directory while it lives, the registries holding the scenario.
class CStressFolder
{
public:
    CStressFolder()
    {
        char szTemplate[] = "/tmp/rutmark-problems-XXXXXX";
        m_path = ::mkdtemp(szTemplate);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
        std::string strError;
        m_bReady = WriteStressDataFolder(strError);
        DeleteAllRecords();
        BuildStressScenario();
        m_bReady = m_bReady && SaveScenario("Times1.ini");
    }
    ~CStressFolder()
    {
        DeleteAllRecords();
        std::filesystem::current_path(m_previous);
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    bool m_bReady = false;

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

void BM_CheckHeldScenario(benchmark::State& state)
{
    CStressFolder folder;
    double dCheck = 0;
    double dLoad = 0;
    std::size_t nProblems = 0;
    for (auto _ : state)
    {
        const double dStart = ThreadSeconds();
        const CScenarioSnapshot snapshot;
        double dWorker = 0;
        std::thread([&] {
            const double dWorkerStart = ThreadSeconds();
            nProblems += snapshot.Check().size();
            dWorker = ThreadSeconds() - dWorkerStart;
        }).join();
        dCheck += ThreadSeconds() - dStart + dWorker;

        state.PauseTiming();
        std::thread([&] {
            const double dLoadStart = ThreadSeconds();
            LoadScenario("Times1.ini");
            dLoad += ThreadSeconds() - dLoadStart;
            DeleteAllRecords();
        }).join();
        state.ResumeTiming();
    }
    if (!folder.m_bReady || nProblems != 0)
        state.SkipWithError("the stress scenario does not check clean");
    state.counters["check_ms"] = 1000 * dCheck / static_cast<double>(state.iterations());
    state.counters["load_ms"] = 1000 * dLoad / static_cast<double>(state.iterations());
    state.counters["x_load"] = dCheck / dLoad;
}
BENCHMARK(BM_CheckHeldScenario)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyOnWindowThread(benchmark::State& state)
{
    CStressFolder folder;
    for (auto _ : state)
    {
        const CScenarioSnapshot snapshot;
        benchmark::DoNotOptimize(&snapshot);
    }
}
BENCHMARK(BM_CopyOnWindowThread)->Unit(benchmark::kMillisecond);

void BM_RefreshWhileEditing(benchmark::State& state)
{
    CStressFolder folder;
    CRutmarkDoc doc;
    CProblemsDock dock(&doc);
    dock.show();
    double dMaxGap = 0;
    int nChecks = 0;
    QObject::connect(&dock, &CProblemsDock::Checked, [&] { ++nChecks; });
    for (auto _ : state)
    {
        // Two seconds of editing: six moves 50 ms apart, then a pause of half a
        // second, in which a check starts.
        QElapsedTimer clock;
        clock.start();
        qint64 nLast = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 nNow = clock.elapsed();
            dMaxGap = std::max(dMaxGap, static_cast<double>(nNow - nLast));
            nLast = nNow;
        });
        QTimer edit;
        edit.setInterval(50);
        int nMove = 0;
        QObject::connect(&edit, &QTimer::timeout, [&] {
            CCity& city = *g_Cities[static_cast<std::size_t>(nMove) % g_Cities.size()];
            // Six moves, then a pause in which the check comes.
            if (++nMove % 16 < 6)
            {
                doc.MoveCity(city, CPoint(city.m_nX + 1, city.m_nY));
                doc.EndDrag();
            }
        });
        dock.CheckNow();
        tick.start();
        edit.start();
        while (clock.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        edit.stop();
        while (dock.IsChecking())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        tick.stop();
    }
    state.counters["max_frame_ms"] = dMaxGap;
    state.counters["checks"] = nChecks;
    if (dock.Problems().size() != 0)
        state.SkipWithError("the stress scenario does not check clean");
}
BENCHMARK(BM_RefreshWhileEditing)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
} // namespace
