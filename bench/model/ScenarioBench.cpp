// Loading, checking and saving large scenarios, each beside the least work the same
// file needs: reading it and finding its line ends, and writing its bytes; and the
// memory each takes beside the file's size. Generals to and from CSV beside a load
// and a save of the same scenario.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CsvExporter.h"
#include "CsvImporter.h"
#include "Global.h"
#include "HeapCount.h"
#include "ScenarioCheck.h"
#include "Text.h"
#include "StressScenario.h"

namespace
{
constexpr const char SAVE_FILE[] = "Out.ini";
constexpr const char PLAIN_FILE[] = "Plain.ini";

[[noreturn]] void Fail(const std::string& strWhat)
{
    std::fprintf(stderr, "bench_model: %s\n", strWhat.c_str());
    std::exit(1);
}

std::string ReadFile(const char* pszPath)
{
    std::string strText;
    if (!ReadFileBytes(pszPath, strText))
        Fail(std::string("cannot read ") + pszPath);
    return strText;
}

void WriteFile(const char* pszPath, const std::string& strText, bool bSync)
{
    const int fd = ::open(pszPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        Fail(std::string("cannot create ") + pszPath);
    const char* p = strText.data();
    std::size_t nLeft = strText.size();
    while (nLeft > 0)
    {
        const ssize_t nWritten = ::write(fd, p, nLeft);
        if (nWritten <= 0)
            Fail(std::string("cannot write ") + pszPath);
        p += nWritten;
        nLeft -= static_cast<std::size_t>(nWritten);
    }
    if (bSync && ::fsync(fd) != 0)
        Fail(std::string("cannot sync ") + pszPath);
    ::close(fd);
}

// The scenarios measured: the stress scenario, and three without paths that grow
// twice and four times over, up to 200,000 generals in 20,000 cities. A path number
// without its section costs a load as much as one with it.
struct CScale
{
    const char* pszFile;
    StressOptions options;
};
const CScale SCALES[] = {
    {"Times1.ini", {}},
    {"Generals50k.ini", {.nCities = 5000, .nPaths = 0, .nGenerals = 50000}},
    {"Generals100k.ini", {.nCities = 10000, .nPaths = 0, .nGenerals = 100000}},
    {"Generals200k.ini", {.nCities = 20000, .nPaths = 0, .nGenerals = 200000}},
};
constexpr int SCALE_COUNT = static_cast<int>(sizeof(SCALES) / sizeof(SCALES[0]));

// The scenarios saved in a folder of their own, with the catalogs and pictures they
// refer to beside them, since loading and checking read them from the current
// directory. Each is made when it is
// first needed; the folder goes away at exit.
class CStressFolder
{
public:
    CStressFolder()
    {
        m_strHome = std::filesystem::current_path().string();
        std::string strDir = (std::filesystem::temp_directory_path() / "rutmark-bench-XXXXXX").string();
        if (!::mkdtemp(strDir.data()))
            Fail("cannot make a temporary folder");
        m_strDir = strDir;
        std::filesystem::current_path(m_strDir);
        std::string strError;
        if (!WriteStressDataFolder(strError))
            Fail(strError);
    }

    ~CStressFolder()
    {
        DeleteAllRecords();
        std::error_code ec;
        std::filesystem::current_path(m_strHome, ec);
        std::filesystem::remove_all(m_strDir, ec);
    }

    // The file of the scenario at that scale, made on first use.
    const char* File(int nScale)
    {
        const CScale& scale = SCALES[nScale];
        if (m_arrSizes[nScale] < 0)
        {
            DeleteAllRecords();
            BuildStressScenario(scale.options);
            int nError = 0;
            if (!SaveScenario(scale.pszFile, &nError))
                Fail(std::string("cannot write ") + scale.pszFile + ": " + std::strerror(nError));
            DeleteAllRecords();
            m_arrSizes[nScale] = static_cast<std::int64_t>(std::filesystem::file_size(scale.pszFile));
        }
        return scale.pszFile;
    }

    std::int64_t Size(int nScale)
    {
        File(nScale);
        return m_arrSizes[nScale];
    }

    // Whether the registries hold the whole scenario of that scale.
    static bool IsLoaded(int nScale)
    {
        const StressOptions& options = SCALES[nScale].options;
        return static_cast<int>(g_Kings.size()) == options.nKings &&
               static_cast<int>(g_Cities.size()) == options.nCities &&
               static_cast<int>(g_Paths.size()) == options.nPaths &&
               static_cast<int>(g_Generals.size()) == options.nGenerals && !g_Magics.empty() && !g_Items.empty();
    }

private:
    std::string m_strHome;
    std::string m_strDir;
    std::int64_t m_arrSizes[SCALE_COUNT] = {-1, -1, -1, -1};
};

CStressFolder& Folder()
{
    static CStressFolder folder;
    return folder;
}

void ReportSize(benchmark::State& state, std::int64_t nSize)
{
    state.SetBytesProcessed(state.iterations() * nSize);
    state.counters["file_MB"] = static_cast<double>(nSize) / 1e6;
}

// The least any reader of the file has to do: read it and find its line ends.
std::size_t ReadAndFindLineEnds(const char* pszPath)
{
    const std::string strText = ReadFile(pszPath);
    std::size_t nLines = 0;
    for (const char* p = strText.data(); (p = static_cast<const char*>(std::memchr(p, '\n', strText.data() + strText.size() - p)));
         ++p)
        ++nLines;
    return nLines;
}

// The processor time of the call, in seconds: the machine may be busy with other
// work, and a file the system has let go of is read from disk.
template <typename F>
double CpuSeconds(F&& fn)
{
    timespec start, end;
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    fn();
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    return static_cast<double>(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) * 1e-9;
}

// Loads the file at every iteration, each time between two plain reads of it
// (ReadBaseline); x_floor is the processor time of the loads over that of the
// faster read beside each.
template <typename F>
void LoadBesideFloor(benchmark::State& state, const char* pszFile, F&& fnCheck)
{
    double dFloor = 0;
    double dLoading = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const double dBefore = CpuSeconds([&] { benchmark::DoNotOptimize(ReadAndFindLineEnds(pszFile)); });
        state.ResumeTiming();
        dLoading += CpuSeconds([&] { LoadScenario(pszFile); });
        state.PauseTiming();
        const double dAfter = CpuSeconds([&] { benchmark::DoNotOptimize(ReadAndFindLineEnds(pszFile)); });
        dFloor += std::min(dBefore, dAfter);
        const bool bLoaded = fnCheck();
        DeleteAllRecords();
        state.ResumeTiming();
        if (!bLoaded)
        {
            state.SkipWithError("the scenario did not load whole");
            break;
        }
    }
    state.counters["x_floor"] = dLoading / dFloor;
}

void BM_LoadScenario(benchmark::State& state)
{
    const int nScale = static_cast<int>(state.range(0));
    LoadBesideFloor(state, Folder().File(nScale), [nScale] { return CStressFolder::IsLoaded(nScale); });
    ReportSize(state, Folder().Size(nScale));
    state.counters["generals"] = SCALES[nScale].options.nGenerals;
}
BENCHMARK(BM_LoadScenario)->DenseRange(0, SCALE_COUNT - 1)->Unit(benchmark::kMillisecond);

void BM_ReadBaseline(benchmark::State& state)
{
    const int nScale = static_cast<int>(state.range(0));
    const char* pszFile = Folder().File(nScale);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAndFindLineEnds(pszFile));
    ReportSize(state, Folder().Size(nScale));
}
BENCHMARK(BM_ReadBaseline)->DenseRange(0, SCALE_COUNT - 1)->Unit(benchmark::kMillisecond);

// The most heap that fn takes at once beyond what was held before it.
template <typename F>
double HeapPeak(F&& fn)
{
    const std::size_t nBefore = g_nHeapNow.load();
    g_nHeapPeak = nBefore;
    fn();
    return static_cast<double>(g_nHeapPeak.load() - nBefore);
}

// Checking reads the file as loading does and looks at every record besides; the
// stress scenario has nothing to report. Each check runs beside a load of the same
// file: x_load is the processor time of the checks over that of the loads, and the
// peaks are the most heap each takes, over the file's size.
void BM_CheckScenario(benchmark::State& state)
{
    const int nScale = static_cast<int>(state.range(0));
    const char* pszFile = Folder().File(nScale);
    const double dSize = static_cast<double>(Folder().Size(nScale));
    std::vector<CProblem> arrProblems;
    std::string strError;
    double dLoading = 0;
    double dChecking = 0;
    double dLoadPeak = 0;
    double dCheckPeak = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        dLoadPeak = HeapPeak([&] { dLoading += CpuSeconds([&] { LoadScenario(pszFile); }); });
        const bool bLoaded = CStressFolder::IsLoaded(nScale);
        DeleteAllRecords();
        state.ResumeTiming();
        if (!bLoaded)
        {
            state.SkipWithError("the scenario did not load whole");
            break;
        }
        bool bChecked = false;
        dCheckPeak = HeapPeak([&] {
            dChecking += CpuSeconds([&] { bChecked = CheckScenario(pszFile, arrProblems, strError); });
        });
        if (!bChecked)
        {
            state.SkipWithError(strError.c_str());
            break;
        }
        if (!arrProblems.empty())
        {
            const std::string strFirst = "the stress scenario does not check clean: " + arrProblems[0].strFile + ":" +
                                         std::to_string(arrProblems[0].nLine) + ": " + arrProblems[0].Text();
            state.SkipWithError(strFirst.c_str());
            break;
        }
    }
    ReportSize(state, Folder().Size(nScale));
    state.counters["x_load"] = dChecking / dLoading;
    state.counters["load_peak_x_file"] = dLoadPeak / dSize;
    state.counters["check_peak_x_file"] = dCheckPeak / dSize;
}
BENCHMARK(BM_CheckScenario)->DenseRange(0, SCALE_COUNT - 1)->Unit(benchmark::kMillisecond);

// A scenario whose one line is MB megabytes long: reading it costs what reading
// its bytes costs, whatever the length of its lines.
void BM_LoadLongLine(benchmark::State& state)
{
    Folder();
    const std::string strFile = "Long" + std::to_string(state.range(0)) + ".ini";
    std::string strText = "[SYSTEM]\r\nTotalKing=1\r\n[KING01]\r\nNAME=";
    strText.append(static_cast<std::size_t>(state.range(0)) << 20, 'x');
    strText += "\r\n";
    WriteFile(strFile.c_str(), strText, false);
    LoadBesideFloor(state, strFile.c_str(), [] { return g_Kings.size() == 1; });
    ReportSize(state, static_cast<std::int64_t>(strText.size()));
    std::filesystem::remove(strFile);
}
BENCHMARK(BM_LoadLongLine)->ArgName("MB")->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

double WallSeconds(const std::function<void()>& fn)
{
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each save runs beside a write and sync of the bytes it writes (as WriteBaseline
// with fsync does): x_floor is the time of the saves over that of those writes.
// save_peak_x_load is the most heap held while saving (the records and what the
// save takes besides) over the most a load takes, save_peak_x_held the same over
// what the loaded records keep; held_x_file is what they keep over the file's size.
void BM_SaveScenario(benchmark::State& state)
{
    const int nScale = static_cast<int>(state.range(0));
    const char* pszFile = Folder().File(nScale);
    const std::string strText = ReadFile(pszFile);
    const std::size_t nBefore = g_nHeapNow.load();
    const double dLoadPeak = HeapPeak([&] { LoadScenario(pszFile); });
    const double dHeld = static_cast<double>(g_nHeapNow.load() - nBefore);
    if (!CStressFolder::IsLoaded(nScale))
        state.SkipWithError("the stress scenario did not load whole");
    int nError = 0;
    double dSaving = 0;
    double dFloor = 0;
    double dSavePeak = 0;
    for (auto _ : state)
    {
        bool bSaved = false;
        dSavePeak = dHeld + HeapPeak([&] { dSaving += WallSeconds([&] { bSaved = SaveScenario(SAVE_FILE, &nError); }); });
        state.PauseTiming();
        dFloor += WallSeconds([&] { WriteFile(PLAIN_FILE, strText, true); });
        state.ResumeTiming();
        if (!bSaved)
        {
            state.SkipWithError(std::strerror(nError));
            break;
        }
    }
    DeleteAllRecords();
    ReportSize(state, Folder().Size(nScale));
    state.counters["x_floor"] = dSaving / dFloor;
    state.counters["save_peak_x_load"] = dSavePeak / dLoadPeak;
    state.counters["save_peak_x_held"] = dSavePeak / dHeld;
    state.counters["held_x_file"] = dHeld / static_cast<double>(Folder().Size(nScale));
}
BENCHMARK(BM_SaveScenario)->DenseRange(0, SCALE_COUNT - 1)->Unit(benchmark::kMillisecond);

// Writing the same bytes; saving syncs its file to disk, so the fair comparison
// syncs too (argument 1). Argument 0 shows the cost of the write alone.
void BM_WriteBaseline(benchmark::State& state)
{
    const std::string strText = ReadFile(Folder().File(0));
    const bool bSync = state.range(0) != 0;
    for (auto _ : state)
        WriteFile(PLAIN_FILE, strText, bSync);
    ReportSize(state, static_cast<std::int64_t>(strText.size()));
}
BENCHMARK(BM_WriteBaseline)->ArgName("fsync")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// What the editor does with the scenario of 200,000 generals: a load and a save.
double LoadAndSaveSeconds(const char* pszFile)
{
    const double dSeconds = CpuSeconds([&] {
        LoadScenario(pszFile);
        if (!SaveScenario(SAVE_FILE))
            Fail("cannot save");
    });
    DeleteAllRecords();
    return dSeconds;
}

// rutmark-tool export generals: a load and the table written to its file, beside a
// load and a save (x_load_save).
void BM_ExportGenerals(benchmark::State& state)
{
    const char* pszFile = Folder().File(SCALE_COUNT - 1);
    double dExport = 0, dTable = 0, dBaseline = 0;
    for (auto _ : state)
    {
        dExport += CpuSeconds([&] {
            LoadScenario(pszFile);
            dTable += CpuSeconds([&] {
                if (!WriteFileSafely("generals.csv", ExportCsv(ECsvKind::Generals)))
                    Fail("cannot write generals.csv");
            });
        });
        state.PauseTiming();
        DeleteAllRecords();
        dBaseline += LoadAndSaveSeconds(pszFile);
        state.ResumeTiming();
    }
    state.counters["x_load_save"] = dExport / dBaseline;
    state.counters["table_s"] = dTable / static_cast<double>(state.iterations());
    state.counters["load_save_s"] = dBaseline / static_cast<double>(state.iterations());
    state.counters["generals"] = SCALES[SCALE_COUNT - 1].options.nGenerals;
}
BENCHMARK(BM_ExportGenerals)->Unit(benchmark::kMillisecond)->UseRealTime();

// rutmark-tool import generals: a load, the table read and checked, every general
// changed and the scenario saved, beside a load and a save (x_load_save).
void BM_ImportGenerals(benchmark::State& state)
{
    const char* pszFile = Folder().File(SCALE_COUNT - 1);
    LoadScenario(pszFile);
    for (auto& pGeneral : g_Generals)
        ++pGeneral->m_nStr;
    if (!WriteFileSafely("generals.csv", ExportCsv(ECsvKind::Generals)))
        Fail("cannot write generals.csv");
    DeleteAllRecords();
    double dImport = 0, dTable = 0, dBaseline = 0;
    for (auto _ : state)
    {
        int nChanged = 0;
        dImport += CpuSeconds([&] {
            LoadScenario(pszFile);
            CCsvImporter importer(ECsvKind::Generals, "generals.csv");
            dTable += CpuSeconds([&] {
                if (!importer.Check(ReadFile("generals.csv")))
                    Fail(importer.Problems().front().c_str());
                importer.Apply();
            });
            nChanged = importer.Changed();
            if (!SaveScenario(SAVE_FILE))
                Fail("cannot save");
        });
        state.PauseTiming();
        DeleteAllRecords();
        dBaseline += LoadAndSaveSeconds(pszFile);
        state.ResumeTiming();
        if (nChanged != SCALES[SCALE_COUNT - 1].options.nGenerals)
        {
            state.SkipWithError("not every general changed");
            break;
        }
    }
    state.counters["x_load_save"] = dImport / dBaseline;
    state.counters["table_s"] = dTable / static_cast<double>(state.iterations());
    state.counters["load_save_s"] = dBaseline / static_cast<double>(state.iterations());
    state.counters["generals"] = SCALES[SCALE_COUNT - 1].options.nGenerals;
}
BENCHMARK(BM_ImportGenerals)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
