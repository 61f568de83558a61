/*
 * Checks the scenario records in memory: how cities derive level and icon, how paths measure and
 * hit-test, how generals get defaults, and how records link to each other. Simple rules run on
 * local objects, while link tests put records into global registries such as g_Cities, g_Generals
 * and g_Paths. Those tests create a CTempFolder before the first record, and their counts and
 * indexes need registries that start empty. A typical link test fills the city lists with
 * CollectGenerals, runs one operation, then looks at both ends of the links: the city's lists and
 * the general's own pointers and status. The generator tests depend on the exact order of CrtRand
 * calls after a fixed seed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>

#include "Global.h"
#include "Rand.h"
#include "TestSupport.h"

namespace
{
// One row of the level table: two inputs and the two results they must give. The rows below fill
// the fields by position, so reordering the fields silently changes what the rows mean.
struct LevelCase
{
    int nPopulation;
    int nRate;
    int nLevel;
    int nSizeClass;
};

class CityLevel : public testing::TestWithParam<LevelCase>
{
};

// UpdateLevel has to run after both inputs are set, because the inputs are plain fields and
// assigning them recalculates nothing.
TEST_P(CityLevel, FollowsPopulationAndRate)
{
    CCity city;
    city.m_nPopulation = GetParam().nPopulation;
    city.m_nRate = GetParam().nRate;
    city.UpdateLevel();
    EXPECT_EQ(city.m_nLevel, GetParam().nLevel);
    EXPECT_EQ(city.GetSizeClass(), GetParam().nSizeClass);
}

// With a nonzero rate the level is 6 + (population - 30000) / 70000 in whole numbers, capped at
// 15, and 5 below 30000. So 99999 gives 6, 100000 gives 7, and 30000 + 13 * 70000 would give 19
// but stays at 15. Size classes begin at levels 6, 9 and 13. Rate 0 gives level 5 whatever the
// population, and a negative population does the same.
INSTANTIATE_TEST_SUITE_P(Boundaries, CityLevel,
                         testing::Values(LevelCase{29999, 3, 5, 0}, LevelCase{30000, 3, 6, 1},
                                         LevelCase{30000 + 70000 - 1, 3, 6, 1}, LevelCase{30000 + 70000, 3, 7, 1},
                                         LevelCase{30000 + 2 * 70000, 3, 8, 1}, LevelCase{30000 + 3 * 70000, 3, 9, 2},
                                         LevelCase{30000 + 6 * 70000, 3, 12, 2}, LevelCase{30000 + 7 * 70000, 3, 13, 3},
                                         LevelCase{30000 + 9 * 70000, 3, 15, 3}, LevelCase{30000 + 13 * 70000, 3, 15, 3},
                                         LevelCase{2000000000, 3, 15, 3}, LevelCase{900000, 0, 5, 0},
                                         LevelCase{-5, 3, 5, 0}));

TEST(City, IconRectangleIsCentredOnThePosition)
{
    CCity city;
    city.m_nX = 100;
    city.m_nY = 100;
    city.m_nRate = 3;
    city.UpdateIconRect();
    // The icon here is 22 by 18, so the left edge is 100 - 11 = 89 and the top 100 - 9 = 91. Right
    // and bottom are left + 22 and top + 18.
    EXPECT_EQ(city.m_rcIcon, CRect(89, 91, 111, 109));
    // Level 13 selects the largest icon, 49 by 35. Its halves truncate to 24 and 17, so the
    // rectangle starts at 76, 83 and reaches one pixel further right and down than left and up.
    // UpdateLevel is not called here: UpdateIconRect alone must pick up the new population.
    city.m_nPopulation = 30000 + 7 * 70000;
    city.UpdateIconRect();
    EXPECT_EQ(city.m_rcIcon, CRect(76, 83, 125, 118));
    // Halves truncate toward zero, also left of the map's edge.
    city.m_nX = -1;
    // With the centre at -1 the left edge is -1 - 24 = -25 and the right -25 + 49 = 24. Halving
    // after the subtraction instead, or rounding down, would shift the rectangle by a pixel on the
    // negative side.
    city.m_nY = -1;
    city.UpdateIconRect();
    EXPECT_EQ(city.m_rcIcon, CRect(-25, -18, 24, 17));
}

TEST(City, FlagAnchorDependsOnSizeClassAndSetsFlagPosition)
{
    // The index into both arrays is the size class: these populations give levels 5, 6, 9 and 13,
    // the first level of each class. The anchors are fixed offsets from the position 200, 300:
    // (+1, -5), (-12, -1), (-16, -2) and (-20, -2).
    const int populations[4] = {0, 30000, 30000 + 3 * 70000, 30000 + 7 * 70000};
    const CPoint anchors[4] = {CPoint(201, 295), CPoint(188, 299), CPoint(184, 298), CPoint(180, 298)};
    for (int k = 0; k < 4; ++k)
    {
        CCity city;
        city.m_nRate = 3;
        city.m_nX = 200;
        city.m_nY = 300;
        // 7 is a marker unlike either coordinate, so the checks after GetFlagAnchor show that the
        // flag position was really overwritten with the city's position.
        city.m_nFlagX = city.m_nFlagY = 7;
        city.m_nPopulation = populations[k];
        city.UpdateIconRect();
        EXPECT_EQ(city.GetFlagAnchor(), anchors[k]) << "size class " << k;
        EXPECT_EQ(city.m_nFlagX, 200);
        EXPECT_EQ(city.m_nFlagY, 300);
    }

    // Positions at the ends of the number range stay there instead of wrapping.
    CCity edge;
    // Rate 0 forces size class 0 and with it the 22 by 18 icon, so the limits are tested with
    // known half sizes of 11 and 9.
    edge.m_nRate = 0;
    edge.m_nX = INT32_MAX;
    edge.m_nY = INT32_MIN;
    edge.UpdateIconRect();
    // Each edge is limited on its own. The top, INT32_MIN - 9, is held at INT32_MIN, while the
    // bottom is INT32_MIN + 9: it comes from the unlimited top plus 18, not from the limited one,
    // which would give INT32_MIN + 18.
    EXPECT_EQ(edge.m_rcIcon, CRect(INT32_MAX - 11, INT32_MIN, INT32_MAX, INT32_MIN + 9));
    // The class 0 offset (+1, -5) would pass both limits, so x and y stay where they are.
    EXPECT_EQ(edge.GetFlagAnchor(), CPoint(INT32_MAX, INT32_MIN));
}

TEST(Lookup, FoldsAsciiLettersOnlyAndFindsTheFirstRecord)
{
    CTempFolder folder;
    // The two names differ in letter case only, so a lookup must return the record added first,
    // even when the second one matches the spelling exactly.
    CCity* pAbc = AddCity("ABC", 0, 0);
    AddCity("abc", 0, 0);
    EXPECT_EQ(FindCity("abc"), pAbc);
    EXPECT_EQ(FindCity("aBc"), pAbc);
    // A prefix does not match, and an empty name finds nothing as long as no record has an empty
    // name.
    EXPECT_EQ(FindCity("ab"), nullptr);
    EXPECT_EQ(FindCity(""), nullptr);

    // Big5 trail bytes in the ASCII letter range fold too: A4 41 and A4 61 are the
    // same name to the game.
    CKing* pKing = AddKing("\xA4\x41\xA4\x42");
    EXPECT_EQ(FindKing("\xA4\x61\xA4\x62"), pKing);
    // Folding works byte by byte: 69 and 49 are one letter in two cases, and so are 54 and 74. The
    // lead bytes B1 and A4 must match exactly.
    CGeneral* pGeneral = AddGeneral("\xB1\x69\xA4\x54");
    EXPECT_EQ(FindGeneral("\xB1\x49\xA4\x74"), pGeneral);
    // Bytes above the ASCII range never fold: C1 and E1 stay different.
    AddGeneral("\xC1\x40");
    // C1 and E1 differ by 20 hex, just as A and a do. A fold that depends on a locale, or that
    // only flips that bit, would merge them.
    EXPECT_EQ(FindGeneral("\xE1\x40"), nullptr);
}

TEST(City, DeleteCascadeRemovesPathsAndClearsGeneralReferences)
{
    CTempFolder folder;
    CKing* pKing = AddKing("K");
    CCity* pA = AddCity("A", 100, 100);
    CCity* pB = AddCity("B", 300, 100);
    CCity* pC = AddCity("C", 500, 100);
    CPath* pAB = AddPath(pA, pB, {{100, 100}, {300, 100}});
    CPath* pBA = AddPath(pB, pA, {{300, 100}, {100, 100}});
    CPath* pBC = AddPath(pB, pC, {{300, 100}, {500, 100}});
    // A path that only crosses A's icon stays.
    CPath* pOver = AddPath(pC, pC, {{90, 100}, {110, 100}});
    // G points at A three times, through m_pCity and through slots 0 and 4 of m_apPos. Slot 1
    // points at B and shows that only matching slots are cleared.
    CGeneral* pG = AddGeneral("G", pA, STATUS_ENLISTED);
    pG->m_pLoyalKing = pKing;
    pG->m_apPos[0] = pA;
    pG->m_apPos[1] = pB;
    pG->m_apPos[4] = pA;
    CGeneral* pOther = AddGeneral("H", pB, STATUS_WILD);

    pA->ReleaseReferences();

    // Paths go when the city is their start or their end, so A to B and B to A both disappear. The
    // other two keep their relative order, which is why fixed indexes work here.
    ASSERT_EQ(g_Paths.size(), 2u);
    EXPECT_EQ(g_Paths[0].get(), pBC);
    EXPECT_EQ(g_Paths[1].get(), pOver);
    (void)pAB;
    (void)pBA;
    // Only the pointers to the city are cleared. Status and lord stay, so the general is still
    // enlisted but without a city.
    EXPECT_EQ(pG->m_pCity, nullptr);
    EXPECT_EQ(pG->m_apPos[0], nullptr);
    EXPECT_EQ(pG->m_apPos[1], pB);
    EXPECT_EQ(pG->m_apPos[4], nullptr);
    EXPECT_EQ(pG->m_nStatus, STATUS_ENLISTED);
    EXPECT_EQ(pG->m_pLoyalKing, pKing);
    EXPECT_EQ(pOther->m_pCity, pB);
}

TEST(City, CollectGeneralsListsTheFirst32ServingAndEverySearchable)
{
    CTempFolder folder;
    CCity* pCity = AddCity("A", 100, 100);
    CCity* pElsewhere = AddCity("B", 300, 100);
    std::vector<CGeneral*> serving;
    // Wild generals W0, W10, W20 and W30 are added between the serving ones, so the two lists have
    // to be separated by status and not by position. Forty serving generals exceed the 32 slots on
    // purpose.
    for (int i = 0; i < 40; ++i)
    {
        serving.push_back(AddGeneral(("S" + std::to_string(i)).c_str(), pCity, STATUS_ENLISTED));
        if (i % 10 == 0)
            AddGeneral(("W" + std::to_string(i)).c_str(), pCity, STATUS_WILD);
    }
    AddGeneral("X", pElsewhere, STATUS_ENLISTED);
    AddGeneral("U", pCity, STATUS_UNSET);

    pCity->CollectGenerals();

    // The serving list stops at 32 and keeps registration order, so S32 to S39 are left out. The
    // searchable list has no such limit in this test and ends with W30. The general of another
    // city and the one with unset status are in neither.
    ASSERT_EQ(pCity->m_nGenerals, 32);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(pCity->m_apGenerals[i], serving[i]);
    ASSERT_EQ(pCity->m_arrFreeGenerals.size(), 4u);
    EXPECT_STREQ(pCity->m_arrFreeGenerals[3]->m_szName, "W30");
}

TEST(City, SetKingMakesTheListedGeneralsServeTheLord)
{
    CTempFolder folder;
    CKing* pKing = AddKing("K");
    CCity* pCity = AddCity("A", 100, 100);
    CGeneral* pServing = AddGeneral("S", pCity, STATUS_ENLISTED);
    CGeneral* pWild = AddGeneral("W", pCity, STATUS_WILD);
    // The city lists are filled before the lord changes, so that S stands in the serving list and
    // W in the searchable one when SetKing runs.
    pCity->CollectGenerals();
    pCity->SetKing(pKing);
    EXPECT_EQ(pCity->m_pKing, pKing);
    EXPECT_EQ(pServing->m_pLoyalKing, pKing);
    EXPECT_EQ(pWild->m_pLoyalKing, nullptr);
}

TEST(City, AddFreeGeneralMovesASearchableGeneralBetweenCities)
{
    CTempFolder folder;
    CKing* pKing = AddKing("K");
    CCity* pFrom = AddCity("A", 100, 100);
    CCity* pTo = AddCity("B", 300, 100);
    CGeneral* pG = AddGeneral("G", pFrom, STATUS_WILD);
    pG->m_apPos[0] = pFrom;
    // A lord is given to the wild general so that the move has something to clear; a searchable
    // general serves nobody afterwards.
    pG->m_pLoyalKing = pKing;
    pFrom->CollectGenerals();
    ASSERT_EQ(pFrom->m_arrFreeGenerals.size(), 1u);

    pTo->AddFreeGeneral(pG);

    // One call has to update both cities and the general together: out of the old list, into the
    // new one, with m_pCity and slot 0 of m_apPos following. A general left in the old list would
    // be shown in two cities.
    EXPECT_TRUE(pFrom->m_arrFreeGenerals.empty());
    ASSERT_EQ(pTo->m_arrFreeGenerals.size(), 1u);
    EXPECT_EQ(pTo->m_arrFreeGenerals[0], pG);
    EXPECT_EQ(pG->m_pCity, pTo);
    EXPECT_EQ(pG->m_apPos[0], pTo);
    EXPECT_EQ(pG->m_pLoyalKing, nullptr);
    EXPECT_EQ(pG->m_nStatus, STATUS_WILD);

    // Removal does not return the general to the previous city. Its place is cleared and its
    // status falls back to unset, not wild.
    pTo->RemoveFreeGeneral(pG);
    EXPECT_TRUE(pTo->m_arrFreeGenerals.empty());
    EXPECT_EQ(pG->m_pCity, nullptr);
    EXPECT_EQ(pG->m_apPos[0], nullptr);
    EXPECT_EQ(pG->m_nStatus, STATUS_UNSET);
}

TEST(City, StoreGeneralsMakesTheListServeTheLord)
{
    CTempFolder folder;
    CKing* pKing = AddKing("K");
    CCity* pCity = AddCity("A", 100, 100);
    CGeneral* pA = AddGeneral("GA", pCity, STATUS_ENLISTED);
    CGeneral* pB = AddGeneral("GB", pCity, STATUS_ENLISTED);
    // GC belongs to no city and has unset status, so storing it also shows how a newcomer is given
    // a city, a lord and a status.
    CGeneral* pC = AddGeneral("GC", nullptr, STATUS_UNSET);
    pCity->CollectGenerals();
    pCity->m_pKing = pKing;
    pCity->m_pMajor = pB;
    pCity->m_pWise = pA;

    // The new list replaces the old one in the order given: GC takes slot 0, GA moves to slot 1,
    // and slot 2 is null although GB, absent from the new list, had to be taken out.
    pCity->StoreGenerals({pC, pA});

    ASSERT_EQ(pCity->m_nGenerals, 2);
    EXPECT_EQ(pCity->m_apGenerals[0], pC);
    EXPECT_EQ(pCity->m_apGenerals[1], pA);
    EXPECT_EQ(pCity->m_apGenerals[2], nullptr);
    for (CGeneral* pG : {pC, pA})
    {
        EXPECT_EQ(pG->m_pLoyalKing, pKing);
        EXPECT_EQ(pG->m_pCity, pCity);
        EXPECT_EQ(pG->m_apPos[0], pCity);
        EXPECT_EQ(pG->m_nStatus, STATUS_ENLISTED);
    }
    // The governor who left gives way to the first general; the strategist stays.
    EXPECT_EQ(pCity->m_pMajor, pC);
    EXPECT_EQ(pCity->m_pWise, pA);
    // A general dropped from the list loses city and lord and becomes wild, not unset as after
    // RemoveFreeGeneral.
    EXPECT_EQ(pB->m_pCity, nullptr);
    EXPECT_EQ(pB->m_pLoyalKing, nullptr);
    EXPECT_EQ(pB->m_nStatus, STATUS_WILD);
}

TEST(City, StoreGeneralsWithoutLordOrGenerals)
{
    CTempFolder folder;
    CKing* pKing = AddKing("K");
    CCity* pCity = AddCity("A", 100, 100);
    CGeneral* pA = AddGeneral("GA", pCity, STATUS_ENLISTED);
    CGeneral* pB = AddGeneral("GB", nullptr, STATUS_UNSET);
    pCity->CollectGenerals();
    pCity->m_pMajor = pA;
    pCity->m_pWise = pA;

    // No lord: the statuses stay and so do governor and strategist.
    pCity->StoreGenerals({pB});
    EXPECT_EQ(pB->m_nStatus, STATUS_UNSET);
    EXPECT_EQ(pB->m_pCity, pCity);
    EXPECT_EQ(pA->m_nStatus, STATUS_WILD);
    // GA has just left the city but is still its governor: offices are adjusted only for a city
    // that has a lord, or when the list becomes empty.
    EXPECT_EQ(pCity->m_pMajor, pA);

    // No generals: no lord, governor or strategist either.
    pCity->m_pKing = pKing;
    // The lord is set just before this call, so the null found afterwards comes from storing an
    // empty list and not from the earlier state.
    pCity->StoreGenerals({});
    EXPECT_EQ(pCity->m_nGenerals, 0);
    EXPECT_EQ(pCity->m_apGenerals[0], nullptr);
    EXPECT_EQ(pCity->m_pKing, nullptr);
    EXPECT_EQ(pCity->m_pMajor, nullptr);
    EXPECT_EQ(pCity->m_pWise, nullptr);
    EXPECT_EQ(pB->m_pCity, nullptr);
}

TEST(City, StoreGeneralsTakesNewcomersOutOfEveryOtherList)
{
    CTempFolder folder;
    CKing* pKing = AddKing("K");
    CKing* pOtherKing = AddKing("L");
    CCity* pCity = AddCity("A", 100, 100);
    CCity* pOther = AddCity("B", 300, 100);
    // GS is registered before GO, so the other city lists them in slots 0 and 1. Taking GO out
    // must leave GS in slot 0 and null in slot 1.
    CGeneral* pStays = AddGeneral("GS", pOther, STATUS_ENLISTED);
    CGeneral* pServing = AddGeneral("GO", pOther, STATUS_ENLISTED);
    CGeneral* pWildThere = AddGeneral("GW", pOther, STATUS_WILD);
    CGeneral* pWildHere = AddGeneral("GH", pCity, STATUS_WILD);
    pCity->CollectGenerals();
    pOther->CollectGenerals();
    pCity->m_pKing = pKing;
    pOther->m_pKing = pOtherKing;
    pOther->m_pMajor = pServing;
    pOther->m_pWise = pStays;

    pCity->StoreGenerals({pServing, pWildThere, pWildHere});

    ASSERT_EQ(pOther->m_nGenerals, 1);
    EXPECT_EQ(pOther->m_apGenerals[0], pStays);
    EXPECT_EQ(pOther->m_apGenerals[1], nullptr);
    EXPECT_TRUE(pOther->m_arrFreeGenerals.empty());
    EXPECT_TRUE(pCity->m_arrFreeGenerals.empty());
    // The governor GO has left, so the office passes to GS, now the first serving general there.
    // GS was already strategist and keeps that office too.
    EXPECT_EQ(pOther->m_pMajor, pStays);
    EXPECT_EQ(pOther->m_pWise, pStays);
    EXPECT_EQ(pOther->m_pKing, pOtherKing);
    ASSERT_EQ(pCity->m_nGenerals, 3);
    for (CGeneral* pG : {pServing, pWildThere, pWildHere})
    {
        EXPECT_EQ(pG->m_pCity, pCity);
        EXPECT_EQ(pG->m_pLoyalKing, pKing);
        EXPECT_EQ(pG->m_nStatus, STATUS_ENLISTED);
    }

    // The last serving general to leave leaves no governor behind; the lord stays.
    RemoveGeneralFromCities(pStays);
    EXPECT_EQ(pOther->m_nGenerals, 0);
    EXPECT_EQ(pOther->m_pMajor, nullptr);
    EXPECT_EQ(pOther->m_pWise, nullptr);
    // This differs from storing an empty list, which clears the lord as well.
    EXPECT_EQ(pOther->m_pKing, pOtherKing);
}

TEST(General, SetStatusTakesTheThreeLettersOnly)
{
    CGeneral g;
    const std::pair<std::string, int> cases[] = {
        {"\xB5\x6E", STATUS_ENLISTED}, {"\xB3\xA5", STATUS_WILD}, {"\xA5\xBC", STATUS_UNSET},
        {"", STATUS_UNSET},           {"\xB5\x6E ", STATUS_UNSET}, {"1", STATUS_UNSET}};
    for (const auto& [strLetter, nStatus] : cases)
    {
        // -1 is none of the statuses, so the rows expecting STATUS_UNSET prove that the call
        // writes the field. A trailing space is enough to make a known letter unknown.
        g.m_nStatus = -1;
        g.SetStatus(strLetter);
        EXPECT_EQ(g.m_nStatus, nStatus) << strLetter;
    }
}

TEST(General, InitDefaultsDrawsTheSameGeneralInEveryRun)
{
    CrtSrand(1);
    CGeneral g;
    g.InitDefaults();
    // The name takes the first draw, 41 after seed 1. The draws after it are HP, MP, strength,
    // intelligence and type, and inserting or swapping a draw changes all that follow.
    EXPECT_STREQ(g.m_szName, "TG_41");
    EXPECT_STREQ(g.m_szFace, "FACE\\FACE001");
    EXPECT_EQ(g.m_nStatus, STATUS_ENLISTED);
    EXPECT_EQ(g.m_nBaseExp, 200);
    EXPECT_EQ(g.m_strHorse, "\xB6\xC0\xC3\x4F\xB0\xA8");
    EXPECT_EQ(g.m_strForce, "\xA4\x4D \xBA\x6A \xA4\x7D \xC5\x4B");
    EXPECT_EQ(g.m_strUseBattleArray, "\xA5\xC8");
    // The classic generator's sequence after 41: 18467 6334 26500 19169 15724 ...
    EXPECT_EQ(g.m_nBaseHP, 18467 % 100 + 50);
    EXPECT_EQ(g.m_nBaseMP, 6334 % 70 + 30);
    EXPECT_EQ(g.m_nStr, 26500 % 100 + 50);
    EXPECT_EQ(g.m_nInt, 19169 % 100 + 50);
    // With these draws the general has 117 HP, 64 MP, strength 50, intelligence 119 and type 4.
    EXPECT_EQ(g.m_nType, 15724 % 15);
}

TEST(General, InitDefaultsLearnsSkillsByAbility)
{
    CrtSrand(1);
    for (int i = 0; i < 200; ++i)
    {
        CGeneral g;
        g.InitDefaults();
        // A scenario file carries eight of each kind back.
        ASSERT_EQ(static_cast<int>(g.m_arrSkills.size()), std::min(8, (g.m_nStr - 35) / 8 + 1));
        ASSERT_EQ(static_cast<int>(g.m_arrWiseSkills.size()), std::min(8, (g.m_nInt - 35) / 8 + 1));
        for (const auto* pArr : {&g.m_arrSkills, &g.m_arrWiseSkills})
        {
            // Which list is being checked is told by its address; each kind has its own highest
            // skill number. In an entry, x is the level and y the skill number, counted from 1.
            const int nCatalog = pArr == &g.m_arrSkills ? 110 : 67;
            ASSERT_EQ((*pArr)[0].x, 2);
            for (std::size_t k = 0; k < pArr->size(); ++k)
            {
                EXPECT_GE((*pArr)[k].y, 1);
                EXPECT_LE((*pArr)[k].y, nCatalog);
                if (k > 0)
                {
                    const int nStep = (*pArr)[k].x - (*pArr)[k - 1].x;
                    EXPECT_TRUE(nStep == 6 || nStep == 7) << nStep;
                }
            }
        }
        // The first general after seed 1 has strength 50, so this branch does run: two skills, the
        // second at level 2 + 6 or 2 + 7.
        if (g.m_nStr == 50)
        {
            ASSERT_EQ(g.m_arrSkills.size(), 2u);
            EXPECT_TRUE(g.m_arrSkills[1].x == 8 || g.m_arrSkills[1].x == 9);
        }
    }
}

// A strong general keeps the first eight skills of each kind in the order drawn,
// and the generator goes on as if all had been kept: the next general is the same.
TEST(General, InitDefaultsKeepsEightSkillsAndTheGeneratorsSequence)
{
    CrtSrand(1);
    for (int nRun = 0; nRun < 500; ++nRun)
    {
        // The same draws by hand: name, HP, MP, 武力, 智力, type, then per skill a
        // number and a step of the level.
        std::vector<int> arrDraws;
        CGeneral g;
        g.InitDefaults();
        // This extra draw records where the generator stands after the general. It also moves the
        // sequence on by one, so the replay below has to repeat it for each earlier run.
        const int nAfter = CrtRand();
        const int nSkills = (g.m_nStr - 35) / 8 + 1;
        const int nWise = (g.m_nInt - 35) / 8 + 1;
        // Both abilities must be 99 or more, so that both lists are really cut and begin() + 8 is
        // inside both replayed lists.
        if (nSkills <= 8 || nWise <= 8)
            continue;
        // Back to where this general began: replay the seed's sequence.
        CrtSrand(1);
        for (int i = 0; i < nRun; ++i)
        {
            CGeneral skipped;
            skipped.InitDefaults();
            CrtRand();
        }
        // Six draws come before the skills: name, HP, MP, strength, intelligence and type.
        for (int i = 0; i < 6; ++i)
            CrtRand();
        const auto replay = [](int n, int nCatalog) {
            std::vector<CPoint> arr;
            int nLevel = 2;
            for (int i = 0; i < n; ++i)
            {
                arr.emplace_back(nLevel, CrtRand() % nCatalog + 1);
                // The level step is drawn after the last skill too, though nothing uses it.
                // Leaving it out would shift the strategist skills and the final comparison by one
                // draw.
                nLevel += 6 + CrtRand() % 2;
            }
            return arr;
        };
        const std::vector<CPoint> arrAllSkills = replay(nSkills, 110);
        const std::vector<CPoint> arrAllWise = replay(nWise, 67);
        EXPECT_EQ(g.m_arrSkills, std::vector<CPoint>(arrAllSkills.begin(), arrAllSkills.begin() + 8));
        EXPECT_EQ(g.m_arrWiseSkills, std::vector<CPoint>(arrAllWise.begin(), arrAllWise.begin() + 8));
        // Equal values show that the skills beyond the eighth were drawn and discarded; stopping
        // at eight would leave the generator earlier in its sequence.
        EXPECT_EQ(CrtRand(), nAfter);
        return;
    }
    FAIL() << "no general with more than eight skills of both kinds was drawn";
}

TEST(Path, HitTestUsesTenPixelsAtTheEndsAndFiveInside)
{
    CPath path;
    // Distance is measured to the points, not to the lines between them: 110, 100 lies on the
    // first segment and still misses. The limits are exclusive, so 9 hits an end and 10 does not,
    // and 4 hits an inner point and 5 does not.
    path.m_arrPoints = {{100, 100}, {200, 100}, {300, 100}};
    struct Case
    {
        CPoint pt;
        int bHit;
        int nPoint;
    } cases[] = {
        {{109, 100}, 1, 0}, {{110, 100}, 0, 0}, {{200, 104}, 1, 1}, {{200, 105}, 0, 0},
        {{296, 106}, 1, 2}, // distance 7.2 counts as 7
        {{203, 103}, 1, 1}, // distance 4.24 counts as 4
    };
    for (const Case& c : cases)
    {
        path.m_bSelected = 1;
        // 9 is no valid index here, so a miss must be seen to reset the selection to 0 and not to
        // leave the old one.
        path.m_nSelPoint = 9;
        EXPECT_EQ(path.HitTest(c.pt.x, c.pt.y), c.bHit) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(path.m_bSelected, c.bHit);
        EXPECT_EQ(path.m_nSelPoint, c.nPoint);
    }

    // Where the first and the last point are both near, the first one wins.
    CPath loop;
    loop.m_arrPoints = {{0, 0}, {50, 50}, {4, 0}};
    EXPECT_EQ(loop.HitTest(2, 0), 1);
    EXPECT_EQ(loop.m_nSelPoint, 0);

    // A single point is first and last at once.
    CPath single;
    single.m_arrPoints = {{0, 0}};
    EXPECT_EQ(single.HitTest(0, 9), 1);
}

TEST(Path, LengthIsTheSumOfSegmentsInWholePixels)
{
    CPath path;
    path.m_arrPoints = {{0, 0}, {3, 4}, {6, 8}};
    path.ComputeLength();
    EXPECT_EQ(path.m_nLength, 10);
    path.m_arrPoints = {{0, 0}, {1, 1}, {2, 2}};
    path.ComputeLength();
    // Rounding to the nearest whole number would give 3, so the fraction is cut off.
    EXPECT_EQ(path.m_nLength, 2); // 2.828 pixels
    path.m_arrPoints = {{5, 5}};
    path.ComputeLength();
    EXPECT_EQ(path.m_nLength, 0);
    path.m_arrPoints.clear();
    path.ComputeLength();
    EXPECT_EQ(path.m_nLength, 0);
}

TEST(Path, BindEndTakesTheFirstCityHoldingTheLastPoint)
{
    CTempFolder folder;
    CCity* pA = AddCity("A", 100, 100);
    CCity* pB = AddCity("B", 105, 100);
    CPath path;
    // With no points there is no last point to look up, and the end stays null.
    path.BindEnd();
    EXPECT_EQ(path.m_pEnd, nullptr);
    // A covers x from 89 up to 111 and B from 94 up to 116. The point 100, 100 lies in both, so
    // the city registered first wins.
    path.m_arrPoints = {{0, 0}, {100, 100}};
    path.BindEnd();
    EXPECT_EQ(path.m_pEnd, pA);
    path.m_arrPoints.push_back({115, 100}); // only inside B
    path.BindEnd();
    EXPECT_EQ(path.m_pEnd, pB);
    path.m_arrPoints.push_back({500, 500}); // open ground keeps the end
    path.BindEnd();
    EXPECT_EQ(path.m_pEnd, pB);
    // B contains this point as well. If A's right edge counted as inside, A would win as the first
    // city, so the result B shows that the edge is exclusive.
    path.m_arrPoints.push_back({111, 100}); // right edge of A is outside A
    path.BindEnd();
    EXPECT_EQ(path.m_pEnd, pB);
}

TEST(Catalog, ItemTypesAndStrategistNames)
{
    const std::pair<const char*, int> cases[] = {{"JEWEL_WEAPON", ITEM_WEAPON}, {"jewel_horse", ITEM_HORSE},
                                                 {"Jewel_Misc", ITEM_MISC},     {"JEWEL_THING", ITEM_THING},
                                                 {"SWORD", ITEM_THING},         {"", ITEM_THING}};
    // Keywords match without regard to case, and an unknown or empty one falls back to ITEM_THING.
    for (const auto& [pszKeyword, nType] : cases)
    {
        CItem item;
        item.SetTypeFromKeyword(pszKeyword);
        EXPECT_EQ(item.m_nType, nType) << pszKeyword;
    }

    CWise wise;
    wise.m_strName = "\xC3\xA8"; // GBK
    const char* suffixes[] = {"", "(\xB3\xF5)", "(\xD6\xD0)", "(\xB8\xDF)", ""};
    // Only levels 1 to 3 add a suffix; 0 and 4, just outside, give the bare name.
    for (int nLevel = 0; nLevel <= 4; ++nLevel)
    {
        wise.m_nLevel = nLevel;
        EXPECT_EQ(wise.GetDisplayName(), std::string("\xC3\xA8") + suffixes[nLevel]);
    }
}

TEST(Registry, AppendGeneralLinksTheNewGeneralAfterTheLast)
{
    CTempFolder folder;
    CGeneral* pFirst = AppendGeneral(std::make_unique<CGeneral>());
    EXPECT_EQ(pFirst->m_pPrev, nullptr);
    EXPECT_EQ(pFirst->m_pNext, nullptr);
    CGeneral* pSecond = AppendGeneral(std::make_unique<CGeneral>());
    ASSERT_EQ(g_Generals.size(), 2u);
    EXPECT_EQ(g_Generals[1].get(), pSecond);
    EXPECT_EQ(pFirst->m_pNext, pSecond);
    // Both directions must be linked on appending, and the new last general must end the chain
    // with null.
    EXPECT_EQ(pSecond->m_pPrev, pFirst);
    EXPECT_EQ(pSecond->m_pNext, nullptr);
}

TEST(King, MakeKingWithoutCityChangesTheGeneralAlone)
{
    CTempFolder folder;
    CKing* pOld = AddKing("OLD");
    CCity* pCity = AddCity("A", 100, 100);
    CGeneral* pServing = AddGeneral("S", pCity, STATUS_ENLISTED);
    pServing->m_pLoyalKing = pOld;
    pCity->m_pKing = pOld;
    pCity->CollectGenerals();
    CGeneral* pGeneral = AddGeneral("\xB1\x69\xA8\xA4"); // 張角, outside every city

    CKing* pKing = MakeKing(*pGeneral, 7, 3, 2);

    ASSERT_EQ(g_Kings.size(), 2u);
    EXPECT_EQ(g_Kings[1].get(), pKing);
    // The whole buffer is compared, including the bytes after the terminator, not just the visible
    // name.
    EXPECT_EQ(std::memcmp(pKing->m_szName, pGeneral->m_szName, sizeof(pKing->m_szName)), 0);
    EXPECT_EQ(pKing->m_nFlagNum, 7);
    EXPECT_EQ(pKing->m_nSelect, 3);
    EXPECT_EQ(pKing->m_nType, 2);
    EXPECT_EQ(pGeneral->m_pLoyalKing, pKing);
    EXPECT_EQ(pGeneral->m_nStatus, STATUS_ENLISTED);
    EXPECT_EQ(pGeneral->m_pCity, nullptr);
    EXPECT_EQ(pCity->m_pKing, pOld);
    EXPECT_EQ(pServing->m_pLoyalKing, pOld);
}

TEST(King, MakeKingTakesOverTheGeneralsCityWithItsServingGenerals)
{
    CTempFolder folder;
    CKing* pOld = AddKing("OLD");
    CCity* pCity = AddCity("A", 100, 100);
    CCity* pOther = AddCity("B", 300, 100);
    pCity->m_pKing = pOther->m_pKing = pOld;
    CGeneral* pServing = AddGeneral("S", pCity, STATUS_ENLISTED);
    CGeneral* pElsewhere = AddGeneral("E", pOther, STATUS_ENLISTED);
    pServing->m_pLoyalKing = pElsewhere->m_pLoyalKing = pOld;
    CGeneral* pWild = AddGeneral("W", pCity, STATUS_WILD);
    // The general starts wild, so becoming lord has to move him from the searchable list to the
    // serving list, behind S.
    CGeneral* pGeneral = AddGeneral("G", pCity, STATUS_WILD);
    pCity->CollectGenerals();
    pOther->CollectGenerals();

    CKing* pKing = MakeKing(*pGeneral, 0, 0, 0);

    EXPECT_EQ(pCity->m_pKing, pKing);
    EXPECT_EQ(pServing->m_pLoyalKing, pKing);
    EXPECT_EQ(pGeneral->m_pLoyalKing, pKing);
    EXPECT_EQ(pGeneral->m_nStatus, STATUS_ENLISTED);
    // The lord is a serving general of his city now, not a searchable one.
    ASSERT_EQ(pCity->m_nGenerals, 2);
    EXPECT_EQ(pCity->m_apGenerals[1], pGeneral);
    ASSERT_EQ(pCity->m_arrFreeGenerals.size(), 1u);
    EXPECT_EQ(pCity->m_arrFreeGenerals[0], pWild);
    EXPECT_EQ(pWild->m_pLoyalKing, nullptr);
    EXPECT_EQ(pWild->m_nStatus, STATUS_WILD);
    EXPECT_EQ(pOther->m_pKing, pOld);
    EXPECT_EQ(pElsewhere->m_pLoyalKing, pOld);
}

TEST(Registry, DeleteAllRecordsEmptiesEveryRegistry)
{
    CTempFolder folder;
    AddKing("K");
    AddGeneral("G", AddCity("A", 1, 1));
    // A path without an end city is included, so that deletion also meets a null link.
    AddPath(g_Cities[0].get(), nullptr, {{1, 1}});
    g_Items.push_back(std::make_unique<CItem>());
    g_Magics.push_back(std::make_unique<CMagic>());
    g_WiseSkills.push_back(std::make_unique<CWise>());
    DeleteAllRecords();
    EXPECT_TRUE(g_Cities.empty() && g_Kings.empty() && g_Generals.empty() && g_Paths.empty() &&
                g_Items.empty() && g_Magics.empty() && g_WiseSkills.empty());
}
} // namespace

namespace
{
TEST(RecordRef, KeepsItsKindAndHandsTheRecordOnlyToThatKind)
{
    CKing king;
    CCity city;
    CPath path;
    CGeneral general;
    const CMagic magic;
    const CItem item;
    // The array mixes const and plain records. The index into it matches arrKinds, and the nested
    // loop compares each reference with all of them, so two different records must never be equal.
    const CRecordRef arrRefs[] = {&king, &city, &path, &general, &magic, &item};
    const ERecordKind arrKinds[] = {ERecordKind::Lord, ERecordKind::City, ERecordKind::Path,
                                    ERecordKind::General, ERecordKind::Skill, ERecordKind::Item};
    for (std::size_t i = 0; i < std::size(arrRefs); ++i)
    {
        EXPECT_EQ(arrRefs[i].Kind(), arrKinds[i]) << i;
        EXPECT_TRUE(arrRefs[i]) << i;
        for (std::size_t k = 0; k < std::size(arrRefs); ++k)
            EXPECT_EQ(arrRefs[i] == arrRefs[k], i == k) << i << ' ' << k;
    }
    EXPECT_EQ(arrRefs[1].Get<CCity>(), &city);
    EXPECT_EQ(arrRefs[1].Get<CGeneral>(), nullptr);
    EXPECT_EQ(arrRefs[4].Get<const CMagic>(), &magic);
    EXPECT_EQ(arrRefs[1].Address(), static_cast<void*>(&city));
    // No record is none of any kind.
    EXPECT_FALSE(CRecordRef(static_cast<CCity*>(nullptr)));
    EXPECT_EQ(CRecordRef(static_cast<CCity*>(nullptr)), CRecordRef());
    // The kind has to fit into a single pointer, and Address must still give back the plain
    // address of the record.
    EXPECT_EQ(sizeof(CRecordRef), sizeof(void*));
}

TEST(RecordRef, InRegistryOnlyWhileItsRegistryHoldsIt)
{
    g_Cities.push_back(std::make_unique<CCity>());
    CCity* pCity = g_Cities.back().get();
    EXPECT_TRUE(InRegistry(pCity));
    // The same address taken as another kind is not that kind's record.
    EXPECT_FALSE(InRegistry(reinterpret_cast<CGeneral*>(pCity)));
    EXPECT_FALSE(InRegistry(CRecordRef()));
    // Moving the pointer out keeps the city alive, so only its place in the registry has changed
    // when it is looked up again. The pop removes the null entry left behind.
    const std::unique_ptr<CCity> pKept = std::move(g_Cities.back());
    g_Cities.pop_back();
    EXPECT_FALSE(InRegistry(pCity));
}
} // namespace
