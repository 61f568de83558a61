/*
 * Moves bytes for the conversions through a cursor reader, a memory source and a memory sink, plus
 * a zero filler that works through a sink's own Write. Reads past the end are shortened and report
 * how much was really there, whereas an overwrite that is not wholly inside the bytes already
 * written is refused and changes nothing.
 */
#include "ByteStream.h"

#include <algorithm>
#include <cstring>

bool CByteReader::ReadU16(std::uint16_t& nValue)
{
    std::uint8_t b[2];
    const bool bWhole = ReadBytes(b, 2) == 2;
    nValue = GetU16(b);
    return bWhole;
}

bool CByteReader::ReadU32(std::uint32_t& nValue)
{
    std::uint8_t b[4];
    const bool bWhole = ReadBytes(b, 4) == 4;
    nValue = GetU32(b);
    return bWhole;
}

std::size_t CByteReader::ReadBytes(std::uint8_t* pDest, std::size_t nSize)
{
    const std::size_t nCopy = static_cast<std::size_t>(std::min<std::uint64_t>(nSize, Remaining()));
    if (nCopy > 0)
        std::memcpy(pDest, m_data.data() + m_nPos, nCopy);
    if (nCopy < nSize)
        std::memset(pDest + nCopy, 0, nSize - nCopy);
    // The cursor moves by the full request even when bytes are missing. With one byte of value 5
    // left, ReadU16 yields 5, returns false and leaves the cursor one past the end.
    m_nPos += nSize;
    return nCopy;
}

std::span<const std::uint8_t> CByteReader::BytesAt(std::uint64_t nPos, std::uint64_t nSize) const
{
    if (nPos >= m_data.size())
        return {};
    const std::uint64_t nAvail = std::min<std::uint64_t>(nSize, m_data.size() - nPos);
    return m_data.subspan(static_cast<std::size_t>(nPos), static_cast<std::size_t>(nAvail));
}

bool CMemorySource::ReadAt(std::uint64_t nPos, std::uint8_t* pDest, std::size_t nSize, std::size_t& nRead)
{
    nRead = 0;
    if (nPos < m_data.size())
    {
        nRead = static_cast<std::size_t>(std::min<std::uint64_t>(nSize, m_data.size() - nPos));
        if (nRead > 0)
            std::memcpy(pDest, m_data.data() + nPos, nRead);
    }
    return true;
}

bool CByteSink::WriteZeros(std::uint64_t nSize)
{
    static const std::uint8_t ZEROS[16384] = {};
    while (nSize > 0)
    {
        // 40000 zeros go out as chunks of 16384, 16384 and 7232.
        const std::size_t nChunk = static_cast<std::size_t>(std::min<std::uint64_t>(nSize, sizeof ZEROS));
        if (!Write(ZEROS, nChunk))
            return false;
        nSize -= nChunk;
    }
    return true;
}

bool CMemorySink::Write(const void* pData, std::size_t nSize)
{
    const auto* p = static_cast<const std::uint8_t*>(pData);
    m_arrBytes.insert(m_arrBytes.end(), p, p + nSize);
    return true;
}

bool CMemorySink::WriteAt(std::uint64_t nPos, const void* pData, std::size_t nSize)
{
    // Comparing nSize with the room left, rather than adding it to nPos, keeps a huge position
    // from wrapping round the check.
    if (nPos > m_arrBytes.size() || nSize > m_arrBytes.size() - nPos)
        return false;
    if (nSize > 0)
        std::memcpy(m_arrBytes.data() + nPos, pData, nSize);
    return true;
}
