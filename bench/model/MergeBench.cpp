// rutmark-tool diff and merge on the scenario of 200,000 generals, beside loading
// the files they read (x_load), with the most heap a merge takes beside the sum of
// the most each of the three loads takes (x_heap).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Global.h"
#include "HeapCount.h"
#include "ScenarioDiffText.h"
#include "StressScenario.h"

namespace
{
// std::exit still runs the destructor of the static in Folder() once that object is complete, so a
// failure inside a benchmark removes the temporary folder too.
[[noreturn]] void Fail(const std::string& strWhat)
{
    std::fprintf(stderr, "bench_model: %s\n", strWhat.c_str());
    std::exit(1);
}

constexpr int GENERALS = 200000;

// The base, and two copies with 1 % of the generals changed each, different ones.
class CMergeFolder
{
public:
    CMergeFolder()
    {
        // The process id keeps two runs at the same time out of each other's files.
        m_dir = std::filesystem::temp_directory_path() / ("rutmark-merge-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        Save(Base(), -1);
        Save(Ours(), 0);
        Save(Theirs(), 50);
    }
    ~CMergeFolder()
    {
        // With an error code the removal does not throw, and an exception leaving a destructor
        // would end the program.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string Base() const { return (m_dir / "base.ini").string(); }
    std::string Ours() const { return (m_dir / "ours.ini").string(); }
    std::string Theirs() const { return (m_dir / "theirs.ini").string(); }
    std::string Out() const { return (m_dir / "out.ini").string(); }

private:
    // Builds the same scenario for each file and raises m_nStr of every hundredth general from
    // nOffset on. Offset 0 changes generals 0, 100, ... 199900 and offset 50 changes 50, 150, ...
    // 199950: 2,000 each and none in common, which is why the merge can expect no conflict. A
    // negative offset changes nothing.
    static void Save(const std::string& strPath, int nOffset)
    {
        BuildStressScenario({.nCities = 20000, .nPaths = 0, .nGenerals = GENERALS});
        for (std::size_t i = 0; nOffset >= 0 && i < g_Generals.size(); ++i)
        {
            if (i % 100 == static_cast<std::size_t>(nOffset))
                ++g_Generals[i]->m_nStr;
        }
        if (!SaveScenario(strPath.c_str()))
            Fail("cannot write " + strPath);
        DeleteAllRecords();
    }
    std::filesystem::path m_dir;
};

CMergeFolder& Folder()
{
    // Made at the first call, which both benchmarks make before their loops, so writing the three
    // files is not timed.
    static CMergeFolder folder;
    return folder;
}

// Wall time. What fn declares is destroyed before it returns, so freeing its rows and text counts
// as well.
template <typename F>
double Seconds(F&& fn)
{
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Loads each file in turn; the most heap each load takes on its way goes to *pnHeap.
double LoadSeconds(const std::vector<std::string>& arrPaths, std::size_t* pnHeap = nullptr)
{
    return Seconds([&] {
        for (const std::string& strPath : arrPaths)
        {
            // Taken anew for each file, so that each load's peak is measured from what was held
            // just before it.
            const std::size_t nBefore = g_nHeapNow;
            g_nHeapPeak = nBefore;
            if (!LoadScenario(strPath.c_str()))
                Fail("cannot read " + strPath);
            // Added, not assigned: the caller sets the sum to zero first.
            if (pnHeap)
                *pnHeap += g_nHeapPeak - nBefore;
            DeleteAllRecords();
        }
    });
}

void BM_DiffGenerals(benchmark::State& state)
{
    const std::vector<std::string> arrPaths = {Folder().Base(), Folder().Ours()};
    double dDiff = 0, dLoads = 0;
    std::size_t nChanges = 0;
    for (auto _ : state)
    {
        dDiff += Seconds([&] {
            std::vector<CScenarioRows> arrRows;
            std::vector<int> arrErrors;
            if (!TakeScenarioRows(arrPaths, arrRows, arrErrors))
                Fail("cannot read the scenarios");
            // Row 0 is the base and row 1 ours, in the order of arrPaths.
            const std::vector<CRecordChange> arrChanges = DiffScenarios(arrRows[0], arrRows[1]);
            std::string strText;
            for (const CRecordChange& change : arrChanges)
                AppendChangeLines(strText, arrRows[0], arrRows[1], change);
            benchmark::DoNotOptimize(strText.data());
            nChanges = arrChanges.size();
        });
        state.PauseTiming();
        dLoads += LoadSeconds(arrPaths);
        state.ResumeTiming();
    }
    // One change for each general raised in ours: 200,000 / 100 = 2,000.
    if (nChanges != GENERALS / 100)
        state.SkipWithError("the changes are not those made");
    // Both are totals over the same iterations, so their quotient needs no division by the count.
    state.counters["x_load"] = dDiff / dLoads;
    state.counters["loads_s"] = dLoads / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DiffGenerals)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MergeGenerals(benchmark::State& state)
{
    const std::vector<std::string> arrPaths = {Folder().Base(), Folder().Ours(), Folder().Theirs()};
    double dMerge = 0, dLoads = 0;
    std::size_t nLoadHeap = 0, nMergeHeap = 0;
    for (auto _ : state)
    {
        const std::size_t nStart = g_nHeapNow;
        g_nHeapPeak = nStart;
        dMerge += Seconds([&] {
            std::vector<CScenarioRows> arrRows;
            std::vector<int> arrErrors;
            if (!TakeScenarioRows(arrPaths, arrRows, arrErrors))
                Fail("cannot read the scenarios");
            CScenarioMerge merge(arrRows[0], arrRows[1], arrRows[2], EPrefer::None);
            std::string strError;
            // Conflicts are looked for before Build and again after it, so that those found only
            // while building also end the run.
            if (!merge.Conflicts().empty() || !merge.Build(strError) || !merge.Conflicts().empty())
                Fail("the merge has conflicts: " + strError);
            // SaveScenario writes the global records, so it has to follow Build and come before
            // DeleteAllRecords.
            if (!SaveScenario(Folder().Out().c_str()))
                Fail("cannot write the merge");
            DeleteAllRecords();
        });
        // Read before LoadSeconds, which sets g_nHeapPeak back for its own loads.
        nMergeHeap = std::max(nMergeHeap, g_nHeapPeak - nStart);
        state.PauseTiming();
        // Starts again at each iteration, so x_heap sets the largest merge peak of all iterations
        // against the three loads of the last one.
        nLoadHeap = 0;
        dLoads += LoadSeconds(arrPaths, &nLoadHeap);
        state.ResumeTiming();
    }
    state.counters["x_load"] = dMerge / dLoads;
    state.counters["loads_s"] = dLoads / static_cast<double>(state.iterations());
    state.counters["x_heap"] = static_cast<double>(nMergeHeap) / static_cast<double>(nLoadHeap);
    state.counters["heap_MB"] = static_cast<double>(nMergeHeap) / 1e6;
}
BENCHMARK(BM_MergeGenerals)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
