#include "Text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>

#include "Platform.h"

std::string FoldName(std::string_view name)
{
    std::string strFolded(name);
    for (char& c : strFolded)
        c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
    return strFolded;
}

namespace
{
// Reads a number as atoi does, saturating beyond the int range. bWhole tells
// whether the text was nothing but that number, within the range.
[[gnu::always_inline]] inline int ReadInt(std::string_view s, bool& bWhole)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool bNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        bNegative = s[i++] == '-';
    const std::size_t nDigits = i;
    // Past the limit a number stays past it: its further digits are not added.
    const std::uint64_t nLimit = static_cast<std::uint64_t>(INT_MAX) + 1;
    std::uint64_t nValue = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    {
        if (nValue <= nLimit)
            nValue = nValue * 10 + static_cast<unsigned>(s[i] - '0');
    }
    const bool bInRange = nValue < nLimit || (nValue == nLimit && bNegative);
    nValue = std::min(nValue, nLimit);
    bWhole = i > nDigits && i == s.size() && bInRange;
    if (bNegative)
        return static_cast<int>(-static_cast<long long>(nValue));
    return static_cast<int>(std::min<std::uint64_t>(nValue, INT_MAX));
}

// The text before the first separator and the text after it, each read as a number;
// both 0 without a separator. True when both parts are whole numbers.
bool ParseIntPair(std::string_view value, char cSeparator, int& nFirst, int& nSecond)
{
    // Values are a few bytes long: a plain loop finds the separator sooner than a
    // call to memchr does.
    std::size_t nAt = 0;
    while (nAt < value.size() && value[nAt] != cSeparator)
        ++nAt;
    if (nAt == value.size())
    {
        nFirst = nSecond = 0;
        return false;
    }
    bool bFirst, bSecond;
    nFirst = ReadInt(value.substr(0, nAt), bFirst);
    nSecond = ReadInt(value.substr(nAt + 1), bSecond);
    return bFirst && bSecond;
}
} // namespace

int ParseInt(std::string_view s)
{
    bool bWhole;
    return ReadInt(s, bWhole);
}

bool IsWholeInt(std::string_view s)
{
    bool bWhole;
    ReadInt(s, bWhole);
    return bWhole;
}

void AppendInt(std::string& str, int n)
{
    char buf[16];
    const auto result = std::to_chars(buf, buf + sizeof(buf), n);
    str.append(buf, result.ptr);
}

bool ParseTwoInts(std::string_view value, int& nFirst, int& nSecond)
{
    return ParseIntPair(value, ' ', nFirst, nSecond);
}

bool ParseCommaPair(std::string_view value, int& nFirst, int& nSecond)
{
    return ParseIntPair(value, ',', nFirst, nSecond);
}

std::string_view TrimWhite(std::string_view s)
{
    auto isWhite = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t b = 0, e = s.size();
    while (b < e && isWhite(s[b]))
        ++b;
    while (e > b && isWhite(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

bool ReadFileBytes(const char* pszPath, std::string& strBytes, int* pnError, std::uint64_t nMaxSize)
{
    strBytes.clear();
    auto fail = [&](int nError) {
        strBytes.clear();
        if (pnError)
            *pnError = nError;
        return false;
    };
    CReadFile file;
    if (!file.OpenRegular(pszPath, pnError))
        return false;
    if (file.Size() > nMaxSize)
        return fail(EFBIG);
    // The size known beforehand is read in one go; a file that grows meanwhile is
    // read on up to the limit, and one that then holds more is refused.
    strBytes.resize(static_cast<std::size_t>(file.Size()) + 1);
    std::size_t nUsed = 0;
    while (nUsed <= nMaxSize)
    {
        if (nUsed == strBytes.size())
            strBytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(nMaxSize + 1, 2 * nUsed + 65536)));
        std::size_t nRead = 0;
        int nError = 0;
        if (!file.Read(strBytes.data() + nUsed, strBytes.size() - nUsed, nRead, &nError))
            return fail(nError);
        nUsed += nRead;
        if (nUsed < strBytes.size())
            break;
    }
    if (nUsed > nMaxSize)
        return fail(EFBIG);
    strBytes.resize(nUsed);
    return true;
}
