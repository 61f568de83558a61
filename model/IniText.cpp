#include "IniText.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
bool IsWhite(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The bytes of the word equal to c, each marked by its high bit. Marks above the
// first such byte can be wrong; the lowest one is always right.
std::uint64_t MatchBytes(std::uint64_t nWord, unsigned char c)
{
    constexpr std::uint64_t ONES = 0x0101010101010101u;
    const std::uint64_t x = nWord ^ (ONES * c);
    return (x - ONES) & ~x & (ONES << 7);
}

// The first line feed or NUL in [p, pEnd), or pEnd; the first "=" before it goes
// to pEquals unless that is set already. Many bytes are looked at a time: this is
// most of the work of reading a scenario. A NUL is left to the caller, since it
// ends a line without being its end in the file.
const char* FindLineEnd(const char* p, const char* pEnd, const char*& pEquals)
{
#if defined(__SSE2__)
    // Sixteen bytes at a time where the processor can: most lines end within the
    // first sixteen.
    const __m128i vLineFeed = _mm_set1_epi8('\n');
    const __m128i vNul = _mm_setzero_si128();
    const __m128i vEquals = _mm_set1_epi8('=');
    for (; pEnd - p >= 16; p += 16)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto nEnds = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, vLineFeed), _mm_cmpeq_epi8(v, vNul))));
        unsigned nEquals = pEquals ? 0 : static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, vEquals)));
        if (nEnds)
            nEquals &= (nEnds & (~nEnds + 1)) - 1; // those before the end
        if (nEquals)
            pEquals = p + std::countr_zero(nEquals);
        if (nEnds)
            return p + std::countr_zero(nEnds);
    }
#endif
    if constexpr (std::endian::native == std::endian::little)
    {
        for (; pEnd - p >= 8; p += 8)
        {
            std::uint64_t nWord;
            std::memcpy(&nWord, p, sizeof nWord);
            // The lowest mark of either kind is right, so the lowest of both is.
            const std::uint64_t nEnds = MatchBytes(nWord, '\n') | MatchBytes(nWord, '\0');
            std::uint64_t nEquals = pEquals ? 0 : MatchBytes(nWord, '=');
            if (nEnds)
                nEquals &= (nEnds & (~nEnds + 1)) - 1; // those before the end
            if (nEquals)
                pEquals = p + std::countr_zero(nEquals) / 8;
            if (nEnds)
                return p + std::countr_zero(nEnds) / 8;
        }
    }
    for (; p < pEnd && *p != '\n' && *p != '\0'; ++p)
    {
        if (!pEquals && *p == '=')
            pEquals = p;
    }
    return p;
}
} // namespace

// Inline: every line of a file comes through here.
[[gnu::always_inline]] inline void CIniText::AddLine(std::size_t nStart, std::size_t nEnd, const char* pEquals)
{
    const char* const pText = m_strText.data();
    while (nStart < nEnd && IsWhite(pText[nStart]))
        ++nStart;
    while (nEnd > nStart && IsWhite(pText[nEnd - 1]))
        --nEnd;
    const std::size_t nLength = nEnd - nStart;
    std::uint16_t nKeyTag = NO_KEY;
    if (nLength > 0 && pText[nStart] == '[')
        nKeyTag = SECTION;
    else if (pEquals)
    {
        std::size_t nKeyEnd = static_cast<std::size_t>(pEquals - pText);
        while (nKeyEnd > nStart && IsWhite(pText[nKeyEnd - 1]))
            --nKeyEnd;
        nKeyTag = KeyTag(std::string_view(pText + nStart, nKeyEnd - nStart));
    }
    const auto nLine = static_cast<std::uint32_t>(m_arrLines.size());
    m_arrLines.push_back({static_cast<std::uint32_t>(nStart), static_cast<std::uint16_t>(nLength), nKeyTag});
    if (nLength >= 2 && pText[nStart] == '[' && pText[nEnd - 1] == ']')
    {
        // Most headers are the one before them again ([GENERAL] after [GENERAL]).
        const std::string_view header(pText + nStart, nLength);
        if (!m_pLastHeader || header != m_lastHeader)
        {
            m_pLastHeader = &m_mapHeaders[FoldName(header)];
            m_lastHeader = header;
        }
        m_pLastHeader->arrLines.push_back(nLine);
    }
}

void CIniText::LoadText(std::string strText)
{
    m_arrLines.clear();
    m_mapHeaders.clear();
    m_pLastHeader = nullptr;
    m_keys = CKeyIndex();
    m_arrNumbers.clear();
    m_nCurLine = 0;
    m_strText = std::move(strText);
    // Lines are kept by 32-bit positions; Load never reads more than this.
    if (m_strText.size() > MAX_TEXT_FILE_SIZE)
        m_strText.resize(MAX_TEXT_FILE_SIZE);

    const char* const pText = m_strText.data();
    const std::size_t nSize = m_strText.size();
    // Room for lines of 8 bytes on average, shorter than any file of records has
    // (growing the lines would copy them all); memory that is reserved but not
    // used costs nothing.
    m_arrLines.reserve(nSize / 8 + 16);
    std::size_t nPos = 0;
    while (nPos < nSize)
    {
        // Most lines are short and hold no NUL: one look at each byte finds the
        // line's end and its first "=".
        {
            const char* pEquals = nullptr;
            const char* pEnd = FindLineEnd(pText + nPos, pText + std::min(nSize, nPos + INI_MAX_LINE + 2), pEquals);
            const std::size_t i = static_cast<std::size_t>(pEnd - pText);
            const bool bLineFeed = i < nSize && pText[i] == '\n';
            std::size_t nContentEnd = i;
            if (bLineFeed && nContentEnd > nPos && pText[nContentEnd - 1] == '\r')
                --nContentEnd;
            if ((bLineFeed || i == nSize) && nContentEnd - nPos + (bLineFeed ? 1 : 0) <= INI_MAX_LINE)
            {
                AddLine(nPos, nContentEnd, pEquals);
                nPos = bLineFeed ? i + 1 : nSize;
                continue;
            }
        }
        // The game reads its files in text mode: a CR LF arrives as LF, so the CR
        // takes no room among the 1023 bytes of a piece.
        const char* pEnd = static_cast<const char*>(std::memchr(pText + nPos, '\n', nSize - nPos));
        const bool bLineFeed = pEnd != nullptr;
        std::size_t nContentEnd = bLineFeed ? static_cast<std::size_t>(pEnd - pText) : nSize;
        const std::size_t nNext = bLineFeed ? nContentEnd + 1 : nSize;
        if (bLineFeed && nContentEnd > nPos && pText[nContentEnd - 1] == '\r')
            --nContentEnd;
        // One piece per 1023 bytes of the line and its line feed; the line feed
        // alone after a full piece makes an empty line.
        const std::size_t nTranslated = nContentEnd - nPos + (bLineFeed ? 1 : 0);
        for (std::size_t nPiece = 0; nPiece < nTranslated; nPiece += INI_MAX_LINE)
        {
            const std::size_t nStart = nPos + nPiece;
            std::size_t nEnd = std::min(nStart + INI_MAX_LINE, nContentEnd);
            // A line is a C string: a NUL byte ends it.
            if (const void* pNul = std::memchr(pText + nStart, '\0', nEnd - nStart))
                nEnd = static_cast<std::size_t>(static_cast<const char*>(pNul) - pText);
            nEnd = std::max(nStart, nEnd);
            AddLine(nStart, nEnd, static_cast<const char*>(std::memchr(pText + nStart, '=', nEnd - nStart)));
        }
        nPos = nNext;
    }
}

bool CIniText::Load(const char* pszPath, int* pnError)
{
    std::string strText;
    const bool bRead = ReadFileBytes(pszPath, strText, pnError);
    LoadText(std::move(strText));
    return bRead;
}

std::uint16_t CIniText::KeyTag(std::string_view key)
{
    const unsigned nFirst = key.empty() ? 0 : FoldAscii(static_cast<unsigned char>(key[0]));
    return static_cast<std::uint16_t>(key.size() | (nFirst & 0x3F) << 10);
}

std::string_view CIniText::Line(std::size_t i) const
{
    const CLine& line = m_arrLines[i];
    return std::string_view(m_strText.data() + line.nStart, line.nLength);
}

int CIniText::FindSection(std::string_view name)
{
    const auto it = m_mapHeaders.find("[" + FoldName(name) + "]");
    if (it == m_mapHeaders.end())
        return 0;
    // The first of these lines at or after the cursor.
    CHeaderLines& header = it->second;
    const std::vector<std::uint32_t>& arrLines = header.arrLines;
    const auto nCursor = static_cast<std::uint32_t>(m_nCurLine);
    std::size_t i = header.nNext;
    if (i > arrLines.size() || (i < arrLines.size() && arrLines[i] < nCursor) || (i > 0 && arrLines[i - 1] >= nCursor))
        i = static_cast<std::size_t>(std::lower_bound(arrLines.begin(), arrLines.end(), nCursor) - arrLines.begin());
    if (i == arrLines.size())
        return 0;
    m_nCurLine = static_cast<int>(arrLines[i]) + 1;
    header.nNext = i + 1;
    return 1;
}

std::vector<std::string_view> CIniText::HeadersFromCursor() const
{
    std::vector<std::string_view> arrHeaders;
    for (const auto& [strHeader, header] : m_mapHeaders)
    {
        if (header.arrLines.back() >= static_cast<std::uint32_t>(m_nCurLine))
            arrHeaders.push_back(strHeader);
    }
    return arrHeaders;
}

int CIniText::FindKeyLine(std::string_view key, std::string_view* pValue) const
{
    const char* const pText = m_strText.data();
    // No line holds a key this long.
    if (key.size() >= INI_MAX_LINE)
        return -1;
    const std::uint16_t nKeyTag = KeyTag(key);
    const auto nCursor = static_cast<std::size_t>(m_nCurLine);
    if (nCursor < m_keys.nFrom || nCursor > m_keys.nTo)
        IndexKeys();
    const std::uint32_t nFirst = m_keys.anFirst[KeyBucket(nKeyTag)];
    if (nFirst == UINT32_MAX)
        return -1;
    for (std::size_t i = std::max<std::size_t>(nFirst, nCursor); i < m_arrLines.size(); ++i)
    {
        const CLine& line = m_arrLines[i];
        if (line.nKeyTag != nKeyTag)
        {
            if (line.nKeyTag == SECTION)
                break;
            continue;
        }
        // The line starts with its key, since it starts with no white space.
        const char* const pLine = pText + line.nStart;
        if (!EqualNoCase(std::string_view(pLine, key.size()), key))
            continue;
        // Only white space stands between the key and the first "=".
        const char* pEquals = pLine + key.size();
        while (*pEquals != '=')
            ++pEquals;
        *pValue = std::string_view(pEquals + 1, static_cast<std::size_t>(pLine + line.nLength - pEquals - 1));
        return static_cast<int>(i);
    }
    return -1;
}

void CIniText::IndexKeys() const
{
    std::fill(std::begin(m_keys.anFirst), std::end(m_keys.anFirst), UINT32_MAX);
    m_keys.nFrom = static_cast<std::size_t>(m_nCurLine);
    std::size_t i = m_keys.nFrom;
    for (; i < m_arrLines.size() && m_arrLines[i].nKeyTag != SECTION; ++i)
    {
        std::uint32_t& nFirst = m_keys.anFirst[KeyBucket(m_arrLines[i].nKeyTag)];
        if (nFirst == UINT32_MAX)
            nFirst = static_cast<std::uint32_t>(i);
    }
    m_keys.nTo = i;
}

int CIniText::LineNumber(std::size_t i) const
{
    if (m_arrNumbers.size() != m_arrLines.size())
    {
        // Lines start in file order; each is numbered by the line feeds before it.
        m_arrNumbers.resize(m_arrLines.size());
        std::uint32_t nNumber = 1;
        std::size_t nCounted = 0;
        for (std::size_t k = 0; k < m_arrLines.size(); ++k)
        {
            const std::size_t nStart = m_arrLines[k].nStart;
            nNumber += static_cast<std::uint32_t>(
                std::count(m_strText.data() + nCounted, m_strText.data() + nStart, '\n'));
            nCounted = nStart;
            m_arrNumbers[k] = nNumber;
        }
    }
    return static_cast<int>(m_arrNumbers[i]);
}

bool CIniText::SplitKeyLine(std::string_view line, std::string_view& key, std::string_view& value)
{
    const std::size_t nEquals = line.find('=');
    if (nEquals == std::string_view::npos)
        return false;
    key = TrimWhite(line.substr(0, nEquals));
    value = line.substr(nEquals + 1);
    return true;
}
