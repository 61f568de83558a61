// The Windows side of the platform calls. Names are UTF-8 here and UTF-16 for the
// system; the code pages are converted by the system itself, as the game sees them.
// A replaced file takes the access list its folder gives new files: Windows keeps
// no owner and mode bits of the POSIX kind.
#include "Platform.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace
{
// The fixed false lets a failing branch end in a single "return Fail(...)" and lets an "||" chain,
// as in CreateFileIfMissing, finish with it. A null pnError means that the caller does not want
// the reason.
bool Fail(int* pnError, int nError)
{
    if (pnError)
        *pnError = nError;
    return false;
}

// Gives callers the errno values they also get from the POSIX side. The grouping steers control
// flow too: CReplacementFile::Create tries another name just for EEXIST, so a code added to that
// group would be retried there instead of ending the attempt. A code not listed becomes EIO.
int ErrorNumber(DWORD nError)
{
    switch (nError)
    {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
    default:
        return EIO;
    }
}

// Must come before another system call can overwrite the last error. Where a handle has to be
// closed first, callers save the code themselves and use Fail with ErrorNumber.
bool FailLast(int* pnError)
{
    return Fail(pnError, ErrorNumber(GetLastError()));
}

// UTF-8 to UTF-16. A name that is no UTF-8 (bytes of a code page, from a file
// written on Windows) is read in the system's code page instead.
std::wstring Wide(const std::string& str)
{
    // MultiByteToWideChar fails on a length of 0, which the code below would take for invalid
    // UTF-8.
    if (str.empty())
        return {};
    UINT nCodePage = CP_UTF8;
    // Without this flag bad bytes would be converted to replacement characters, the count would
    // not be 0 and the fallback below would not run.
    DWORD nFlags = MB_ERR_INVALID_CHARS;
    int n = MultiByteToWideChar(nCodePage, nFlags, str.data(), static_cast<int>(str.size()), nullptr, 0);
    if (n == 0)
    {
        nCodePage = CP_ACP;
        nFlags = 0;
        n = MultiByteToWideChar(nCodePage, nFlags, str.data(), static_cast<int>(str.size()), nullptr, 0);
    }
    // The length was passed explicitly, so n counts no terminator and the string has exactly the
    // converted size.
    std::wstring wstr(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(nCodePage, nFlags, str.data(), static_cast<int>(str.size()), wstr.data(), n);
    return wstr;
}

// With the default length of -1 the system reads up to the terminator and counts it as well: L"ab"
// gives n = 3, and the pop_back leaves the two characters. With an explicit length nothing is cut
// off. A failed conversion gives an empty string.
std::string Utf8(const wchar_t* pwsz, int nLength = -1)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, pwsz, nLength, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string str(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, pwsz, nLength, str.data(), n, nullptr, nullptr);
    if (nLength < 0)
        str.pop_back(); // the terminator
    return str;
}

// Lets other programs read, write, rename or delete a file while it is open here, so that looking
// at a file does not get in their way.
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// At most this much per call: the system counts bytes in a DWORD.
constexpr std::size_t MAX_IO = 1u << 30;

// Splits a 64-bit position into the two halves the system takes: 0x100000005 becomes Offset 5 and
// OffsetHigh 1. The event handle stays null, as the files here are opened for synchronous use.
OVERLAPPED At(std::uint64_t nPos)
{
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(nPos);
    ov.OffsetHigh = static_cast<DWORD>(nPos >> 32);
    return ov;
}

// The temporary file being written, for the console's interrupt handler.
std::atomic<const char*> g_pszPendingTemp{nullptr};

// The system runs this on a thread of its own, beside the one that is writing, which is why the
// name is passed through an atomic pointer. The kind of console event is ignored: the file goes in
// each case.
BOOL WINAPI RemovePendingTemp(DWORD)
{
    // The file is open with FILE_SHARE_DELETE: it goes when the program ends.
    if (const char* pszTemp = g_pszPendingTemp.load())
        DeleteFileW(Wide(pszTemp).c_str());
    return FALSE; // and the program ends as it would have
}
} // namespace

bool GetFileStatus(const std::string& strPath, CFileStatus& status, int* pnError)
{
    // Opening for the attributes only follows links and works on folders too.
    const HANDLE h = CreateFileW(Wide(strPath).c_str(), FILE_READ_ATTRIBUTES, SHARE_ALL, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FailLast(pnError);
    BY_HANDLE_FILE_INFORMATION info;
    const bool bInfo = GetFileInformationByHandle(h, &info) != 0;
    const DWORD nType = GetFileType(h);
    const DWORD nError = GetLastError();
    CloseHandle(h);
    if (!bInfo)
        return Fail(pnError, ErrorNumber(nError));
    // The folder attribute is tested first, because a folder's handle is of the disk type too and
    // would otherwise pass for a regular file.
    status.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EFileKind::Folder
                  : nType == FILE_TYPE_DISK                          ? EFileKind::Regular
                                                                     : EFileKind::Other;
    status.nSize = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    // File times count 100 ns from 1601.
    const std::int64_t nTime = static_cast<std::int64_t>(static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32 |
                                                         info.ftLastWriteTime.dwLowDateTime);
    // Shifts the origin, then turns units of 100 ns into nanoseconds, the unit the POSIX side
    // stores. An nTime of 116444736010000000 leaves 10000000, which times 100 is 1000000000, one
    // second.
    status.nModified = (nTime - 116444736000000000LL) * 100;
    status.nDevice = info.dwVolumeSerialNumber;
    status.nFileId = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return true;
}

// Looks at the read-only attribute alone, not at access lists. A file that is missing or cannot be
// queried counts as not protected, and pnError is then left as it was.
bool IsWriteProtected(const std::string& strPath, int* pnError)
{
    const DWORD nAttributes = GetFileAttributesW(Wide(strPath).c_str());
    if (nAttributes == INVALID_FILE_ATTRIBUTES || !(nAttributes & FILE_ATTRIBUTE_READONLY))
        return false;
    Fail(pnError, EACCES);
    return true;
}

bool CreateFileIfMissing(const std::string& strPath, int* pnError)
{
    // CREATE_NEW makes the test and the creation one step, so a file that another program makes at
    // the same moment is not emptied. Finding one there counts as success.
    const HANDLE h = CreateFileW(Wide(strPath).c_str(), GENERIC_WRITE, SHARE_ALL, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
    {
        const DWORD nError = GetLastError();
        return nError == ERROR_FILE_EXISTS || nError == ERROR_ALREADY_EXISTS || Fail(pnError, ErrorNumber(nError));
    }
    CloseHandle(h);
    return true;
}

bool ListFolder(const std::string& strFolder, std::vector<std::string>& arrNames)
{
    arrNames.clear();
    WIN32_FIND_DATAW data;
    const HANDLE h = FindFirstFileExW((Wide(strFolder) + L"\\*").c_str(), FindExInfoBasic, &data,
                                      FindExSearchNameMatch, nullptr, 0);
    // A folder holding no entries at all, not even "." and "..", as an empty drive's root can be,
    // reports ERROR_FILE_NOT_FOUND. That is a successful, empty listing; other errors, such as a
    // folder that does not exist, fail.
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    do
    {
        const std::wstring_view name = data.cFileName;
        if (name != L"." && name != L"..")
            arrNames.push_back(Utf8(data.cFileName));
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return true;
}

bool FollowLinks(const std::string& strPath, std::string& strTarget, int& nError)
{
    // Set first, since the early successful returns below leave the path as it was given: for a
    // name that is missing, for one that is no link, and for a link to nothing.
    strTarget = strPath;
    const std::wstring wstrPath = Wide(strPath);
    const DWORD nAttributes = GetFileAttributesW(wstrPath.c_str());
    if (nAttributes == INVALID_FILE_ATTRIBUTES || !(nAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return true;
    // The system follows the whole chain when it opens the name; the final name
    // is where it led. A link that leads nowhere is replaced itself.
    const HANDLE h = CreateFileW(wstrPath.c_str(), 0, SHARE_ALL, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                 nullptr);
    if (h == INVALID_HANDLE_VALUE)
    {
        const DWORD nOpenError = GetLastError();
        if (nOpenError == ERROR_FILE_NOT_FOUND || nOpenError == ERROR_PATH_NOT_FOUND)
            return true;
        nError = ErrorNumber(nOpenError);
        return false;
    }
    std::wstring wstrFinal(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(h, wstrFinal.data(), static_cast<DWORD>(wstrFinal.size()), VOLUME_NAME_DOS);
    // On success the call returns the length without the terminator, which is less than the buffer
    // size; if the buffer is too small it returns the size needed, terminator included. A name of
    // 300 characters gives 301 at first, then 300 in a buffer of 301, which passes the check
    // further down.
    if (n >= wstrFinal.size())
    {
        wstrFinal.resize(n);
        n = GetFinalPathNameByHandleW(h, wstrFinal.data(), static_cast<DWORD>(wstrFinal.size()), VOLUME_NAME_DOS);
    }
    // Saved now, as CloseHandle may change the last error.
    const DWORD nFinalError = GetLastError();
    CloseHandle(h);
    if (n == 0 || n >= wstrFinal.size())
    {
        nError = ErrorNumber(nFinalError);
        return false;
    }
    // Drops the unused rest of the buffer. The UNC prefix has to be tested before the shorter one,
    // which it also begins with: "\\?\UNC\server\x" must become "\\server\x", not "UNC\server\x".
    wstrFinal.resize(n);
    // "\\?\C:\..." and "\\?\UNC\server\..." as they are usually written.
    if (wstrFinal.starts_with(L"\\\\?\\UNC\\"))
        wstrFinal.replace(0, 8, L"\\\\");
    else if (wstrFinal.starts_with(L"\\\\?\\"))
        wstrFinal.erase(0, 4);
    strTarget = Utf8(wstrFinal.c_str());
    return true;
}

void SetStdoutBinary()
{
    // What is already buffered was written in text mode and has to go out under that mode before
    // it changes.
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

void ReturnFreeMemory()
{
    _heapmin();
}

std::string UserLocaleName()
{
    // The language comes from the user's interface setting, not from environment variables as on
    // POSIX, and the name has the Windows form, "de-DE" rather than "de_DE.UTF-8".
    wchar_t wszName[LOCALE_NAME_MAX_LENGTH];
    const LCID nLocale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    if (LCIDToLocaleName(nLocale, wszName, LOCALE_NAME_MAX_LENGTH, 0) <= 0)
        return {};
    return Utf8(wszName);
}

void ReleasePages(void*, std::size_t)
{
    // The pages stay until their block is freed.
}

std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
    // The argv that main gets is in the system's code page, where characters outside it are
    // already lost. The command line is therefore split again from its UTF-16 form; argv serves
    // just as the fallback if that fails.
    int nArgs = 0;
    LPWSTR* ppwszArgs = CommandLineToArgvW(GetCommandLineW(), &nArgs);
    if (!ppwszArgs)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arrArgs;
    for (int i = 0; i < nArgs; ++i)
        arrArgs.push_back(Utf8(ppwszArgs[i]));
    // CommandLineToArgvW returns the array and its strings in one block that the caller must free
    // this way.
    LocalFree(ppwszArgs);
    return arrArgs;
}

bool GetCurrentFolder(std::string& strFolder, int* pnError)
{
    // Asked with no buffer, the call returns the size with the terminator; with a buffer that is
    // large enough, the length without it. For "C:\work" that is 8, then 7, hence the + 1 in the
    // check. A folder changed between the calls to one with a name of another length fails that
    // check.
    const DWORD nLength = GetCurrentDirectoryW(0, nullptr);
    std::wstring wstrFolder(nLength, L'\0');
    if (nLength == 0 || GetCurrentDirectoryW(nLength, wstrFolder.data()) + 1 != nLength)
        return FailLast(pnError);
    wstrFolder.resize(nLength - 1);
    strFolder = Utf8(wstrFolder.c_str());
    return true;
}

bool SetCurrentFolder(const std::string& strFolder, int* pnError)
{
    return SetCurrentDirectoryW(Wide(strFolder).c_str()) || FailLast(pnError);
}

std::filesystem::path FileSystemPath(const std::string& strName)
{
    // Built from UTF-16, since a path made from a narrow string would read its bytes in the
    // system's code page and spoil UTF-8 names. FileNameOf goes the opposite way for the same
    // reason.
    return std::filesystem::path(Wide(strName));
}

std::string FileNameOf(const std::filesystem::path& path)
{
    return Utf8(path.c_str());
}

void EndProgram(int nStatus)
{
    // TerminateProcess runs no exit handlers or static destructors and flushes no streams, so
    // output still buffered would be lost without this. The _Exit after it matters just if the
    // call returns.
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(nStatus));
    std::_Exit(nStatus);
}

bool IsPathSeparator(char ch)
{
    return ch == '\\' || ch == '/';
}

bool CReadFile::OpenKind(const std::string& strPath, bool bRegularOnly, int* pnError)
{
    Close();
    const std::wstring wstrPath = Wide(strPath);
    // Opening a folder without FILE_FLAG_BACKUP_SEMANTICS fails with "access denied", which would
    // reach the caller as EACCES. Asking for the attributes first makes it EISDIR.
    const DWORD nAttributes = GetFileAttributesW(wstrPath.c_str());
    if (nAttributes == INVALID_FILE_ATTRIBUTES)
        return FailLast(pnError);
    if (nAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return Fail(pnError, EISDIR);
    const HANDLE h = CreateFileW(wstrPath.c_str(), GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FailLast(pnError);
    m_bRegular = GetFileType(h) == FILE_TYPE_DISK;
    // Stays 0 for a pipe or a device, whose size is not asked for, so m_nSize is 0 for them.
    LARGE_INTEGER nSize{};
    if (m_bRegular && !GetFileSizeEx(h, &nSize))
    {
        const DWORD nError = GetLastError();
        CloseHandle(h);
        m_bRegular = false;
        return Fail(pnError, ErrorNumber(nError));
    }
    if (bRegularOnly && !m_bRegular)
    {
        CloseHandle(h);
        return Fail(pnError, ENOTSUP);
    }
    // Stored once the checks have passed. The failing branches above close h themselves and leave
    // the object closed.
    m_hFile = reinterpret_cast<std::intptr_t>(h);
    m_nSize = static_cast<std::uint64_t>(nSize.QuadPart);
    return true;
}

bool CReadFile::OpenRegular(const std::string& strPath, int* pnError)
{
    return OpenKind(strPath, true, pnError);
}

bool CReadFile::Open(const std::string& strPath, int* pnError)
{
    return OpenKind(strPath, false, pnError);
}

void CReadFile::Close()
{
    // INVALID_HANDLE_VALUE is -1 as an integer, so -1 stands for "not open" and a second Close
    // does nothing.
    if (m_hFile != -1)
        CloseHandle(reinterpret_cast<HANDLE>(m_hFile));
    m_hFile = -1;
    m_bRegular = false;
    m_nSize = 0;
}

// Reads on until n bytes are there or the data ends, because a pipe may deliver less per call.
// Success with nRead below n therefore means the end was reached. On an error nRead still tells
// how much arrived before it.
bool CReadFile::Read(void* p, std::size_t n, std::size_t& nRead, int* pnError)
{
    nRead = 0;
    while (nRead < n)
    {
        DWORD nGot = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(m_hFile), static_cast<char*>(p) + nRead,
                      static_cast<DWORD>(std::min(n - nRead, MAX_IO)), &nGot, nullptr))
        {
            // A pipe whose writer is done ends so.
            if (GetLastError() == ERROR_BROKEN_PIPE)
                break;
            return FailLast(pnError);
        }
        if (nGot == 0)
            break;
        nRead += nGot;
    }
    return true;
}

bool CReadFile::ReadAt(std::uint64_t nPos, void* p, std::size_t n, std::size_t& nRead, int* pnError)
{
    nRead = 0;
    while (nRead < n)
    {
        // Built anew for each round, as the position moves on with nRead. On a synchronous handle
        // such a read also moves the file pointer, from which a later Read goes on.
        OVERLAPPED ov = At(nPos + nRead);
        DWORD nGot = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(m_hFile), static_cast<char*>(p) + nRead,
                      static_cast<DWORD>(std::min(n - nRead, MAX_IO)), &nGot, &ov))
        {
            // A read given a position reports the end of the file as this error, whereas the plain
            // read in Read succeeds with 0 bytes.
            if (GetLastError() == ERROR_HANDLE_EOF)
                break;
            return FailLast(pnError);
        }
        if (nGot == 0)
            break;
        nRead += nGot;
    }
    return true;
}

bool CReplacementFile::Create(const std::string& strPath, const char* pszTempPrefix, bool bKeepReadOnly,
                              int* pnError, bool bFollowLinks)
{
    // Drops an earlier file that was not committed, so the same object can be used again.
    Discard();
    int nError = 0;
    m_strTarget = strPath;
    if (bFollowLinks && !FollowLinks(strPath, m_strTarget, nError))
        return Fail(pnError, nError);
    CFileStatus status;
    // A status that cannot be had is treated as no file being there yet, and the checks on the old
    // file are skipped.
    if (GetFileStatus(m_strTarget, status))
    {
        if (status.kind != EFileKind::Regular)
            return Fail(pnError, status.kind == EFileKind::Folder ? EISDIR : ENOTSUP);
        if (bKeepReadOnly && IsWriteProtected(m_strTarget, &nError))
            return Fail(pnError, nError);
    }

    // A name of our own beside the target, so that the final move stays on the
    // same volume and works whatever the target's name is.
    const std::size_t nSlash = m_strTarget.find_last_of("/\\");
    // The separator stays on the folder: "C:\a.txt" gives "C:\", whereas "C:" would mean the
    // current folder of that drive. The temporary name can then be appended directly, also when
    // the folder is empty.
    const std::string strFolder = nSlash == std::string::npos ? std::string() : m_strTarget.substr(0, nSlash + 1);
    RemoveLeftoverReplacements(strFolder, pszTempPrefix);
    // Seeded from the time and the process id, so that two programs saving into one folder at once
    // start with different names. A clash costs no more than another try, as CREATE_NEW refuses a
    // name that exists.
    static std::uint64_t s_nRandom = GetTickCount64() ^ (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32);
    for (int nTry = 0; nTry < 100; ++nTry)
    {
        s_nRandom = s_nRandom * 6364136223846793005ULL + 1442695040888963407ULL;
        std::string strName = pszTempPrefix;
        // Takes six characters, as many as mkostemp fills in on POSIX, from different bits of the
        // number: shifts 20, 25 and so on up to 45.
        for (int i = 0; i < 6; ++i)
            strName += "abcdefghijklmnopqrstuvwxyz0123456789"[(s_nRandom >> (20 + 5 * i)) % 36];
        m_strTemp = strFolder + strName;
        // Points into the buffer of m_strTemp, so the pointer has to be reset before that string
        // is changed or cleared, as is done below and in Commit and Discard. Set before the file
        // is made, so that an interrupt right after its creation still finds the name.
        g_pszPendingTemp = m_strTemp.c_str();
        // Open until it is complete: another save that finds it cannot open it for
        // itself alone, as it can once the writer is gone and the system closed it.
        const HANDLE h = CreateFileW(Wide(m_strTemp).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                     nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE)
        {
            m_hFile = reinterpret_cast<std::intptr_t>(h);
            m_nEnd = 0;
            return true;
        }
        nError = ErrorNumber(GetLastError());
        g_pszPendingTemp = nullptr;
        m_strTemp.clear();
        // Another name helps just when this one was taken. Errors such as a full disk or a denied
        // folder would repeat, so they are returned at once.
        if (nError != EEXIST)
            break;
    }
    return Fail(pnError, nError);
}

bool CReplacementFile::Write(const void* p, std::size_t n, int* pnError)
{
    if (!WriteAt(m_nEnd, p, n, pnError))
        return false;
    // The end is counted here and not taken from the file pointer, so WriteAt can go back and
    // overwrite earlier bytes without moving where the next Write appends. After a failed write it
    // stays put.
    m_nEnd += n;
    return true;
}

bool CReplacementFile::WriteAt(std::uint64_t nPos, const void* p, std::size_t n, int* pnError)
{
    if (m_hFile == -1)
        return Fail(pnError, EBADF);
    const char* pBytes = static_cast<const char*>(p);
    while (n > 0)
    {
        OVERLAPPED ov = At(nPos);
        DWORD nDone = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(m_hFile), pBytes, static_cast<DWORD>(std::min(n, MAX_IO)), &nDone,
                       &ov))
            return FailLast(pnError);
        pBytes += nDone;
        nPos += nDone;
        n -= nDone;
    }
    return true;
}

bool CReplacementFile::Commit(int* pnError)
{
    if (m_hFile == -1)
        return Fail(pnError, EBADF);
    // On disk before it replaces the old file, so that a crash leaves one or the other.
    int nError = 0;
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(m_hFile)))
        nError = ErrorNumber(GetLastError());
    // Leaves m_strTemp set: the move needs the name, and so does Discard, which deletes the file
    // if the flush or the move failed. The target is then still the old file.
    CloseFile();
    if (nError == 0)
    {
        const std::wstring wstrTemp = Wide(m_strTemp);
        const std::wstring wstrTarget = Wide(m_strTarget);
        if (!MoveFileExW(wstrTemp.c_str(), wstrTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            nError = ErrorNumber(GetLastError());
    }
    if (nError != 0)
    {
        Discard();
        return Fail(pnError, nError);
    }
    g_pszPendingTemp = nullptr;
    m_strTemp.clear();
    return true;
}

void CReplacementFile::CloseFile()
{
    if (m_hFile != -1)
        CloseHandle(reinterpret_cast<HANDLE>(m_hFile));
    m_hFile = -1;
}

void CReplacementFile::Discard()
{
    // Closed before it is deleted, since a file deleted while open keeps its name until the last
    // handle is gone. After a successful Commit the name is empty and nothing is deleted.
    CloseFile();
    if (!m_strTemp.empty())
    {
        DeleteFileW(Wide(m_strTemp).c_str());
        g_pszPendingTemp = nullptr;
        m_strTemp.clear();
    }
}

std::size_t RemoveLeftoverReplacements(const std::string& strFolder, const char* pszTempPrefix)
{
    std::vector<std::string> arrNames;
    if (!ListFolder(strFolder.empty() ? "." : strFolder, arrNames))
        return 0;
    // Adds a separator only where one is lacking, since Create passes the folder with its
    // separator. An empty folder stays empty, so that the names are looked up in the current
    // folder.
    const std::string strPrefix =
        strFolder.empty() || strFolder.back() == '/' || strFolder.back() == '\\' ? strFolder : strFolder + "\\";
    std::size_t nRemoved = 0;
    for (const std::string& strName : arrNames)
    {
        if (!IsReplacementTempName(strName, pszTempPrefix))
            continue;
        // Shared with no one: a writer that still has it open keeps it. A link
        // (a reparse point) is opened itself, and left alone, as is a folder.
        const HANDLE h = CreateFileW(Wide(strPrefix + strName).c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        BY_HANDLE_FILE_INFORMATION info;
        // Marks the opened file itself for deletion, which happens when the handle is closed.
        // Working by handle and not by name ensures that the file deleted is the one whose
        // attributes were checked.
        FILE_DISPOSITION_INFO disposition{TRUE};
        if (GetFileInformationByHandle(h, &info) &&
            !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
            SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof(disposition)))
            ++nRemoved;
        CloseHandle(h);
    }
    return nRemoved;
}

void RemoveReplacementOnInterrupt()
{
    SetConsoleCtrlHandler(RemovePendingTemp, TRUE);
}

// Nothing to release: the system converts by code page number on each call, with no descriptor
// kept as iconv needs.
CCodePageConverter::~CCodePageConverter() = default;

bool CCodePageConverter::Decode(const unsigned char* p, std::size_t n, char32_t& c)
{
    // Room for one character, which takes at most two UTF-16 units. Invalid bytes give 0 and input
    // holding more text does not fit or is no surrogate pair; both return false with c unchanged.
    // The pair D840 DC00 gives 0x10000 + (0x40 << 10) + 0 = 0x20000.
    wchar_t w[2];
    const int nWide = MultiByteToWideChar(static_cast<UINT>(m_nCodePage), MB_ERR_INVALID_CHARS,
                                          reinterpret_cast<const char*>(p), static_cast<int>(n), w, 2);
    if (nWide == 1)
        c = w[0];
    else if (nWide == 2 && IS_HIGH_SURROGATE(w[0]) && IS_LOW_SURROGATE(w[1]))
        c = 0x10000 + ((static_cast<char32_t>(w[0]) - 0xD800) << 10) + (static_cast<char32_t>(w[1]) - 0xDC00);
    else
        return false;
    return true;
}

std::size_t CCodePageConverter::Encode(char32_t c, unsigned char* pOut)
{
    wchar_t w[2];
    int nWide = 1;
    if (c > 0xFFFF)
    {
        if (c > 0x10FFFF)
            return 0;
        // The reverse of the sum in Decode: for 0x20000 the difference is 0x10000, whose upper
        // part 0x40 gives D840 and whose lower ten bits, 0, give DC00.
        w[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        w[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        nWide = 2;
    }
    else
        w[0] = static_cast<wchar_t>(c);
    // No nearest look-alike: a character the code page lacks is reported as such.
    BOOL bDefaultUsed = FALSE;
    // Needs room for 4 bytes at pOut. For a character that the code page lacks the system may
    // write its default character there, so the bytes count just when the result is not 0.
    const int nBytes = WideCharToMultiByte(static_cast<UINT>(m_nCodePage), WC_NO_BEST_FIT_CHARS, w, nWide,
                                           reinterpret_cast<char*>(pOut), 4, nullptr, &bDefaultUsed);
    return nBytes > 0 && !bDefaultUsed ? static_cast<std::size_t>(nBytes) : 0;
}
