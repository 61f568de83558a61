// The recovery file written while the user edits, on the stress scenario grown to
// 20,000 and 200,000 generals (one city for ten): after a city's move the interval
// ends, and the window's event loop turns until the file is on disk. Reported: the
// longest gap between two turns (max_frame_ms) and the most processor time the
// window's thread spent between two turns (max_frame_cpu_ms, which a busy machine
// does not stretch), against a frame of 16 ms; and the time until the file is there
// (written_ms).
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "Global.h"
#include "RecoveryFile.h"
#include "RutmarkDoc.h"
#include "StressScenario.h"

namespace
{
double ThreadSeconds()
{
    timespec now;
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_RecoveryWhileEditing(benchmark::State& state)
{
    char szTemplate[] = "/tmp/rutmark-recovery-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(szTemplate);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::string strError;
    bool bReady = WriteStressDataFolder(strError);
    DeleteAllRecords();
    StressOptions options;
    options.nGenerals = static_cast<int>(state.range(0));
    options.nCities = options.nGenerals / 10;
    options.nPaths = 0;
    BuildStressScenario(options);
    bReady = bReady && SaveScenario("Times1.ini");
    DeleteAllRecords();
    {
        CRutmarkDoc doc;
        bReady = bReady && static_cast<bool>(doc.LoadScenarioFile());
        CRecoveryFile recovery(&doc);
        double dMaxGap = 0;
        double dMaxWork = 0;
        double dWritten = 0;
        int nMove = 0;
        for (auto _ : state)
        {
            std::filesystem::remove(CRecoveryFile::FILE_NAME);
            CCity& city = *g_Cities[static_cast<std::size_t>(nMove++) % g_Cities.size()];
            doc.MoveCity(city, CPoint(city.m_nX + 1, city.m_nY));
            doc.EndDrag();
            QApplication::processEvents();
            QElapsedTimer clock;
            clock.start();
            qint64 nLast = 0;
            double dLastWork = ThreadSeconds();
            int nTicks = 0;
            QTimer tick;
            tick.setInterval(1);
            QObject::connect(&tick, &QTimer::timeout, [&] {
                ++nTicks;
                const qint64 nNow = clock.elapsed();
                const double dWork = ThreadSeconds();
                dMaxGap = std::max(dMaxGap, static_cast<double>(nNow - nLast));
                dMaxWork = std::max(dMaxWork, 1000 * (dWork - dLastWork));
                nLast = nNow;
                dLastWork = dWork;
            });
            tick.start();
            // The interval is over.
            recovery.Timer().setInterval(0);
            recovery.Timer().start();
            while (!std::filesystem::exists(CRecoveryFile::FILE_NAME) && clock.elapsed() < 60000)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
            dWritten = std::max(dWritten, static_cast<double>(clock.elapsed()));
            // The turn after the one that wrote it.
            for (const int nSeen = nTicks; nTicks == nSeen;)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
            tick.stop();
        }
        state.counters["max_frame_ms"] = dMaxGap;
        state.counters["max_frame_cpu_ms"] = dMaxWork;
        state.counters["written_ms"] = dWritten;
        if (!bReady || !std::filesystem::exists(CRecoveryFile::FILE_NAME))
            state.SkipWithError("the recovery file was not written");
    }
    DeleteAllRecords();
    std::filesystem::current_path(previous);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}
BENCHMARK(BM_RecoveryWhileEditing)->Arg(20000)->Arg(200000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
