#include <gtest/gtest.h>

#include <cstring>

#include "GbkText.h"

namespace
{
// 張飛 in Big5.
const char ZHANG_FEI_BIG5[] = "\xB1\x69\xAD\xB8";
} // namespace

TEST(GbkTextTest, NamesGoFromBig5ToTheScreenAndBack)
{
    // The code pages share the traditional characters; nothing is simplified.
    EXPECT_EQ(NameToScreen(ZHANG_FEI_BIG5), QStringLiteral("張飛"));
    EXPECT_EQ(TextFromScreen(QStringLiteral("張飛")), ZHANG_FEI_BIG5);
    EXPECT_EQ(TextToScreen(std::string(ZHANG_FEI_BIG5) + "\xA4\x4D a longer text than a name holds"),
              QStringLiteral("張飛刀 a longer text than a name holds"));
    EXPECT_EQ(ToGbk(QStringLiteral("张飞 A")), "\xD5\xC5\xB7\xC9 A");
    EXPECT_EQ(FromGbk("\xD5\xC5\xB7\xC9"), QStringLiteral("张飞"));
}

TEST(GbkTextTest, CharactersTheCodePagesLackBecomeQuestionMarks)
{
    // 张 is GBK but not Big5; 한 is neither.
    EXPECT_EQ(TextFromScreen(QStringLiteral("张張")), "?\xB1\x69");
    EXPECT_EQ(TextFromScreen(QStringLiteral("한a")), "?a");
}

TEST(GbkTextTest, AStoredNameIsCutAtAWholeCharacterToFitItsField)
{
    // A name field holds 19 bytes and the NUL; Chinese characters take two bytes.
    const struct
    {
        const char* pszScreen;
        const char* pszStored;
    } CASES[] = {
        {"張飛張飛張飛張飛張", "張飛張飛張飛張飛張"},
        {"張飛張飛張飛張飛張飛", "張飛張飛張飛張飛張"},
        {"a張飛張飛張飛張飛張飛", "a張飛張飛張飛張飛張"},
        {"ab張飛張飛張飛張飛張飛", "ab張飛張飛張飛張飛"},
        {"abcdefghijklmnopqrstu", "abcdefghijklmnopqrs"},
    };
    for (const auto& test : CASES)
    {
        char szName[21];
        std::memset(szName, 'X', sizeof(szName));
        NameFromScreen(QString::fromUtf8(test.pszScreen), szName, 20);
        EXPECT_EQ(szName[20], 'X') << test.pszScreen;
        EXPECT_LE(std::strlen(szName), 19u) << test.pszScreen;
        EXPECT_EQ(NameToScreen(szName), QString::fromUtf8(test.pszStored)) << test.pszScreen;
    }
}
