#pragma once

#include <cstdlib>

#include "ByteStream.h"

// A memory sink that refuses to grow past a limit, so that a header asking
// for a huge picture ends the run quickly with a write error instead of
// filling the fuzzer's memory.
class CLimitedSink : public CMemorySink
{
public:
    static constexpr std::size_t LIMIT = 256u << 10;

    bool Write(const void* pData, std::size_t nSize) override
    {
        if (nSize > LIMIT - m_arrBytes.size())
        {
            m_bOverflow = true;
            return false;
        }
        return CMemorySink::Write(pData, nSize);
    }

    bool m_bOverflow = false;
};

// Stops the run as a crash that the fuzzer reports.
inline void Require(bool bCondition)
{
    if (!bCondition)
        std::abort();
}
