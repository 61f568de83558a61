#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

// FoldAscii on each of the eight bytes of a word at once.
[[gnu::always_inline]] inline std::uint64_t FoldAsciiWord(std::uint64_t nWord)
{
    constexpr std::uint64_t ONES = 0x0101010101010101u;
    constexpr std::uint64_t HIGH = ONES * 0x80;
    // Each byte's low seven bits plus a bias sets its high bit from 'A', and from
    // past 'Z'; no sum carries into the next byte. Bytes with the high bit set are
    // no letters.
    const std::uint64_t nLow = nWord & ~HIGH;
    const std::uint64_t nFromA = nLow + ONES * (0x80 - 'A');
    const std::uint64_t nPastZ = nLow + ONES * (0x80 - 'Z' - 1);
    const std::uint64_t nUpper = nFromA & ~nPastZ & ~nWord & HIGH;
    return nWord | nUpper >> 2;
}

// The n bytes at p (at most eight) as one word, in memory order from its low
// byte, padded with zeros. A shorter piece is put together from loads of four,
// two and one byte: copied into a zeroed word in memory, it would be read back
// before the stores of the copy can reach the read, which stalls.
[[gnu::always_inline]] inline std::uint64_t LoadWord(const char* p, std::size_t n)
{
    std::uint64_t nWord = 0;
    if (n >= 8)
    {
        std::memcpy(&nWord, p, sizeof nWord);
        return nWord;
    }
    std::size_t nAt = 0;
    if (n & 4)
    {
        std::uint32_t nPart;
        std::memcpy(&nPart, p, sizeof nPart);
        nWord = nPart;
        nAt = 4;
    }
    if (n & 2)
    {
        std::uint16_t nPart;
        std::memcpy(&nPart, p + nAt, sizeof nPart);
        nWord |= static_cast<std::uint64_t>(nPart) << (8 * nAt);
        nAt += 2;
    }
    if (n & 1)
        nWord |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[nAt])) << (8 * nAt);
    return nWord;
}

// A hash of the text eight bytes at a time, with its ASCII letters folded when
// bFold (so that names equal but for case hash alike). Inline: the readers and
// checker hash several names for every general.
[[gnu::always_inline]] inline std::uint64_t HashText(std::string_view text, bool bFold = true)
{
    constexpr std::uint64_t MULTIPLIER = 0x9E3779B97F4A7C15u;
    std::uint64_t nHash = text.size();
    for (std::size_t i = 0; i < text.size(); i += 8)
    {
        const std::uint64_t nWord = LoadWord(text.data() + i, std::min<std::size_t>(8, text.size() - i));
        nHash = (nHash ^ (bFold ? FoldAsciiWord(nWord) : nWord)) * MULTIPLIER;
        nHash ^= nHash >> 29;
    }
    return nHash ^ nHash >> 32;
}

// Inline: the readers compare every key and name they meet. Two bytes fold to
// the same one when they are equal, or one letter in both cases; eight bytes are
// compared at a time, the last few as one word too.
[[gnu::always_inline]] inline bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); i += 8)
    {
        const std::size_t n = std::min<std::size_t>(8, a.size() - i);
        const std::uint64_t nA = LoadWord(a.data() + i, n);
        const std::uint64_t nB = LoadWord(b.data() + i, n);
        if (nA != nB && FoldAsciiWord(nA) != FoldAsciiWord(nB))
            return false;
    }
    return true;
}

// The name with A to Z folded to a to z: equal for two names that EqualNoCase finds
// equal, so it can key an index of names.
std::string FoldName(std::string_view name);

// The number at the start of a value, read like atoi: leading white space, an
// optional sign, then digits up to the first other byte; anything else gives 0.
// Values beyond the int range saturate instead of overflowing.
int ParseInt(std::string_view s);

// Appends a number as "%d" writes it.
void AppendInt(std::string& str, int n);

// Whether ParseInt reads all of s: nothing but leading white space, an optional sign
// and at least one digit, within the int range.
bool IsWholeInt(std::string_view s);

// "x y": the text before the first space and the text after it, each read as a
// number; both are 0 when there is no space. True when both parts are whole numbers.
bool ParseTwoInts(std::string_view value, int& nFirst, int& nSecond);

// "level, number" or "x,y": the text before the first comma and the text after it,
// each read as a number; both are 0 when there is no comma. True when both parts are
// whole numbers.
bool ParseCommaPair(std::string_view value, int& nFirst, int& nSecond);

// Calls fn with every token of the value cut at single spaces, empty tokens between
// two spaces included, as point lists and POS values are read.
template <typename F>
void ForEachSpaceToken(std::string_view value, F&& fn)
{
    std::size_t nPos = 0;
    while (true)
    {
        const std::size_t nSpace = value.find(' ', nPos);
        fn(value.substr(nPos, nSpace == std::string_view::npos ? std::string_view::npos : nSpace - nPos));
        if (nSpace == std::string_view::npos)
            break;
        nPos = nSpace + 1;
    }
}

// Removes space, tab, CR, LF, vertical tab and form feed from both ends.
std::string_view TrimWhite(std::string_view s);

// The largest scenario or catalog read. The game's own are well under a megabyte;
// a file is held in memory whole, and one beyond this is taken as a mistake.
constexpr std::uint64_t MAX_TEXT_FILE_SIZE = std::uint64_t{1} << 30;

// Reads a whole regular file as bytes, following symbolic links (mods link whole
// folders). Anything else is refused without being opened or waited on (a FIFO would
// block until a writer comes): EISDIR for a folder and ENOTSUP for a FIFO, device or
// socket. False also when it cannot be opened or read (an I/O error), or holds more
// than nMaxSize bytes (EFBIG), with the error number in *pnError.
bool ReadFileBytes(const char* pszPath, std::string& strBytes, int* pnError = nullptr,
                   std::uint64_t nMaxSize = MAX_TEXT_FILE_SIZE);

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
    std::copy_n(s.data(), n, szField);
    std::memset(szField + n, 0, N - n);
}
