#include "FileIo.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Text.h"

namespace
{

std::string Quoted(const std::string& strPath)
{
    return "'" + strPath + "'";
}

std::string Reason(int nErrno)
{
    return std::strerror(nErrno);
}

// The temporary file of the target being written, for the signal handler; the
// name is set before the file exists and cleared once it is gone or renamed.
std::atomic<const char*> g_pszPendingTemp{nullptr};

void RemovePendingTemp(int nSignal)
{
    if (const char* pszTemp = g_pszPendingTemp.load())
        unlink(pszTemp);
    // Then end as the signal ends a program, so that the caller sees why.
    signal(nSignal, SIG_DFL);
    raise(nSignal);
}
} // namespace

bool ReadFileBytes(const std::string& strPath, FileBytes& arrBytes, std::string& strError)
{
    arrBytes.clear();
    std::FILE* pFile = std::fopen(strPath.c_str(), "rb");
    if (!pFile)
    {
        strError = "cannot open " + Quoted(strPath) + ": " + Reason(errno);
        return false;
    }

    struct stat st {};
    if (fstat(fileno(pFile), &st) == 0)
    {
        if (S_ISDIR(st.st_mode))
        {
            std::fclose(pFile);
            strError = "cannot read " + Quoted(strPath) + ": " + Reason(EISDIR);
            return false;
        }
        if (S_ISREG(st.st_mode) && st.st_size > 0)
        {
            // The expected size in one go, so the buffer is never reallocated.
            arrBytes.resize(static_cast<std::size_t>(st.st_size));
            arrBytes.resize(std::fread(arrBytes.data(), 1, arrBytes.size(), pFile));
        }
    }

    // Whatever is left (a pipe, or a file that grew meanwhile) in blocks.
    std::uint8_t block[65536];
    while (!std::ferror(pFile) && !std::feof(pFile))
    {
        const std::size_t nGot = std::fread(block, 1, sizeof block, pFile);
        arrBytes.insert(arrBytes.end(), block, block + nGot);
    }
    const bool bError = std::ferror(pFile) != 0;
    const int nErrno = errno;
    std::fclose(pFile);
    if (bError)
    {
        arrBytes.clear();
        strError = "cannot read " + Quoted(strPath) + ": " + Reason(nErrno);
        return false;
    }
    return true;
}

CSourceFile::~CSourceFile()
{
    if (m_nFd >= 0)
        close(m_nFd);
}

bool CSourceFile::Open(const std::string& strPath, std::string& strError)
{
    m_strPath = strPath;
    m_nFd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_nFd < 0)
    {
        strError = "cannot open " + Quoted(strPath) + ": " + Reason(errno);
        return false;
    }
    struct stat st {};
    if (fstat(m_nFd, &st) != 0)
    {
        strError = "cannot read " + Quoted(strPath) + ": " + Reason(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode))
    {
        strError = "cannot read " + Quoted(strPath) + ": " + Reason(EISDIR);
        return false;
    }
    if (S_ISREG(st.st_mode))
    {
        m_nSize = static_cast<std::uint64_t>(st.st_size);
        return true;
    }
    close(m_nFd);
    m_nFd = -1;
    if (!ReadFileBytes(strPath, m_arrWhole, strError))
        return false;
    m_nSize = m_arrWhole.size();
    return true;
}

bool CSourceFile::ReadAt(std::uint64_t nPos, std::uint8_t* pDest, std::size_t nSize, std::size_t& nRead)
{
    nRead = 0;
    if (m_nFd < 0)
        return CMemorySource(m_arrWhole).ReadAt(nPos, pDest, nSize, nRead);
    while (nRead < nSize)
    {
        const ssize_t nGot = pread(m_nFd, pDest + nRead, nSize - nRead, static_cast<off_t>(nPos + nRead));
        if (nGot == 0)
            break;
        if (nGot < 0)
        {
            if (errno == EINTR)
                continue;
            m_nReadErrno = errno;
            return false;
        }
        nRead += static_cast<std::size_t>(nGot);
    }
    return true;
}

std::string CSourceFile::ReadErrorText() const
{
    return "cannot read " + Quoted(m_strPath) + ": " + Reason(m_nReadErrno);
}

CTargetFile::~CTargetFile()
{
    Discard();
}

bool CTargetFile::Open(const std::string& strPath, std::string& strError)
{
    Discard();
    m_strPath = strPath;
    m_nWriteErrno = 0;

    // A link is followed: the file it leads to is the one that changes (a game's
    // folder linked from elsewhere), and the link stays.
    int nErrno = 0;
    if (!FollowLinks(strPath, m_strTarget, nErrno))
    {
        strError = "cannot create " + Quoted(strPath) + ": " + Reason(nErrno);
        return false;
    }
    // Only a regular file is replaced; a device or a folder keeps its name.
    struct stat st {};
    const bool bExists = stat(m_strTarget.c_str(), &st) == 0;
    if (bExists && !S_ISREG(st.st_mode))
    {
        strError = "cannot write " + Quoted(strPath) + ": " + (S_ISDIR(st.st_mode) ? Reason(EISDIR) : "not a regular file");
        return false;
    }

    // A name of our own beside the target, so that the final rename stays on the
    // same file system and works whatever the target's name is.
    const std::size_t nSlash = m_strTarget.rfind('/');
    m_strTempPath = (nSlash == std::string::npos ? std::string() : m_strTarget.substr(0, nSlash + 1)) + ".shpconv-XXXXXX";
    g_pszPendingTemp = m_strTempPath.c_str();
    const int nFd = mkostemp(m_strTempPath.data(), O_CLOEXEC);
    if (nFd < 0)
    {
        strError = "cannot create " + Quoted(strPath) + ": " + Reason(errno);
        ForgetTemp();
        return false;
    }
    // The new file gets the old one's permissions and, where the process may
    // (giving a file away needs the superuser), its owner; a new target gets the
    // usual permissions.
    mode_t nMode;
    if (bExists)
    {
        (void)!fchown(nFd, st.st_uid, st.st_gid);
        nMode = st.st_mode & 07777;
    }
    else
    {
        const mode_t nMask = umask(0);
        umask(nMask);
        nMode = 0666 & ~nMask;
    }
    m_pFile = fchmod(nFd, nMode) == 0 ? fdopen(nFd, "wb") : nullptr;
    if (!m_pFile)
    {
        strError = "cannot create " + Quoted(strPath) + ": " + Reason(errno);
        close(nFd);
        Discard();
        return false;
    }
    m_arrBuffer.resize(1 << 20);
    std::setvbuf(m_pFile, m_arrBuffer.data(), _IOFBF, m_arrBuffer.size());
    return true;
}

bool CTargetFile::Write(const void* pData, std::size_t nSize)
{
    if (!m_pFile || m_nWriteErrno != 0)
        return false;
    if (nSize > 0 && std::fwrite(pData, 1, nSize, m_pFile) != nSize)
    {
        m_nWriteErrno = errno ? errno : EIO;
        return false;
    }
    return true;
}

bool CTargetFile::WriteAt(std::uint64_t nPos, const void* pData, std::size_t nSize)
{
    if (!m_pFile || m_nWriteErrno != 0)
        return false;
    if (fseeko(m_pFile, static_cast<off_t>(nPos), SEEK_SET) != 0 || !Write(pData, nSize)
        || fseeko(m_pFile, 0, SEEK_END) != 0)
    {
        if (m_nWriteErrno == 0)
            m_nWriteErrno = errno ? errno : EIO;
        return false;
    }
    return true;
}

bool CTargetFile::Commit(std::string& strError)
{
    if (!m_pFile)
    {
        strError = "cannot write " + Quoted(m_strPath) + ": not open";
        return false;
    }
    // On disk before it replaces the old file, so that a crash leaves one or the other.
    int nErrno = m_nWriteErrno;
    if (nErrno == 0 && std::fflush(m_pFile) != 0)
        nErrno = errno;
    if (nErrno == 0 && fsync(fileno(m_pFile)) != 0)
        nErrno = errno;
    std::FILE* pFile = m_pFile;
    m_pFile = nullptr;
    if (std::fclose(pFile) != 0 && nErrno == 0)
        nErrno = errno;
    if (nErrno == 0 && std::rename(m_strTempPath.c_str(), m_strTarget.c_str()) != 0)
        nErrno = errno;
    if (nErrno != 0)
    {
        strError = "cannot write " + Quoted(m_strPath) + ": " + Reason(nErrno);
        Discard();
        return false;
    }
    ForgetTemp();
    return true;
}

std::string CTargetFile::WriteErrorText() const
{
    return "cannot write " + Quoted(m_strPath) + ": " + Reason(m_nWriteErrno);
}

void CTargetFile::Discard()
{
    if (m_pFile)
    {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    if (!m_strTempPath.empty())
    {
        unlink(m_strTempPath.c_str());
        ForgetTemp();
    }
}

void CTargetFile::ForgetTemp()
{
    g_pszPendingTemp = nullptr;
    m_strTempPath.clear();
}

void RemoveTemporaryFileOnSignals()
{
    struct sigaction action {};
    action.sa_handler = RemovePendingTemp;
    sigemptyset(&action.sa_mask);
    for (const int nSignal : {SIGINT, SIGTERM})
        sigaction(nSignal, &action, nullptr);
}
