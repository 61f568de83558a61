/*
 * Gives the model tests a scratch folder, whole-file reading and writing, a way to run the
 * command-line tool, and short builders for records. File names here are mostly relative, so a
 * test creates a CTempFolder first: it switches the process's current directory, and RunTool's
 * out.txt and err.txt then land there. The builders append to the global registries, which own the
 * records, and hand back plain pointers that last until the record is deleted.
 */
#include "TestSupport.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform.h"
#include "Text.h"
#include "../UniqueFolder.h"

CTempFolder::CTempFolder()
{
    DeleteAllRecords();
    m_strPath = MakeUniqueFolder("rutmark-test-").string();
    m_strPrevious = std::filesystem::current_path().string();
    std::filesystem::current_path(m_strPath);
}

// The old directory is restored before the removal, since Windows refuses to delete a folder that
// is a process's current directory.
CTempFolder::~CTempFolder()
{
    DeleteAllRecords();
    std::filesystem::current_path(m_strPrevious);
    std::error_code ec;
    // Gives the owner full rights back in case a test took them from the folder; with ec, a failed
    // cleanup leaves files behind instead of throwing out of the destructor.
    std::filesystem::permissions(m_strPath, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(m_strPath, ec);
}

// Binary mode keeps CR LF as it stands, so tests can compare byte for byte. A file that can't be
// opened reads as an empty string.
std::string ReadFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& strPath, const std::string& strBytes)
{
    std::ofstream out(strPath, std::ios::binary);
    out << strBytes;
}

ToolResult RunTool(const std::string& strArgs, const std::string& strLocale)
{
#ifdef _WIN32
    // The tool beside the test program, started straight away with its output in
    // the two files (no command interpreter in between: under a loaded Wine, cmd
    // now and then failed to find the program). The line goes as UTF-16, as a
    // user's does.
    wchar_t szProgram[MAX_PATH];
    GetModuleFileNameW(nullptr, szProgram, MAX_PATH);
    const std::filesystem::path tool =
        std::filesystem::path(szProgram).parent_path() / std::filesystem::path(RUTMARK_TOOL).filename();
    // Only the program path is quoted here; strArgs goes in as given, so an argument with spaces
    // must bring its own quotes.
    std::wstring strCommand = L"\"" + tool.wstring() + L"\" --lang " + FileSystemPath(strLocale).wstring() + L" " +
                              FileSystemPath(strArgs).wstring();
    // TRUE makes the handles inheritable; the child gets them only because CreateProcessW is also
    // told to inherit.
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    auto openOutput = [&](const wchar_t* pszName)
    {
        return CreateFileW(pszName, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    const HANDLE hOut = openOutput(L"out.txt");
    const HANDLE hErr = openOutput(L"err.txt");
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = hOut;
    startup.hStdError = hErr;
    PROCESS_INFORMATION process = {};
    // Stays -1 when the tool can't be started.
    int nStatus = -1;
    if (CreateProcessW(tool.wstring().c_str(), strCommand.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &process))
    {
        // Without the wait, the exit code could read as STILL_ACTIVE and the output be incomplete.
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD nExit = 0;
        GetExitCodeProcess(process.hProcess, &nExit);
        nStatus = static_cast<int>(nExit);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    else
        std::fprintf(stderr, "could not start %ls: error %lu\n", tool.wstring().c_str(), GetLastError());
    // Closed before the rewrite below: these handles share reading only, so WriteFile couldn't
    // open the files.
    CloseHandle(hOut);
    CloseHandle(hErr);
    // The tool's text mode ends lines with CR LF; the expectations end them with LF.
    for (const char* pszName : {"out.txt", "err.txt"})
    {
        std::string strText = ReadFile(pszName);
        std::erase(strText, '\r');
        WriteFile(pszName, strText);
    }
#else
    // LC_ALL and LC_MESSAGES outrank LANG, so they are unset for strLocale to take effect. The
    // shell parses strArgs, quotes included.
    const std::string strCommand = "env -u LC_ALL -u LC_MESSAGES LANG=" + strLocale + " " + std::string(RUTMARK_TOOL) + " " +
                                   strArgs + " 2>err.txt >out.txt";
    // system returns a wait status, not the exit code: on Linux, exit code 2 arrives as 512.
    const int nStatus = WEXITSTATUS(std::system(strCommand.c_str()));
#endif
    return {nStatus, ReadFile("err.txt")};
}

CKing* AddKing(const char* pszName, int nFlagNum)
{
    auto pKing = std::make_unique<CKing>();
    StoreName(pKing->m_szName, pszName);
    pKing->m_nFlagNum = nFlagNum;
    g_Kings.push_back(std::move(pKing));
    return g_Kings.back().get();
}

CCity* AddCity(const char* pszName, int x, int y, int nPopulation, int nRate)
{
    auto pCity = std::make_unique<CCity>();
    StoreName(pCity->m_szName, pszName);
    pCity->m_nX = x;
    pCity->m_nY = y;
    pCity->m_nPopulation = nPopulation;
    pCity->m_nRate = nRate;
    pCity->UpdateIconRect();
    g_Cities.push_back(std::move(pCity));
    return g_Cities.back().get();
}

// Sets the general's own city pointer; UndoHistoryTest calls CollectGenerals on the cities once
// its generals are added.
CGeneral* AddGeneral(const char* pszName, CCity* pCity, int nStatus)
{
    auto pGeneral = std::make_unique<CGeneral>();
    StoreName(pGeneral->m_szName, pszName);
    pGeneral->m_pCity = pCity;
    pGeneral->m_nStatus = nStatus;
    return AppendGeneral(std::move(pGeneral));
}

CPath* AddPath(CCity* pStart, CCity* pEnd, std::initializer_list<CPoint> points)
{
    auto pPath = std::make_unique<CPath>();
    pPath->m_pStart = pStart;
    pPath->m_pEnd = pEnd;
    pPath->m_arrPoints = points;
    pPath->ComputeLength();
    g_Paths.push_back(std::move(pPath));
    return g_Paths.back().get();
}
