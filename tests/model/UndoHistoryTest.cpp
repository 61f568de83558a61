#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Edit.h"
#include "Global.h"
#include "TestSupport.h"
#include "UndoHistory.h"

namespace
{
// Two cities with a path between them and a third path out of B; G1 serves in A
// and names B in POS; G2 and G3 are searchable in B.
class UndoHistoryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pA = AddCity("A", 100, 100);
        m_pB = AddCity("B", 300, 200);
        m_pC = AddCity("C", 500, 100);
        m_pG1 = AddGeneral("G1", m_pA, STATUS_ENLISTED);
        m_pG1->m_apPos[0] = m_pA;
        m_pG1->m_apPos[2] = m_pB;
        m_pG2 = AddGeneral("G2", m_pB, STATUS_WILD);
        m_pG3 = AddGeneral("G3", m_pB, STATUS_WILD);
        AddPath(m_pA, m_pB, {{100, 100}, {200, 150}, {300, 200}});
        AddPath(m_pA, m_pC, {{100, 100}, {500, 100}});
        AddPath(m_pB, m_pC, {{300, 200}, {500, 100}});
        for (const auto& pCity : g_Cities)
            pCity->CollectGenerals();
    }

    void TearDown() override { g_UndoHistory.SetBudget(64u << 20); }

    static std::string Saved()
    {
        EXPECT_TRUE(SaveScenario("check.ini"));
        return ReadFile("check.ini");
    }

    // Runs the action as one step and checks that undo and redo give back the
    // saved bytes of before and after, twice over.
    void CheckStep(const char* pszName, const std::function<void()>& fnAction)
    {
        const std::string strBefore = Saved();
        {
            const CUndoScope step(pszName);
            fnAction();
        }
        const std::string strAfter = Saved();
        ASSERT_NE(strAfter, strBefore);
        ASSERT_TRUE(g_UndoHistory.CanUndo());
        EXPECT_STREQ(g_UndoHistory.UndoName(), pszName);
        for (int i = 0; i < 2; ++i)
        {
            g_UndoHistory.Undo();
            EXPECT_EQ(Saved(), strBefore) << pszName;
            EXPECT_STREQ(g_UndoHistory.RedoName(), pszName);
            g_UndoHistory.Redo();
            EXPECT_EQ(Saved(), strAfter) << pszName;
        }
    }

    CTempFolder m_folder;
    CCity* m_pA = nullptr;
    CCity* m_pB = nullptr;
    CCity* m_pC = nullptr;
    CGeneral* m_pG1 = nullptr;
    CGeneral* m_pG2 = nullptr;
    CGeneral* m_pG3 = nullptr;
};
} // namespace

TEST_F(UndoHistoryTest, DeletedCityComesBackWithItsPathsAndReferences)
{
    CheckStep("删除城池", [this] {
        m_pB->ReleaseReferences();
        g_UndoHistory.Remove(m_pB);
    });
    // Undone, the same records are back where they were, and pointed at again.
    g_UndoHistory.Undo();
    ASSERT_EQ(g_Cities.size(), 3u);
    EXPECT_EQ(g_Cities[1].get(), m_pB);
    ASSERT_EQ(g_Paths.size(), 3u);
    EXPECT_EQ(g_Paths[0]->m_pEnd, m_pB);
    EXPECT_EQ(g_Paths[2]->m_pStart, m_pB);
    EXPECT_EQ(m_pG1->m_apPos[2], m_pB);
    EXPECT_EQ(m_pG2->m_pCity, m_pB);
}

TEST_F(UndoHistoryTest, SearchableGeneralsMovedWithinOneStep)
{
    CheckStep("城池属性设置", [this] {
        m_pA->AddFreeGeneral(m_pG2);
        // What a dialog opened from the first one saves joins its step.
        const CUndoScope inner("武将属性");
        g_UndoHistory.WillChange(m_pG3);
        m_pG3->m_nStr = 99;
        m_pB->RemoveFreeGeneral(m_pG3);
    });
    EXPECT_EQ(g_UndoHistory.StepCount(), 1u);
    g_UndoHistory.Undo();
    EXPECT_EQ(m_pB->m_arrFreeGenerals, (std::vector<CGeneral*>{m_pG2, m_pG3}));
    EXPECT_TRUE(m_pA->m_arrFreeGenerals.empty());
    EXPECT_EQ(m_pG3->m_nStatus, STATUS_WILD);
}

TEST_F(UndoHistoryTest, NewRecordsLeaveAndRejoinTheirRegistries)
{
    // G2 is searchable in B: as lord he serves there, and B is his.
    CheckStep("新建君主", [this] { MakeKing(*m_pG2, 3, 1, 0); });
    CheckStep("新建武将", [] {
        auto pGeneral = std::make_unique<CGeneral>();
        std::strcpy(pGeneral->m_szName, "G4");
        AppendGeneral(std::move(pGeneral));
    });
    g_UndoHistory.Undo();
    EXPECT_EQ(g_Generals.size(), 3u);
    EXPECT_EQ(m_pG3->m_pNext, nullptr);
}

// A step that changes many records looks them up another way than one that
// changes a few: it records the same records.
TEST_F(UndoHistoryTest, StepOfManyRecordsRecordsWhatAStepOfFewDoes)
{
    CGeneral outside; // not in a registry, like a general still being made
    CheckStep("导入", [this, &outside] {
        // G3 leaves while the step has looked at few records, G2 after many;
        // changed after they left, both come back as they were.
        DeleteGeneral(*m_pG3);
        for (int i = 0; i < 40; ++i)
            AppendGeneral(std::make_unique<CGeneral>());
        DeleteGeneral(*m_pG2);
        for (CGeneral* pGeneral : {m_pG2, m_pG3, &outside})
        {
            g_UndoHistory.WillChange(pGeneral);
            pGeneral->m_nStr = 77;
        }
        for (const auto& pGeneral : g_Generals)
        {
            g_UndoHistory.WillChange(pGeneral.get());
            pGeneral->m_nStr = 88;
        }
    });
    EXPECT_EQ(outside.m_nStr, 77);
    g_UndoHistory.Undo();
    EXPECT_EQ(outside.m_nStr, 77);
    EXPECT_EQ(g_Generals.size(), 3u);
    EXPECT_EQ(m_pG2->m_nStr, 0);
    EXPECT_EQ(m_pG3->m_nStr, 0);
}

TEST_F(UndoHistoryTest, StoredServingGeneralsComeBackWithTheListsTheyLeft)
{
    m_pA->m_pKing = AddKing("K");
    CheckStep("城池属性设置", [this] {
        g_UndoHistory.WillChange(m_pA);
        m_pA->m_nPopulation = 50000;
        // Both come from B's searchable list; G1 leaves A.
        m_pA->StoreGenerals({m_pG2, m_pG3});
    });
    g_UndoHistory.Undo();
    EXPECT_EQ(m_pB->m_arrFreeGenerals, (std::vector<CGeneral*>{m_pG2, m_pG3}));
    EXPECT_EQ(m_pA->m_nGenerals, 1);
    EXPECT_EQ(m_pA->m_apGenerals[0], m_pG1);
}

TEST_F(UndoHistoryTest, StepsThatChangeNothingAreDropped)
{
    CGeneral outside; // not in a registry, like a general still being made
    {
        const CUndoScope step("武将属性");
        g_UndoHistory.WillChange(&outside);
        outside.m_nStr = 5;
        g_UndoHistory.WillChange(m_pA);
        m_pA->m_nX += 10;
        m_pA->m_nX -= 10;
    }
    EXPECT_FALSE(g_UndoHistory.CanUndo());
    EXPECT_EQ(g_UndoHistory.StepCount(), 0u);
    EXPECT_EQ(g_UndoHistory.SizeInBytes(), 0u);
    // Outside a step nothing is recorded, and Remove deletes.
    g_UndoHistory.WillChange(m_pA);
    m_pA->m_nX = 1;
    g_UndoHistory.Remove(g_Paths[2].get());
    EXPECT_EQ(g_Paths.size(), 2u);
    EXPECT_FALSE(g_UndoHistory.CanUndo());
}

TEST_F(UndoHistoryTest, NewStepAfterUndoDropsTheRedoSteps)
{
    auto move = [](CCity* pCity, int x) {
        const CUndoScope step("移动城池");
        g_UndoHistory.WillChange(pCity);
        pCity->m_nX = x;
    };
    move(m_pA, 1);
    move(m_pA, 2);
    move(m_pB, 3);
    g_UndoHistory.Undo();
    g_UndoHistory.Undo();
    EXPECT_EQ(m_pA->m_nX, 1);
    ASSERT_TRUE(g_UndoHistory.CanRedo());
    // Undone steps keep their records' other state: the history does not shrink.
    EXPECT_EQ(g_UndoHistory.StepCount(), 3u);
    move(m_pC, 4);
    EXPECT_FALSE(g_UndoHistory.CanRedo());
    EXPECT_EQ(g_UndoHistory.StepCount(), 2u);
    g_UndoHistory.Undo();
    g_UndoHistory.Undo();
    EXPECT_EQ(m_pA->m_nX, 100);
    EXPECT_EQ(m_pC->m_nX, 500);
    EXPECT_EQ(m_pB->m_nX, 300);
}

TEST_F(UndoHistoryTest, SelectionComesBackAsBeforeAndAfterTheStep)
{
    m_pA->m_bSelected = 1;
    g_Paths[1]->m_bSelected = 1;
    g_Paths[1]->m_nSelPoint = 1;
    {
        const CUndoScope step("删除路径");
        g_UndoHistory.Remove(g_Paths[1].get());
        m_pA->m_bSelected = 0;
        m_pC->m_bSelected = 1;
    }
    // Selection changed after the step is not what redo brings back.
    m_pB->m_bSelected = 1;
    g_UndoHistory.Undo();
    EXPECT_EQ(m_pA->m_bSelected, 1);
    EXPECT_EQ(m_pB->m_bSelected, 0);
    EXPECT_EQ(m_pC->m_bSelected, 0);
    EXPECT_EQ(g_Paths[1]->m_bSelected, 1);
    EXPECT_EQ(g_Paths[1]->m_nSelPoint, 1);
    g_UndoHistory.Redo();
    EXPECT_EQ(m_pA->m_bSelected, 0);
    EXPECT_EQ(m_pB->m_bSelected, 0);
    EXPECT_EQ(m_pC->m_bSelected, 1);
    for (const auto& pPath : g_Paths)
        EXPECT_EQ(pPath->m_bSelected, 0);
}

TEST_F(UndoHistoryTest, StepSizeFollowsTheChangeNotTheScenario)
{
    auto moveStepBytes = [] {
        const std::size_t nBefore = g_UndoHistory.SizeInBytes();
        const CUndoScope step("移动城池");
        g_UndoHistory.WillChange(g_Cities[0].get());
        ++g_Cities[0]->m_nX;
        return nBefore;
    };
    std::size_t nBefore = moveStepBytes();
    const std::size_t nSmall = g_UndoHistory.SizeInBytes() - nBefore;
    for (int i = 0; i < 2000; ++i)
        AddGeneral("X", m_pB, STATUS_WILD);
    for (int i = 0; i < 500; ++i)
        AddCity("Y", i, i);
    nBefore = moveStepBytes();
    EXPECT_EQ(g_UndoHistory.SizeInBytes() - nBefore, nSmall);
    EXPECT_LT(nSmall, 1024u);
}

TEST_F(UndoHistoryTest, BudgetDropsTheOldestStepsAndKeepsTheNewest)
{
    auto move = [this](int x) {
        const CUndoScope step("移动城池");
        g_UndoHistory.WillChange(m_pA);
        m_pA->m_nX = x;
    };
    move(1);
    const std::size_t nStep = g_UndoHistory.SizeInBytes();
    g_UndoHistory.SetBudget(3 * nStep);
    for (int x = 2; x <= 10; ++x)
        move(x);
    EXPECT_EQ(g_UndoHistory.StepCount(), 3u);
    EXPECT_LE(g_UndoHistory.SizeInBytes(), 3 * nStep);
    // The three newest are left: undo goes back to 7 and stops there.
    while (g_UndoHistory.CanUndo())
        g_UndoHistory.Undo();
    EXPECT_EQ(m_pA->m_nX, 7);
    while (g_UndoHistory.CanRedo())
        g_UndoHistory.Redo();
    EXPECT_EQ(m_pA->m_nX, 10);

    // A budget below one step keeps the newest step alone.
    g_UndoHistory.SetBudget(1);
    EXPECT_EQ(g_UndoHistory.StepCount(), 1u);
    g_UndoHistory.Undo();
    EXPECT_EQ(m_pA->m_nX, 9);
}

TEST_F(UndoHistoryTest, NothingIsUndoneWhileAStepIsOpen)
{
    {
        const CUndoScope step("移动城池");
        g_UndoHistory.WillChange(m_pA);
        m_pA->m_nX = 1;
    }
    const CUndoScope open("城池属性设置");
    g_UndoHistory.Undo();
    EXPECT_EQ(m_pA->m_nX, 1);
}

TEST_F(UndoHistoryTest, StateNamesTheRecordsAsUndoAndRedoLeaveThem)
{
    auto move = [this](int x) {
        const CUndoScope step("移动城池");
        g_UndoHistory.WillChange(m_pA);
        m_pA->m_nX = x;
    };
    g_UndoHistory.Clear();
    const std::uint64_t nStart = g_UndoHistory.State();
    move(1);
    const std::uint64_t nOne = g_UndoHistory.State();
    EXPECT_NE(nOne, nStart);
    {
        const CUndoScope step("无"); // changes nothing: no new state
    }
    EXPECT_EQ(g_UndoHistory.State(), nOne);
    g_UndoHistory.Undo();
    EXPECT_EQ(g_UndoHistory.State(), nStart);
    g_UndoHistory.Redo();
    EXPECT_EQ(g_UndoHistory.State(), nOne);
    // A step made after an undo is a state never seen before.
    g_UndoHistory.Undo();
    move(2);
    EXPECT_NE(g_UndoHistory.State(), nOne);
    EXPECT_NE(g_UndoHistory.State(), nStart);

    // Undo down to the oldest kept step ends at the state the dropped steps left.
    const std::size_t nStep = g_UndoHistory.SizeInBytes();
    g_UndoHistory.SetBudget(2 * nStep);
    move(3);
    const std::uint64_t nThree = g_UndoHistory.State();
    move(4);
    move(5);
    while (g_UndoHistory.CanUndo())
        g_UndoHistory.Undo();
    EXPECT_EQ(m_pA->m_nX, 3);
    EXPECT_EQ(g_UndoHistory.State(), nThree);

    const std::uint64_t nBeforeClear = g_UndoHistory.State();
    g_UndoHistory.Clear();
    EXPECT_NE(g_UndoHistory.State(), nBeforeClear);
    EXPECT_NE(g_UndoHistory.State(), nStart);
}

namespace
{
// The records a change names, as (kind, how, name of the state on the other side).
std::vector<std::string> Described(const CScenarioChange& change)
{
    std::vector<std::string> arrNamed;
    for (const CScenarioChange::CRecord& changed : change.Records())
    {
        const char* apszHow[] = {"changed", "added", "removed", "selected"};
        std::string strRow = apszHow[static_cast<int>(changed.how)];
        if (const CCity* pCity = changed.record.Get<CCity>())
            strRow += std::string(" city ") + pCity->m_szName;
        else if (const CGeneral* pGeneral = changed.record.Get<CGeneral>())
            strRow += std::string(" general ") + pGeneral->m_szName;
        else if (changed.record.Get<CPath>())
            strRow += " path";
        if (const CCity* pOther = changed.other.Get<CCity>())
            strRow += std::string(" was ") + pOther->m_szName;
        arrNamed.push_back(strRow);
    }
    return arrNamed;
}
} // namespace

TEST_F(UndoHistoryTest, LastChangeNamesTheStepsRecordsWithTheirStatesBefore)
{
    EXPECT_TRUE(g_UndoHistory.LastChange().Records().empty());
    m_pB->m_bSelected = 1;
    {
        const CUndoScope step("rename");
        EXPECT_EQ(RenameCity(*m_pA, "Aa"), EEditRefusal::None);
        EXPECT_EQ(Described(g_UndoHistory.LastChange()),
                  (std::vector<std::string>{"changed city Aa was A", "selected city B"}));
        g_UndoHistory.Append(std::make_unique<CGeneral>());
        std::strcpy(g_Generals.back()->m_szName, "New");
    }
    // The cities, the generals, the paths, the lords; then the selection before and after.
    const std::vector<std::string> arrStep = {"changed city Aa was A", "added general New", "selected city B",
                                              "selected city B"};
    EXPECT_EQ(Described(g_UndoHistory.LastChange()), arrStep);
    EXPECT_TRUE(g_UndoHistory.LastChange().MovesRegistry(ERecordKind::General));
    EXPECT_FALSE(g_UndoHistory.LastChange().MovesRegistry(ERecordKind::City));
    EXPECT_TRUE(g_UndoHistory.LastChange().Renames(ERecordKind::City));
    // The undo names the same records; the state on the other side is now the renamed one.
    g_UndoHistory.Undo();
    EXPECT_EQ(Described(g_UndoHistory.LastChange()), (std::vector<std::string>{"changed city A was Aa",
                                                                             "removed general New", "selected city B",
                                                                             "selected city B"}));
    g_UndoHistory.Redo();
    EXPECT_EQ(Described(g_UndoHistory.LastChange()), arrStep);
    // Nothing to redo: nothing changed.
    g_UndoHistory.Redo();
    EXPECT_TRUE(g_UndoHistory.LastChange().Records().empty());
    // A step that changes nothing names nothing.
    {
        const CUndoScope step("nothing");
        g_UndoHistory.WillChange(m_pC);
    }
    EXPECT_TRUE(g_UndoHistory.LastChange().Records().empty());
    EXPECT_TRUE(CScenarioChange::Everything().Renames(ERecordKind::Lord));
}
