#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ByteStream.h"
#include "Platform.h"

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
    ~CSourceFile() override = default;

    bool Open(const std::string& strPath, std::string& strError);
    std::uint64_t Size() const override { return m_nSize; }
    bool ReadAt(std::uint64_t nPos, std::uint8_t* pDest, std::size_t nSize, std::size_t& nRead) override;
    // Whether a ReadAt failed, and the one-line reason.
    bool HasReadError() const { return m_nReadErrno != 0; }
    std::string ReadErrorText() const;

private:
    std::string m_strPath;
    CReadFile m_file; // open only for sources that can be read by position
    std::uint64_t m_nSize = 0;
    FileBytes m_arrWhole; // only for sources that cannot
    int m_nReadErrno = 0;
};

// The file a conversion writes, through a buffer. Everything goes to a temporary
// file beside the target, which replaces the target only when Commit succeeds
// (see CReplacementFile); a conversion that fails half way therefore never leaves
// a partial file behind, nor destroys a file that was already there.
class CTargetFile : public CByteSink
{
public:
    CTargetFile() = default;
    CTargetFile(const CTargetFile&) = delete;
    CTargetFile& operator=(const CTargetFile&) = delete;
    ~CTargetFile() override = default;

    bool Open(const std::string& strPath, std::string& strError);
    bool Write(const void* pData, std::size_t nSize) override;
    bool WriteAt(std::uint64_t nPos, const void* pData, std::size_t nSize) override;
    // Flushes, syncs and puts the temporary file in the target's place.
    bool Commit(std::string& strError);
    // Removes the temporary file, if any.
    void Discard();
    // Whether a Write or WriteAt failed, and the one-line reason.
    bool HasWriteError() const { return m_nWriteErrno != 0; }
    std::string WriteErrorText() const;

private:
    bool Flush();

    std::string m_strPath;
    CReplacementFile m_file;
    bool m_bOpen = false;
    std::vector<char> m_arrBuffer;
    std::size_t m_nBuffered = 0;
    int m_nWriteErrno = 0;
};
