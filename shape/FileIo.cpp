/*
 * Feeds conversions from source files and collects their output in target files, turning errno
 * values into one-line messages. A regular source stays open and is read by position, while other
 * sources are drained into memory at Open and served from there. A target is used in the order
 * Open, then Write and WriteAt, then Commit. Its first write error stays in m_nWriteErrno, which
 * makes later writes fail at once and is what Commit reports.
 */
#include "FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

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

// Opening a folder succeeds on some systems and fails on others; it reads as a
// file that cannot be read either way.
std::string OpenErrorText(const std::string& strPath, int nErrno)
{
    return (nErrno == EISDIR ? "cannot read " : "cannot open ") + Quoted(strPath) + ": " + Reason(nErrno);
}

// Reads the rest of an open file, whatever it is.
bool ReadRest(CReadFile& file, const std::string& strPath, FileBytes& arrBytes, std::string& strError)
{
    int nErrno = 0;
    std::size_t nGot = 0;
    if (file.IsRegular() && file.Size() > 0)
    {
        // The expected size in one go, so the buffer is never reallocated.
        arrBytes.resize(static_cast<std::size_t>(file.Size()));
        // Trimming to nGot matters when the file has shrunk: FileBytes leaves new elements
        // uninitialised, so the tail would hold garbage.
        if (file.Read(arrBytes.data(), arrBytes.size(), nGot, &nErrno))
            arrBytes.resize(nGot);
    }
    // Whatever is left (a pipe, or a file that grew meanwhile) in blocks.
    std::uint8_t block[65536];
    // A read of zero bytes marks the end, so even a regular file that arrived whole is asked once
    // more.
    while (nErrno == 0 && file.Read(block, sizeof block, nGot, &nErrno) && nGot > 0)
        arrBytes.insert(arrBytes.end(), block, block + nGot);
    if (nErrno != 0)
    {
        arrBytes.clear();
        strError = "cannot read " + Quoted(strPath) + ": " + Reason(nErrno);
        return false;
    }
    return true;
}
} // namespace

bool ReadFileBytes(const std::string& strPath, FileBytes& arrBytes, std::string& strError)
{
    // ReadRest appends its blocks to arrBytes, so old content has to go first.
    arrBytes.clear();
    CReadFile file;
    int nErrno = 0;
    if (!file.Open(strPath, &nErrno))
    {
        strError = OpenErrorText(strPath, nErrno);
        return false;
    }
    return ReadRest(file, strPath, arrBytes, strError);
}

bool CSourceFile::Open(const std::string& strPath, std::string& strError)
{
    m_strPath = strPath;
    int nErrno = 0;
    if (!m_file.Open(strPath, &nErrno))
    {
        strError = OpenErrorText(strPath, nErrno);
        return false;
    }
    if (m_file.IsRegular())
    {
        // The size is taken once here; Size() does not follow later changes to the file.
        m_nSize = m_file.Size();
        return true;
    }
    const bool bRead = ReadRest(m_file, strPath, m_arrWhole, strError);
    m_file.Close();
    if (!bRead)
        return false;
    m_nSize = m_arrWhole.size();
    return true;
}

bool CSourceFile::ReadAt(std::uint64_t nPos, std::uint8_t* pDest, std::size_t nSize, std::size_t& nRead)
{
    nRead = 0;
    // Drained sources are answered from m_arrWhole through a temporary CMemorySource, which only
    // views the bytes and copies just the part asked for.
    if (!m_file.IsRegular())
        return CMemorySource(m_arrWhole).ReadAt(nPos, pDest, nSize, nRead);
    return m_file.ReadAt(nPos, pDest, nSize, nRead, &m_nReadErrno);
}

std::string CSourceFile::ReadErrorText() const
{
    return "cannot read " + Quoted(m_strPath) + ": " + Reason(m_nReadErrno);
}

bool CTargetFile::Open(const std::string& strPath, std::string& strError)
{
    // Drops whatever an earlier Open left unfinished, so the object can be used again; the error
    // is reset separately because Discard keeps it.
    Discard();
    m_strPath = strPath;
    m_nWriteErrno = 0;
    int nErrno = 0;
    if (!m_file.Create(strPath, ".shpconv-", false, &nErrno))
    {
        // Only a regular file is replaced; a device or a folder keeps its name.
        if (nErrno == EISDIR || nErrno == ENOTSUP)
            strError = "cannot write " + Quoted(strPath) + ": " + (nErrno == EISDIR ? Reason(EISDIR) : "not a regular file");
        else
            strError = "cannot create " + Quoted(strPath) + ": " + Reason(nErrno);
        return false;
    }
    m_bOpen = true;
    m_arrBuffer.resize(1 << 20);
    m_nBuffered = 0;
    return true;
}

bool CTargetFile::Write(const void* pData, std::size_t nSize)
{
    if (!m_bOpen || m_nWriteErrno != 0)
        return false;
    const char* pBytes = static_cast<const char*>(pData);
    while (nSize > 0)
    {
        // The buffer is flushed only when it is full and more bytes are waiting. Writing 1500000
        // bytes into an empty buffer of 1048576 fills it, flushes once and leaves 451424 bytes
        // buffered.
        if (m_nBuffered == m_arrBuffer.size() && !Flush())
            return false;
        const std::size_t nTake = std::min(nSize, m_arrBuffer.size() - m_nBuffered);
        std::memcpy(m_arrBuffer.data() + m_nBuffered, pBytes, nTake);
        m_nBuffered += nTake;
        pBytes += nTake;
        nSize -= nTake;
    }
    return true;
}

bool CTargetFile::WriteAt(std::uint64_t nPos, const void* pData, std::size_t nSize)
{
    // The range to overwrite may still sit in the buffer, so the buffer has to reach the file
    // first.
    if (!m_bOpen || m_nWriteErrno != 0 || !Flush())
        return false;
    return m_file.WriteAt(nPos, pData, nSize, &m_nWriteErrno);
}

bool CTargetFile::Flush()
{
    // After an earlier error nothing more is written: the buffered bytes are dropped and the
    // result is still false.
    if (m_nWriteErrno == 0 && m_nBuffered > 0 && !m_file.Write(m_arrBuffer.data(), m_nBuffered, &m_nWriteErrno))
        return false;
    m_nBuffered = 0;
    return m_nWriteErrno == 0;
}

bool CTargetFile::Commit(std::string& strError)
{
    if (!m_bOpen)
    {
        strError = "cannot write " + Quoted(m_strPath) + ": not open";
        return false;
    }
    // nErrno carries the first failure through the steps below, each of which runs only while it
    // is 0. An error from the final replacement stays in this local and does not show in
    // HasWriteError().
    int nErrno = m_nWriteErrno;
    if (nErrno == 0 && !Flush())
        nErrno = m_nWriteErrno;
    if (nErrno == 0 && !m_file.Commit(&nErrno))
        m_bOpen = false;
    if (nErrno != 0)
    {
        strError = "cannot write " + Quoted(m_strPath) + ": " + Reason(nErrno);
        Discard();
        return false;
    }
    m_bOpen = false;
    return true;
}

std::string CTargetFile::WriteErrorText() const
{
    return "cannot write " + Quoted(m_strPath) + ": " + Reason(m_nWriteErrno);
}

// Leaves m_nWriteErrno and m_strPath alone, so WriteErrorText() can still explain a failure
// afterwards.
void CTargetFile::Discard()
{
    m_file.Discard();
    m_bOpen = false;
    m_nBuffered = 0;
}
