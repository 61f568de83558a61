#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ByteStream.h"

// An allocator that leaves new elements uninitialised: a buffer that a file
// read fills at once need not be cleared first.
template <class T>
struct CNoInitAllocator : std::allocator<T>
{
    template <class U>
    struct rebind
    {
        using other = CNoInitAllocator<U>;
    };
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        if constexpr (sizeof...(Args) == 0)
            ::new (static_cast<void*>(p)) U;
        else
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using FileBytes = std::vector<std::uint8_t, CNoInitAllocator<std::uint8_t>>;

// Reads a whole file into memory. On failure returns false and sets strError to
// a one-line reason that names the file.
bool ReadFileBytes(const std::string& strPath, FileBytes& arrBytes, std::string& strError);

// A source file read in pieces where they are needed, so that a large file is
// never held in memory whole. Files that cannot be read at arbitrary positions
// (pipes) are read whole at Open.
class CSourceFile : public CByteSource
{
public:
    CSourceFile() = default;
    CSourceFile(const CSourceFile&) = delete;
    CSourceFile& operator=(const CSourceFile&) = delete;
    ~CSourceFile() override;

    bool Open(const std::string& strPath, std::string& strError);
    std::uint64_t Size() const override { return m_nSize; }
    bool ReadAt(std::uint64_t nPos, std::uint8_t* pDest, std::size_t nSize, std::size_t& nRead) override;
    // Whether a ReadAt failed, and the one-line reason.
    bool HasReadError() const { return m_nReadErrno != 0; }
    std::string ReadErrorText() const;

private:
    std::string m_strPath;
    int m_nFd = -1;
    std::uint64_t m_nSize = 0;
    FileBytes m_arrWhole; // only for sources that cannot be read by position
    int m_nReadErrno = 0;
};

// The file a conversion writes. Everything goes to a temporary file beside the
// target, which replaces the target only when Commit succeeds; a conversion that
// fails half way therefore never leaves a partial file behind, nor destroys a
// file that was already there. A target that is a symbolic link is written
// through it, beside the file it leads to; one that exists and is not a regular
// file (a device, a folder) is refused. The new file keeps the old one's
// permissions and, where the process may, its owner.
class CTargetFile : public CByteSink
{
public:
    CTargetFile() = default;
    CTargetFile(const CTargetFile&) = delete;
    CTargetFile& operator=(const CTargetFile&) = delete;
    ~CTargetFile() override;

    bool Open(const std::string& strPath, std::string& strError);
    bool Write(const void* pData, std::size_t nSize) override;
    bool WriteAt(std::uint64_t nPos, const void* pData, std::size_t nSize) override;
    // Flushes, closes and renames the temporary file onto the target.
    bool Commit(std::string& strError);
    // Removes the temporary file, if any.
    void Discard();
    // Whether a Write or WriteAt failed, and the one-line reason.
    bool HasWriteError() const { return m_nWriteErrno != 0; }
    std::string WriteErrorText() const;

private:
    void ForgetTemp();

    std::string m_strPath;
    std::string m_strTarget; // m_strPath with its links followed
    std::string m_strTempPath;
    std::FILE* m_pFile = nullptr;
    std::vector<char> m_arrBuffer;
    int m_nWriteErrno = 0;
};

// Makes SIGINT and SIGTERM remove the temporary file of a CTargetFile that is
// being written before the program ends; for programs that write one target.
void RemoveTemporaryFileOnSignals();
