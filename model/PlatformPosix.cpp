// The POSIX side of the platform calls.
#include "Platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace
{
// Returns false so that a caller can record the error and leave in one statement. A null pnError
// means the caller does not want the number.
bool Fail(int* pnError, int nError)
{
    if (pnError)
        *pnError = nError;
    return false;
}

// Works on the type bits of st_mode, so the result is about the link itself or its target
// depending on whether lstat or stat filled it.
EFileKind KindOf(mode_t nMode)
{
    return S_ISREG(nMode) ? EFileKind::Regular : S_ISDIR(nMode) ? EFileKind::Folder : EFileKind::Other;
}

// Meant for modes already known not to be a regular file: a folder gives EISDIR, and a device,
// pipe or socket gives ENOTSUP.
int KindError(mode_t nMode)
{
    return S_ISDIR(nMode) ? EISDIR : ENOTSUP;
}

// The folder a path names its file in, "" for the current directory.
std::string FolderOf(const std::string& strPath)
{
    const std::size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? std::string() : nSlash == 0 ? std::string("/") : strPath.substr(0, nSlash);
}

// Returns true when the file must not be written and puts the reason in *pnError. Unlike Fail it
// writes there without a null test, so the pointer must be real.
bool IsReadOnly(const char* pszPath, const struct stat& st, int* pnError)
{
    // The mode bits of the user's class decide first; the system's own access
    // check then covers read-only mounts and access lists.
    mode_t nBit = S_IWOTH;
    // Only one class counts, as in the system's own check: an owner without the write bit is
    // refused even if the group has it. Mode 0464 is therefore read-only for its owner.
    if (st.st_uid == ::geteuid())
        nBit = S_IWUSR;
    else if (st.st_gid == ::getegid())
        nBit = S_IWGRP;
    else
    {
        // The first call only asks for the number of supplementary groups; a failure counts as
        // none.
        std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
        const int nGroups = ::getgroups(static_cast<int>(groups.size()), groups.data());
        // Cuts the list to what the second call really returned, so that the search below sees no
        // filler entries.
        groups.resize(static_cast<std::size_t>(std::max(nGroups, 0)));
        if (std::find(groups.begin(), groups.end(), st.st_gid) != groups.end())
            nBit = S_IWGRP;
    }
    // With mode 0444 and the owner's bit 0200 the result is 0, so the file counts as read-only
    // even for the superuser, whom the system would let write.
    if ((st.st_mode & nBit) == 0)
    {
        *pnError = EACCES;
        return true;
    }
    // AT_EACCESS checks the effective ids, the same ones compared above. A file that has vanished
    // since the stat is not read-only, hence the exception for ENOENT.
    if (::faccessat(AT_FDCWD, pszPath, W_OK, AT_EACCESS) != 0 && errno != ENOENT)
    {
        *pnError = errno;
        return true;
    }
    return false;
}

// The temporary file being written, for the signal handler; the name is set before
// the file exists and cleared once it is gone or renamed.
std::atomic<const char*> g_pszPendingTemp{nullptr};

// Runs inside a signal handler, so it keeps to an atomic load and calls that are allowed there.
void RemovePendingTemp(int nSignal)
{
    if (const char* pszTemp = g_pszPendingTemp.load())
        ::unlink(pszTemp);
    // Then end as the signal ends a program, so that the caller sees why.
    std::signal(nSignal, SIG_DFL);
    // The signal is blocked while its handler runs, so this one stays pending and ends the program
    // once the handler returns.
    std::raise(nSignal);
}
} // namespace

bool GetFileStatus(const std::string& strPath, CFileStatus& status, int* pnError)
{
    struct stat st;
    // stat follows links, so the status describes the file a link leads to. On failure the
    // caller's status is left as it was.
    if (::stat(strPath.c_str(), &st) != 0)
        return Fail(pnError, errno);
    status.kind = KindOf(st.st_mode);
    status.nSize = static_cast<std::uint64_t>(st.st_size);
    // Nanoseconds since 1970 in one number: 2 s and 5 ns become 2000000005.
    status.nModified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    status.nDevice = st.st_dev;
    status.nFileId = st.st_ino;
    return true;
}

// A path that cannot be examined counts as not protected, and pnError is then left alone.
bool IsWriteProtected(const std::string& strPath, int* pnError)
{
    struct stat st;
    if (::stat(strPath.c_str(), &st) != 0)
        return false;
    return IsReadOnly(strPath.c_str(), st, pnError);
}

// O_EXCL makes the test and the creation one step, so an existing file is never truncated. EEXIST
// counts as success; any other error goes through Fail, whose false becomes the result.
bool CreateFileIfMissing(const std::string& strPath, int* pnError)
{
    const int fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST || Fail(pnError, errno);
    ::close(fd);
    return true;
}

bool ListFolder(const std::string& strFolder, std::vector<std::string>& arrNames)
{
    // The list is emptied before the folder is opened, so a failure leaves no old names in it.
    // Names come in the order the system gives them, unsorted and without the folder.
    arrNames.clear();
    DIR* pDir = ::opendir(strFolder.c_str());
    if (!pDir)
        return false;
    while (const dirent* pEntry = ::readdir(pDir))
    {
        // The entry's memory may be reused by the next readdir, so the name is copied into the
        // list before the loop goes on.
        const std::string_view name = pEntry->d_name;
        if (name != "." && name != "..")
            arrNames.emplace_back(name);
    }
    ::closedir(pDir);
    return true;
}

// Resolves links in the last part of the path one by one, so that a replacement lands on the real
// file and the link survives. Links among the folders are left to the system.
bool FollowLinks(const std::string& strPath, std::string& strTarget, int& nError)
{
    std::filesystem::path target = strPath;
    for (int nLinks = 0;; ++nLinks)
    {
        std::error_code ec;
        // A name that does not exist is no link either, so a dangling link yields the missing path
        // it points to, where a new file can then be created.
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec)))
            break;
        // The count is tested only when another link was found: 40 links are followed and the 41st
        // fails, which also ends a circle.
        if (nLinks == 40)
        {
            nError = ELOOP;
            return false;
        }
        const std::filesystem::path link = std::filesystem::read_symlink(target, ec);
        if (ec)
        {
            nError = ec.value();
            return false;
        }
        // A relative link counts from the folder that holds it: /a/b/link pointing to ../c becomes
        // /a/b/../c.
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    strTarget = target.string();
    return true;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

std::string UserLocaleName()
{
    for (const char* pszName : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* pszValue = std::getenv(pszName);
        if (pszValue && *pszValue)
            return pszValue;
    }
    return {};
}

bool GetCurrentFolder(std::string& strFolder, int* pnError)
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    if (ec)
        return Fail(pnError, ec.value());
    strFolder = folder.string();
    return true;
}

bool SetCurrentFolder(const std::string& strFolder, int* pnError)
{
    return chdir(strFolder.c_str()) == 0 || Fail(pnError, errno);
}

std::filesystem::path FileSystemPath(const std::string& strName)
{
    return std::filesystem::path(strName);
}

std::string FileNameOf(const std::filesystem::path& path)
{
    return path.string();
}

void EndProgram(int nStatus)
{
    std::exit(nStatus);
}

bool IsPathSeparator(char ch)
{
    return ch == '/';
}

void SetStdoutBinary()
{
    // POSIX streams are bytes already.
}

// Asks glibc to hand unused heap memory back to the system; with another C library this does
// nothing.
void ReturnFreeMemory()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

void ReleasePages(void* p, std::size_t n)
{
    static const auto nPage = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto nFrom = (reinterpret_cast<std::uintptr_t>(p) + nPage - 1) & ~(nPage - 1);
    const auto nTo = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(nPage - 1);
    if (nFrom < nTo)
        ::madvise(reinterpret_cast<void*>(nFrom), nTo - nFrom, MADV_DONTNEED);
}

bool CReadFile::OpenKind(const std::string& strPath, bool bRegularOnly, int* pnError)
{
    // Whatever happens next, the old file is gone: after a failed open the object is closed, with
    // size 0.
    Close();
    // A device is not opened at all when only a regular file will do: opening some
    // of them does things. What was opened is checked again, without waiting, in
    // case the name changed meanwhile.
    struct stat st;
    if (bRegularOnly)
    {
        if (::stat(strPath.c_str(), &st) != 0)
            return Fail(pnError, errno);
        if (!S_ISREG(st.st_mode))
            return Fail(pnError, KindError(st.st_mode));
    }
    // O_NONBLOCK keeps the open from waiting if a pipe has taken the name, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. The other mode may wait for a pipe's writer.
    const int nFlags = bRegularOnly ? O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC : O_RDONLY | O_CLOEXEC;
    const int fd = ::open(strPath.c_str(), nFlags);
    if (fd < 0)
        return Fail(pnError, errno);
    int nError = 0;
    // fstat looks at what was opened, not at the name, so this answer can no longer change under
    // us.
    if (::fstat(fd, &st) != 0)
        nError = errno;
    else if (S_ISDIR(st.st_mode) || (bRegularOnly && !S_ISREG(st.st_mode)))
        nError = KindError(st.st_mode);
    if (nError != 0)
    {
        ::close(fd);
        return Fail(pnError, nError);
    }
    // The members are set only after every check has passed, so no failure leaves a half-open
    // object.
    m_hFile = fd;
    m_bRegular = S_ISREG(st.st_mode);
    // The size is the one at opening time; for a pipe or device it is 0 and says nothing about how
    // much can be read.
    m_nSize = m_bRegular ? static_cast<std::uint64_t>(st.st_size) : 0;
    return true;
}

// Refuses anything but a regular file, before and after opening it.
bool CReadFile::OpenRegular(const std::string& strPath, int* pnError)
{
    return OpenKind(strPath, true, pnError);
}

// Also takes pipes and devices; only a folder is refused.
bool CReadFile::Open(const std::string& strPath, int* pnError)
{
    return OpenKind(strPath, false, pnError);
}

// May be called repeatedly: the -1 stored here makes the next call skip the close.
void CReadFile::Close()
{
    if (m_hFile >= 0)
        ::close(static_cast<int>(m_hFile));
    m_hFile = -1;
    m_bRegular = false;
    m_nSize = 0;
}

// A single read may bring less than asked, as pipes do, so it goes on until n bytes are there or
// the input ends. True with nRead below n means the end; on failure nRead tells how much arrived
// before.
bool CReadFile::Read(void* p, std::size_t n, std::size_t& nRead, int* pnError)
{
    nRead = 0;
    while (nRead < n)
    {
        const ssize_t nGot = ::read(static_cast<int>(m_hFile), static_cast<char*>(p) + nRead, n - nRead);
        if (nGot == 0)
            break;
        if (nGot < 0)
        {
            // A signal came before any byte was read; nothing is lost by asking again.
            if (errno == EINTR)
                continue;
            return Fail(pnError, errno);
        }
        nRead += static_cast<std::size_t>(nGot);
    }
    return true;
}

bool CReadFile::ReadAt(std::uint64_t nPos, void* p, std::size_t n, std::size_t& nRead, int* pnError)
{
    nRead = 0;
    while (nRead < n)
    {
        // pread takes its own position and leaves the one used by Read alone, so the two can be
        // mixed. It needs a file that can seek, so a pipe fails here.
        const ssize_t nGot = ::pread(static_cast<int>(m_hFile), static_cast<char*>(p) + nRead, n - nRead,
                                     static_cast<off_t>(nPos + nRead));
        if (nGot == 0)
            break;
        if (nGot < 0)
        {
            if (errno == EINTR)
                continue;
            return Fail(pnError, errno);
        }
        nRead += static_cast<std::size_t>(nGot);
    }
    return true;
}

bool CReplacementFile::Create(const std::string& strPath, const char* pszTempPrefix, bool bKeepReadOnly,
                              int* pnError, bool bFollowLinks)
{
    Discard();
    int nError = 0;
    m_strTarget = strPath;
    if (bFollowLinks && !FollowLinks(strPath, m_strTarget, nError))
        return Fail(pnError, nError);
    // A link that is not followed is as good as no file: the rename replaces it.
    struct stat st;
    const bool bExists = bFollowLinks ? ::stat(m_strTarget.c_str(), &st) == 0
                                      : ::lstat(m_strTarget.c_str(), &st) == 0 && !S_ISLNK(st.st_mode);
    if (bExists && !S_ISREG(st.st_mode))
        return Fail(pnError, KindError(st.st_mode));
    if (bExists && bKeepReadOnly && IsReadOnly(m_strTarget.c_str(), st, &nError))
        return Fail(pnError, nError);

    // A name of our own beside the target, so that the final rename stays on the
    // same file system and works whatever the target's name is.
    const std::string strFolder = FolderOf(m_strTarget);
    RemoveLeftoverReplacements(strFolder, pszTempPrefix);
    int fd = -1;
    while (fd < 0)
    {
        m_strTemp = (strFolder.empty() ? std::string() : strFolder + "/") + pszTempPrefix + "XXXXXX";
        g_pszPendingTemp = m_strTemp.c_str();
        fd = ::mkostemp(m_strTemp.data(), O_CLOEXEC);
        if (fd < 0)
        {
            nError = errno;
            g_pszPendingTemp = nullptr;
            m_strTemp.clear();
            return Fail(pnError, nError);
        }
        // Locked while it is written. Another save that came between its making
        // and the lock took it for a leftover: it is gone, and another name is
        // taken. A file system without locks writes it unlocked, and another save
        // cannot lock it either.
        struct stat stFile, stName;
        const bool bLocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if ((!bLocked && errno == EWOULDBLOCK) ||
            (bLocked && (::fstat(fd, &stFile) != 0 || ::lstat(m_strTemp.c_str(), &stName) != 0 ||
                         stFile.st_ino != stName.st_ino || stFile.st_dev != stName.st_dev)))
        {
            ::close(fd);
            fd = -1;
        }
    }
    m_hFile = fd;
    m_nEnd = 0;
    m_nWrittenBack = 0;
    // The old file's permissions and, where the process may (giving a file away
    // needs the superuser), its owner; a new file gets the usual permissions.
    mode_t nMode;
    if (bExists)
    {
        (void)!::fchown(fd, st.st_uid, st.st_gid);
        nMode = st.st_mode & 07777;
    }
    else
    {
        const mode_t nMask = ::umask(0);
        ::umask(nMask);
        nMode = 0666 & ~nMask;
    }
    if (::fchmod(fd, nMode) != 0)
    {
        nError = errno;
        Discard();
        return Fail(pnError, nError);
    }
    return true;
}

bool CReplacementFile::Write(const void* p, std::size_t n, int* pnError)
{
    // Appends at m_nEnd, which moves only after the whole block is written; after a failure the
    // next Write starts at the same place.
    if (!WriteAt(m_nEnd, p, n, pnError))
        return false;
    m_nEnd += n;
#if defined(__linux__)
    // The disk starts on what is written while the rest is still being made, so
    // that the sync at the end waits for less. Only a hint: its failure is none.
    constexpr std::uint64_t WRITEBACK_STEP = std::uint64_t{1} << 20;
    // With blocks of 300 KiB the fourth reaches 1200 KiB and starts the range from 0; the next
    // range then begins at 1200 KiB.
    if (m_nEnd - m_nWrittenBack >= WRITEBACK_STEP)
    {
        ::sync_file_range(static_cast<int>(m_hFile), static_cast<off_t>(m_nWrittenBack),
                          static_cast<off_t>(m_nEnd - m_nWrittenBack), SYNC_FILE_RANGE_WRITE);
        m_nWrittenBack = m_nEnd;
    }
#endif
    return true;
}

// Writes at a given place without moving m_nEnd, so bytes already written can be filled in later
// while Write goes on at the end.
bool CReplacementFile::WriteAt(std::uint64_t nPos, const void* p, std::size_t n, int* pnError)
{
    if (m_hFile < 0)
        return Fail(pnError, EBADF);
    const char* pBytes = static_cast<const char*>(p);
    while (n > 0)
    {
        const ssize_t nDone = ::pwrite(static_cast<int>(m_hFile), pBytes, n, static_cast<off_t>(nPos));
        if (nDone < 0)
        {
            if (errno == EINTR)
                continue;
            return Fail(pnError, errno);
        }
        // pwrite may take only part of the block; the rest follows from the new position.
        pBytes += nDone;
        nPos += static_cast<std::uint64_t>(nDone);
        n -= static_cast<std::size_t>(nDone);
    }
    return true;
}

bool CReplacementFile::Commit(int* pnError)
{
    if (m_hFile < 0)
        return Fail(pnError, EBADF);
    // On disk before it replaces the old file, so that a crash leaves one or the other.
    int nError = 0;
    if (::fsync(static_cast<int>(m_hFile)) != 0)
        nError = errno;
    if (::close(static_cast<int>(m_hFile)) != 0 && nError == 0)
        nError = errno;
    m_hFile = -1;
    if (nError == 0 && ::rename(m_strTemp.c_str(), m_strTarget.c_str()) != 0)
        nError = errno;
    if (nError != 0)
    {
        Discard();
        return Fail(pnError, nError);
    }
    g_pszPendingTemp = nullptr;
    m_strTemp.clear();
    // The rename is the folder's to keep: synced too, so that a power cut after the
    // save cannot bring the old file back. Some file systems cannot sync a folder
    // (EINVAL); only a failing disk is worth a word, though the new file is in place.
    const std::string strFolder = FolderOf(m_strTarget);
    const int fdFolder = ::open(strFolder.empty() ? "." : strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdFolder >= 0)
    {
        if (::fsync(fdFolder) != 0 && errno == EIO)
            nError = EIO;
        ::close(fdFolder);
    }
    return nError == 0 || Fail(pnError, nError);
}

void CReplacementFile::CloseFile()
{
    if (m_hFile >= 0)
        ::close(static_cast<int>(m_hFile));
    m_hFile = -1;
}

// Does nothing to the disk after a successful Commit or a second call, because the name is then
// empty.
void CReplacementFile::Discard()
{
    CloseFile();
    if (!m_strTemp.empty())
    {
        ::unlink(m_strTemp.c_str());
        g_pszPendingTemp = nullptr;
        m_strTemp.clear();
    }
}

std::size_t RemoveLeftoverReplacements(const std::string& strFolder, const char* pszTempPrefix)
{
    std::vector<std::string> arrNames;
    if (!ListFolder(strFolder.empty() ? "." : strFolder, arrNames))
        return 0;
    std::size_t nRemoved = 0;
    for (const std::string& strName : arrNames)
    {
        if (!IsReplacementTempName(strName, pszTempPrefix))
            continue;
        const std::string strPath = strFolder.empty() ? strName : strFolder + "/" + strName;
        // A regular file only (a link or a FIFO of that name is not ours), opened
        // without following a link, and the same file still under its name once
        // locked: its writer holds the lock for as long as it lives.
        struct stat stName, stFile;
        if (::lstat(strPath.c_str(), &stName) != 0 || !S_ISREG(stName.st_mode))
            continue;
        const int fd = ::open(strPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &stFile) == 0 && ::lstat(strPath.c_str(), &stName) == 0 &&
            stFile.st_ino == stName.st_ino && stFile.st_dev == stName.st_dev && ::unlink(strPath.c_str()) == 0)
            ++nRemoved;
        ::close(fd);
    }
    return nRemoved;
}

void RemoveReplacementOnInterrupt()
{
    // Cleared to zero, so no flags are set and the signal stays blocked during the handler, which
    // RemovePendingTemp counts on.
    struct sigaction action {};
    action.sa_handler = RemovePendingTemp;
    sigemptyset(&action.sa_mask);
    for (const int nSignal : {SIGINT, SIGTERM})
        sigaction(nSignal, &action, nullptr);
}

namespace
{
// Any number other than 950 is treated as 936.
const char* IconvName(int nCodePage)
{
    return nCodePage == 950 ? "CP950" : "CP936";
}

// Converts one whole character; returns the bytes written, 0 on failure.
std::size_t Convert(void*& h, const char* pszFrom, const char* pszTo, const void* pIn, std::size_t nIn, void* pOut,
                    std::size_t nOutSize)
{
    // The converter is opened at first use and kept in the caller's handle. If that fails the
    // handle stays null, so the next call tries again.
    if (!h)
    {
        const iconv_t cd = iconv_open(pszTo, pszFrom);
        if (cd == reinterpret_cast<iconv_t>(-1))
            return 0;
        h = cd;
    }
    const iconv_t cd = static_cast<iconv_t>(h);
    // Puts the converter back in its starting state, so that a character that failed before cannot
    // affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* pInBuf = const_cast<char*>(static_cast<const char*>(pIn));
    char* pOutBuf = static_cast<char*>(pOut);
    std::size_t nInLeft = nIn;
    std::size_t nOutLeft = nOutSize;
    // Broken or incomplete input, a character the target lacks and a full output buffer all end
    // here.
    if (iconv(cd, &pInBuf, &nInLeft, &pOutBuf, &nOutLeft) == static_cast<std::size_t>(-1) || nInLeft != 0)
        return 0;
    // With room for 4 bytes and 2 left over, the character took 2.
    return nOutSize - nOutLeft;
}
} // namespace

// A handle is null if that direction was never used, so each is tested on its own.
CCodePageConverter::~CCodePageConverter()
{
    if (m_hDecode)
        iconv_close(static_cast<iconv_t>(m_hDecode));
    if (m_hEncode)
        iconv_close(static_cast<iconv_t>(m_hEncode));
}

bool CCodePageConverter::Decode(const unsigned char* p, std::size_t n, char32_t& c)
{
    char32_t cOut = 0;
    // Exactly four bytes mean exactly one character. Two ASCII bytes would need eight and fail for
    // lack of room, and c keeps its old value.
    if (Convert(m_hDecode, IconvName(m_nCodePage), "UTF-32LE", p, n, &cOut, sizeof(cOut)) != sizeof(cOut))
        return false;
    c = cOut;
    return true;
}

// pOut must have room for 4 bytes. A result of 0 means that the code page has no such character or
// that the conversion failed.
std::size_t CCodePageConverter::Encode(char32_t c, unsigned char* pOut)
{
    return Convert(m_hEncode, "UTF-32LE", IconvName(m_nCodePage), &c, sizeof(c), pOut, 4);
}
