#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
    // False when the file cannot be read, with the system's error number in
    // *pnError (ENOENT for a missing file); the reader is then empty.
    bool Load(const char* pszPath, int* pnError = nullptr);
    // Loads lines from bytes in memory, the same way Load reads a file.
    void LoadText(const std::string& strText);

    int FindSection(const char* pszName);
    // pnLine, when given, receives the index of the line the value comes from, or -1
    // when the key is not found.
    std::string GetValue(const char* pszKey, int* pnLine = nullptr) const;
    std::string ReadNextValue(const char* pszKey, int* pnLine = nullptr);

    // Splits a line at its first "=" as the key lookups do: the key trimmed, the value
    // as it stands. False for a line without "=".
    static bool SplitKeyLine(std::string_view line, std::string_view& key, std::string_view& value);

    std::vector<std::string> m_arrLines;
    // The number in the file (from 1) of each line: a line longer than INI_MAX_LINE
    // is several lines here, each with the same number.
    std::vector<int> m_arrLineNumbers;
    int m_nCurLine = 0;

private:
    int FindKeyLine(const char* pszKey, std::string& strValue) const;
};
