// Feeds arbitrary bytes to the scenario loader as "Times1.ini", "Magic.ini" and
// "Hanlu.ini", saves what it read, loads that file again and saves once more: the two
// saves must be the same bytes. The checker reads the same files first; every problem
// it finds must name a line of the scenario file, or another file without a line. A few values cannot come back from a save as they
// were (see CannotComeBack); with those the file must settle one round later.
//
// Input: the scenario, then optionally the line "--8<--" and the skill catalog, then
// optionally the same line and the item catalog. A catalog that is not given is
// missing from the folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Global.h"
#include "ScenarioCheck.h"
#include "Text.h"

namespace
{
constexpr std::string_view SEPARATOR = "\n--8<--\n";
constexpr const char SCENARIO_FILE[] = "Times1.ini";
constexpr const char MAGIC_FILE[] = "Magic.ini";
constexpr const char ITEM_FILE[] = "Hanlu.ini";
constexpr const char FIRST_SAVE[] = "Out.ini";
constexpr const char SECOND_SAVE[] = "Out2.ini";

// The folder the files are written to, and the one libFuzzer was started in: the
// loader reads the catalogs from the current directory, while libFuzzer keeps its
// corpus and its findings under relative names, so each input runs in the private
// folder and comes back afterwards.
int g_nWorkDir = -1;
int g_nHomeDir = -1;
std::string g_strWorkDir;
std::vector<char*> g_arrArgs;
std::string g_strArtifactFlag;

[[noreturn]] void Fail(const char* pszWhat, const char* pszName)
{
    std::fprintf(stderr, "fuzz_scenario: %s %s: %s\n", pszWhat, pszName, std::strerror(errno));
    std::abort();
}

void WriteAll(const char* pszName, std::string_view bytes)
{
    std::FILE* pFile = std::fopen(pszName, "wb");
    if (!pFile)
        Fail("cannot create", pszName);
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), pFile) != bytes.size())
        Fail("cannot write", pszName);
    if (std::fclose(pFile) != 0)
        Fail("cannot close", pszName);
}

std::string ReadAll(const char* pszName)
{
    std::string strText;
    if (!ReadFileBytes(pszName, strText))
        Fail("cannot read", pszName);
    return strText;
}

// Writes the part, or removes the file when the input has no such part.
void PlaceFile(const char* pszName, const std::string_view* pPart)
{
    if (pPart)
        WriteAll(pszName, *pPart);
    else if (::unlink(pszName) != 0 && errno != ENOENT)
        Fail("cannot remove", pszName);
}

void Save(const char* pszName)
{
    int nError = 0;
    if (!SaveScenario(pszName, &nError))
    {
        std::fprintf(stderr, "fuzz_scenario: cannot write %s: %s\n", pszName, std::strerror(nError));
        std::abort();
    }
}

void ReportDifference(const std::string& strFirst, const std::string& strSecond)
{
    std::size_t i = 0;
    while (i < strFirst.size() && i < strSecond.size() && strFirst[i] == strSecond[i])
        ++i;
    const std::size_t nLine = strFirst.rfind('\n', i);
    const std::size_t nStart = nLine == std::string::npos ? 0 : nLine + 1;
    std::fprintf(stderr,
                 "fuzz_scenario: saving what a save wrote gave other bytes (%zu and %zu bytes, "
                 "first difference at byte %zu)\nfirst:  %.80s\nsecond: %.80s\n",
                 strFirst.size(), strSecond.size(), i, strFirst.c_str() + nStart,
                 nStart < strSecond.size() ? strSecond.c_str() + nStart : "");
}

bool EndsInWhite(const char* pszName)
{
    const std::size_t n = std::strlen(pszName);
    return n > 0 && TrimWhite(std::string_view(pszName, n)).size() != n;
}

// What the loaded records and their saved text hold that a save cannot carry
// through a load unchanged:
// - a name or face cut at its byte limit just after white space: the line is
//   trimmed when read back, so the white space goes;
// - a path whose length, computed from its points, is 30000 or more: it is saved,
//   and a load drops every path with such a Length;
// - a line longer than the reader's 1023 bytes, which only a rewritten point list
//   (",5" is written back as "0,5") or a POS line of long names that name no city,
//   filled up to five with 未, can give: it is read back cut in pieces.
bool CannotComeBack(const std::string& strSaved)
{
    for (const auto& pKing : g_Kings)
    {
        if (EndsInWhite(pKing->m_szName))
            return true;
    }
    for (const auto& pCity : g_Cities)
    {
        if (EndsInWhite(pCity->m_szName))
            return true;
    }
    for (const auto& pGeneral : g_Generals)
    {
        if (EndsInWhite(pGeneral->m_szName) || EndsInWhite(pGeneral->m_szFace))
            return true;
    }
    for (const auto& pPath : g_Paths)
    {
        if (pPath->m_nLength >= 30000)
            return true;
    }
    std::size_t nStart = 0;
    while (nStart < strSaved.size())
    {
        std::size_t nEnd = strSaved.find("\r\n", nStart);
        if (nEnd == std::string::npos)
            nEnd = strSaved.size();
        if (nEnd - nStart > 1023)
            return true;
        nStart = nEnd + 2;
    }
    return false;
}

void CheckLines(std::string_view scenario)
{
    std::vector<CProblem> arrProblems;
    std::string strError;
    if (!CheckScenario(SCENARIO_FILE, arrProblems, strError))
    {
        std::fprintf(stderr, "fuzz_scenario: %s\n", strError.c_str());
        std::abort();
    }
    const long nLines = static_cast<long>(std::count(scenario.begin(), scenario.end(), '\n')) + 1;
    for (const CProblem& problem : arrProblems)
    {
        const bool bScenario = problem.strFile == SCENARIO_FILE;
        // The count of the problems not listed concerns the whole scenario file.
        const bool bWholeScenario = bScenario && problem.kind == EProblem::NotListed;
        if (problem.nLine < 0 || problem.nLine > nLines || ((problem.nLine > 0) != bScenario && !bWholeScenario))
        {
            std::fprintf(stderr, "fuzz_scenario: a problem at no line of the file: %s:%d: %s\n",
                         problem.strFile.c_str(), problem.nLine, problem.Text().c_str());
            std::abort();
        }
    }
}

void RemoveWorkDir()
{
    std::error_code ec;
    std::filesystem::remove_all(g_strWorkDir, ec);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* pnArgc, char*** pppszArgv)
{
    g_nHomeDir = ::open(".", O_RDONLY | O_DIRECTORY);
    if (g_nHomeDir < 0)
        Fail("cannot open", ".");
    // Saves sync their file; a folder in memory keeps that cheap where there is one.
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
            ? std::filesystem::path("/dev/shm")
            : std::filesystem::temp_directory_path();
    std::string strDir = (base / "rutmark-fuzz-XXXXXX").string();
    if (!::mkdtemp(strDir.data()))
        Fail("cannot make", strDir.c_str());
    g_strWorkDir = strDir;
    g_nWorkDir = ::open(strDir.c_str(), O_RDONLY | O_DIRECTORY);
    if (g_nWorkDir < 0)
        Fail("cannot open", strDir.c_str());
    std::atexit(RemoveWorkDir);

    // A crash happens inside the private folder, which goes away: unless told
    // otherwise, libFuzzer writes its findings to the folder it was started in.
    bool bArtifactFlag = false;
    for (int i = 1; i < *pnArgc; ++i)
    {
        const std::string_view arg = (*pppszArgv)[i];
        if (arg.starts_with("-artifact_prefix=") || arg.starts_with("-exact_artifact_path="))
            bArtifactFlag = true;
    }
    if (!bArtifactFlag)
    {
        g_strArtifactFlag = "-artifact_prefix=" + std::filesystem::current_path().string() + "/";
        g_arrArgs.assign(*pppszArgv, *pppszArgv + *pnArgc);
        g_arrArgs.push_back(g_strArtifactFlag.data());
        g_arrArgs.push_back(nullptr);
        *pnArgc += 1;
        *pppszArgv = g_arrArgs.data();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    // The three parts of the input.
    std::string_view rest(reinterpret_cast<const char*>(pData), nSize);
    std::string_view parts[3];
    int nParts = 0;
    while (nParts < 2)
    {
        const std::size_t nCut = rest.find(SEPARATOR);
        if (nCut == std::string_view::npos)
            break;
        parts[nParts++] = rest.substr(0, nCut);
        rest.remove_prefix(nCut + SEPARATOR.size());
    }
    parts[nParts++] = rest;

    if (::fchdir(g_nWorkDir) != 0)
        Fail("cannot enter", g_strWorkDir.c_str());
    PlaceFile(SCENARIO_FILE, &parts[0]);
    PlaceFile(MAGIC_FILE, nParts > 1 ? &parts[1] : nullptr);
    PlaceFile(ITEM_FILE, nParts > 2 ? &parts[2] : nullptr);

    CheckLines(parts[0]);

    LoadScenario(SCENARIO_FILE);
    Save(FIRST_SAVE);
    std::string strFirst = ReadAll(FIRST_SAVE);
    const bool bOneMoreRound = CannotComeBack(strFirst);
    DeleteAllRecords();
    LoadScenario(FIRST_SAVE);
    Save(SECOND_SAVE);
    DeleteAllRecords();
    std::string strSecond = ReadAll(SECOND_SAVE);
    if (bOneMoreRound)
    {
        LoadScenario(SECOND_SAVE);
        Save(FIRST_SAVE);
        DeleteAllRecords();
        strFirst = std::move(strSecond);
        strSecond = ReadAll(FIRST_SAVE);
    }

    if (strFirst != strSecond)
    {
        ReportDifference(strFirst, strSecond);
        std::abort();
    }

    if (::fchdir(g_nHomeDir) != 0)
        Fail("cannot go back to", "the starting folder");
    return 0;
}
