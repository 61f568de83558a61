#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Reads little-endian values from a file held in memory. Reading past the end
// never fails loudly: missing bytes read as zero and Eof() tells the caller,
// because the game's files are decoded "as far as they go".
class CByteReader
{
public:
    explicit CByteReader(std::span<const std::uint8_t> data) : m_data(data) {}

    std::uint64_t Size() const { return m_data.size(); }
    std::uint64_t Tell() const { return m_nPos; }
    // Positions past the end are allowed; every later read then hits the end.
    void Seek(std::uint64_t nPos) { m_nPos = nPos; }
    bool Eof() const { return m_nPos >= m_data.size(); }
    std::uint64_t Remaining() const { return Eof() ? 0 : m_data.size() - m_nPos; }

    // Each Read returns false when the value was not wholly in the data; the
    // missing bytes are then zero.
    bool ReadU16(std::uint16_t& nValue);
    bool ReadU32(std::uint32_t& nValue);
    // Copies up to nSize bytes; the rest of pDest is zero-filled.
    std::size_t ReadBytes(std::uint8_t* pDest, std::size_t nSize);
    // Bytes at nPos without moving the cursor (empty if nPos is past the end).
    std::span<const std::uint8_t> BytesAt(std::uint64_t nPos, std::uint64_t nSize) const;

private:
    std::span<const std::uint8_t> m_data;
    std::uint64_t m_nPos = 0;
};

// Random access to the bytes of a conversion's source.
class CByteSource
{
public:
    virtual ~CByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Copies up to nSize bytes from position nPos into pDest and sets nRead to
    // the number copied (fewer near the end, 0 past it). False on a read error.
    virtual bool ReadAt(std::uint64_t nPos, std::uint8_t* pDest, std::size_t nSize, std::size_t& nRead) = 0;
};

// A source held in memory.
class CMemorySource : public CByteSource
{
public:
    explicit CMemorySource(std::span<const std::uint8_t> data) : m_data(data) {}
    std::uint64_t Size() const override { return m_data.size(); }
    bool ReadAt(std::uint64_t nPos, std::uint8_t* pDest, std::size_t nSize, std::size_t& nRead) override;

private:
    std::span<const std::uint8_t> m_data;
};

// Where a conversion writes its result. Writes append; WriteAt overwrites bytes
// that were written before (the shape encoder fills in its row table last).
class CByteSink
{
public:
    virtual ~CByteSink() = default;
    virtual bool Write(const void* pData, std::size_t nSize) = 0;
    virtual bool WriteAt(std::uint64_t nPos, const void* pData, std::size_t nSize) = 0;
    // Appends nSize zero bytes.
    bool WriteZeros(std::uint64_t nSize);
};

// A sink that keeps everything in memory.
class CMemorySink : public CByteSink
{
public:
    bool Write(const void* pData, std::size_t nSize) override;
    bool WriteAt(std::uint64_t nPos, const void* pData, std::size_t nSize) override;

    std::vector<std::uint8_t> m_arrBytes;
};

// Little-endian encoding helpers for building headers in memory.
inline void PutU16(std::uint8_t* p, std::uint16_t n)
{
    p[0] = static_cast<std::uint8_t>(n);
    p[1] = static_cast<std::uint8_t>(n >> 8);
}

inline void PutU32(std::uint8_t* p, std::uint32_t n)
{
    p[0] = static_cast<std::uint8_t>(n);
    p[1] = static_cast<std::uint8_t>(n >> 8);
    p[2] = static_cast<std::uint8_t>(n >> 16);
    p[3] = static_cast<std::uint8_t>(n >> 24);
}

inline std::uint16_t GetU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t GetU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
