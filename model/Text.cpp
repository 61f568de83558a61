#include "Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <filesystem>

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

int OpenRegularFile(const char* pszPath, int* pnError)
{
    auto fail = [&](int nError) {
        if (pnError)
            *pnError = nError;
        return -1;
    };
    auto kindError = [](mode_t nMode) { return S_ISDIR(nMode) ? EISDIR : ENOTSUP; };
    // A device is not opened at all: opening some of them does things. What was
    // opened is checked again, without waiting, in case the name changed meanwhile.
    struct stat st;
    if (::stat(pszPath, &st) != 0)
        return fail(errno);
    if (!S_ISREG(st.st_mode))
        return fail(kindError(st.st_mode));
    const int fd = ::open(pszPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        const int nError = S_ISREG(st.st_mode) ? errno : kindError(st.st_mode);
        ::close(fd);
        return fail(nError);
    }
    return fd;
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
    const int fd = OpenRegularFile(pszPath, pnError);
    if (fd < 0)
        return false;
    struct stat st;
    int nError = 0;
    if (::fstat(fd, &st) != 0)
        nError = errno;
    else if (static_cast<std::uint64_t>(st.st_size) > nMaxSize)
        nError = EFBIG;
    if (nError != 0)
    {
        ::close(fd);
        return fail(nError);
    }
    // The size known beforehand is read in one go; a file that grows meanwhile is
    // read on up to the limit, and one that then holds more is refused.
    strBytes.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t nUsed = 0;
    while (nUsed <= nMaxSize)
    {
        if (nUsed == strBytes.size())
            strBytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(nMaxSize + 1, 2 * nUsed + 65536)));
        const ssize_t n = ::read(fd, strBytes.data() + nUsed, strBytes.size() - nUsed);
        if (n == 0)
            break;
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            nError = errno;
            break;
        }
        nUsed += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (nError == 0 && nUsed > nMaxSize)
        nError = EFBIG;
    if (nError != 0)
        return fail(nError);
    strBytes.resize(nUsed);
    return true;
}

bool FollowLinks(const std::string& strPath, std::string& strTarget, int& nError)
{
    std::filesystem::path target = strPath;
    for (int nLinks = 0;; ++nLinks)
    {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec)))
            break;
        if (nLinks == 40)
        {
            nError = ELOOP;
            return false;
        }
        const std::filesystem::path link = std::filesystem::read_symlink(target, ec);
        if (ec)
        {
            nError = ec.value();
            return false;
        }
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    strTarget = target.string();
    return true;
}
