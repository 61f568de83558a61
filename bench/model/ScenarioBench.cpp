// Loading, checking and saving a large scenario, each beside the least work the same
// file needs: reading it into lines, and writing its bytes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Global.h"
#include "ScenarioCheck.h"
#include "Text.h"
#include "StressScenario.h"

namespace
{
constexpr const char STRESS_FILE[] = "Times1.ini";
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

// The stress scenario saved in a folder of its own, with small catalogs beside it
// since loading reads them from the current directory. Made once for every case;
// the folder goes away at exit.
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

        BuildStressScenario(m_options);
        int nError = 0;
        if (!SaveScenario(STRESS_FILE, &nError))
            Fail(std::string("cannot write ") + STRESS_FILE + ": " + std::strerror(nError));
        DeleteAllRecords();
        m_strText = ReadFile(STRESS_FILE);
    }

    ~CStressFolder()
    {
        DeleteAllRecords();
        std::error_code ec;
        std::filesystem::current_path(m_strHome, ec);
        std::filesystem::remove_all(m_strDir, ec);
    }

    // Whether the registries hold the whole stress scenario.
    bool IsLoaded() const
    {
        return static_cast<int>(g_Kings.size()) == m_options.nKings &&
               static_cast<int>(g_Cities.size()) == m_options.nCities &&
               static_cast<int>(g_Paths.size()) == m_options.nPaths &&
               static_cast<int>(g_Generals.size()) == m_options.nGenerals && !g_Magics.empty() &&
               !g_Items.empty();
    }

    const std::string& Text() const { return m_strText; }
    std::int64_t Size() const { return static_cast<std::int64_t>(m_strText.size()); }

private:
    StressOptions m_options;
    std::string m_strHome;
    std::string m_strDir;
    std::string m_strText;
};

const CStressFolder& Folder()
{
    static const CStressFolder folder;
    return folder;
}

void ReportSize(benchmark::State& state, const CStressFolder& folder)
{
    state.SetBytesProcessed(state.iterations() * folder.Size());
    state.counters["file_MB"] = static_cast<double>(folder.Size()) / 1e6;
}

void BM_LoadScenario(benchmark::State& state)
{
    const CStressFolder& folder = Folder();
    for (auto _ : state)
    {
        LoadScenario(STRESS_FILE);
        state.PauseTiming();
        const bool bLoaded = folder.IsLoaded();
        DeleteAllRecords();
        state.ResumeTiming();
        if (!bLoaded)
        {
            state.SkipWithError("the stress scenario did not load whole");
            break;
        }
    }
    ReportSize(state, folder);
}
BENCHMARK(BM_LoadScenario)->Unit(benchmark::kMillisecond);

// Checking reads the file as loading does and looks at every record besides; the
// stress scenario has nothing to report.
void BM_CheckScenario(benchmark::State& state)
{
    const CStressFolder& folder = Folder();
    std::vector<CProblem> arrProblems;
    std::string strError;
    for (auto _ : state)
    {
        if (!CheckScenario(STRESS_FILE, arrProblems, strError))
        {
            state.SkipWithError(strError.c_str());
            break;
        }
        if (!arrProblems.empty())
        {
            const std::string strFirst = "the stress scenario does not check clean: " + arrProblems[0].strFile + ":" +
                                         std::to_string(arrProblems[0].nLine) + ": " + arrProblems[0].strText;
            state.SkipWithError(strFirst.c_str());
            break;
        }
    }
    ReportSize(state, folder);
}
BENCHMARK(BM_CheckScenario)->Unit(benchmark::kMillisecond);

// What any reader of the file has to do at least: read it and cut it into lines.
void BM_ReadLinesBaseline(benchmark::State& state)
{
    const CStressFolder& folder = Folder();
    for (auto _ : state)
    {
        const std::string strText = ReadFile(STRESS_FILE);
        std::vector<std::string> arrLines;
        std::size_t nPos = 0;
        while (nPos < strText.size())
        {
            std::size_t nEnd = strText.find('\n', nPos);
            if (nEnd == std::string::npos)
                nEnd = strText.size();
            std::size_t nLineEnd = nEnd;
            if (nLineEnd > nPos && strText[nLineEnd - 1] == '\r')
                --nLineEnd;
            arrLines.emplace_back(strText, nPos, nLineEnd - nPos);
            nPos = nEnd + 1;
        }
        benchmark::DoNotOptimize(arrLines.data());
        benchmark::ClobberMemory();
    }
    ReportSize(state, folder);
}
BENCHMARK(BM_ReadLinesBaseline)->Unit(benchmark::kMillisecond);

void BM_SaveScenario(benchmark::State& state)
{
    const CStressFolder& folder = Folder();
    LoadScenario(STRESS_FILE);
    if (!folder.IsLoaded())
        state.SkipWithError("the stress scenario did not load whole");
    int nError = 0;
    for (auto _ : state)
    {
        if (!SaveScenario(SAVE_FILE, &nError))
        {
            state.SkipWithError(std::strerror(nError));
            break;
        }
    }
    DeleteAllRecords();
    ReportSize(state, folder);
}
BENCHMARK(BM_SaveScenario)->Unit(benchmark::kMillisecond);

// Writing the same bytes; saving syncs its file to disk, so the fair comparison
// syncs too (argument 1). Argument 0 shows the cost of the write alone.
void BM_WriteBaseline(benchmark::State& state)
{
    const CStressFolder& folder = Folder();
    const bool bSync = state.range(0) != 0;
    for (auto _ : state)
        WriteFile(PLAIN_FILE, folder.Text(), bSync);
    ReportSize(state, folder);
}
BENCHMARK(BM_WriteBaseline)->ArgName("fsync")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
} // namespace
