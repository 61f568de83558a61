#pragma once

#include <string>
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
    std::string GetValue(const char* pszKey) const;
    std::string ReadNextValue(const char* pszKey);

    std::vector<std::string> m_arrLines;
    int m_nCurLine = 0;

private:
    int FindKeyLine(const char* pszKey, std::string* pstrValue) const;
};
