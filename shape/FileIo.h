#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ByteStream.h"

// Reads a whole file into memory. On failure returns false and sets strError to
// a one-line reason that names the file.
bool ReadFileBytes(const std::string& strPath, std::vector<std::uint8_t>& arrBytes, std::string& strError);

// The file a conversion writes. Everything goes to a temporary file beside the
// target, which replaces the target only when Commit succeeds; a conversion that
// fails half way therefore never leaves a partial file behind, nor destroys a
// file that was already there.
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
    std::string m_strPath;
    std::string m_strTempPath;
    std::FILE* m_pFile = nullptr;
    std::vector<char> m_arrBuffer;
    int m_nWriteErrno = 0;
};
