#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "StringMap.h"

namespace
{
struct Conversion
{
    std::string strResult;
    int bReplaced;
};

Conversion ToGbk(const std::string& strBig5, int nDstSize = -1)
{
    std::string strDst(nDstSize < 0 ? strBig5.size() * 2 + 1 : static_cast<std::size_t>(nDstSize) + 8, '\x55');
    int bReplaced = 0;
    Big5ToGbk(strBig5.data(), static_cast<int>(strBig5.size()), strDst.data(),
              nDstSize < 0 ? static_cast<int>(strDst.size()) : nDstSize, &bReplaced);
    return {strDst.c_str(), bReplaced};
}

Conversion ToBig5(const std::string& strGbk, int nDstSize = -1)
{
    std::string strDst(nDstSize < 0 ? strGbk.size() * 2 + 1 : static_cast<std::size_t>(nDstSize) + 8, '\x55');
    int bReplaced = 0;
    GbkToBig5(strGbk.data(), static_cast<int>(strGbk.size()), strDst.data(),
              nDstSize < 0 ? static_cast<int>(strDst.size()) : nDstSize, &bReplaced);
    return {strDst.c_str(), bReplaced};
}

TEST(StringMap, ConvertsByCharacterIdentityBothWays)
{
    struct Case
    {
        const char* pszBig5;
        const char* pszGbk;
    } cases[] = {
        {"Cao Cao 01", "Cao Cao 01"},                 // ASCII passes unchanged
        {"\xB5\x6E", "\xB5\xC7"},                     // 登
        {"\xB1\xE4\xBE\xDE", "\xB2\xDC\xB2\xD9"},     // 曹操: no simplification, same characters
        {"\xA3\xE1", "\x80"},                         // the euro sign, one byte in GBK
        {"\xFA\x40", "\xAA\xA1"},                     // user-defined: U+E000 in both pages
        {"\xF9\xF9", "\xA8\x54"},                     // box drawing U+2550
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ToGbk(c.pszBig5).strResult, c.pszGbk) << c.pszBig5;
        EXPECT_EQ(ToBig5(c.pszGbk).strResult, c.pszBig5) << c.pszGbk;
        EXPECT_EQ(ToGbk(c.pszBig5).bReplaced, 0);
        EXPECT_EQ(ToBig5(c.pszGbk).bReplaced, 0);
    }
    EXPECT_EQ(Big5ToGbkString("\xB5\x6E"), "\xB5\xC7");
    EXPECT_EQ(GbkToBig5String("\xB5\xC7"), "\xB5\x6E");
}

TEST(StringMap, MissingCharactersBecomeAQuestionMarkAndRaiseTheFlag)
{
    // 们 exists in GBK only; U+EEB8 (Big5 user-defined 81 40) has no place in GBK.
    EXPECT_EQ(ToBig5("\xCE\xD2\xC3\xC7").strResult, "\xA7\xDA?");
    EXPECT_EQ(ToBig5("\xCE\xD2\xC3\xC7").bReplaced, 1);
    EXPECT_EQ(ToGbk("\x81\x40" "a").strResult, "?a");
    EXPECT_EQ(ToGbk("\x81\x40" "a").bReplaced, 1);

    // The flag is only ever raised, never cleared, and is optional.
    int bReplaced = 1;
    char dst[8];
    Big5ToGbk("ab", 2, dst, sizeof(dst), &bReplaced);
    EXPECT_EQ(bReplaced, 1);
    Big5ToGbk("\x81\x40", 2, dst, sizeof(dst));
    EXPECT_STREQ(dst, "?");
}

TEST(StringMap, InvalidBytesGiveQuestionMarks)
{
    const Conversion lone = ToGbk("a\xA4");    // a lead byte at the end
    EXPECT_EQ(lone.strResult, "a?");
    EXPECT_EQ(ToGbk("\xA4\x20x").strResult, "? x"); // a lead byte before a space keeps the space
    EXPECT_EQ(ToGbk("\xA3\xFF").strResult.substr(0, 1), "?");
    EXPECT_EQ(ToBig5("\xFF\xFF\x81").strResult.size(), 3u);
}

TEST(StringMap, APairThatMeansNothingIsOneQuestionMarkAsOnWindows)
{
    // A lead byte (81 to FE) followed by a byte that can trail it (40 to 7E, 80 to
    // FE) is one character even where code page 950 has nothing for the pair: it
    // becomes one "?" and the character after it is read whole. A byte that cannot
    // trail is not taken with the lead byte.
    struct Case
    {
        const char* pszBig5;
        const char* pszGbk;
    } cases[] = {
        {"\xA3\xC0\xA4\x40", "?\xD2\xBB"},          // A3C0 is empty, then 一
        {"\xA3\xFE\xB5\x6E", "?\xB5\xC7"},          // A3FE, then 登
        {"\xA3\xE1\xA3\xE2", "\x80?"},               // A3E1 is the euro sign; A3E2 is empty
        {"\xA1\x80\xA4\x40", "?\xD2\xBB"},          // a trail byte from 80 to A0
        {"\xA4\xA0\xB5\x6E", "?\xB5\xC7"},
        {"\xA3\xC0\xA3\xC0" "ab", "??ab"},
        {"\xA4\x7F" "a", "?\x7F" "a"},                // 7F cannot trail
        {"\xA4\x30" "a", "?0a"},                      // nor can an ASCII digit
        {"\xA3\xFF\xA4\x40", "??\xD2\xBB"},         // nor FF, which is a character alone
    };
    for (const Case& c : cases)
    {
        const Conversion gbk = ToGbk(c.pszBig5);
        EXPECT_EQ(gbk.strResult, c.pszGbk) << Big5ToUtf8String(c.pszBig5);
        EXPECT_EQ(gbk.bReplaced, 1);
    }
}

TEST(StringMap, Big5CheckAndUtf8)
{
    EXPECT_TRUE(IsMappedBig5("Cao \xB1\xE4\xBE\xDE"));
    EXPECT_TRUE(IsMappedBig5(""));
    EXPECT_FALSE(IsMappedBig5("\xA3\xC0"));
    EXPECT_FALSE(IsMappedBig5("ab\xA4"));
    EXPECT_EQ(Big5ToUtf8String("Cao \xB1\xE4\xBE\xDE"), "Cao \xE6\x9B\xB9\xE6\x93\x8D"); // 曹操
    EXPECT_EQ(Big5ToUtf8String("\xA3\xC0\xA4\x40"), "?\xE4\xB8\x80");                 // ?一
}

TEST(StringMap, NeverWritesPastTheDestination)
{
    // One GBK byte becomes two Big5 bytes: with room for the source length and the
    // NUL only, the euro sign does not fit and is left out whole.
    EXPECT_EQ(ToBig5("\x80", 2).strResult, "");
    EXPECT_EQ(ToBig5("a\x80", 3).strResult, "a");
    EXPECT_EQ(ToBig5("a\x80", 4).strResult, "a\xA3\xE1");

    std::string dst(8, 'Z');
    GbkToBig5("\x80\x80\x80", 3, dst.data(), 4);
    EXPECT_EQ(std::string(dst.c_str()), "\xA3\xE1");
    EXPECT_EQ(dst.substr(4), "ZZZZ");

    // An empty source gives an empty text; a one-byte destination holds only the NUL.
    EXPECT_EQ(ToGbk("").strResult, "");
    EXPECT_EQ(ToGbk("\xB5\x6E", 1).strResult, "");
}

TEST(StringMap, UserDefinedCharactersSurviveShowAndStore)
{
    // Every user-defined Big5 character that GBK can hold comes back unchanged.
    int nChecked = 0;
    for (int lead = 0xFA; lead <= 0xFE; ++lead)
    {
        for (int trail : {0x40, 0x7E, 0xA1, 0xFE})
        {
            const std::string strBig5{static_cast<char>(lead), static_cast<char>(trail)};
            const Conversion gbk = ToGbk(strBig5);
            if (gbk.bReplaced)
                continue;
            EXPECT_EQ(ToBig5(gbk.strResult).strResult, strBig5);
            ++nChecked;
        }
    }
    EXPECT_GT(nChecked, 0);
}
} // namespace
