#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // The header lines ("[...]") at or after the cursor, each text once with its
    // letters folded, in no order.
    std::vector<std::string_view> HeadersFromCursor() const;
    // Values are views of the reader's text, valid while it keeps that text.
    // pnLine, when given, receives the index of the line the value comes from, or -1
    // when the key is not found.
    // Inline: a load looks up dozens of keys for every record.
    std::string_view GetValue(std::string_view key, int* pnLine = nullptr) const
    {
        std::string_view value;
        const int nLine = FindKeyLine(key, &value);
        if (pnLine)
            *pnLine = nLine;
        return value;
    }
    std::string_view ReadNextValue(std::string_view key, int* pnLine = nullptr)
    {
        std::string_view value;
        const int nLine = FindKeyLine(key, &value);
        if (nLine >= 0)
            m_nCurLine = nLine + 1;
        if (pnLine)
            *pnLine = nLine;
        return value;
    }

    // Splits a line at its first "=" as the key lookups do: the key trimmed, the value
    // as it stands. False for a line without "=".
    static bool SplitKeyLine(std::string_view line, std::string_view& key, std::string_view& value);

    // The lines in file order, each trimmed of white space.
    std::size_t LineCount() const { return m_arrLines.size(); }
    std::string_view Line(std::size_t i) const;
    // The number in the file (from 1) of line i: a line longer than INI_MAX_LINE is
    // several lines here, each with the same number.
    int LineNumber(std::size_t i) const;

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
    static std::uint16_t KeyTag(std::string_view key);
    static constexpr std::uint16_t NO_KEY = 0x3FF;                // the line holds no "="
    static constexpr std::uint16_t SECTION = 0x3FF | 1 << 10;     // the line starts with "["

    // Adds the piece of text from nStart to nEnd, whose first "=" is at pEquals
    // (null for none), as a trimmed line.
    void AddLine(std::size_t nStart, std::size_t nEnd, const char* pEquals);
    int FindKeyLine(std::string_view key, std::string_view* pValue) const;
    void IndexKeys() const;
    static std::size_t KeyBucket(std::uint16_t nKeyTag) { return (nKeyTag + (nKeyTag >> 10) * 5u) & 63u; }

    std::string m_strText;
    std::vector<CLine> m_arrLines;
    // The lines that can be section headers, by their text with the letters folded,
    // each with its line numbers in file order: a section is found without looking
    // at the lines in between. Sections of one name are mostly asked for one after
    // the other, so the search starts where the last one ended.
    struct CHeaderLines
    {
        std::vector<std::uint32_t> arrLines;
        std::size_t nNext = 0;
    };
    std::unordered_map<std::string, CHeaderLines> m_mapHeaders;
    // The header line added last, as it stands, and its entry, while lines are added.
    std::string_view m_lastHeader;
    CHeaderLines* m_pLastHeader = nullptr;
    // The keys of the section at the cursor, lines nFrom to nTo (its end): for each
    // bucket of key tags, the first line whose tag falls in it. A key is looked for
    // from there on, since no line before it can hold the key; a section of dozens
    // of keys is then not read again for each of them. Made when a key is first
    // looked for below a new cursor.
    struct CKeyIndex
    {
        std::size_t nFrom = 1;
        std::size_t nTo = 0;
        std::uint32_t anFirst[64];
    };
    mutable CKeyIndex m_keys;
    // The number of each line in the file, counted when first asked for: loading
    // needs none, a check needs them all.
    mutable std::vector<std::uint32_t> m_arrNumbers;
};
