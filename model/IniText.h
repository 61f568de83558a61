#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Text.h"

// The longest line the reader reads whole, as the game's own line buffer of 1024
// bytes does; a longer physical line is read as several lines.
constexpr std::size_t INI_MAX_LINE = 1023;

// Reads the game's INI-style files as trimmed lines with one cursor that only moves
// forward: sections are searched from the cursor on, keys from the cursor up to the
// next section header. The order of sections in a file matters because of it, and
// repeated keys (SKILL) are read one after the other.
class CIniText
{
public:
    // False when the file cannot be read, with the error number in *pnError
    // (ENOENT for a missing file, see ReadFileBytes); the reader is then empty.
    bool Load(const char* pszPath, int* pnError = nullptr);
    // Loads lines from bytes in memory, the same way Load reads a file.
    void LoadText(std::string strText);

    int FindSection(std::string_view name);
    // The header lines ("[...]") at or after the cursor, each text once (as one of
    // its lines spells it: letters compare folded), in no order.
    std::vector<std::string_view> HeadersFromCursor() const;
    // Values are views of the reader's text, valid while it keeps that text.
    // pnLine, when given, receives the index of the line the value comes from, or -1
    // when the key is not found.
    // Inline, and in the callers too: a load looks up dozens of keys for every
    // record, and for a literal key most of a lookup is worked out when compiled.
    [[gnu::always_inline]] std::string_view GetValue(std::string_view key, int* pnLine = nullptr) const
    {
        std::string_view value;
        const int nLine = FindKeyLine(key, &value);
        if (pnLine)
            *pnLine = nLine;
        return value;
    }
    [[gnu::always_inline]] std::string_view ReadNextValue(std::string_view key, int* pnLine = nullptr)
    {
        std::string_view value;
        // Repeated keys mostly stand one below the other: the line at the cursor
        // is looked at first.
        int nLine = m_nCurLine;
        if (!HoldsKey(static_cast<std::size_t>(nLine), key, &value))
            nLine = FindKeyLine(key, &value);
        if (nLine >= 0)
            m_nCurLine = nLine + 1;
        if (pnLine)
            *pnLine = nLine;
        return value;
    }

    // Gives the memory of the text and the lines before the section at the cursor
    // back to the system, a megabyte at a time, for a reader that reads a huge
    // file once, front to back: a load then holds what is left to read beside the
    // records made so far, instead of the whole file beside them all. Nothing before
    // that section is read again but the header texts, which are kept apart.
    void ReleaseBehindCursor();

    // Splits a line at its first "=" as the key lookups do: the key trimmed, the value
    // as it stands. False for a line without "=".
    static bool SplitKeyLine(std::string_view line, std::string_view& key, std::string_view& value);

    // The number of bytes read.
    std::size_t TextSize() const { return m_strText.size(); }

    // The lines in file order, each trimmed of white space.
    std::size_t LineCount() const { return m_arrLines.size(); }
    std::string_view Line(std::size_t i) const
    {
        return std::string_view(m_strText.data() + m_arrLines[i].nStart, m_arrLines[i].nLength);
    }
    // The number in the file (from 1) of line i: a line longer than INI_MAX_LINE is
    // several lines here, each with the same number.
    int LineNumber(std::size_t i) const
    {
        if (m_arrNumbers.size() != m_arrLines.size())
            NumberLines();
        return static_cast<int>(m_arrNumbers[i]);
    }
    // Whether line i is a later piece of such a line (has the number of the line
    // before it), known without numbering the lines.
    bool ContinuesLine(std::size_t i) const
    {
        return std::binary_search(m_arrPieces.begin(), m_arrPieces.end(), static_cast<std::uint32_t>(i));
    }
    // Whether line i starts with "[", as a section header does: told by its tag,
    // without reading its text.
    bool StartsWithBracket(std::size_t i) const { return m_arrLines[i].nKeyTag == SECTION; }

    int m_nCurLine = 0;

private:
    // A line is kept as its place in the text and a tag of its key (the part
    // before its first "=", trimmed), so that a scenario of millions of lines costs
    // a few bytes a line, and a key search compares the text of few lines.
    struct CLine
    {
        std::uint32_t nStart;
        std::uint16_t nLength;
        std::uint16_t nKeyTag;
    };
    // A key's length (below 1023: the "=" takes a byte of the line) and the low six
    // bits of its first letter, folded; 1023 as the length marks lines without a key.
    static std::uint16_t KeyTag(std::string_view key)
    {
        const unsigned nFirst = key.empty() ? 0 : FoldAscii(static_cast<unsigned char>(key[0]));
        return static_cast<std::uint16_t>(key.size() | (nFirst & 0x3F) << 10);
    }
    static constexpr std::uint16_t NO_KEY = 0x3FF;                // the line holds no "="
    static constexpr std::uint16_t SECTION = 0x3FF | 1 << 10;     // the line starts with "["

    // Cuts the lines from nPos on that end before nBlocksEnd (a multiple of 64),
    // hold no NUL and fit in INI_MAX_LINE bytes with their line feed, and returns
    // where it stopped: the start of the first line that does not.
    std::size_t CutBlockLines(std::size_t nPos, std::size_t nBlocksEnd);
    // Cuts the line at nPos, however long and whatever it holds, into the pieces
    // the game reads, and returns the start of the next line.
    std::size_t CutLine(std::size_t nPos);
    // Adds the piece of text from nStart to nEnd, whose first "=" is at pEquals
    // (null for none), as a trimmed line.
    void AddLine(std::size_t nStart, std::size_t nEnd, const char* pEquals);
    // Files line i, which reads "[...]", under its header text.
    void AddHeader(std::size_t i);
    // The index of the header that reads like text, or NO_HEADER.
    std::uint32_t FindHeader(std::string_view text) const;
    // Puts the lines of each header together, once every line is cut.
    void GroupHeaderLines();
    // The longest key a lookup can find in the index of the section's keys.
    static constexpr std::size_t INDEXED_KEY = 16;
    // The value of line i when it holds the key, which starts it.
    [[gnu::always_inline]] bool HoldsKey(std::size_t i, std::string_view key, std::string_view* pValue) const
    {
        if (key.size() >= INI_MAX_LINE || i >= m_arrLines.size() || m_arrLines[i].nKeyTag != KeyTag(key))
            return false;
        const std::string_view lineKey(m_strText.data() + m_arrLines[i].nStart, key.size());
        if (key.size() <= INDEXED_KEY ? KeyWord(lineKey, 0) != KeyWord(key, 0) || KeyWord(lineKey, 1) != KeyWord(key, 1)
                                      : !EqualNoCase(lineKey, key))
            return false;
        *pValue = ValueAfterKey(m_arrLines[i], key.size());
        return true;
    }
    // The line's value: what follows the first "=" after its key of nKeyLength bytes.
    std::string_view ValueAfterKey(const CLine& line, std::size_t nKeyLength) const
    {
        // Only white space stands between the key and the "=".
        const char* const pLine = m_strText.data() + line.nStart;
        const char* pEquals = pLine + nKeyLength;
        while (*pEquals != '=')
            ++pEquals;
        return std::string_view(pEquals + 1, static_cast<std::size_t>(pLine + line.nLength - pEquals - 1));
    }
    // The words a key of up to INDEXED_KEY bytes is compared by, letters folded.
    [[gnu::always_inline]] static std::uint64_t KeyWord(std::string_view key, std::size_t nWord)
    {
        const std::size_t nAt = 8 * nWord;
        return key.size() <= nAt ? 0 : FoldAsciiWord(LoadWord(key.data() + nAt, std::min<std::size_t>(8, key.size() - nAt)));
    }
    // The bucket of the section's index for a key of nLength bytes starting with
    // the word nWord (its first KeyWord).
    static std::size_t KeyBucket(std::uint64_t nWord, std::size_t nLength)
    {
        return static_cast<std::size_t>(((nWord ^ nLength) * 0x9E3779B97F4A7C15u) >> 56);
    }
    [[gnu::always_inline]] int FindKeyLine(std::string_view key, std::string_view* pValue) const
    {
        const auto nCursor = static_cast<std::size_t>(m_nCurLine);
        if (nCursor < m_keys.nFrom || nCursor > m_keys.nTo)
            IndexKeys();
        // Most keys are found on the first line of their bucket, whose key and
        // value the index holds.
        const CKeyIndex::CFirst& first = m_keys.aFirst[KeyBucket(KeyWord(key, 0), key.size())];
        if (key.size() <= INDEXED_KEY && first.nIndex == m_keys.nIndex && first.nLine >= nCursor &&
            first.nKeyTag == KeyTag(key) && first.anWords[0] == KeyWord(key, 0) && first.anWords[1] == KeyWord(key, 1))
        {
            *pValue = std::string_view(m_strText.data() + first.nValueStart, first.nValueLength);
            return static_cast<int>(first.nLine);
        }
        return FindKeyLineInBucket(key, pValue);
    }
    int FindKeyLineInBucket(std::string_view key, std::string_view* pValue) const;
    void IndexKeys() const;
    void NumberLines() const;

    std::string m_strText;
    std::vector<CLine> m_arrLines;
    // The lines that can be section headers, by their text with the letters folded,
    // each with its line numbers in file order: a section is found without looking
    // at the lines in between. Sections of one name are mostly asked for one after
    // the other, so the search starts where the last one ended. A header costs a
    // few dozen bytes, so that a file of a million different ones stays small.
    struct CHeader
    {
        std::uint32_t nText;   // where m_strHeaderTexts spells it, as its first line does
        std::uint32_t nLength;
        std::uint32_t nFirst;  // where its lines start in m_arrHeaderLines
        std::uint32_t nCount;  // how many lines read like it
        std::uint32_t nNext;   // the line after the last one found, from nFirst
    };
    std::string_view HeaderText(const CHeader& header) const
    {
        return std::string_view(m_strHeaderTexts.data() + header.nText, header.nLength);
    }
    // The text of each header apart from the lines: it stays when they go (see
    // ReleaseBehindCursor).
    std::string m_strHeaderTexts;
    static constexpr std::uint32_t NO_HEADER = UINT32_MAX;
    std::vector<CHeader> m_arrHeaders;
    // An open hash table of the headers by their folded text: each slot holds an
    // index of m_arrHeaders plus 1, or 0 when empty; at most half of them are used.
    std::vector<std::uint32_t> m_arrHeaderSlots;
    // The header lines, those of each header together, each header's in file order.
    std::vector<std::uint32_t> m_arrHeaderLines;
    // While lines are cut: each header line with its header, in file order; and
    // the header line added last, as it stands, with its header.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_arrLineHeaders;
    std::string_view m_lastHeader;
    std::uint32_t m_nLastHeader = NO_HEADER;
    // The keys of the section at the cursor, lines nFrom to nTo (its end): for each
    // bucket of keys (KeyBucket), the first and the last line with a key in it. A
    // key is looked for between the two, since no other line can hold it; a
    // section of dozens of keys is then not read again for each of them. The first
    // line's key (when no longer than INDEXED_KEY) and value are kept, so that most
    // lookups end there. Made when a key is first looked for below a new cursor;
    // a bucket belongs to the index when its nIndex is the index's.
    struct CKeyIndex
    {
        struct CFirst
        {
            std::uint64_t anWords[2]; // see KeyWord
            std::uint32_t nIndex = 0;
            std::uint32_t nLine;
            std::uint32_t nLast;
            std::uint32_t nValueStart;
            std::uint16_t nKeyTag;    // NO_KEY for a key longer than INDEXED_KEY
            std::uint16_t nValueLength;
        };
        std::size_t nFrom = 1;
        std::size_t nTo = 0;
        std::uint32_t nIndex = 0;
        CFirst aFirst[256];
    };
    mutable CKeyIndex m_keys;
    // The number of each line in the file, counted when first asked for: loading
    // needs none, a check those of the lines it reports.
    mutable std::vector<std::uint32_t> m_arrNumbers;
    // The lines that are later pieces of a long line, ascending.
    std::vector<std::uint32_t> m_arrPieces;
    // What ReleaseBehindCursor gave back: the lines before the first, the text
    // before the second.
    // A step small beside the memory the records take meanwhile, large beside a call.
    static constexpr std::size_t RELEASE_STEP = std::size_t{1} << 20;
    std::size_t m_nReleasedLines = 0;
    std::size_t m_nReleasedText = 0;
};
