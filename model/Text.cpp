#include "Text.h"

#include <cerrno>
#include <climits>
#include <cstdio>

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

int ParseInt(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool bNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
    {
        bNegative = s[i] == '-';
        ++i;
    }
    long long nValue = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    {
        nValue = nValue * 10 + (s[i] - '0');
        if (nValue > static_cast<long long>(INT_MAX) + 1)
            nValue = static_cast<long long>(INT_MAX) + 1;
    }
    if (bNegative)
        nValue = -nValue;
    if (nValue > INT_MAX)
        return INT_MAX;
    if (nValue < INT_MIN)
        return INT_MIN;
    return static_cast<int>(nValue);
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

bool ReadFileBytes(const char* pszPath, std::string& strBytes, int* pnError)
{
    strBytes.clear();
    std::FILE* pFile = std::fopen(pszPath, "rb");
    if (!pFile)
    {
        if (pnError)
            *pnError = errno;
        return false;
    }
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), pFile)) > 0)
        strBytes.append(buf, n);
    // A folder opens like a file and fails only here; so does an I/O error.
    const int nError = std::ferror(pFile) ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(pFile);
    if (nError == 0)
        return true;
    strBytes.clear();
    if (pnError)
        *pnError = nError;
    return false;
}
