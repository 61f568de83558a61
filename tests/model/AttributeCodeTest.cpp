#include <gtest/gtest.h>

#include "General.h"

namespace
{
// Big5 codes used below.
const std::string DAO = "\xA4\x4D";   // 刀, troop type 0
const std::string QIANG = "\xBA\x6A"; // 槍, 1
const std::string GONG = "\xA4\x7D";  // 弓, 3
const std::string TIE = "\xC5\x4B";   // 鐵, 8
const std::string ZEI = "\xB8\xE9";   // 賊, 10
const std::string NU = "\xA9\xB8";    // 弩, 11
const std::string NV = "\xA4\x6B";    // 女, 12

TEST(AttributeCodes, UseForceMatchesTheWholeText)
{
    CGeneral g;
    const std::pair<std::string, int> cases[] = {
        {DAO, 0}, {NV, 12}, {DAO + " ", -1}, {"", -1}, {"\xA4\xE8", -1} /* a formation code */};
    for (const auto& [strValue, nIndex] : cases)
    {
        g.m_strUseForce = strValue;
        EXPECT_EQ(g.FindUseForce(), nIndex) << strValue;
    }
    g.SetUseForce(11);
    EXPECT_EQ(g.m_strUseForce, NU);
    g.SetUseBattleArray(4);
    EXPECT_EQ(g.m_strUseBattleArray, "\xA5\xC8");
    EXPECT_EQ(g.FindUseBattleArray(), 4);
}

TEST(AttributeCodes, PresenceIsCheckedCharacterByCharacter)
{
    CGeneral g;
    g.m_strForce = DAO + " " + QIANG;
    EXPECT_TRUE(g.HasForce(1));
    g.m_strForce = DAO + QIANG;
    EXPECT_TRUE(g.HasForce(1));
    EXPECT_FALSE(g.HasForce(3));
    // 予賊 holds the bytes of 弩 across its two characters: 弩 is not there.
    g.m_strForce = "\xA4\xA9\xB8\xE9";
    EXPECT_TRUE(g.HasForce(10));
    EXPECT_FALSE(g.HasForce(11));
    // An ASCII byte is a character of its own.
    g.m_strForce = "x" + TIE;
    EXPECT_TRUE(g.HasForce(8));
}

TEST(AttributeCodes, AddAndRemoveKeepTheRestOfTheList)
{
    CGeneral g;
    const std::string strDefault = DAO + " " + QIANG + " " + GONG + " " + TIE;

    g.m_strForce = strDefault;
    g.AddForce(0); // present: nothing changes
    EXPECT_EQ(g.m_strForce, strDefault);

    g.AddForce(12);
    EXPECT_EQ(g.m_strForce, strDefault + NV + " ");
    g.RemoveForce(8); // the byte after 鐵 starts 女: only the two bytes go
    EXPECT_EQ(g.m_strForce, DAO + " " + QIANG + " " + GONG + " " + NV + " ");
    g.RemoveForce(12);
    EXPECT_EQ(g.m_strForce, DAO + " " + QIANG + " " + GONG + " ");

    g.m_strForce = strDefault;
    g.RemoveForce(8); // last code: goes on its own
    EXPECT_EQ(g.m_strForce, DAO + " " + QIANG + " " + GONG + " ");
    EXPECT_EQ(g.m_strForce.size(), 9u);

    g.m_strForce = ZEI + " " + DAO + " " + ZEI + " ";
    g.RemoveForce(10);
    EXPECT_TRUE(g.HasForce(10));
    EXPECT_EQ(g.m_strForce, DAO + " " + ZEI + " ");
    g.RemoveForce(10);
    EXPECT_FALSE(g.HasForce(10));
    g.RemoveForce(10); // absent: nothing happens
    EXPECT_EQ(g.m_strForce, DAO + " ");
}

TEST(AttributeCodes, FormationListsWorkTheSameWay)
{
    CGeneral g;
    g.m_strBattleArray = "\xA4\xE8 \xB6\xEA \xB6\xAD \xA5\xC8";
    EXPECT_TRUE(g.HasBattleArray(3));
    EXPECT_FALSE(g.HasBattleArray(2));
    g.AddBattleArray(8);
    EXPECT_EQ(g.m_strBattleArray, "\xA4\xE8 \xB6\xEA \xB6\xAD \xA5\xC8\xBD\x62 ");
    g.RemoveBattleArray(0);
    EXPECT_EQ(g.m_strBattleArray, "\xB6\xEA \xB6\xAD \xA5\xC8\xBD\x62 ");
}
} // namespace
