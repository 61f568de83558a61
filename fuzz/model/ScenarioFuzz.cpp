// Feeds arbitrary bytes to the scenario loader as "Times1.ini", "Magic.ini" and
// "Hanlu.ini", saves what it read, loads that file again and saves once more: the two
// saves must be the same bytes.
//
// Input: the scenario, then optionally the line "--8<--" and the skill catalog, then
// optionally the same line and the item catalog. A catalog that is not given is
// missing from the folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    std::FILE* pFile = std::fopen(pszName, "rb");
    if (!pFile)
        Fail("cannot read", pszName);
    std::string strText;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), pFile)) > 0)
        strText.append(buf, n);
    std::fclose(pFile);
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
    std::string strError;
    if (!SaveScenario(pszName, &strError))
    {
        std::fprintf(stderr, "fuzz_scenario: %s\n", strError.c_str());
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

    LoadScenario(SCENARIO_FILE);
    Save(FIRST_SAVE);
    DeleteAllRecords();
    LoadScenario(FIRST_SAVE);
    Save(SECOND_SAVE);
    DeleteAllRecords();

    const std::string strFirst = ReadAll(FIRST_SAVE);
    const std::string strSecond = ReadAll(SECOND_SAVE);
    if (strFirst != strSecond)
    {
        ReportDifference(strFirst, strSecond);
        std::abort();
    }

    if (::fchdir(g_nHomeDir) != 0)
        Fail("cannot go back to", "the starting folder");
    return 0;
}
