#include "StringMap.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "Platform.h"

namespace
{
struct UserDefinedRange
{
    std::uint16_t nBytes;
    std::uint16_t nCodePoint;
    std::uint16_t nCount;
};

#include "UserDefinedChars.inc"

struct BoxDrawing
{
    char32_t nCodePoint;
    std::uint16_t nBytes;
};

// Windows encodes these four box-drawing characters in code page 950 with other
// bytes than the C library; both byte pairs decode to the same characters.
constexpr BoxDrawing CP950_BOX_DRAWING[] = {
    {0x2550, 0xF9F9}, {0x255E, 0xF9E9}, {0x2561, 0xF9EB}, {0x256A, 0xF9EA}};

constexpr char32_t INVALID = 0xFFFFFFFF;

// Lead and trail bytes of the double-byte characters, the same in code pages 950
// and 936: a lead byte from 81 to FE, a trail byte from 40 to 7E or 80 to FE.
constexpr bool IsLeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

constexpr bool IsTrailByte(unsigned char c)
{
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

// One code page: decoding and encoding by the system, completed with the Windows
// user-defined areas, and cached per character because names are converted at
// every paint.
class CCodePage
{
public:
    CCodePage(int nCodePage, const UserDefinedRange* pRanges, std::size_t nRanges, const BoxDrawing* pBox,
              std::size_t nBox)
        : m_converter(nCodePage), m_pRanges(pRanges), m_nRanges(nRanges), m_pBox(pBox), m_nBox(nBox)
    {
        m_arrDecoded.fill(NOT_DONE);
        m_arrEncoded.fill(NOT_DONE16);
    }

    CCodePage(const CCodePage&) = delete;
    CCodePage& operator=(const CCodePage&) = delete;

    // Decodes one character at p (n bytes left, n > 0); returns its code point or
    // INVALID, and the number of bytes it takes in nUsed.
    char32_t Decode(const unsigned char* p, std::size_t n, std::size_t& nUsed)
    {
        nUsed = 1;
        if (p[0] < 0x80)
            return p[0];
        const char32_t cSingle = Lookup(p[0]);
        if (cSingle != INVALID)
            return cSingle;
        // Both code pages take a lead byte and a byte that can trail it as one
        // character, also where the pair means nothing: Windows turns such a pair
        // into one "?" and goes on after it, so the next character stays whole.
        if (n < 2 || !IsLeadByte(p[0]) || !IsTrailByte(p[1]))
            return INVALID;
        nUsed = 2;
        return Lookup(static_cast<std::uint16_t>(p[0] << 8 | p[1]));
    }

    // The bytes of a code point: 0 to 0xFF for one byte, above for two bytes (lead
    // byte high), or NONE when the code page lacks the character.
    std::uint16_t Encode(char32_t c)
    {
        if (c < 0x80)
            return static_cast<std::uint16_t>(c);
        if (c > 0xFFFF)
            return NONE;
        std::uint16_t& nCached = m_arrEncoded[c];
        if (nCached == NOT_DONE16)
            nCached = EncodeUncached(c);
        return nCached;
    }

    static constexpr std::uint16_t NONE = 0xFFFE;

private:
    static constexpr char32_t NOT_DONE = 0xFFFFFFFE;
    static constexpr std::uint16_t NOT_DONE16 = 0xFFFF;

    char32_t Lookup(std::uint16_t nBytes)
    {
        char32_t& cCached = m_arrDecoded[nBytes];
        if (cCached == NOT_DONE)
            cCached = DecodeUncached(nBytes);
        return cCached;
    }

    char32_t DecodeUncached(std::uint16_t nBytes)
    {
        for (std::size_t i = 0; i < m_nRanges; ++i)
        {
            const UserDefinedRange& r = m_pRanges[i];
            if (nBytes >= r.nBytes && nBytes < r.nBytes + r.nCount)
                return static_cast<char32_t>(r.nCodePoint + (nBytes - r.nBytes));
        }
        unsigned char in[2];
        std::size_t nIn = 0;
        if (nBytes > 0xFF)
            in[nIn++] = static_cast<unsigned char>(nBytes >> 8);
        in[nIn++] = static_cast<unsigned char>(nBytes);
        char32_t cOut = 0;
        if (!m_converter.Decode(in, nIn, cOut))
            return INVALID;
        return cOut;
    }

    std::uint16_t EncodeUncached(char32_t c)
    {
        for (std::size_t i = 0; i < m_nBox; ++i)
        {
            if (m_pBox[i].nCodePoint == c)
                return m_pBox[i].nBytes;
        }
        if (c >= 0xE000 && c <= 0xF8FF)
        {
            for (std::size_t i = 0; i < m_nRanges; ++i)
            {
                const UserDefinedRange& r = m_pRanges[i];
                if (c >= r.nCodePoint && c < static_cast<char32_t>(r.nCodePoint + r.nCount))
                    return static_cast<std::uint16_t>(r.nBytes + (c - r.nCodePoint));
            }
        }
        unsigned char out[4] = {};
        const std::size_t nOut = m_converter.Encode(c, out);
        if (nOut == 1)
            return out[0];
        if (nOut == 2)
            return static_cast<std::uint16_t>(out[0] << 8 | out[1]);
        return NONE;
    }

    CCodePageConverter m_converter;
    const UserDefinedRange* m_pRanges;
    std::size_t m_nRanges;
    const BoxDrawing* m_pBox;
    std::size_t m_nBox;
    std::array<char32_t, 65536> m_arrDecoded;
    std::array<std::uint16_t, 65536> m_arrEncoded;
};

// Each thread converts with code pages of its own, whose caches fill as it
// converts.
CCodePage& Big5()
{
    static thread_local CCodePage s_cp(950, CP950_USER_DEFINED, std::size(CP950_USER_DEFINED), CP950_BOX_DRAWING,
                          std::size(CP950_BOX_DRAWING));
    return s_cp;
}

CCodePage& Gbk()
{
    static thread_local CCodePage s_cp(936, CP936_USER_DEFINED, std::size(CP936_USER_DEFINED), nullptr, 0);
    return s_cp;
}

int Convert(CCodePage& from, CCodePage& to, const char* pSrc, int nSrcLen, char* pDst, int nDstSize,
            int* pbReplaced)
{
    if (nDstSize <= 0)
        return 1;
    const auto* p = reinterpret_cast<const unsigned char*>(pSrc);
    const std::size_t nSrc = nSrcLen > 0 ? static_cast<std::size_t>(nSrcLen) : 0;
    const std::size_t nRoom = static_cast<std::size_t>(nDstSize) - 1;
    std::size_t nOut = 0;
    for (std::size_t i = 0; i < nSrc;)
    {
        std::size_t nUsed = 1;
        const char32_t c = from.Decode(p + i, nSrc - i, nUsed);
        i += nUsed;
        std::uint16_t nBytes = c == INVALID ? CCodePage::NONE : to.Encode(c);
        if (nBytes == CCodePage::NONE)
        {
            nBytes = '?';
            if (pbReplaced)
                *pbReplaced = 1;
        }
        const std::size_t nLen = nBytes > 0xFF ? 2 : 1;
        if (nOut + nLen > nRoom)
            break;
        if (nLen == 2)
            pDst[nOut++] = static_cast<char>(nBytes >> 8);
        pDst[nOut++] = static_cast<char>(nBytes & 0xFF);
    }
    pDst[nOut] = '\0';
    return 1;
}

// Calls fn with every character of a Big5 text, INVALID for what means nothing.
template <typename F>
void ForEachBig5Char(std::string_view text, F&& fn)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();)
    {
        std::size_t nUsed = 1;
        fn(Big5().Decode(p + i, text.size() - i, nUsed));
        i += nUsed;
    }
}

void AppendUtf8(std::string& str, char32_t c)
{
    if (c < 0x80)
        str += static_cast<char>(c);
    else if (c < 0x800)
    {
        str += static_cast<char>(0xC0 | c >> 6);
        str += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        str += static_cast<char>(0xE0 | c >> 12);
        str += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        str += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        str += static_cast<char>(0xF0 | c >> 18);
        str += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        str += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        str += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The first character of UTF-8 text, or INVALID for a malformed or overlong sequence,
// a surrogate or a code point beyond Unicode; nUsed is its length in bytes.
char32_t DecodeUtf8(std::string_view text, std::size_t& nUsed)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    nUsed = 1;
    if (p[0] < 0x80)
        return p[0];
    std::size_t nLen;
    char32_t c;
    if (p[0] >= 0xC2 && p[0] <= 0xDF)
        nLen = 2, c = p[0] & 0x1F;
    else if (p[0] >= 0xE0 && p[0] <= 0xEF)
        nLen = 3, c = p[0] & 0x0F;
    else if (p[0] >= 0xF0 && p[0] <= 0xF4)
        nLen = 4, c = p[0] & 0x07;
    else
        return INVALID;
    if (text.size() < nLen)
        return INVALID;
    for (std::size_t i = 1; i < nLen; ++i)
    {
        if ((p[i] & 0xC0) != 0x80)
            return INVALID;
        c = c << 6 | (p[i] & 0x3F);
    }
    constexpr char32_t LEAST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < LEAST[nLen] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return INVALID;
    nUsed = nLen;
    return c;
}

// Raw bytes of a Big5 text that no character stands for, in UTF-8 and back.
constexpr char32_t RAW_BYTE_BASE = 0xF0000;

std::string ConvertString(CCodePage& from, CCodePage& to, const char* pszSrc)
{
    const std::size_t nLen = pszSrc ? std::strlen(pszSrc) : 0;
    // A single byte can grow to two (the GBK euro sign is two bytes in Big5).
    std::string strOut(nLen * 2 + 1, '\0');
    Convert(from, to, pszSrc, static_cast<int>(nLen), strOut.data(), static_cast<int>(strOut.size()), nullptr);
    strOut.resize(std::strlen(strOut.c_str()));
    return strOut;
}
} // namespace

int Big5ToGbk(const char* pSrc, int nSrcLen, char* pDst, int nDstSize, int* pbReplaced)
{
    return Convert(Big5(), Gbk(), pSrc, nSrcLen, pDst, nDstSize, pbReplaced);
}

int GbkToBig5(const char* pSrc, int nSrcLen, char* pDst, int nDstSize, int* pbReplaced)
{
    return Convert(Gbk(), Big5(), pSrc, nSrcLen, pDst, nDstSize, pbReplaced);
}

std::string Big5ToGbkString(const char* pszSrc)
{
    return ConvertString(Big5(), Gbk(), pszSrc);
}

std::string GbkToBig5String(const char* pszSrc)
{
    return ConvertString(Gbk(), Big5(), pszSrc);
}

bool IsMappedBig5(std::string_view text)
{
    bool bMapped = true;
    ForEachBig5Char(text, [&](char32_t c) { bMapped = bMapped && c != INVALID; });
    return bMapped;
}

std::string Big5ToUtf8String(std::string_view text)
{
    std::string strOut;
    strOut.reserve(text.size() * 3 / 2);
    ForEachBig5Char(text, [&](char32_t c) { AppendUtf8(strOut, c == INVALID ? U'?' : c); });
    return strOut;
}

std::string Big5ToUtf8Exact(std::string_view text)
{
    std::string strOut;
    strOut.reserve(text.size() * 3 / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();)
    {
        if (p[i] < 0x80)
        {
            strOut += static_cast<char>(p[i++]);
            continue;
        }
        std::size_t nUsed = 1;
        const char32_t c = Big5().Decode(p + i, text.size() - i, nUsed);
        const std::uint16_t nBytes = nUsed == 2 ? static_cast<std::uint16_t>(p[i] << 8 | p[i + 1]) : p[i];
        if (c != INVALID && Big5().Encode(c) == nBytes)
            AppendUtf8(strOut, c);
        else
        {
            for (std::size_t k = 0; k < nUsed; ++k)
                AppendUtf8(strOut, RAW_BYTE_BASE + p[i + k]);
        }
        i += nUsed;
    }
    return strOut;
}

bool Utf8ToBig5(std::string_view text, std::string& strBig5)
{
    strBig5.clear();
    strBig5.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        if (static_cast<unsigned char>(text[i]) < 0x80)
        {
            strBig5 += text[i++];
            continue;
        }
        std::size_t nUsed = 1;
        const char32_t c = DecodeUtf8(text.substr(i), nUsed);
        if (c == INVALID)
            return false;
        i += nUsed;
        if (c >= RAW_BYTE_BASE && c <= RAW_BYTE_BASE + 0xFF)
        {
            strBig5 += static_cast<char>(c - RAW_BYTE_BASE);
            continue;
        }
        const std::uint16_t nBytes = Big5().Encode(c);
        if (nBytes == CCodePage::NONE)
            return false;
        if (nBytes > 0xFF)
            strBig5 += static_cast<char>(nBytes >> 8);
        strBig5 += static_cast<char>(nBytes & 0xFF);
    }
    return true;
}
