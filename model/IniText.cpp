#include "IniText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "Platform.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Space, tab, line feed, vertical tab, form feed and CR, looked up: every line is
// trimmed at both ends and before its "=".
constexpr auto WHITE = [] {
    std::array<bool, 256> abWhite{};
    for (const unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        abWhite[c] = true;
    return abWhite;
}();

bool IsWhite(char c)
{
    return WHITE[static_cast<unsigned char>(c)];
}

// The line feeds and NULs (either may end a line) and the "=" among the 64 bytes
// at p, one bit a byte from the lowest. Reading a scenario is mostly this:
// looking at every byte for these three.
struct CBlockMarks
{
    std::uint64_t nEnds = 0;
    std::uint64_t nEquals = 0;
};

CBlockMarks ScanBlock(const char* p)
{
    CBlockMarks marks;
#if defined(__SSE2__)
    const __m128i vLineFeed = _mm_set1_epi8('\n');
    const __m128i vNul = _mm_setzero_si128();
    const __m128i vEquals = _mm_set1_epi8('=');
    for (int i = 0; i < 4; ++i)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const auto nEnds = static_cast<std::uint16_t>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, vLineFeed), _mm_cmpeq_epi8(v, vNul))));
        const auto nEquals = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, vEquals)));
        marks.nEnds |= std::uint64_t{nEnds} << (16 * i);
        marks.nEquals |= std::uint64_t{nEquals} << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i)
    {
        marks.nEnds |= std::uint64_t{p[i] == '\n' || p[i] == '\0'} << i;
        marks.nEquals |= std::uint64_t{p[i] == '='} << i;
    }
#endif
    return marks;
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
    if (nLength > 0 && pText[nStart] == '[')
    {
        m_arrLines.push_back({static_cast<std::uint32_t>(nStart), static_cast<std::uint16_t>(nLength), SECTION});
        if (nLength >= 2 && pText[nEnd - 1] == ']')
            AddHeader(m_arrLines.size() - 1);
        return;
    }
    std::uint16_t nKeyTag = NO_KEY;
    if (pEquals)
    {
        std::size_t nKeyEnd = static_cast<std::size_t>(pEquals - pText);
        while (nKeyEnd > nStart && IsWhite(pText[nKeyEnd - 1]))
            --nKeyEnd;
        nKeyTag = KeyTag(std::string_view(pText + nStart, nKeyEnd - nStart));
    }
    m_arrLines.push_back({static_cast<std::uint32_t>(nStart), static_cast<std::uint16_t>(nLength), nKeyTag});
}

void CIniText::AddHeader(std::size_t i)
{
    // Most headers are the one before them again ([GENERAL] after [GENERAL]).
    const std::string_view header = Line(i);
    if (m_nLastHeader == NO_HEADER || header != m_lastHeader)
    {
        m_nLastHeader = FindHeader(header);
        if (m_nLastHeader == NO_HEADER)
        {
            // At most half the slots are used once this one is added.
            if (2 * (m_arrHeaders.size() + 1) > m_arrHeaderSlots.size())
            {
                std::vector<std::uint32_t> arrSlots(std::max<std::size_t>(64, 2 * m_arrHeaderSlots.size()));
                const std::size_t nMask = arrSlots.size() - 1;
                for (std::size_t k = 0; k < m_arrHeaders.size(); ++k)
                {
                    std::size_t nSlot = HashText(HeaderText(m_arrHeaders[k])) & nMask;
                    while (arrSlots[nSlot] != 0)
                        nSlot = (nSlot + 1) & nMask;
                    arrSlots[nSlot] = static_cast<std::uint32_t>(k + 1);
                }
                m_arrHeaderSlots = std::move(arrSlots);
            }
            const std::size_t nMask = m_arrHeaderSlots.size() - 1;
            std::size_t nSlot = HashText(header) & nMask;
            while (m_arrHeaderSlots[nSlot] != 0)
                nSlot = (nSlot + 1) & nMask;
            m_nLastHeader = static_cast<std::uint32_t>(m_arrHeaders.size());
            m_arrHeaderSlots[nSlot] = m_nLastHeader + 1;
            m_arrHeaders.push_back({static_cast<std::uint32_t>(m_strHeaderTexts.size()),
                                    static_cast<std::uint32_t>(header.size()), 0, 0, 0});
            m_strHeaderTexts += header;
        }
        m_lastHeader = header;
    }
    ++m_arrHeaders[m_nLastHeader].nCount;
    m_arrLineHeaders.push_back({static_cast<std::uint32_t>(i), m_nLastHeader});
}

std::uint32_t CIniText::FindHeader(std::string_view text) const
{
    if (m_arrHeaderSlots.empty())
        return NO_HEADER;
    const std::size_t nMask = m_arrHeaderSlots.size() - 1;
    for (std::size_t nSlot = HashText(text) & nMask; m_arrHeaderSlots[nSlot] != 0; nSlot = (nSlot + 1) & nMask)
    {
        const std::uint32_t nHeader = m_arrHeaderSlots[nSlot] - 1;
        if (EqualNoCase(HeaderText(m_arrHeaders[nHeader]), text))
            return nHeader;
    }
    return NO_HEADER;
}

void CIniText::GroupHeaderLines()
{
    std::uint32_t nStart = 0;
    for (CHeader& header : m_arrHeaders)
    {
        header.nFirst = nStart;
        nStart += header.nCount;
        header.nCount = 0;
    }
    m_arrHeaderLines.resize(nStart);
    for (const auto& [nLine, nHeader] : m_arrLineHeaders)
    {
        CHeader& header = m_arrHeaders[nHeader];
        m_arrHeaderLines[header.nFirst + header.nCount++] = nLine;
    }
    m_arrLineHeaders = {};
    m_nLastHeader = NO_HEADER;
    m_lastHeader = {};
}

void CIniText::LoadText(std::string strText)
{
    m_arrLines.clear();
    m_arrHeaders.clear();
    m_arrHeaderSlots.clear();
    m_arrHeaderLines.clear();
    m_arrLineHeaders.clear();
    m_nLastHeader = NO_HEADER;
    m_keys = CKeyIndex();
    m_arrNumbers.clear();
    m_arrPieces.clear();
    m_nReleasedLines = 0;
    m_nReleasedText = 0;
    m_strHeaderTexts.clear();
    m_nCurLine = 0;
    m_strText = std::move(strText);
    // Lines are kept by 32-bit positions; Load never reads more than this.
    if (m_strText.size() > MAX_TEXT_FILE_SIZE)
        m_strText.resize(MAX_TEXT_FILE_SIZE);

    const std::size_t nSize = m_strText.size();
    // Room for lines of 8 bytes on average, shorter than any file of records has
    // (growing the lines would copy them all); memory that is reserved but not
    // used costs nothing.
    m_arrLines.reserve(nSize / 8 + 16);
    // Most lines are short, end within the whole blocks of 64 bytes and hold no
    // NUL: those are cut from the marks of their blocks. Any other line, and the
    // text after the last whole block, is cut on its own.
    const std::size_t nBlocksEnd = nSize & ~std::size_t{63};
    std::size_t nPos = 0;
    while (nPos < nSize)
    {
        if (nPos < nBlocksEnd)
        {
            nPos = CutBlockLines(nPos, nBlocksEnd);
            if (nPos == nSize)
                break;
        }
        nPos = CutLine(nPos);
    }
    GroupHeaderLines();
}

std::size_t CIniText::CutBlockLines(std::size_t nPos, std::size_t nBlocksEnd)
{
    const char* const pText = m_strText.data();
    const char* pEquals = nullptr; // the first "=" of the line at nPos, once seen
    for (std::size_t nBase = nPos & ~std::size_t{63}; nBase < nBlocksEnd; nBase += 64)
    {
        // A line this long is cut into pieces by CutLine.
        if (nBase - std::min(nBase, nPos) > INI_MAX_LINE)
            return nPos;
        CBlockMarks marks = ScanBlock(pText + nBase);
        if (nPos > nBase)
        {
            // The bytes below nPos belong to lines already cut.
            const std::uint64_t nFrom = ~std::uint64_t{0} << (nPos - nBase);
            marks.nEnds &= nFrom;
            marks.nEquals &= nFrom;
        }
        while (true)
        {
            // The line's end, and every "=" before it (all of them when the line
            // goes on in the next block).
            const std::uint64_t nEndBit = marks.nEnds & (~marks.nEnds + 1);
            const std::uint64_t nEquals = marks.nEquals & (nEndBit - 1);
            if (!pEquals && nEquals)
                pEquals = pText + nBase + std::countr_zero(nEquals);
            if (!nEndBit)
                break;
            const std::size_t nEnd = nBase + static_cast<std::size_t>(std::countr_zero(nEndBit));
            std::size_t nContentEnd = nEnd;
            if (pText[nEnd] == '\0')
                return nPos;
            // The game reads its files in text mode: a CR LF arrives as LF.
            if (nContentEnd > nPos && pText[nContentEnd - 1] == '\r')
                --nContentEnd;
            if (nContentEnd - nPos + 1 > INI_MAX_LINE)
                return nPos;
            AddLine(nPos, nContentEnd, pEquals);
            nPos = nEnd + 1;
            pEquals = nullptr;
            marks.nEnds &= marks.nEnds - 1;
            marks.nEquals &= ~(nEndBit | (nEndBit - 1));
        }
    }
    return nPos;
}

std::size_t CIniText::CutLine(std::size_t nPos)
{
    const char* const pText = m_strText.data();
    const std::size_t nSize = m_strText.size();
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
        if (nPiece > 0)
            m_arrPieces.push_back(static_cast<std::uint32_t>(m_arrLines.size()));
        AddLine(nStart, nEnd, static_cast<const char*>(std::memchr(pText + nStart, '=', nEnd - nStart)));
    }
    return nNext;
}

bool CIniText::Load(const char* pszPath, int* pnError)
{
    std::string strText;
    const bool bRead = ReadFileBytes(pszPath, strText, pnError);
    LoadText(std::move(strText));
    return bRead;
}

int CIniText::FindSection(std::string_view name)
{
    std::string strHeader;
    strHeader.reserve(name.size() + 2);
    strHeader += '[';
    strHeader += name;
    strHeader += ']';
    const std::uint32_t nHeader = FindHeader(strHeader);
    if (nHeader == NO_HEADER)
        return 0;
    // The first of these lines at or after the cursor.
    CHeader& header = m_arrHeaders[nHeader];
    const std::uint32_t* const pLines = m_arrHeaderLines.data() + header.nFirst;
    const std::size_t nCount = header.nCount;
    const auto nCursor = static_cast<std::uint32_t>(m_nCurLine);
    std::size_t i = header.nNext;
    if (i > nCount || (i < nCount && pLines[i] < nCursor) || (i > 0 && pLines[i - 1] >= nCursor))
        i = static_cast<std::size_t>(std::lower_bound(pLines, pLines + nCount, nCursor) - pLines);
    if (i == nCount)
        return 0;
    m_nCurLine = static_cast<int>(pLines[i]) + 1;
    header.nNext = static_cast<std::uint32_t>(i + 1);
    return 1;
}

std::vector<std::string_view> CIniText::HeadersFromCursor() const
{
    std::vector<std::string_view> arrHeaders;
    for (const CHeader& header : m_arrHeaders)
    {
        if (m_arrHeaderLines[header.nFirst + header.nCount - 1] >= static_cast<std::uint32_t>(m_nCurLine))
            arrHeaders.push_back(HeaderText(header));
    }
    return arrHeaders;
}

void CIniText::ReleaseBehindCursor()
{
    // The section at the cursor starts at its header, at or before the line
    // before the cursor.
    if (m_nCurLine <= 0 || static_cast<std::size_t>(m_nCurLine) > m_arrLines.size())
        return;
    const std::size_t nLine = static_cast<std::size_t>(m_nCurLine) - 1;
    const std::size_t nText = m_arrLines[nLine].nStart;
    if (nText < m_nReleasedText + RELEASE_STEP)
        return;
    if (m_nReleasedLines < nLine)
        ReleasePages(m_arrLines.data() + m_nReleasedLines, (nLine - m_nReleasedLines) * sizeof(CLine));
    ReleasePages(m_strText.data() + m_nReleasedText, nText - m_nReleasedText);
    m_nReleasedLines = nLine;
    m_nReleasedText = nText;
}

int CIniText::FindKeyLineInBucket(std::string_view key, std::string_view* pValue) const
{
    // No line holds a key this long.
    if (key.size() >= INI_MAX_LINE)
        return -1;
    const CKeyIndex::CFirst& first = m_keys.aFirst[KeyBucket(KeyWord(key, 0), key.size())];
    if (first.nIndex != m_keys.nIndex)
        return -1;
    const std::uint16_t nKeyTag = KeyTag(key);
    for (std::size_t i = std::max<std::size_t>(first.nLine, static_cast<std::size_t>(m_nCurLine)); i <= first.nLast; ++i)
    {
        if (m_arrLines[i].nKeyTag == nKeyTag && HoldsKey(i, key, pValue))
            return static_cast<int>(i);
    }
    return -1;
}

void CIniText::IndexKeys() const
{
    // A new number for the index leaves every bucket empty; numbers are not used
    // again before every bucket is emptied.
    if (++m_keys.nIndex == 0)
    {
        for (CKeyIndex::CFirst& first : m_keys.aFirst)
            first.nIndex = 0;
        m_keys.nIndex = 1;
    }
    const char* const pText = m_strText.data();
    m_keys.nFrom = static_cast<std::size_t>(m_nCurLine);
    std::size_t i = m_keys.nFrom;
    for (; i < m_arrLines.size() && m_arrLines[i].nKeyTag != SECTION; ++i)
    {
        const CLine& line = m_arrLines[i];
        if (line.nKeyTag == NO_KEY)
            continue;
        // The line starts with its key, of the length its tag tells. Its first
        // word is read whole where the text goes on that far.
        const std::string_view key(pText + line.nStart, line.nKeyTag & 0x3FF);
        std::uint64_t nWord;
        if (line.nStart + 8 <= m_strText.size())
        {
            std::memcpy(&nWord, key.data(), sizeof nWord);
            if (key.size() < 8)
                nWord &= (std::uint64_t{1} << (8 * key.size())) - 1;
            nWord = FoldAsciiWord(nWord);
        }
        else
            nWord = KeyWord(key, 0);
        CKeyIndex::CFirst& first = m_keys.aFirst[KeyBucket(nWord, key.size())];
        const auto nLine = static_cast<std::uint32_t>(i);
        first.nLast = nLine;
        if (first.nIndex == m_keys.nIndex)
            continue;
        first.nIndex = m_keys.nIndex;
        first.nLine = nLine;
        first.nKeyTag = NO_KEY;
        if (key.size() <= INDEXED_KEY)
        {
            first.nKeyTag = line.nKeyTag;
            first.anWords[0] = nWord;
            first.anWords[1] = KeyWord(key, 1);
            const std::string_view value = ValueAfterKey(line, key.size());
            first.nValueStart = static_cast<std::uint32_t>(value.data() - pText);
            first.nValueLength = static_cast<std::uint16_t>(value.size());
        }
    }
    m_keys.nTo = i;
}

void CIniText::NumberLines() const
{
    // Lines start in file order; each is numbered by the line feeds before it.
    // A line holds none, so only the bytes between one line's end and the next
    // line's start (a CR, a line feed, white space) are counted.
    m_arrNumbers.resize(m_arrLines.size());
    std::uint32_t nNumber = 1;
    std::size_t nCounted = 0;
    for (std::size_t k = 0; k < m_arrLines.size(); ++k)
    {
        const CLine& line = m_arrLines[k];
        for (std::size_t j = nCounted; j < line.nStart; ++j)
            nNumber += m_strText[j] == '\n';
        nCounted = line.nStart + line.nLength;
        m_arrNumbers[k] = nNumber;
    }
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
