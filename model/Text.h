#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// Byte-string helpers shared by the records and the file readers. Names stay in the
// game's own bytes (Big5); only the ASCII letters A to Z fold, also where such a byte
// is the trail byte of a double-byte character, as the game's own lookups do.

inline unsigned char FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b);

// The number at the start of a value, read like atoi: leading white space, an
// optional sign, then digits up to the first other byte; anything else gives 0.
// Values beyond the int range saturate instead of overflowing.
int ParseInt(std::string_view s);

// Removes space, tab, CR, LF, vertical tab and form feed from both ends.
std::string_view TrimWhite(std::string_view s);

// Reads a whole file as bytes. False when it cannot be opened or read (a folder,
// an I/O error), with the system's error number in *pnError.
bool ReadFileBytes(const char* pszPath, std::string& strBytes, int* pnError = nullptr);

// Stores at most nMax bytes of s into a fixed NUL-terminated field; the field always
// keeps its terminator. A cut may fall inside a double-byte character, as in the game.
template <std::size_t N>
void StoreName(char (&szField)[N], std::string_view s, std::size_t nMax = N - 1)
{
    static_assert(N > 0);
    std::size_t n = s.size();
    if (nMax > N - 1)
        nMax = N - 1;
    if (n > nMax)
        n = nMax;
    std::memcpy(szField, s.data(), n);
    std::memset(szField + n, 0, N - n);
}
