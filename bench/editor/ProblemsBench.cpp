// Checking the scenario the editor holds, on the stress scenario (1,000 cities,
// 20,000 generals) in a folder with every file it names, so that it checks clean.
// "CheckHeldScenario" times the copy taken on the window's thread and its check on
// the one worker that checks every time, in processor time of the two threads
// (the machine may be busy with other work); x_load is that over the processor
// time of a load of the same scenario from its file on the same worker. Its
// arguments: the generals (20,000, or 200,000 in 20,000 cities without paths);
// file: the check of the file as loaded (F7 before an edit) instead of the text
// a save would write; rested: the worker has given its free memory back before
// the check and before the load, as after a pause, so both take fresh pages.
// "CopyOnWindowThread"
// is what the window's thread spends before the worker takes over: /0 with the
// memory of the last copy, as the problems list takes it while checks go on, /1
// with its pages given back, as after the checks have rested.
// "RefreshWhileEditing" moves cities 50 ms apart, with pauses, while the problems dock checks
// again and again, and reports the longest gap between two turns of the window's
// event loop (max_frame_ms), and the most processor time the window's thread
// spent between two turns (max_frame_cpu_ms), which a busy machine does not stretch;
// the turn of F7 itself, whose first copy takes fresh pages, apart (f7_frame_cpu_ms).
// "SaveFromEditor" is Ctrl+S after an edit, the question about losses included:
// /0 checks for itself, /1 takes the problems list's check of the same records.
// "ListMemory" is the memory the problems list keeps for a million rows.
#include <QApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "Global.h"
#include "Platform.h"
#include "ProblemsDock.h"
#include "ProblemsModel.h"
#include "RutmarkDoc.h"
#include "ScenarioProblems.h"
#include "StressScenario.h"

namespace
{
// The pages of the process in memory now.
long ResidentPages()
{
    long nSize = 0, nResident = 0;
    if (std::FILE* pFile = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(pFile, "%ld %ld", &nSize, &nResident) != 2)
            nResident = 0;
        std::fclose(pFile);
    }
    return nResident;
}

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
    explicit CStressFolder(const StressOptions& options = {})
    {
        char szTemplate[] = "/tmp/rutmark-problems-XXXXXX";
        m_path = ::mkdtemp(szTemplate);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
        std::string strError;
        m_bReady = WriteStressDataFolder(strError);
        DeleteAllRecords();
        BuildStressScenario(options);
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
    StressOptions options;
    options.nGenerals = static_cast<int>(state.range(0));
    if (options.nGenerals > 20000)
    {
        options.nCities = options.nGenerals / 10;
        options.nPaths = 0;
    }
    CStressFolder folder(options);
    const bool bFile = state.range(1) != 0;
    const bool bRested = state.range(2) != 0;
    if (bFile)
    {
        DeleteAllRecords();
        folder.m_bReady = LoadScenario("Times1.ini") && folder.m_bReady;
    }
    // One worker for every check, as the dock has: its caches stay warm.
    QThreadPool worker;
    worker.setMaxThreadCount(1);
    worker.setExpiryTimeout(-1);
    QSemaphore done;
    auto onWorker = [&](const std::function<void()>& fn) {
        worker.start([&, fn] {
            fn();
            done.release();
        });
        done.acquire();
    };
    double dCheck = 0;
    double dLoad = 0;
    std::size_t nProblems = 0;
    // The memory of the copies is reused, as the problems list does.
    std::string strBuffer;
    const auto rest = [&] {
        if (bRested)
            onWorker([] { ReturnFreeMemory(); });
    };
    for (auto _ : state)
    {
        state.PauseTiming();
        rest();
        state.ResumeTiming();
        const double dStart = ThreadSeconds();
        CScenarioSnapshot snapshot = bFile ? CScenarioSnapshot(std::string("Times1.ini")) : CScenarioSnapshot(&strBuffer);
        double dWorker = 0;
        onWorker([&] {
            const double dWorkerStart = ThreadSeconds();
            nProblems += snapshot.Check().size();
            dWorker = ThreadSeconds() - dWorkerStart;
        });
        dCheck += ThreadSeconds() - dStart + dWorker;
        if (!bFile)
            strBuffer = snapshot.TakeText();

        state.PauseTiming();
        rest();
        onWorker([&] {
            const double dLoadStart = ThreadSeconds();
            LoadScenario("Times1.ini");
            dLoad += ThreadSeconds() - dLoadStart;
            DeleteAllRecords();
        });
        state.ResumeTiming();
    }
    if (!folder.m_bReady || nProblems != 0)
        state.SkipWithError("the stress scenario does not check clean");
    state.counters["check_ms"] = 1000 * dCheck / static_cast<double>(state.iterations());
    state.counters["load_ms"] = 1000 * dLoad / static_cast<double>(state.iterations());
    state.counters["x_load"] = dCheck / dLoad;
}
BENCHMARK(BM_CheckHeldScenario)
    ->ArgNames({"generals", "file", "rested"})
    ->Args({20000, 0, 0})
    ->Args({200000, 0, 0})
    ->Args({200000, 1, 0})
    ->Args({200000, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

void BM_CopyOnWindowThread(benchmark::State& state)
{
    CStressFolder folder;
    const bool bRested = state.range(0) != 0;
    // The first copy takes fresh pages; the problems list then reuses them.
    std::string strBuffer;
    for (auto _ : state)
    {
        CScenarioSnapshot snapshot(&strBuffer);
        benchmark::DoNotOptimize(&snapshot);
        strBuffer = snapshot.TakeText();
        if (bRested)
            ReleasePages(strBuffer.data(), strBuffer.capacity());
    }
}
BENCHMARK(BM_CopyOnWindowThread)->ArgName("rested")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RefreshWhileEditing(benchmark::State& state)
{
    CStressFolder folder;
    CRutmarkDoc doc;
    CProblemsDock dock(&doc);
    dock.show();
    double dMaxGap = 0;
    double dMaxWork = 0;
    double dF7Work = 0;
    int nChecks = 0;
    QObject::connect(&dock, &CProblemsDock::Checked, [&] { ++nChecks; });
    for (auto _ : state)
    {
        // Two seconds of editing: six moves 50 ms apart, then a pause of half a
        // second, in which a check starts.
        QElapsedTimer clock;
        clock.start();
        qint64 nLast = 0;
        double dLastWork = ThreadSeconds();
        QTimer tick;
        tick.setInterval(1);
        bool bFirst = true;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 nNow = clock.elapsed();
            const double dWork = ThreadSeconds();
            // The first turn holds F7's own copy, the first one, which takes fresh
            // pages; the refreshes after edits reuse its memory.
            if (bFirst)
                dF7Work = std::max(dF7Work, 1000 * (dWork - dLastWork));
            else
            {
                dMaxGap = std::max(dMaxGap, static_cast<double>(nNow - nLast));
                dMaxWork = std::max(dMaxWork, 1000 * (dWork - dLastWork));
            }
            bFirst = false;
            nLast = nNow;
            dLastWork = dWork;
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
    state.counters["max_frame_cpu_ms"] = dMaxWork;
    state.counters["f7_frame_cpu_ms"] = dF7Work;
    state.counters["checks"] = nChecks;
    if (dock.Problems().size() != 0)
        state.SkipWithError("the stress scenario does not check clean");
}
BENCHMARK(BM_RefreshWhileEditing)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_SaveFromEditor(benchmark::State& state)
{
    CStressFolder folder;
    DeleteAllRecords();
    CRutmarkDoc doc;
    bool bSaved = static_cast<bool>(doc.LoadScenarioFile());
    CProblemsDock dock(&doc);
    const bool bListShown = state.range(0) != 0;
    // rested: the editor has given the memory of its checks back, as it does once
    // none has run for a while, so the save's check takes fresh pages.
    const bool bRested = state.range(1) != 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        CCity& city = *g_Cities.front();
        doc.MoveCity(city, CPoint(city.m_nX + 1, city.m_nY));
        doc.EndDrag();
        if (bListShown)
        {
            dock.CheckNow();
            while (dock.IsChecking())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        if (bRested)
        {
            CScenarioChecker::CheckingThread().start([] { ReturnFreeMemory(); });
            CScenarioChecker::CheckingThread().waitForDone();
        }
        state.ResumeTiming();
        bSaved = doc.SaveScenarioFile() && bSaved;
    }
    if (!folder.m_bReady || !bSaved)
        state.SkipWithError("the stress scenario did not save");
}
BENCHMARK(BM_SaveFromEditor)
    ->ArgNames({"list", "rested"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace

namespace
{
// Including the big blocks the allocator maps apart.
std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// "ListMemory": a million problems in the problems list, shown and painted:
// bytes_per_row is the memory the list keeps for them (its rows, the view's),
// heap in use after less before, with the check's own list of problems gone;
// resident_bytes_per_row the growth of the process's resident memory, which
// also holds what the making of the rows took and freed; filter_ms a filter text
// applied to them, sort_text_ms a sort by the problem's text.
// Each row is a portrait missing for a general of the stress scenario, with the
// checker's text (about 60 bytes).
void BM_ListMemory(benchmark::State& state)
{
    constexpr std::size_t ROWS = 1000000;
    DeleteAllRecords();
    BuildStressScenario();
    CRutmarkDoc doc;
    double dBytes = 0;
    double dResident = 0;
    double dFilterMs = 0;
    double dSortMs = 0;
    for (auto _ : state)
    {
        const std::size_t nBefore = HeapInUse();
        const long nPagesBefore = ResidentPages();
        {
            CProblemsDock dock(&doc);
            dock.resize(900, 400);
            {
                CProblemRows rows;
                for (std::size_t i = 0; i < ROWS; ++i)
                {
                    CGeneral& general = *g_Generals[i % g_Generals.size()];
                    CFoundProblem found;
                    found.problem.strFile = SCENARIO_FILE;
                    found.problem.nLine = static_cast<int>(20 + 30 * i);
                    found.problem.kind = EProblem::MissingPicture;
                    found.problem.message = EMessage::PortraitMissing;
                    found.problem.arrValues = {"Shape\\F" + std::to_string(i) + ".shp.bmp", general.m_szName};
                    found.record = &general;
                    rows.Add(found);
                }
                rows.Shrink();
                dock.Model()->SetRows(std::move(rows));
            }
            dock.show();
            QImage image(dock.size(), QImage::Format_RGB32);
            dock.render(&image);
            QApplication::processEvents();
            dBytes = static_cast<double>(HeapInUse() - nBefore) / ROWS;
            dResident = static_cast<double>(ResidentPages() - nPagesBefore) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / ROWS;
            if (dock.Model()->rowCount() != static_cast<int>(ROWS))
                state.SkipWithError("the list does not hold every row");
            // A filter that keeps a tenth of the rows, and a sort by the text.
            QElapsedTimer clock;
            clock.start();
            dock.Model()->SetFilter(QStringLiteral("F12"), CProblemsModel::EKind::All);
            dFilterMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            dock.Model()->SetFilter({}, CProblemsModel::EKind::All);
            clock.restart();
            dock.Model()->sort(CProblemsModel::COL_TEXT, Qt::AscendingOrder);
            dSortMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        }
        QApplication::processEvents();
    }
    state.counters["bytes_per_row"] = dBytes;
    state.counters["resident_bytes_per_row"] = dResident;
    state.counters["filter_ms"] = dFilterMs;
    state.counters["sort_text_ms"] = dSortMs;
    DeleteAllRecords();
}
BENCHMARK(BM_ListMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
