#include <gtest/gtest.h>

#ifdef __linux__
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#endif
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "Global.h"
#include "Platform.h"
#include "Text.h"
#include "TestSupport.h"

namespace
{
// Big5 names used below.
const char CAOCAO[] = "\xB1\xE4\xBE\xDE";   // 曹操
const char LIUBEI[] = "\xBC\x42\xB3\xC6";   // 劉備 (its second byte is the letter B)
const char XUCHANG[] = "\xB3\x5C\xA9\xF7";  // 許昌 (its second byte is a backslash)
const char HULAO[] = "\xAA\xEA\xA8\x63\xC3\xF6"; // 虎牢關
const char XUNYU[] = "\xAF\xFB\xD1\x7B";    // 荀彧
const char DIANWEI[] = "\xA8\xE5\xAD\xB3";  // 典韋
const char XUSHU[] = "\xAE\x7D\xB1\x66";    // 徐庶
const std::string WEI = "\xA5\xBC";         // 未

std::string Golden()
{
    return ReadFile(std::string(MODEL_TEST_DATA) + "/Golden.ini");
}

// The scenario of Golden.ini, built in memory.
void BuildSmallScenario()
{
    CKing* pCaoCao = AddKing(CAOCAO, 3);
    pCaoCao->m_nSelect = 2;
    pCaoCao->m_nType = 1;
    CKing* pLiuBei = AddKing(LIUBEI, 12);

    CCity* pXuchang = AddCity(XUCHANG, 640, 420, 250000, 3);
    pXuchang->m_nDefense = 800;
    pXuchang->m_nMoney = 5000;
    pXuchang->m_pKing = pCaoCao;
    pXuchang->m_nFlagX = 640;
    pXuchang->m_nFlagY = 420;
    CCity* pHulao = AddCity(HULAO, 600, 380, 10000, 0);
    pHulao->m_nDefense = 1200;

    AddPath(pXuchang, pHulao, {{640, 420}, {620, 400}, {600, 380}});
    AddPath(pHulao, nullptr, {});

    auto stats = [](CGeneral* g, int nStr, int nInt, int nHP, int nMP, int nLoyal, int nSpirit) {
        g->m_nStr = nStr;
        g->m_nInt = nInt;
        g->m_nBaseHP = nHP;
        g->m_nBaseMP = nMP;
        g->m_nLoyal = nLoyal;
        g->m_nSpirit = nSpirit;
    };
    CGeneral* pCao = AddGeneral(CAOCAO, pXuchang, STATUS_ENLISTED);
    StoreName(pCao->m_szFace, "FACE\\FACE001");
    stats(pCao, 90, 95, 120, 80, 100, 100);
    pCao->m_apPos[0] = pXuchang;
    pCao->m_nBaseExp = 1000;
    pCao->m_strWeapon = "\xAB\x43\xB3\xAA\xBC\x43";
    pCao->m_strHorse = "\xB5\xB4\xBC\x76";
    pCao->m_strBattleArray = "\xA4\xE8 \xB6\xEA";
    pCao->m_strUseBattleArray = "\xA4\xE8";
    pCao->m_strForce = "\xA4\x4D \xBA\x6A";
    pCao->m_strUseForce = "\xA4\x4D";
    pCao->m_pLoyalKing = pCaoCao;
    pCao->m_nConstancy = 4;
    pCao->m_nType = 3;
    pCao->m_arrSkills = {{2, 5}, {8, 17}};
    pCao->m_arrWiseSkills = {{2, 3}};

    CGeneral* pXun = AddGeneral(XUNYU, pXuchang, STATUS_ENLISTED);
    StoreName(pXun->m_szFace, "FACE\\FACE002");
    stats(pXun, 30, 98, 90, 110, 95, 80);
    pXun->m_apPos[0] = pXuchang;
    pXun->m_apPos[1] = pHulao;
    pXun->m_nBaseExp = 800;
    pXun->m_pLoyalKing = pCaoCao;
    pXun->m_strBlood = "Yingchuan";
    pXun->m_nConstancy = 3;
    pXun->m_nType = 5;
    pXun->m_nFlags = 1;
    pXun->m_arrWiseSkills = {{2, 60}, {9, 67}};

    CGeneral* pDian = AddGeneral(DIANWEI, pHulao, STATUS_WILD);
    StoreName(pDian->m_szFace, "FACE\\FACE003");
    stats(pDian, 97, 35, 150, 40, 60, 90);
    pDian->m_apPos[0] = pHulao;
    pDian->m_nBaseExp = 500;
    pDian->m_strForce = "\xA4\x4D";
    pDian->m_strUseForce = "\xA4\x4D";
    pDian->m_nConstancy = 2;
    pDian->m_nType = 7;
    pDian->m_arrSkills = {{5, 110}};

    CGeneral* pXu = AddGeneral(XUSHU, nullptr, STATUS_UNSET);
    stats(pXu, 65, 93, 90, 100, 70, 70);
    pXu->m_pLoyalKing = pLiuBei;
    pXu->m_nConstancy = 4;

    for (const auto& pCity : g_Cities)
        pCity->CollectGenerals();
    pXuchang->m_pMajor = pCao;
    pXuchang->m_pWise = pXun;
}

// Loads the text as Times1.ini in the current folder.
void LoadText(const std::string& strText)
{
    WriteFile("Times1.ini", strText);
    LoadScenario("Times1.ini");
}

std::string Saved()
{
    EXPECT_TRUE(SaveScenario("Out.ini"));
    return ReadFile("Out.ini");
}

std::string LinesCrLf(std::initializer_list<std::string> lines)
{
    std::string strText;
    for (const std::string& strLine : lines)
        strText += strLine + "\r\n";
    return strText;
}

TEST(SaveScenario, WritesTheGameLayoutByteForByte)
{
    CTempFolder folder;
    BuildSmallScenario();
    EXPECT_EQ(Saved(), Golden());
}

TEST(SaveScenario, EmptyScenarioIsTheHeaderAndSixEmptyLines)
{
    CTempFolder folder;
    EXPECT_EQ(Saved(), "[SYSTEM]\r\nTotalKing=0\r\nTotalGeneral=0\r\nTotalCity=0\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST(LoadScenario, ReadsEveryRecordAndLink)
{
    CTempFolder folder;
    LoadText(Golden());
    ASSERT_EQ(g_Kings.size(), 2u);
    ASSERT_EQ(g_Cities.size(), 2u);
    ASSERT_EQ(g_Paths.size(), 2u);
    ASSERT_EQ(g_Generals.size(), 4u);

    CCity* pXuchang = g_Cities[0].get();
    CGeneral* pCao = g_Generals[0].get();
    EXPECT_STREQ(pXuchang->m_szName, XUCHANG);
    EXPECT_EQ(pXuchang->m_pKing, g_Kings[0].get());
    EXPECT_EQ(pXuchang->m_pMajor, pCao);
    EXPECT_EQ(pXuchang->m_pWise, g_Generals[1].get());
    EXPECT_EQ(pXuchang->m_nGenerals, 2);
    EXPECT_EQ(pXuchang->m_nLevel, 9);
    EXPECT_EQ(pXuchang->m_rcIcon, CRect(620, 406, 660, 434));
    EXPECT_EQ(g_Cities[1]->m_arrFreeGenerals.size(), 1u);
    EXPECT_EQ(g_Kings[1]->m_nFlagNum, 12);

    // A lord's own general serves him although his LoyalKing is empty.
    EXPECT_EQ(pCao->m_pLoyalKing, g_Kings[0].get());
    EXPECT_EQ(g_Generals[2]->m_pLoyalKing, nullptr);
    EXPECT_EQ(g_Generals[3]->m_pLoyalKing, g_Kings[1].get());
    EXPECT_EQ(g_Generals[1]->m_apPos[1], g_Cities[1].get());
    EXPECT_EQ(g_Generals[1]->m_apPos[2], nullptr);
    EXPECT_EQ(pCao->m_arrSkills, (std::vector<CPoint>{{2, 5}, {8, 17}}));
    EXPECT_EQ(g_Generals[2]->m_nStatus, STATUS_WILD);

    EXPECT_EQ(g_Paths[0]->m_pStart, pXuchang);
    EXPECT_EQ(g_Paths[0]->m_pEnd, g_Cities[1].get());
    EXPECT_EQ(g_Paths[0]->m_nLength, 56);
    EXPECT_TRUE(g_Paths[1]->m_arrPoints.empty());
    EXPECT_EQ(g_Paths[1]->m_pEnd, nullptr);

    // The browse chain runs in file order.
    EXPECT_EQ(pCao->m_pPrev, nullptr);
    for (std::size_t i = 1; i < g_Generals.size(); ++i)
    {
        EXPECT_EQ(g_Generals[i]->m_pPrev, g_Generals[i - 1].get());
        EXPECT_EQ(g_Generals[i - 1]->m_pNext, g_Generals[i].get());
    }
    EXPECT_EQ(g_Generals.back()->m_pNext, nullptr);
}

TEST(LoadScenario, LoadAndSaveIsAFixedPoint)
{
    CTempFolder folder;
    LoadText(Golden());
    EXPECT_EQ(Saved(), Golden());
}

// A file of many megabytes gives back the memory of what the load has read while it
// reads on: every general still loads, each as the file holds him, and a save
// writes the file again byte for byte.
TEST(LoadScenario, HugeFileLoadsWholeWhileItsReadPartGoesBack)
{
    CTempFolder folder;
    BuildSmallScenario();
    // Pages of cities before the generals: the first general's header, by which
    // the others are found, lies in memory that goes back.
    for (int i = 0; i < 300; ++i)
        AddCity(("c" + std::to_string(i)).c_str(), i, i);
    for (int i = 0; i < 12000; ++i)
    {
        CGeneral* pGeneral = AddGeneral(("g" + std::to_string(i)).c_str(), g_Cities[i % 2].get(), STATUS_ENLISTED);
        pGeneral->m_strForce = std::string(static_cast<std::size_t>(300 + i % 700), static_cast<char>('a' + i % 26));
        pGeneral->m_arrSkills = {{i % 9, i}};
    }
    const std::size_t nGenerals = g_Generals.size();
    const std::string strSaved = Saved();
    // Several times what a load gives back at once; each line within the 1023
    // bytes the reader reads whole.
    ASSERT_GT(strSaved.size(), std::size_t{8} << 20);
    DeleteAllRecords();
    LoadText(strSaved);
    ASSERT_EQ(g_Generals.size(), nGenerals);
    for (int i = 0; i < 12000; ++i)
    {
        const CGeneral& general = *g_Generals[nGenerals - 12000 + static_cast<std::size_t>(i)];
        ASSERT_EQ(general.m_strForce, std::string(static_cast<std::size_t>(300 + i % 700), static_cast<char>('a' + i % 26)))
            << i;
        ASSERT_EQ(general.m_arrSkills, (std::vector<CPoint>{{i % 9, i}})) << i;
    }
    EXPECT_TRUE(Saved() == strSaved);
}

TEST(LoadScenario, RewritesWhatTheGameDerives)
{
    CTempFolder folder;
    // Numbers out of order, stale counts, FLAGS and Length, LoyalKing spelled in
    // another case, skills beyond the eighth and unknown sections.
    LoadText(LinesCrLf({"[SYSTEM]", "TotalKing=5", "TotalGeneral=77", "TotalCity=9", "[KING02]", "NAME=Lord",
                        "FLAGNUM=7", "[CITY01]", "NAME=Town", "KING=lord", "POS=10 20", "FLAGPOS=1 2", "RATE=0",
                        "FLAGS=4", "[OTHER]", "x=1", "[PATH007]", "Start=TOWN", "End=", "Length=123",
                        "Point=0,0 3,4 6,8", "[GENERAL]", "SEQUENCE=999", "NAME=Lord", "LoyalKing=LORD",
                        "SKILL=1, 1", "SKILL=2, 2", "SKILL=3, 3", "SKILL=4, 4", "SKILL=5, 5", "SKILL=6, 6",
                        "SKILL=7, 7", "SKILL=8, 8", "SKILL=9, 9", "WISESKILL=1, 2", "Extra=1"}));
    const std::string strSaved = Saved();
    const std::string strExpected =
        LinesCrLf({"[SYSTEM]", "TotalKing=1", "TotalGeneral=1", "TotalCity=1", "", "", "[KING01]", "NAME=Lord",
                   "FLAGNUM=07", "SELECT=0", "Type=0", "", "", "[CITY01]", "NAME=Town", "KING=Lord", "MAJOR=",
                   "WISE=", "POPULATION=0", "DEFENSE=0", "MONEY=0", "POS=10 20", "FLAGPOS=1 2", "RATE=0",
                   "FLAGS=2", "", "", "", "[PATH001]", "Start=Town", "End=", "Length=10", "Point=0,0 3,4 6,8 ",
                   "[GENERAL]", "SEQUENCE=000", "NAME=Lord", "FACE=", "STR=0", "INT=0", "BaseHP=0", "BaseMP=0",
                   "Loyal=0", "Spirit=0", "POS=" + WEI + " " + WEI + " " + WEI + " " + WEI + " " + WEI,
                   "BaseEXP=0", "CITY=", "Status=" + WEI, "Weapon=", "Horse=", "Thing=", "BattleArray=",
                   "UseBattleArray=", "Force=", "UseForce=", "LoyalKing=", "BLOOD=", "CONSTANCY=0", "TYPE=0",
                   "FLAGS=0", "SKILL=1, 1", "SKILL=2, 2", "SKILL=3, 3", "SKILL=4, 4", "SKILL=5, 5",
                   "SKILL=6, 6", "SKILL=7, 7", "SKILL=8, 8", "WISESKILL=1, 2", ""});
    EXPECT_EQ(strSaved, strExpected);
}

// A lord or general made without a name must not take over the references that
// name nobody: KING=, MAJOR=, WISE=, LoyalKing= and an empty Start mean none.
TEST(LoadScenario, AnEmptyReferenceNamesNoRecord)
{
    CTempFolder folder;
    LoadText(LinesCrLf({"[SYSTEM]", "TotalKing=2", "TotalCity=2", "[KING01]", "NAME=Lord", "[KING02]", "NAME=",
                        "[CITY01]", "NAME=Town", "KING=", "MAJOR=", "WISE=", "[CITY02]", "NAME=",
                        "KING=Lord", "MAJOR=Lord", "[PATH001]", "Start=", "End=Town", "Point=0,0 3,4",
                        "[GENERAL]", "NAME=Lord", "City=Town", "Status=" + WEI, "[GENERAL]", "NAME=",
                        "LoyalKing=", "City=", "Status=" + WEI, "[GENERAL]", "NAME=Wild", "City=Town",
                        "LoyalKing="}));
    ASSERT_EQ(g_Kings.size(), 2u);
    ASSERT_EQ(g_Cities.size(), 2u);
    ASSERT_EQ(g_Generals.size(), 3u);
    CCity* pTown = g_Cities[0].get();
    EXPECT_EQ(pTown->m_pKing, nullptr);
    EXPECT_EQ(pTown->m_pMajor, nullptr);
    EXPECT_EQ(pTown->m_pWise, nullptr);
    EXPECT_EQ(g_Cities[1]->m_pKing, g_Kings[0].get());
    EXPECT_EQ(g_Cities[1]->m_pMajor, g_Generals[0].get());
    ASSERT_EQ(g_Paths.size(), 1u);
    EXPECT_EQ(g_Paths[0]->m_pStart, nullptr);
    EXPECT_EQ(g_Paths[0]->m_pEnd, pTown);
    // The nameless general has no city and serves no lord, not even the nameless one.
    EXPECT_EQ(g_Generals[1]->m_pCity, nullptr);
    EXPECT_EQ(g_Generals[1]->m_pLoyalKing, nullptr);
    EXPECT_EQ(g_Generals[2]->m_pLoyalKing, nullptr);
    EXPECT_EQ(FindKing(""), nullptr);
    EXPECT_EQ(FindCity(""), nullptr);
    EXPECT_EQ(FindGeneral(""), nullptr);
}

TEST(LoadScenario, SectionNumbersAndCounts)
{
    CTempFolder folder;
    // Cities stop at the first missing number; lords and paths skip missing ones.
    LoadText("[SYSTEM]\nTotalKing=3\nTotalCity=4\n[KING01]\nNAME=A\n[KING03]\nNAME=C\n"
             "[CITY01]\nNAME=X\n[CITY02]\nNAME=Y\n[CITY04]\nNAME=Z\n"
             "[PATH001]\nPoint=1,1\n[PATH005]\nPoint=2,2\n");
    EXPECT_EQ(g_Kings.size(), 2u);
    EXPECT_EQ(g_Cities.size(), 2u);
    EXPECT_EQ(g_Paths.size(), 2u);
    DeleteAllRecords();

    LoadText("[SYSTEM]\nTotalKing=0\nTotalCity=1\n[KING01]\nNAME=A\n[CITY01]\nNAME=X\nKING=A\n");
    EXPECT_TRUE(g_Kings.empty());
    ASSERT_EQ(g_Cities.size(), 1u);
    EXPECT_EQ(g_Cities[0]->m_pKing, nullptr);
    DeleteAllRecords();

    // A damaged lord count neither hangs the load nor overflows its loop.
    LoadText("[SYSTEM]\nTotalKing=2147483647\n[KING01]\nNAME=A\n[KING100]\nNAME=B\n[King2147483647]\nNAME=C\n");
    ASSERT_EQ(g_Kings.size(), 3u);
    EXPECT_STREQ(g_Kings[2]->m_szName, "C");
    DeleteAllRecords();

    // Without a SYSTEM section the counts come from the top of the file.
    LoadText("TotalKing=1\nTotalCity=1\n[KING01]\nNAME=A\n[CITY01]\nNAME=X\n");
    EXPECT_EQ(g_Kings.size(), 1u);
    EXPECT_EQ(g_Cities.size(), 1u);
    DeleteAllRecords();

    std::string strPaths = "[SYSTEM]\n";
    for (int i = 1; i <= 513; ++i)
        strPaths += "[PATH" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i) + "]\nPoint=1,1\n";
    LoadText(strPaths);
    EXPECT_EQ(g_Paths.size(), 512u);
}

// Each city's lists come from its generals in file order, however they are spread:
// the first 32 serving ones, and every searchable one.
TEST(LoadScenario, CityListsKeepTheOrderOfTheFile)
{
    CTempFolder folder;
    std::string strText = "[SYSTEM]\nTotalCity=2\n[CITY01]\nNAME=A\n[CITY02]\nNAME=B\n";
    for (int i = 0; i < 90; ++i)
    {
        strText += "[GENERAL]\nNAME=G" + std::to_string(i) + "\nCity=" + (i % 3 == 2 ? "B" : "A") +
                   "\nStatus=" + (i % 5 == 4 ? STATUS_LETTER_WILD : STATUS_LETTER_ENLISTED) + "\n";
    }
    LoadText(strText);
    ASSERT_EQ(g_Generals.size(), 90u);
    for (const auto& pCity : g_Cities)
    {
        std::vector<CGeneral*> arrServing, arrSearchable;
        for (const auto& pGeneral : g_Generals)
        {
            if (pGeneral->m_pCity != pCity.get())
                continue;
            if (pGeneral->m_nStatus == STATUS_WILD)
                arrSearchable.push_back(pGeneral.get());
            else if (arrServing.size() < 32)
                arrServing.push_back(pGeneral.get());
        }
        ASSERT_EQ(pCity->m_nGenerals, static_cast<int>(arrServing.size()));
        EXPECT_TRUE(std::equal(arrServing.begin(), arrServing.end(), pCity->m_apGenerals)) << pCity->m_szName;
        EXPECT_EQ(pCity->m_arrFreeGenerals, arrSearchable) << pCity->m_szName;
    }
    EXPECT_EQ(g_Cities[0]->m_nGenerals, 32);
}

TEST(LoadScenario, ValueSyntax)
{
    CTempFolder folder;
    LoadText("[SYSTEM]\nTotalCity=2\n"
             "[CITY01]\nNAME=A\nPOS= 10 20\nFLAGPOS=30\n"
             "[CITY02]\nNAME=B\nPOS=-5 7x\nPOPULATION=abc\n"
             "[PATH001]\nLength=30000\nPoint=1,1 2,2\n"
             "[PATH002]\nLength=29999\nPoint=0,0  3,4 junk 6,8,9 \n"
             "[PATH003]\nLength=-1\nPoint=1,1\n"
             "[PATH004]\nPoint=\n"
             "[GENERAL]\nNAME=G\nPOS=A   x B  A B A\nStatus=?\nSKILL=5\nSKILL=7,x\n"
             "[GENERAL]\nNAME=H\nWISESKILL=2, 3\nSKILL=2, 5\nWISESKILL=4, 4\n");
    ASSERT_EQ(g_Cities.size(), 2u);
    EXPECT_EQ(g_Cities[0]->m_nX, 0);
    EXPECT_EQ(g_Cities[0]->m_nY, 10);
    EXPECT_EQ(g_Cities[0]->m_nFlagX, 0);
    EXPECT_EQ(g_Cities[0]->m_nFlagY, 0);
    EXPECT_EQ(g_Cities[1]->m_nX, -5);
    EXPECT_EQ(g_Cities[1]->m_nY, 7);
    EXPECT_EQ(g_Cities[1]->m_nPopulation, 0);

    // Length 30000 and negative lengths drop the path; 29999 keeps it and the
    // length is recomputed from the points.
    ASSERT_EQ(g_Paths.size(), 2u);
    EXPECT_EQ(g_Paths[0]->m_arrPoints, (std::vector<CPoint>{{0, 0}, {3, 4}, {6, 8}}));
    EXPECT_EQ(g_Paths[0]->m_nLength, 10);
    EXPECT_TRUE(g_Paths[1]->m_arrPoints.empty());
    EXPECT_EQ(g_Paths[1]->m_nLength, 0);

    ASSERT_EQ(g_Generals.size(), 2u);
    CGeneral* pG = g_Generals[0].get();
    EXPECT_EQ(pG->m_apPos[0], g_Cities[0].get());
    EXPECT_EQ(pG->m_apPos[1], nullptr);
    EXPECT_EQ(pG->m_apPos[2], g_Cities[1].get());
    EXPECT_EQ(pG->m_apPos[3], g_Cities[0].get());
    EXPECT_EQ(pG->m_apPos[4], g_Cities[1].get());
    EXPECT_EQ(pG->m_nStatus, STATUS_UNSET);
    EXPECT_EQ(pG->m_arrSkills, (std::vector<CPoint>{{0, 0}, {7, 0}}));
    // Strategist skills above the last general skill line are not seen.
    EXPECT_EQ(g_Generals[1]->m_arrSkills, (std::vector<CPoint>{{2, 5}}));
    EXPECT_EQ(g_Generals[1]->m_arrWiseSkills, (std::vector<CPoint>{{4, 4}}));
}

TEST(LoadScenario, NamesAreCutAtTheirFieldLimits)
{
    CTempFolder folder;
    const std::string strLong(40, 'n');
    LoadText("[SYSTEM]\nTotalKing=1\nTotalCity=1\n[KING01]\nNAME=" + strLong + "\n[CITY01]\nNAME=" + strLong +
             "\n[GENERAL]\nNAME=" + strLong + "\nFace=" + std::string(80, 'f') + "\n");
    EXPECT_EQ(std::string(g_Kings[0]->m_szName), std::string(19, 'n'));
    EXPECT_EQ(std::string(g_Cities[0]->m_szName), std::string(16, 'n'));
    EXPECT_EQ(std::string(g_Generals[0]->m_szName), std::string(19, 'n'));
    EXPECT_EQ(std::string(g_Generals[0]->m_szFace), std::string(63, 'f'));
}

TEST(LoadScenario, ReferencesResolveToTheFirstRecordOfAName)
{
    CTempFolder folder;
    LoadText("[SYSTEM]\nTotalKing=1\nTotalCity=2\n[KING01]\nNAME=Boss\n"
             "[CITY01]\nNAME=A\nKING=nobody\nMAJOR=twin\nWISE=B\n[CITY02]\nNAME=B\nMAJOR=Twin\n"
             "[GENERAL]\nNAME=Twin\nCity=nowhere\nStatus=\xB5\x6E\nLoyalKing=Boss\n"
             "[GENERAL]\nNAME=TWIN\nCity=A\nStatus=\xB5\x6E\n"
             "[GENERAL]\nNAME=boss\n");
    EXPECT_EQ(g_Cities[0]->m_pKing, nullptr);
    EXPECT_EQ(g_Cities[0]->m_pMajor, g_Generals[0].get());
    EXPECT_EQ(g_Cities[1]->m_pMajor, g_Generals[0].get()); // a governor of another city is kept
    EXPECT_EQ(g_Cities[0]->m_pWise, nullptr);
    EXPECT_EQ(g_Generals[0]->m_pCity, nullptr);
    EXPECT_EQ(g_Cities[0]->m_nGenerals, 1);
    EXPECT_EQ(g_Cities[0]->m_apGenerals[0], g_Generals[1].get());
    // The lord's name in another case still makes him serve himself.
    EXPECT_EQ(g_Generals[2]->m_pLoyalKing, g_Kings[0].get());
}

// Names longer than eight bytes match in every byte, letters in either case.
TEST(LoadScenario, LongNamesMatchWhole)
{
    CTempFolder folder;
    LoadText("[SYSTEM]\nTotalKing=0\nTotalCity=2\n"
             "[CITY01]\nNAME=LongCityOne\nMAJOR=General Of Names\n[CITY02]\nNAME=LongCityTwo\n"
             "[GENERAL]\nNAME=General Of Namez\nCity=longcityonf\nPOS=LONGCITYTWO longcityone\n"
             "[GENERAL]\nNAME=GENERAL OF NAMES\nCity=LongCityTWO\n");
    ASSERT_EQ(g_Generals.size(), 2u);
    EXPECT_EQ(g_Cities[0]->m_pMajor, g_Generals[1].get());
    EXPECT_EQ(g_Generals[0]->m_pCity, nullptr);
    EXPECT_EQ(g_Generals[0]->m_apPos[0], g_Cities[1].get());
    EXPECT_EQ(g_Generals[0]->m_apPos[1], g_Cities[0].get());
    EXPECT_EQ(g_Generals[1]->m_pCity, g_Cities[1].get());
}

TEST(LoadScenario, CatalogsLoadWithoutAScenario)
{
    CTempFolder folder;
    WriteFile("Magic.ini", "[MAGIC]\r\nSEQUENCE=1\r\nNAME=\xB5\x6E\r\n[WISE]\r\nSEQUENCE=1\r\nNAME=lost\r\n"
                           "[MAGIC]\r\nSEQUENCE=2\r\nNAME=b\r\n[WISE]\r\nSEQUENCE=2\r\nNAME=x\r\nWiseLevel=2\r\n");
    WriteFile("HANLU.INI", "[ITEM]\nSEQUENCE=7\nNAME=\xB5\x6E\nTYPE=jewel_weapon\n[ITEM]\nTYPE=SHIELD\n");
    int nError = 0;
    EXPECT_FALSE(LoadScenario("Times1.ini", &nError));
    EXPECT_EQ(nError, ENOENT);
    EXPECT_TRUE(g_Cities.empty() && g_Kings.empty() && g_Generals.empty() && g_Paths.empty());
    ASSERT_EQ(g_Magics.size(), 2u);
    EXPECT_EQ(g_Magics[0]->m_strName, "\xB5\xC7"); // shown in GBK
    EXPECT_EQ(g_Magics[1]->m_nSequence, 2);
    // Strategist skills are read after the last general skill: one standing above it is lost.
    ASSERT_EQ(g_WiseSkills.size(), 1u);
    EXPECT_EQ(g_WiseSkills[0]->m_nSequence, 2);
    EXPECT_EQ(g_WiseSkills[0]->GetDisplayName(), "x(\xD6\xD0)");
    ASSERT_EQ(g_Items.size(), 2u);
    EXPECT_EQ(g_Items[0]->m_nSequence, 7);
    EXPECT_EQ(g_Items[0]->m_strName, "\xB5\xC7");
    EXPECT_EQ(g_Items[0]->m_nType, ITEM_WEAPON);
    EXPECT_EQ(g_Items[1]->m_nType, ITEM_THING);
}

TEST(SaveScenario, WritesPointersAsNamesAndDerivedValues)
{
    CTempFolder folder;
    BuildSmallScenario();
    g_Generals[2]->m_nStatus = 0;
    g_Generals[3]->m_nStatus = STATUS_WILD;
    const std::string strSaved = Saved();
    EXPECT_NE(strSaved.find("NAME=" + std::string(DIANWEI) + "\r\nFACE=FACE\\FACE003\r\n"), std::string::npos);
    EXPECT_NE(strSaved.find("\r\nCITY=" + std::string(HULAO) + "\r\nStatus=" + WEI + "\r\n"), std::string::npos);
    EXPECT_NE(strSaved.find("\r\nCITY=\r\nStatus=\xB3\xA5\r\n"), std::string::npos);
    EXPECT_NE(strSaved.find("POS=\xA5\xBC \xA5\xBC \xA5\xBC \xA5\xBC \xA5\xBC\r\n"), std::string::npos);
}

// A path comes back whole from a save and a load only while its Point line fits
// in one line of the reader (1,023 bytes) and its length stays below 30000; the
// check says so at both edges, and the reader agrees.
TEST(SaveScenario, PathsThatFitTheFileComeBackWhole)
{
    const struct
    {
        CPoint ptOdd;   // the one point that differs from 253 points at (1, 1)
        bool bFits;     // Point line of 1,023 bytes before its last space, or one more
    } LINES[] = {{CPoint(10, 10), true}, {CPoint(100, 10), false}};
    for (const auto& c : LINES)
    {
        CTempFolder folder;
        AddCity("A", 1, 1);
        CPath path;
        path.m_arrPoints.assign(253, CPoint(1, 1));
        path.m_arrPoints.push_back(c.ptOdd);
        EXPECT_EQ(std::strlen("Point=") + path.FormatPoints().size(), c.bFits ? 1024u : 1025u);
        EXPECT_EQ(path.FitsInFile(), c.bFits);
        const std::vector<CPoint> arrPoints = path.m_arrPoints;
        AddPath(g_Cities[0].get(), nullptr, {})->m_arrPoints = arrPoints;
        ASSERT_TRUE(SaveScenario("Times1.ini"));
        DeleteAllRecords();
        LoadScenario("Times1.ini");
        ASSERT_EQ(g_Paths.size(), 1u);
        EXPECT_EQ(g_Paths[0]->m_arrPoints == arrPoints, c.bFits);
    }

    CPath path;
    path.m_arrPoints = {CPoint(0, 0), CPoint(29999, 0)};
    EXPECT_TRUE(path.FitsInFile());
    path.m_arrPoints[1].x = 30000;
    EXPECT_FALSE(path.FitsInFile());
}

TEST(CloseScenario, WritesTempIniAndReleasesEverything)
{
    CTempFolder folder;
    BuildSmallScenario();
    g_Magics.push_back(std::make_unique<CMagic>());
    EXPECT_TRUE(CloseScenario());
    EXPECT_EQ(ReadFile("Temp.ini"), Golden());
    EXPECT_TRUE(g_Cities.empty() && g_Kings.empty() && g_Generals.empty() && g_Paths.empty() && g_Magics.empty());
}

#ifndef _WIN32 // links are a POSIX case
// "Temp.ini" is a file of the folder itself: links of that name, to a file or to
// nowhere, are replaced, and what they lead to stays as it was.
TEST(CloseScenario, ReplacesALinkNamedTempIni)
{
    CTempFolder folder;
    std::filesystem::create_directory("elsewhere");
    std::ofstream("elsewhere/theirs.txt", std::ios::binary) << "theirs";
    for (const char* pszTarget : {"elsewhere/theirs.txt", "elsewhere/none.txt"})
    {
        SCOPED_TRACE(pszTarget);
        std::filesystem::remove("Temp.ini");
        ASSERT_EQ(::symlink(pszTarget, "Temp.ini"), 0);
        BuildSmallScenario();
        EXPECT_TRUE(CloseScenario());
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status("Temp.ini")));
        EXPECT_EQ(ReadFile("Temp.ini"), Golden());
        EXPECT_EQ(ReadFile("elsewhere/theirs.txt"), "theirs");
        EXPECT_FALSE(std::filesystem::exists("elsewhere/none.txt"));
    }
}
#endif

// When "Temp.ini" cannot be written, the records are all still there to be saved.
TEST(CloseScenario, KeepsTheRecordsWhenTempIniCannotBeWritten)
{
    CTempFolder folder;
    BuildSmallScenario();
    std::filesystem::create_directory("Temp.ini");
    int nError = 0;
    EXPECT_FALSE(CloseScenario(&nError));
    EXPECT_EQ(nError, EISDIR);
    EXPECT_EQ(g_Cities.size(), 2u);
    EXPECT_EQ(Saved(), Golden());
}

// The file system cases from here on are POSIX ones: links, FIFOs, devices,
// permission bits, limits.
#ifndef _WIN32
// A scenario that is there but cannot be read is reported, not taken for an
// empty one; the catalogs load all the same. Both failures are real ones, whoever
// runs the test: a folder of that name, and a read that fails with an I/O error
// (the process's own memory file at address 0, reached through a link).
TEST(LoadScenario, ReportsAScenarioThatCannotBeRead)
{
    const struct
    {
        const char* pszWhat;
        int nError;
    } CASES[] = {{"folder", EISDIR}, {"I/O error", EIO}};
    for (const auto& c : CASES)
    {
        CTempFolder folder;
        WriteFile("Magic.ini", "[MAGIC]\r\nSEQUENCE=1\r\nNAME=a\r\n");
        if (c.nError == EISDIR)
            std::filesystem::create_directory("Times1.ini");
        else
            std::filesystem::create_symlink("/proc/self/mem", "Times1.ini");
        int nError = 0;
        EXPECT_FALSE(LoadScenario("Times1.ini", &nError)) << c.pszWhat;
        EXPECT_EQ(nError, c.nError) << c.pszWhat;
        EXPECT_TRUE(g_Cities.empty()) << c.pszWhat;
        EXPECT_EQ(g_Magics.size(), 1u) << c.pszWhat;
    }

    CTempFolder folder;
    WriteFile("Times1.ini", Golden());
    int nError = -1;
    EXPECT_TRUE(LoadScenario("Times1.ini", &nError));
    EXPECT_EQ(nError, -1);
}

// A file of bare section headers asks for a record of hundreds of bytes for every
// dozen bytes it holds: past the records its size allows it is refused whole, as a
// file too large, so that no file within the size limit makes the loader hold more
// than a bounded multiple of its size. The bound holds for records of every kind.
TEST(LoadScenario, RefusesMoreRecordsThanItsSizeAllows)
{
    // What a record keeps, with its allocation and its registry's pointer, stays
    // within ten times the bytes the file must bring for each record; the reader
    // keeps a few times the file besides.
    constexpr std::size_t OVERHEAD = 32;
    EXPECT_LE(sizeof(CGeneral) + OVERHEAD, 10 * MIN_BYTES_PER_RECORD);
    EXPECT_LE(sizeof(CCity) + OVERHEAD, 10 * MIN_BYTES_PER_RECORD);
    EXPECT_LE(sizeof(CKing) + OVERHEAD, 10 * MIN_BYTES_PER_RECORD);

    const std::string strBare = "[GENERAL]\r\n";
    // The most bare generals a file can hold.
    std::size_t nMost = FREE_SCENARIO_RECORDS;
    while (nMost + 1 <= MaxScenarioRecords((nMost + 1) * strBare.size()))
        ++nMost;
    ASSERT_GT(nMost, FREE_SCENARIO_RECORDS);

    std::string strText;
    for (std::size_t i = 0; i < nMost; ++i)
        strText += strBare;
    struct Case
    {
        const char* pszWhat;
        std::string strText;
        bool bLoads;
    };
    std::string strCities = "[SYSTEM]\r\nTotalCity=99999999\r\n";
    for (std::size_t i = 1; strCities.size() < 64 * FREE_SCENARIO_RECORDS; ++i)
        strCities += (i < 10 ? "[CITY0" : "[CITY") + std::to_string(i) + "]\r\n";
    const Case CASES[] = {
        {"as many generals as the size allows", strText, true},
        {"one general more", strText + strBare, false},
        {"cities", strCities, false},
    };
    for (const Case& c : CASES)
    {
        CTempFolder folder;
        WriteFile("Magic.ini", "[MAGIC]\r\nSEQUENCE=1\r\nNAME=a\r\n");
        WriteFile("Times1.ini", c.strText);
        int nError = 0;
        EXPECT_EQ(LoadScenario("Times1.ini", &nError), c.bLoads) << c.pszWhat;
        EXPECT_EQ(nError, c.bLoads ? 0 : EFBIG) << c.pszWhat;
        EXPECT_EQ(g_Generals.size(), c.bLoads ? nMost : 0) << c.pszWhat;
        EXPECT_TRUE(g_Cities.empty()) << c.pszWhat;
        // The catalogs come as with any scenario that cannot be read.
        EXPECT_EQ(g_Magics.size(), 1u) << c.pszWhat;
    }
}

// Saves to "Times1.ini" while the process may write files of at most nLimit bytes.
bool SaveUnderFileSizeLimit(rlim_t nLimit, int& nError)
{
    struct rlimit old;
    ::getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = nLimit;
    ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool bSaved = SaveScenario("Times1.ini", &nError);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, SIG_DFL);
    return bSaved;
}

// The text is written a buffer at a time: a scenario many buffers long comes back
// whole, and a write that fails half way leaves the old file and nothing else.
// Its 3000 generals are some twelve blocks of those the save makes apart.
TEST(SaveScenario, ScenarioOfManyBuffers)
{
    CTempFolder folder;
    BuildSmallScenario();
    for (int i = 0; i < 3000; ++i)
    {
        CGeneral* pGeneral = AddGeneral(("g" + std::to_string(i)).c_str(), g_Cities[i % 2].get(), STATUS_ENLISTED);
        pGeneral->m_strForce = std::string(static_cast<std::size_t>(i % 300), 'f');
        pGeneral->m_arrSkills = {{i % 9, i}};
    }
    AddKing("minus", -5);
    AddKing("wide", 123);
    const std::size_t nGenerals = g_Generals.size();
    const std::string strSaved = Saved();
    // Numbers padded as "%.2d" and "%.3d" write them.
    for (const char* pszLine : {"FLAGNUM=-05\r\n", "FLAGNUM=123\r\n", "FLAGNUM=03\r\n", "SEQUENCE=007\r\n",
                                "SEQUENCE=3003\r\n"})
        EXPECT_NE(strSaved.find(pszLine), std::string::npos) << pszLine;
    // Larger than the size the failing write below is allowed.
    ASSERT_GT(strSaved.size(), std::size_t{5} << 18);
    DeleteAllRecords();
    LoadText(strSaved);
    ASSERT_EQ(g_Generals.size(), nGenerals);
    // Values of every length up to 299 bytes, cut across the buffers' ends.
    for (std::size_t i = 0; i < 3000; ++i)
        ASSERT_EQ(g_Generals[nGenerals - 3000 + i]->m_strForce, std::string(i % 300, 'f')) << i;
    EXPECT_EQ(Saved(), strSaved);

    // A value longer than a buffer goes to the file whole, between its neighbours.
    CGeneral& general = *g_Generals[nGenerals - 3000 + 1];
    ASSERT_EQ(general.m_strForce, "f");
    general.m_strForce = std::string(std::size_t{300} << 10, 'F');
    const std::string strLong = Saved();
    EXPECT_NE(strLong.find("\r\nForce=" + general.m_strForce + "\r\nUseForce="), std::string::npos);
    EXPECT_EQ(strLong.size(), strSaved.size() + general.m_strForce.size() - 1);
    // The save made its generals on two threads, a block at a time; the text kept
    // in memory, as the editor checks it, is made by one: the same bytes.
    std::string strText;
    ScenarioText(strText);
    EXPECT_TRUE(strText == strLong);

    const std::string strOld = "old scenario\r\n";
    WriteFile("Times1.ini", strOld);
    int nError = 0;
    const bool bSaved = SaveUnderFileSizeLimit(1 << 20, nError);
    EXPECT_FALSE(bSaved);
    EXPECT_EQ(nError, EFBIG);
    EXPECT_EQ(ReadFile("Times1.ini"), strOld);
    int nFiles = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("."))
        ++nFiles;
    EXPECT_EQ(nFiles, 2); // Times1.ini and Out.ini
}

// Made a piece at a time, the file gets the bytes of a save; given up half way, it
// leaves the file that was there and no temporary file; a name that is no file
// fails at once.
TEST(PiecewiseSave, GivesTheBytesOfASaveAndGivenUpLeavesNothing)
{
    CTempFolder folder;
    BuildSmallScenario();
    for (int i = 0; i < 10000; ++i)
        AddGeneral(("g" + std::to_string(i)).c_str(), g_Cities[i % 2].get(), STATUS_ENLISTED)->m_nStr = i % 100;
    const std::string strSaved = Saved();
    const auto finish = [](CPiecewiseSave& save) {
        int nPieces = 0;
        while (save.State() == CPiecewiseSave::EState::Making || save.State() == CPiecewiseSave::EState::Writing)
        {
            if (save.MakePiece())
                ++nPieces;
            else
                std::this_thread::yield();
        }
        return nPieces;
    };
    {
        CPiecewiseSave save("Pieces.ini");
        EXPECT_EQ(finish(save), 6); // the head, then the generals in five
        EXPECT_EQ(save.State(), CPiecewiseSave::EState::Done);
    }
    EXPECT_TRUE(ReadFile("Pieces.ini") == strSaved);

    WriteFile("Pieces.ini", "old");
    {
        CPiecewiseSave save("Pieces.ini");
        ASSERT_TRUE(save.MakePiece());
        ASSERT_TRUE(save.MakePiece());
    }
    EXPECT_EQ(ReadFile("Pieces.ini"), "old");
    std::vector<std::string> arrNames;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        arrNames.push_back(entry.path().filename().string());
    std::sort(arrNames.begin(), arrNames.end());
    EXPECT_EQ(arrNames, (std::vector<std::string>{"Out.ini", "Pieces.ini"}));

    std::filesystem::create_directory("Folder.ini");
    CPiecewiseSave save("Folder.ini");
    EXPECT_FALSE(save.MakePiece());
    int nError = 0;
    EXPECT_EQ(save.State(&nError), CPiecewiseSave::EState::Failed);
    EXPECT_EQ(nError, EISDIR);
}

// A catalog that is there but cannot be read is left empty and reported; a
// missing one is no fault.
TEST(LoadScenario, ReportsACatalogThatCannotBeRead)
{
    CTempFolder folder;
    WriteFile("Times1.ini", Golden());
    ASSERT_EQ(::mkfifo("Magic.ini", 0644), 0);
    std::vector<CFileError> arrErrors;
    EXPECT_TRUE(LoadScenario("Times1.ini", nullptr, &arrErrors));
    ASSERT_EQ(arrErrors.size(), 1u);
    EXPECT_EQ(arrErrors[0].m_strPath, "Magic.ini");
    EXPECT_EQ(arrErrors[0].m_nError, ENOTSUP);
    EXPECT_TRUE(g_Magics.empty() && g_Items.empty());
    EXPECT_FALSE(g_Generals.empty());
}

// A save that cannot complete leaves the old file as it was and no temporary file.
TEST(SaveScenario, FailedSaveKeepsTheOldFile)
{
    CTempFolder folder;
    const std::string strOld = "old scenario\r\n";
    WriteFile("Times1.ini", strOld);
    ::chmod("Times1.ini", 0640);
    BuildSmallScenario();

    // A file size limit makes the write fail, whoever runs the test.
    int nError = 0;
    const bool bSaved = SaveUnderFileSizeLimit(100, nError);

    EXPECT_FALSE(bSaved);
    EXPECT_EQ(nError, EFBIG);
    EXPECT_EQ(ReadFile("Times1.ini"), strOld);
    int nFiles = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("."))
        ++nFiles;
    EXPECT_EQ(nFiles, 1);

    // A folder that does not exist.
    EXPECT_FALSE(SaveScenario("missing/Times1.ini", &nError));
    EXPECT_EQ(nError, ENOENT);

    // A save that works replaces the file and keeps its permissions.
    ASSERT_TRUE(SaveScenario("Times1.ini"));
    EXPECT_EQ(ReadFile("Times1.ini"), Golden());
    struct stat st;
    ASSERT_EQ(::stat("Times1.ini", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

#ifdef __linux__
namespace
{
// The names in the current folder.
std::vector<std::string> FolderNames()
{
    std::vector<std::string> arrNames;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        arrNames.push_back(entry.path().filename().string());
    std::sort(arrNames.begin(), arrNames.end());
    return arrNames;
}
} // namespace

// A save killed half way leaves its temporary file; the next save in that folder
// finds that no one holds it any more and removes it, and nothing else: not the
// file of a save still writing, nor other names, links or folders.
TEST(SaveScenario, NextSaveRemovesWhatAKilledSaveLeft)
{
    CTempFolder folder;
    // A scenario that takes a while to write.
    CCity* pCity = AddCity(XUCHANG, 100, 100);
    for (int i = 0; i < 100000; ++i)
        AddGeneral(("G" + std::to_string(i)).c_str(), pCity, STATUS_ENLISTED);
    ASSERT_TRUE(SaveScenario("Big.ini"));
    DeleteAllRecords();

    // The tool stopped the moment its temporary file appears, then killed.
    const int nWatch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(nWatch, 0);
    ASSERT_GE(::inotify_add_watch(nWatch, ".", IN_CREATE), 0);
    char szResave[] = "resave";
    char szIn[] = "Big.ini";
    char szOut[] = "Out.ini";
    char* argv[] = {const_cast<char*>(RUTMARK_TOOL), szResave, szIn, szOut, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, RUTMARK_TOOL, nullptr, nullptr, argv, environ), 0);
    std::string strLeftover;
    while (strLeftover.empty())
    {
        pollfd poll{nWatch, POLLIN, 0};
        ASSERT_EQ(::poll(&poll, 1, 60000), 1) << "the tool made no temporary file";
        alignas(inotify_event) char buffer[4096];
        const ssize_t nRead = ::read(nWatch, buffer, sizeof(buffer));
        ASSERT_GT(nRead, 0);
        for (ssize_t nAt = 0; nAt < nRead;)
        {
            const auto* pEvent = reinterpret_cast<const inotify_event*>(buffer + nAt);
            if (pEvent->len > 0 && std::string_view(pEvent->name).starts_with(".rutmark-save-"))
                strLeftover = pEvent->name;
            nAt += static_cast<ssize_t>(sizeof(inotify_event) + pEvent->len);
        }
    }
    ::kill(pid, SIGSTOP);
    ::kill(pid, SIGKILL);
    int nStatus = 0;
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    ::close(nWatch);
    ASSERT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGKILL);
    ASSERT_TRUE(std::filesystem::exists(strLeftover)) << "the save ended before it was killed";
    EXPECT_FALSE(std::filesystem::exists("Out.ini"));

    // Beside it: a save of this process still writing, and names that are not a
    // save's temporary file, or not a file.
    BuildSmallScenario();
    CReplacementFile writing;
    ASSERT_TRUE(writing.Create("Other.ini", ".rutmark-save-", true, nullptr));
    DeleteAllRecords();
    WriteFile(".rutmark-save-abc", "short");
    WriteFile(".rutmark-save-abcdefg", "long");
    WriteFile("rutmark-save-abcdef", "no dot");
    std::filesystem::create_symlink("Big.ini", ".rutmark-save-link00");
    std::filesystem::create_directory(".rutmark-save-dir000");
    std::vector<std::string> arrKept = FolderNames();
    std::erase(arrKept, strLeftover);

    const ToolResult result = RunTool("resave Big.ini Out.ini");
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    arrKept.push_back("Out.ini");
    arrKept.push_back("err.txt");
    arrKept.push_back("out.txt");
    std::sort(arrKept.begin(), arrKept.end());
    arrKept.erase(std::unique(arrKept.begin(), arrKept.end()), arrKept.end());
    EXPECT_EQ(FolderNames(), arrKept);
    EXPECT_EQ(ReadFile("Out.ini"), ReadFile("Big.ini"));
    EXPECT_TRUE(writing.Write("x", 1, nullptr));
    EXPECT_TRUE(writing.Commit(nullptr));
    EXPECT_EQ(ReadFile("Other.ini"), "x");
}

// After the rename that replaces the file, its folder is synced: the new name is
// on disk before the save says it is done.
TEST(SaveScenario, SyncsTheFolderAfterTheRename)
{
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed or cannot trace here";
    CTempFolder folder;
    WriteFile("Times1.ini", Golden());
    std::filesystem::create_directory("out");
    // The leak checker cannot work under a tracer.
    const std::string strCommand = std::string("ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "
                                               "strace -f -o trace.txt -e trace=rename,renameat,renameat2,open,openat,"
                                               "fsync,fdatasync ") +
                                   RUTMARK_TOOL + " resave Times1.ini out/Times1.ini >/dev/null 2>&1";
    ASSERT_EQ(std::system(strCommand.c_str()), 0);
    std::ifstream trace("trace.txt");
    int nStep = 0;
    std::string strFolderFd;
    for (std::string strLine; std::getline(trace, strLine) && nStep < 3;)
    {
        if (nStep == 0 && strLine.find("rename") != std::string::npos &&
            strLine.find("\"out/Times1.ini\"") != std::string::npos)
            nStep = 1;
        else if (nStep == 1 && strLine.find("\"out\"") != std::string::npos &&
                 strLine.find("O_DIRECTORY") != std::string::npos && strLine.find(" = ") != std::string::npos)
        {
            strFolderFd = strLine.substr(strLine.rfind(" = ") + 3);
            nStep = 2;
        }
        else if (nStep == 2 && strLine.find("fsync(" + strFolderFd + ")") != std::string::npos)
            nStep = 3;
    }
    EXPECT_EQ(nStep, 3) << ReadFile("trace.txt");
}
#endif

TEST(SaveScenario, ReadOnlyFolderFailsCleanly)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    CTempFolder folder;
    WriteFile("Times1.ini", "old");
    ::chmod(".", 0555);
    int nError = 0;
    EXPECT_FALSE(SaveScenario("Times1.ini", &nError));
    ::chmod(".", 0755);
    EXPECT_EQ(ReadFile("Times1.ini"), "old");
    EXPECT_EQ(nError, EACCES);
}

// The names of a folder, without the entries "." and "..".
std::vector<std::string> Entries(const std::string& strFolder)
{
    std::vector<std::string> arrNames;
    for (const auto& entry : std::filesystem::directory_iterator(strFolder))
        arrNames.push_back(entry.path().filename().string());
    std::sort(arrNames.begin(), arrNames.end());
    return arrNames;
}

// A save through a symbolic link changes the file the link leads to, which keeps
// its permissions and (where the process may give files away) its owner; the link
// stays a link, and no temporary file is left on either side.
TEST(SaveScenario, WritesThroughSymbolicLinks)
{
    CTempFolder folder;
    ASSERT_EQ(::mkdir("game", 0755), 0);
    WriteFile("game/Times1.ini", "old");
    ASSERT_EQ(::chmod("game/Times1.ini", 0660), 0);
    // Another owner, in our group so that the group's bits let us write.
    const bool bOtherOwner = ::chown("game/Times1.ini", 54321, ::getegid()) == 0;
    ASSERT_EQ(::symlink("game/Times1.ini", "Link.ini"), 0);
    ASSERT_EQ(::symlink("Link.ini", "Times1.ini"), 0); // a link to a link
    ASSERT_EQ(::symlink("../game/New.ini", "game/Dangling.ini"), 0);
    BuildSmallScenario();

    ASSERT_TRUE(SaveScenario("Times1.ini"));
    struct stat st;
    ASSERT_EQ(::lstat("Times1.ini", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile("game/Times1.ini"), Golden());
    ASSERT_EQ(::stat("game/Times1.ini", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    if (bOtherOwner)
    {
        EXPECT_EQ(st.st_uid, 54321u);
    }

    // A link that leads nowhere yet: the file is made where it leads.
    ASSERT_TRUE(SaveScenario("game/Dangling.ini"));
    EXPECT_EQ(ReadFile("game/New.ini"), Golden());
    EXPECT_EQ(Entries("."), (std::vector<std::string>{"Link.ini", "Times1.ini", "game"}));
    EXPECT_EQ(Entries("game"), (std::vector<std::string>{"Dangling.ini", "New.ini", "Times1.ini"}));
}

// What is no regular file keeps its name: a FIFO, a device behind a link, a folder.
TEST(SaveScenario, RefusesWhatIsNoRegularFile)
{
    CTempFolder folder;
    ASSERT_EQ(::mkfifo("Fifo.ini", 0644), 0);
    ASSERT_EQ(::symlink("/dev/null", "Null.ini"), 0);
    ASSERT_EQ(::mkdir("Folder.ini", 0755), 0);
    BuildSmallScenario();
    const struct
    {
        const char* pszName;
        int nError;
    } CASES[] = {{"Fifo.ini", ENOTSUP}, {"Null.ini", ENOTSUP}, {"Folder.ini", EISDIR}};
    for (const auto& c : CASES)
    {
        int nError = 0;
        EXPECT_FALSE(SaveScenario(c.pszName, &nError)) << c.pszName;
        EXPECT_EQ(nError, c.nError) << c.pszName;
    }
    struct stat st;
    ASSERT_EQ(::lstat("Null.ini", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat("Fifo.ini", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(Entries("."), (std::vector<std::string>{"Fifo.ini", "Folder.ini", "Null.ini"}));
}

// A file whose mode gives the user's class (owner, group or others) no write
// permission is not replaced, although the folder would allow it; the refusal
// reads the permission bits, so it holds for the superuser too. Files of another
// owner need the superuser to make; without it only the owner's cases run.
TEST(SaveScenario, RefusesAReadOnlyFile)
{
    const uid_t OTHER = 54321;
    const struct
    {
        mode_t nMode;
        bool bOwnedByOther;
        bool bOurGroup;
        bool bRefused;
    } CASES[] = {
        {0444, false, true, true},  {0644, false, true, false}, {0464, false, true, true},
        {0464, true, true, false},  {0644, true, true, true},   {0446, true, false, false},
        {0664, true, false, true},
    };
    for (const auto& c : CASES)
    {
        CTempFolder folder;
        WriteFile("Times1.ini", "old");
        if (c.bOwnedByOther &&
            ::chown("Times1.ini", OTHER, c.bOurGroup ? ::getegid() : static_cast<gid_t>(OTHER)) != 0)
            continue;
        ASSERT_EQ(::chmod("Times1.ini", c.nMode), 0);
        BuildSmallScenario();
        int nError = 0;
        const bool bSaved = SaveScenario("Times1.ini", &nError);
        EXPECT_EQ(bSaved, !c.bRefused) << std::oct << c.nMode << " other owner " << c.bOwnedByOther;
        if (c.bRefused)
        {
            EXPECT_EQ(nError, EACCES);
            EXPECT_EQ(ReadFile("Times1.ini"), "old");
            int nFiles = 0;
            for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("."))
                ++nFiles;
            EXPECT_EQ(nFiles, 1);
        }
        else
            EXPECT_EQ(ReadFile("Times1.ini"), Golden());
    }
}

#endif

// A leftover is told from a save still writing by its lock (an open handle on
// Windows), on every system.
TEST(SaveScenario, LeftoversGoAndASaveStillWritingStays)
{
    CTempFolder folder;
    CReplacementFile writing;
    ASSERT_TRUE(writing.Create("Other.ini", ".rutmark-save-", true, nullptr));
    WriteFile(".rutmark-save-Left01", "left by a killed save");
    WriteFile(".rutmark-save-other", "someone else's");
    EXPECT_EQ(RemoveLeftoverReplacements("", ".rutmark-save-"), 1u);
    EXPECT_FALSE(std::filesystem::exists(".rutmark-save-Left01"));
    EXPECT_TRUE(std::filesystem::exists(".rutmark-save-other"));
    ASSERT_TRUE(writing.Write("x", 1, nullptr));
    ASSERT_TRUE(writing.Commit(nullptr));
    EXPECT_EQ(ReadFile("Other.ini"), "x");
    std::filesystem::create_directory("sub");
    WriteFile("sub/.rutmark-save-Left02", "");
    EXPECT_EQ(RemoveLeftoverReplacements("sub", ".rutmark-save-"), 1u);
    EXPECT_TRUE(std::filesystem::is_empty("sub"));
}

#ifndef _WIN32
// A scenario that is a link out of the data folder (a mod's link to a file of the
// user's) is not written by the tools unless --follow-links says so; the message
// names the file it leads to. A link inside the folder is written through.
TEST(RutmarkTool, WritesThroughALinkOutOfTheFolderOnlyWhenTold)
{
    CTempFolder folder;
    std::filesystem::create_directory("game");
    std::filesystem::create_directory("home");
    const std::string strHome = std::filesystem::canonical("home").string();
    WriteFile("home/.bashrc", "the user's own\n");
    WriteFile("game/In.ini", Golden());
    std::filesystem::create_symlink(strHome + "/.bashrc", "game/Times1.ini");
    std::filesystem::create_symlink("../home/.bashrc", "game/Out.ini");
    std::filesystem::current_path("game");
    WriteFile("l.csv", "name,flag_num,select,type\r\n劉備,13,0,0\r\n");
    const std::string strRefused = "\" is a link to \"" + strHome +
                                   "/.bashrc\", outside the data folder: nothing is written (--follow-links writes "
                                   "there)\n";
    const struct
    {
        const char* pszArgs;
        const char* pszLink;
    } cases[] = {
        {"import lords l.csv --scenario Out.ini", "Out.ini"},
        {"resave In.ini Out.ini", "Out.ini"},
        {"export lords Times1.ini --scenario In.ini", "Times1.ini"},
        {"merge In.ini In.ini In.ini -o Out.ini", "Out.ini"},
    };
    for (const auto& c : cases)
    {
        const ToolResult result = RunTool(std::string(c.pszArgs) + " --lang en");
        EXPECT_NE(result.nStatus, 0) << c.pszArgs;
        EXPECT_EQ(result.strErr, std::string("rutmark-tool: \"") + c.pszLink + strRefused) << c.pszArgs;
        EXPECT_EQ(ReadFile(strHome + "/.bashrc"), "the user's own\n") << c.pszArgs;
    }
    EXPECT_EQ(RunTool("resave In.ini Out.ini --follow-links").nStatus, 0);
    EXPECT_EQ(ReadFile(strHome + "/.bashrc"), Golden());
    EXPECT_TRUE(std::filesystem::is_symlink("Out.ini"));

    // Inside the folder, as a mod links its own files.
    std::filesystem::create_directory("mods");
    WriteFile("mods/Times1.ini", Golden());
    std::filesystem::remove("Times1.ini");
    std::filesystem::create_symlink("mods/Times1.ini", "Times1.ini");
    EXPECT_EQ(RunTool("import lords l.csv").nStatus, 0);
    EXPECT_NE(ReadFile("mods/Times1.ini").find("FLAGNUM=13"), std::string::npos);
    std::filesystem::current_path(folder.Path());
}
#endif

TEST(RutmarkTool, ResaveWritesWhatTheEditorWouldSave)
{
    CTempFolder folder;
    WriteFile("In.ini", Golden());
    const ToolResult ok = RunTool("resave In.ini Out.ini");
    EXPECT_EQ(ok.nStatus, 0);
    EXPECT_EQ(ok.strErr, "");
    EXPECT_EQ(ReadFile("out.txt"), "");
    EXPECT_EQ(ReadFile("Out.ini"), Golden());

    const ToolResult missing = RunTool("resave Nothing.ini Out2.ini");
    EXPECT_NE(missing.nStatus, 0);
    EXPECT_NE(missing.strErr.find("Nothing.ini"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("Out2.ini"));

    const ToolResult unwritable = RunTool("resave In.ini no/such/dir/Out.ini");
    EXPECT_NE(unwritable.nStatus, 0);
    EXPECT_EQ(std::count(unwritable.strErr.begin(), unwritable.strErr.end(), '\n'), 1);

    // A folder is no scenario, and a read-only target is kept (permission bits).
    std::filesystem::create_directory("Dir.ini");
    const ToolResult folderIn = RunTool("resave Dir.ini Out3.ini");
    EXPECT_EQ(folderIn.nStatus, 1);
    EXPECT_NE(folderIn.strErr.find("Dir.ini"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("Out3.ini"));
    EXPECT_EQ(RunTool("--help").nStatus, 0);
    EXPECT_NE(ReadFile("out.txt").find("resave IN OUT"), std::string::npos);
    EXPECT_NE(RunTool("").nStatus, 0);

#ifndef _WIN32
    WriteFile("ReadOnly.ini", "old");
    ::chmod("ReadOnly.ini", 0444);
    const ToolResult readOnly = RunTool("resave In.ini ReadOnly.ini");
    EXPECT_EQ(readOnly.nStatus, 1);
    EXPECT_EQ(readOnly.strErr, "rutmark-tool: cannot write \"ReadOnly.ini\": " + std::string(std::strerror(EACCES)) + "\n");
    EXPECT_EQ(ReadFile("ReadOnly.ini"), "old");

    // What is no regular file is not read, a FIFO or device no more than a folder:
    // one line, and nothing written. A catalog of that kind only gets a warning.
    ASSERT_EQ(::symlink("/dev/zero", "Zero.ini"), 0);
    const ToolResult device = RunTool("resave Zero.ini Out3.ini");
    EXPECT_EQ(device.nStatus, 1);
    EXPECT_EQ(device.strErr, "rutmark-tool: cannot read \"Zero.ini\": " + std::string(std::strerror(ENOTSUP)) + "\n");
    EXPECT_FALSE(std::filesystem::exists("Out3.ini"));
    ASSERT_EQ(::mkfifo("Hanlu.ini", 0644), 0);
    const ToolResult catalog = RunTool("resave In.ini Out3.ini");
    EXPECT_EQ(catalog.nStatus, 0);
    EXPECT_EQ(catalog.strErr,
              "rutmark-tool: warning: cannot read \"Hanlu.ini\": " + std::string(std::strerror(ENOTSUP)) + "\n");
    EXPECT_EQ(ReadFile("Out3.ini"), Golden());
#endif
}
} // namespace
