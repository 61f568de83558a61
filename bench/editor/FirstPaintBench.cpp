// From a scenario file to the editor's first painted window, beside a plain load
// of the same file: the stress scenario (20,000 generals in 1,000 cities, with
// paths) and one of 200,000 generals in 20,000 cities. Each iteration loads the
// file once without a window, then does what the editor does between its start
// and its first frame: the main window is made, the view loads the scenario from
// the data folder and the window is shown until the map view has painted once,
// at 1024 x 768. x_load is the processor time of the second over the first, summed
// over the run; both run in turn, so a busy machine slows both alike. show_ms is
// the part from showing the window to its first frame, mostly the map's paint, in
// processor time of all threads (the names are drawn by several), and
// show_wall_ms the same in wall time. Each window draws its names with threads
// of its own, whose glyphs are made anew, as in a fresh process.
// What a process start adds besides (the application object, the fonts) is the
// same before and after and is not measured here.
#include <QApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Global.h"
#include "ImageUtil.h"
#include "MainFrm.h"
#include "RutmarkView.h"
#include "StressScenario.h"

namespace
{
[[noreturn]] void Fail(const std::string& strWhat)
{
    std::fprintf(stderr, "bench_editor: %s\n", strWhat.c_str());
    std::exit(1);
}

template <typename F>
double CpuSeconds(F&& fn)
{
    timespec start, end;
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    fn();
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    return static_cast<double>(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) * 1e-9;
}

// The scenario saved as Times1.ini in a data folder of its own, with what it
// refers to; the folder goes away afterwards.
class CScenarioFolder
{
public:
    explicit CScenarioFolder(const StressOptions& options) : m_pathPrevious(std::filesystem::current_path())
    {
        std::string strDir = (std::filesystem::temp_directory_path() / "rutmark-bench-XXXXXX").string();
        if (!::mkdtemp(strDir.data()))
            Fail("cannot make a temporary folder");
        m_strDir = strDir;
        std::filesystem::current_path(m_strDir);
        std::string strError;
        if (!WriteStressDataFolder(strError))
            Fail(strError);
        DeleteAllRecords();
        BuildStressScenario(options);
        int nError = 0;
        if (!SaveScenario("Times1.ini", &nError))
            Fail("cannot write Times1.ini");
        DeleteAllRecords();
    }
    ~CScenarioFolder()
    {
        DeleteAllRecords();
        std::error_code ec;
        std::filesystem::current_path(m_pathPrevious, ec);
        std::filesystem::remove_all(m_strDir, ec);
    }

private:
    std::filesystem::path m_pathPrevious;
    std::string m_strDir;
};

// Notes when a widget has been painted.
class CPaintSpy : public QObject
{
public:
    bool m_bPainted = false;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            m_bPainted = true;
        return QObject::eventFilter(pObject, pEvent);
    }
};

// What the editor does from its start to its first frame: the window shown until
// its map view has painted once. dShow is the processor time from the show to
// the first frame, which is the first paint of the map.
void ShowFirstFrame(double& dShow, double& dShowWall)
{
    LoadCityIcons();
    CMainFrame frame;
    frame.GetView()->OnInitialUpdate();
    frame.resize(1024, 768);
    CPaintSpy spy;
    frame.GetView()->viewport()->installEventFilter(&spy);
    const auto start = std::chrono::steady_clock::now();
    dShow += CpuSeconds([&] {
        frame.show();
        // The paint event is handled within the call that delivers it.
        while (!spy.m_bPainted)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    });
    dShowWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frame.GetView()->viewport()->removeEventFilter(&spy);
}

void FirstPaint(benchmark::State& state, const StressOptions& options)
{
    CScenarioFolder folder(options);
    double dLoad = 0;
    double dFirstFrame = 0;
    double dShow = 0;
    double dShowWall = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        dLoad += CpuSeconds([] {
            if (!LoadScenario("Times1.ini"))
                Fail("cannot load Times1.ini");
        });
        DeleteAllRecords();
        state.ResumeTiming();
        dFirstFrame += CpuSeconds([&] { ShowFirstFrame(dShow, dShowWall); });
        state.PauseTiming();
        if (static_cast<int>(g_Generals.size()) != options.nGenerals)
            Fail("the window did not load the scenario");
        DeleteAllRecords();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["load_ms"] = dLoad * 1000 / static_cast<double>(state.iterations());
    state.counters["x_load"] = dFirstFrame / dLoad;
    state.counters["show_ms"] = dShow * 1000 / static_cast<double>(state.iterations());
    state.counters["show_wall_ms"] = dShowWall * 1000 / static_cast<double>(state.iterations());
}

void BM_FirstPaint20k(benchmark::State& state)
{
    FirstPaint(state, {});
}
BENCHMARK(BM_FirstPaint20k)->Unit(benchmark::kMillisecond);

void BM_FirstPaint200k(benchmark::State& state)
{
    FirstPaint(state, {.nCities = 20000, .nPaths = 0, .nGenerals = 200000});
}
BENCHMARK(BM_FirstPaint200k)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
