// The edit functions every door calls: the rules they keep, the undo they record,
// and the CSV import as the first door through them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CsvExporter.h"
#include "CsvImporter.h"
#include "CsvReader.h"
#include "Edit.h"
#include "ScenarioCheck.h"
#include "TestSupport.h"
#include "UndoHistory.h"

namespace
{
// Lords DONG and LIU have generals of their own; ZHANG has none, and his city keeps
// MAJOR=ZHANG, which names nobody.
const char SCENARIO[] = "[SYSTEM]\r\nTotalKing=3\r\nTotalGeneral=5\r\nTotalCity=2\r\n\r\n"
                        "[KING01]\r\nNAME=DONG\r\nFLAGNUM=01\r\n"
                        "[KING02]\r\nNAME=LIU\r\nFLAGNUM=02\r\n"
                        "[KING03]\r\nNAME=ZHANG\r\nFLAGNUM=03\r\n\r\n"
                        "[CITY01]\r\nNAME=CA\r\nKING=DONG\r\nMAJOR=LU\r\nPOS=100 100\r\nRATE=3\r\n\r\n"
                        "[CITY02]\r\nNAME=HZ\r\nKING=ZHANG\r\nMAJOR=ZHANG\r\nPOS=200 200\r\nRATE=3\r\n\r\n"
                        "[GENERAL]\r\nNAME=DONG\r\nCITY=CA\r\nStatus=\xB5\x6E\r\n\r\n"
                        "[GENERAL]\r\nNAME=LU\r\nCITY=CA\r\nStatus=\xB5\x6E\r\nLoyalKing=DONG\r\nWeapon=W\r\n\r\n"
                        "[GENERAL]\r\nNAME=LIU\r\nStatus=\xB5\x6E\r\n\r\n"
                        "[GENERAL]\r\nNAME=GUAN\r\nStatus=\xB5\x6E\r\nLoyalKing=LIU\r\n\r\n"
                        "[GENERAL]\r\nNAME=YANG\r\nCITY=HZ\r\nStatus=\xB5\x6E\r\nLoyalKing=ZHANG\r\n\r\n";

class EditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadScenarioText(SCENARIO));
        m_strLoaded = Saved();
    }

    static std::string Saved()
    {
        std::string strText;
        ScenarioText(strText);
        return strText;
    }

    CTempFolder m_folder;
    std::string m_strLoaded;
};

const std::string LONG_VALUE(1022 - std::string("Weapon=").size(), 'x');
} // namespace

TEST_F(EditTest, NamesTextsAndNumbersAreCheckedByOneSetOfRules)
{
    CGeneral& lu = *FindGeneral("LU");
    CKing& zhang = *FindKing("ZHANG");
    CCity& ca = *FindCity("CA");
    using R = EEditRefusal;
    const struct
    {
        const char* pszWhat;
        R reason;
        R expected;
    } CASES[] = {
        {"a general's own name", CheckName(&lu, "LU"), R::None},
        {"a general's new name", CheckName(&lu, "Lu Bu"), R::None},
        {"the same name in another case", CheckName(&lu, "lu"), R::None},
        {"empty", CheckName(&lu, ""), R::EmptyName},
        {"19 bytes", CheckName(&lu, std::string(19, 'a')), R::None},
        {"20 bytes", CheckName(&lu, std::string(20, 'a')), R::NameTooLong},
        {"a city of 17 bytes", CheckName(&ca, std::string(17, 'a')), R::NameTooLong},
        {"a NUL", CheckName(&lu, std::string("AB\0CD", 5)), R::ControlCharacter},
        {"a line feed", CheckName(&lu, "A\nB"), R::ControlCharacter},
        {"white space at the end", CheckName(&lu, "AB "), R::EndsInSpace},
        {"a city's name with a space", CheckName(&ca, "C A"), R::NameHoldsSpace},
        {"another general's name", CheckName(&lu, "guan"), R::NameTaken},
        {"another general's name, allowed", CheckName(&lu, "GUAN", ENamesake::Allowed), R::None},
        {"a lord's own general takes no namesake", CheckName(FindGeneral("DONG"), "GUAN", ENamesake::Allowed),
         R::NameTaken},
        {"the name of a lord without a general", CheckName(&lu, "ZHANG"), R::NameOfLord},
        {"a new general of a lord's name", CheckName(static_cast<const CGeneral*>(nullptr), "ZHANG"), R::NameOfLord},
        {"another city's name", CheckName(&ca, "hz"), R::NameTaken},
        {"another lord's name", CheckName(&zhang, "LIU"), R::NameTaken},
        {"a lord named after a general serving another", CheckName(&zhang, "GUAN"), R::NameOfGeneral},
        {"a lord named after a general serving him", CheckName(&zhang, "YANG"), R::None},
        {"a lord with a general, named after another", CheckName(FindKing("LIU"), "YANG"), R::NameOfGeneral},
        {"a text that fills its line", CheckText("Weapon", LONG_VALUE), R::None},
        {"a text a byte longer", CheckText("Weapon", LONG_VALUE + "x"), R::LineTooLong},
        {"a text with a NUL", CheckText("Weapon", std::string("x\0y", 3)), R::ControlCharacter},
        {"a text with a CR", CheckText("BLOOD", "x\ry"), R::ControlCharacter},
        {"a list ending in a space, as the game writes it", CheckText("Force", "x y "), R::None},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(c.reason, c.expected) << c.pszWhat;

    int n = 0;
    EXPECT_EQ(CheckNumber(" -12 ", n), R::None);
    EXPECT_EQ(n, -12);
    for (const char* pszBad : {"", "x", "1x", "99999999999", "1.5"})
        EXPECT_EQ(CheckNumber(pszBad, n), R::NotNumber) << pszBad;
    EXPECT_EQ(Saved(), m_strLoaded) << "a check changed records";
}

TEST_F(EditTest, ALordAndHisOwnGeneralAreRenamedTogetherAsOneUndoStep)
{
    {
        const CUndoScope step("rename");
        EXPECT_EQ(RenameGeneral(*FindGeneral("DONG"), "Dong Zhuo"), EEditRefusal::None);
    }
    ASSERT_TRUE(FindKing("Dong Zhuo"));
    EXPECT_FALSE(FindKing("DONG"));
    // His followers and his city follow him; his own general is still written
    // without a LoyalKing.
    const std::string strRenamed = Saved();
    EXPECT_NE(strRenamed.find("[KING01]\r\nNAME=Dong Zhuo\r\n"), std::string::npos);
    EXPECT_NE(strRenamed.find("NAME=LU\r\n"), std::string::npos);
    EXPECT_NE(strRenamed.find("Weapon=W\r\nHorse=\r\nThing=\r\nBattleArray=\r\nUseBattleArray=\r\nForce=\r\n"
                              "UseForce=\r\nLoyalKing=Dong Zhuo\r\n"),
              std::string::npos);
    EXPECT_NE(strRenamed.find("NAME=CA\r\nKING=Dong Zhuo\r\n"), std::string::npos);
    g_UndoHistory.Undo();
    EXPECT_EQ(Saved(), m_strLoaded);

    {
        const CUndoScope step("rename lord");
        EXPECT_EQ(RenameKing(*FindKing("LIU"), "Liu Bei"), EEditRefusal::None);
    }
    EXPECT_STREQ(FindGeneral("Liu Bei")->m_pLoyalKing->m_szName, "Liu Bei");
    EXPECT_EQ(FindGeneral("GUAN")->m_pLoyalKing, FindKing("Liu Bei"));
    g_UndoHistory.Undo();
    EXPECT_EQ(Saved(), m_strLoaded);

    // Refused edits change nothing and make no step.
    const std::uint64_t nState = g_UndoHistory.State();
    {
        const CUndoScope step("refused");
        EXPECT_EQ(RenameKing(*FindKing("ZHANG"), "GUAN"), EEditRefusal::NameOfGeneral);
        EXPECT_EQ(RenameGeneral(*FindGeneral("LU"), "ZHANG"), EEditRefusal::NameOfLord);
        EXPECT_EQ(RenameCity(*FindCity("CA"), "H Z"), EEditRefusal::NameHoldsSpace);
        CGeneral edited = *FindGeneral("LU");
        edited.m_nStr = 99;
        edited.m_strHorse = LONG_VALUE + "xx";
        int nField = -1;
        EXPECT_EQ(SetRecord(*FindGeneral("LU"), edited, &nField), EEditRefusal::LineTooLong);
        EXPECT_STREQ(Fields<CGeneral>()[static_cast<std::size_t>(nField)].pszColumn, "horse");
        EXPECT_EQ(SetText(*FindGeneral("LU"), *FieldOfColumn<CGeneral>("weapon"), std::string("x\0y", 3)),
                  EEditRefusal::ControlCharacter);
        EXPECT_EQ(SetSkills(*FindGeneral("LU"), false, std::vector<CPoint>(9, CPoint(1, 1))),
                  EEditRefusal::TooManyItems);
        // An edit that changes nothing records nothing.
        EXPECT_EQ(SetNumber(*FindGeneral("LU"), *FieldOfColumn<CGeneral>("str"), 0), EEditRefusal::None);
        EXPECT_EQ(RenameGeneral(*FindGeneral("LU"), "LU"), EEditRefusal::None);
    }
    EXPECT_EQ(g_UndoHistory.State(), nState);
    EXPECT_EQ(Saved(), m_strLoaded);
}

TEST_F(EditTest, TheFieldTablesServeTheTableAndCsvAlike)
{
    // Every column of the generals table is a field, once.
    std::vector<std::string> arrTitles;
    for (int i = 0; i < GENERAL_TABLE_COLUMNS; ++i)
        arrTitles.emplace_back(GeneralTableField(i).pszLabel);
    EXPECT_EQ(arrTitles, (std::vector<std::string>{"名称", "君主", "城池", "状态", "忠诚", "HP", "MP", "士气",
                                                    "武力", "智力", "节操", "武将形象", "经验", "兵种", "阵型",
                                                    "武器", "马匹", "物品", "武将技", "军师技"}));
    const std::vector<CCsvColumn<CGeneral>>& arrColumns = CsvColumns<CGeneral>();
    ASSERT_EQ(arrColumns.size(), Fields<CGeneral>().size());
    for (std::size_t i = 0; i < arrColumns.size(); ++i)
        EXPECT_EQ(arrColumns[i].pField, &Fields<CGeneral>()[i]);
    EXPECT_EQ(FieldOfColumn<CCity>("money")->pnNumber, &CCity::m_nMoney);
    EXPECT_EQ(FieldOfColumn<CKing>("music"), nullptr);
}

namespace
{
// The generals' table with the row of one general changed by fnEdit, and a column
// new_name.
std::string EditedTable(ECsvKind kind, const char* pszName, const std::function<void(std::vector<std::string>&)>& fnEdit)
{
    const std::string strExported = ExportCsv(kind);
    CCsvReader reader(strExported);
    std::string strTable;
    std::vector<std::string> arrFields;
    bool bHeader = true;
    while (reader.NextRecord(arrFields))
    {
        arrFields.push_back(bHeader ? CSV_NEW_NAME : "");
        if (!bHeader && arrFields[0] == pszName)
            fnEdit(arrFields);
        bHeader = false;
        for (std::size_t i = 0; i < arrFields.size(); ++i)
        {
            if (i > 0)
                strTable += ',';
            AppendCsvField(strTable, arrFields[i]);
        }
        strTable += "\r\n";
    }
    return strTable;
}
} // namespace

// What import took and the game could not read back as it was meant.
TEST_F(EditTest, ImportRefusesWhatTheGameCannotReadBack)
{
    const std::size_t WEAPON = 12;
    const std::size_t NEW_NAME = CsvColumns<CGeneral>().size();
    ASSERT_STREQ(CsvColumns<CGeneral>()[WEAPON].pszName, "weapon");
    const std::string strNul("\0", 1);
    const struct
    {
        ECsvKind kind;
        const char* pszRow;
        std::function<void(std::vector<std::string>&)> fnEdit;
        std::string strProblem;
    } CASES[] = {
        {ECsvKind::Generals, "LU", [&](auto& f) { f[WEAPON] = std::string(1100, 'x'); },
         "t.csv:3: column \"weapon\": \"" + std::string(1100, 'x') +
             "\" is too long: the game reads a line of at most 1022 bytes, and what follows as a line of its own"},
        {ECsvKind::Generals, "LU", [&](auto& f) { f[WEAPON] = std::string(1016, 'x') + "[GENERAL]"; },
         "t.csv:3: column \"weapon\": \"" + std::string(1016, 'x') +
             "[GENERAL]\" is too long: the game reads a line of at most 1022 bytes, and what follows as a line "
             "of its own"},
        {ECsvKind::Generals, "LU", [&](auto& f) { f[WEAPON] = "x" + strNul + "y"; },
         "t.csv:3: column \"weapon\": \"x" + strNul +
             "y\" holds a line break or a NUL, where the game's reader ends the line"},
        {ECsvKind::Generals, "LU", [&](auto& f) { f[NEW_NAME] = "AB" + strNul + "CD"; },
         "t.csv:3: column \"new_name\": \"AB" + strNul +
             "CD\" holds a line break or a NUL, where the game's reader ends the line"},
        // The raw byte 0 as the export writes bytes Big5 does not read.
        {ECsvKind::Generals, "LU", [&](auto& f) { f[NEW_NAME] = "AB\xF3\xB0\x80\x80" "CD"; },
         "t.csv:3: column \"new_name\": \"AB\xF3\xB0\x80\x80"
         "CD\" holds a line break or a NUL, where the game's reader ends the line"},
        {ECsvKind::Generals, "LU", [&](auto& f) { f[NEW_NAME] = "ZHANG"; },
         "t.csv:3: column \"new_name\": \"ZHANG\" is the name of a lord he is not"},
        // His own lord's, who has no general of his name: a name HZ keeps for its
        // governor would find him at the next load.
        {ECsvKind::Generals, "YANG", [&](auto& f) { f[NEW_NAME] = "ZHANG"; },
         "t.csv:6: column \"new_name\": \"ZHANG\" is the name of a lord he is not"},
        {ECsvKind::Generals, "DONG", [&](auto& f) { f[NEW_NAME] = "LIU"; },
         "t.csv:2: column \"new_name\": \"LIU\" is the name of another general"},
        {ECsvKind::Lords, "ZHANG", [&](auto& f) { f.back() = "GUAN"; },
         "t.csv:4: column \"new_name\": \"GUAN\" is the name of another general"},
        {ECsvKind::Cities, "CA", [&](auto& f) { f.back() = "C A"; },
         "t.csv:2: column \"new_name\": \"C A\" holds white space, which separates the cities of a general's POS"},
    };
    for (const auto& c : CASES)
    {
        const std::string strTable = EditedTable(c.kind, c.pszRow, c.fnEdit);
        CCsvImporter importer(c.kind, "t.csv");
        EXPECT_FALSE(importer.Check(strTable)) << c.strProblem;
        EXPECT_EQ(importer.Problems(), std::vector<std::string>{c.strProblem});
    }
    EXPECT_EQ(Saved(), m_strLoaded);

    // What the rules let through is taken, a lord and his general renamed together.
    const std::string strTable =
        EditedTable(ECsvKind::Lords, "ZHANG", [](auto& f) { f.back() = "YANG"; });
    CCsvImporter importer(ECsvKind::Lords, "t.csv");
    ASSERT_TRUE(importer.Check(strTable)) << importer.Problems().front();
    importer.Apply();
    EXPECT_EQ(FindGeneral("YANG")->m_pLoyalKing, FindKing("YANG"));
}

// A lord whom generals serve but no general is, as a rename of his general alone
// left him: the check and rutmark-tool say so.
TEST(LordCheck, ALordWithoutAGeneralOfHisNameIsReported)
{
    CTempFolder folder;
    std::string strScenario = SCENARIO;
    const std::string strOwn = "[GENERAL]\r\nNAME=DONG\r\n";
    strScenario.replace(strScenario.find(strOwn), strOwn.size(), "[GENERAL]\r\nNAME=Dong Zhuo\r\n");
    WriteFile("Times1.ini", strScenario);
    std::vector<CProblem> arrProblems;
    std::string strError;
    ASSERT_TRUE(CheckScenario("Times1.ini", arrProblems, strError)) << strError;
    std::vector<std::string> arrLords;
    for (const CProblem& problem : arrProblems)
    {
        if (problem.kind == EProblem::LordWithoutGeneral)
            arrLords.push_back(std::to_string(problem.nLine) + ": " + problem.Text(ELanguage::English));
    }
    // ZHANG has no general of his name either, and YANG serves him.
    EXPECT_EQ(arrLords, (std::vector<std::string>{
                            "7: the lord DONG has no general of his name: the game finds a lord's own general by "
                            "the lord's name",
                            "13: the lord ZHANG has no general of his name: the game finds a lord's own general by "
                            "the lord's name"}));
    const ToolResult result = RunTool("check --lang en");
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_NE(ReadFile("out.txt").find("Times1.ini:7: the lord DONG has no general of his name"), std::string::npos)
        << ReadFile("out.txt");
}

// Rows compared as the table has them all: a lord's own general may take the name
// another row gives up, and the lord follows.
TEST_F(EditTest, ImportTakesANameAnotherRowGivesUp)
{
    std::string strTable = EditedTable(ECsvKind::Generals, "DONG", [](auto& f) { f.back() = "LU"; });
    const std::size_t nLu = strTable.find("\r\nLU,");
    ASSERT_NE(nLu, std::string::npos);
    strTable.insert(strTable.find("\r\n", nLu + 2), "Lu Bu");
    CCsvImporter importer(ECsvKind::Generals, "t.csv");
    ASSERT_TRUE(importer.Check(strTable)) << ::testing::PrintToString(importer.Problems()) << strTable;
    {
        const CUndoScope step("import");
        importer.Apply();
    }
    EXPECT_EQ(importer.Summary(), "2 changed, 0 added, 3 unchanged");
    ASSERT_TRUE(FindKing("LU"));
    EXPECT_EQ(FindGeneral("LU")->m_pLoyalKing, FindKing("LU"));
    EXPECT_EQ(FindGeneral("Lu Bu")->m_pLoyalKing, FindKing("LU"));
    g_UndoHistory.Undo();
    EXPECT_EQ(Saved(), m_strLoaded);
}

// A general placed, deleted and copied: the posts, lists and chain follow, each one
// undo step that brings the file back byte for byte.
TEST_F(EditTest, PlaceDeleteAndCopyAGeneralKeepTheScenarioWhole)
{
    CGeneral& lu = *FindGeneral("LU");
    CCity& ca = *FindCity("CA");
    CCity& hz = *FindCity("HZ");
    using R = EEditRefusal;
    const auto step = [](const char* pszName, auto fn) {
        const CUndoScope scope(pszName);
        return fn();
    };

    // Moved to HZ, he serves ZHANG, HZ's lord, and leaves CA's governorship.
    EXPECT_EQ(step("place", [&] { return PlaceGeneral(lu, &hz, STATUS_ENLISTED, FindKing("ZHANG")); }), R::None);
    EXPECT_EQ(lu.m_pCity, &hz);
    EXPECT_EQ(lu.m_apPos[0], &hz);
    EXPECT_EQ(ca.m_pMajor, nullptr);
    EXPECT_EQ(hz.m_nGenerals, 2);
    EXPECT_EQ(ca.m_nGenerals, 1);
    // Refused: another lord than HZ's, a searchable general without a city, a lord's own general moved off his lord.
    EXPECT_EQ(CheckPlace(lu, &hz, STATUS_ENLISTED, FindKing("DONG")), R::NotTheCitysLord);
    EXPECT_EQ(CheckPlace(lu, nullptr, STATUS_WILD, nullptr), R::NeedsCity);
    EXPECT_EQ(CheckPlace(*FindGeneral("DONG"), &ca, STATUS_WILD, nullptr), R::LordsOwnGeneral);
    EXPECT_EQ(CheckPlace(*FindGeneral("DONG"), &hz, STATUS_ENLISTED, FindKing("DONG")), R::None);
    g_UndoHistory.Undo();
    EXPECT_EQ(Saved(), m_strLoaded);
    EXPECT_EQ(ca.m_pMajor, &lu);

    // Deleted: his post is empty, the chain closes up; a lord's own general stays.
    CGeneral* pDong = FindGeneral("DONG");
    CGeneral* pLiu = FindGeneral("LIU");
    EXPECT_EQ(step("delete", [&] { return DeleteGeneral(*pDong); }), R::LordsOwnGeneral);
    EXPECT_EQ(step("delete", [&] { return DeleteGeneral(lu); }), R::None);
    EXPECT_EQ(FindGeneral("LU"), nullptr);
    EXPECT_EQ(ca.m_pMajor, nullptr);
    EXPECT_EQ(pDong->m_pNext, pLiu);
    EXPECT_EQ(pLiu->m_pPrev, pDong);
    EXPECT_EQ(ca.m_nGenerals, 1);
    g_UndoHistory.Undo();
    EXPECT_EQ(Saved(), m_strLoaded);
    EXPECT_EQ(pDong->m_pNext, FindGeneral("LU"));

    // Copied: "<name>2", then the next number free, at the end and in his place.
    CGeneral* pCopy = step("copy", [&] { return CopyGeneral(lu); });
    ASSERT_NE(pCopy, nullptr);
    EXPECT_STREQ(pCopy->m_szName, "LU2");
    EXPECT_EQ(g_Generals.back().get(), pCopy);
    EXPECT_EQ(pCopy->m_pPrev, FindGeneral("YANG"));
    EXPECT_EQ(pCopy->m_pCity, &ca);
    EXPECT_EQ(pCopy->m_strWeapon, "W");
    EXPECT_EQ(ca.m_nGenerals, 3);
    EXPECT_STREQ(step("copy", [&] { return CopyGeneral(lu); })->m_szName, "LU3");
    // A copy of a lord's own general is not the lord: he serves him.
    CGeneral* pDongCopy = step("copy", [&] { return CopyGeneral(*pDong); });
    EXPECT_STREQ(pDongCopy->m_szName, "DONG2");
    EXPECT_EQ(LordOf(*pDongCopy), nullptr);
    EXPECT_STREQ(pDongCopy->m_pLoyalKing->m_szName, "DONG");
    // A name as long as a name may be gives up its last whole character.
    const std::string strLong = std::string(17, 'A') + "\xBB\xAF"; // 19 bytes
    ASSERT_EQ(step("rename", [&] { return RenameGeneral(lu, strLong); }), R::None);
    EXPECT_EQ(std::string(step("copy", [&] { return CopyGeneral(lu); })->m_szName), std::string(17, 'A') + "2");
    for (int i = 0; i < 5; ++i)
        g_UndoHistory.Undo();
    EXPECT_EQ(Saved(), m_strLoaded);
}

// Added one by one, as an import adds its rows, generals join their city's lists as
// collecting the city's generals lists them: the first 32 serving, every searchable.
TEST_F(EditTest, AddedGeneralsJoinTheirCitysListsAsCollectingThemWould)
{
    CCity& ca = *FindCity("CA");
    for (int i = 0; i < 60; ++i)
    {
        auto pGeneral = std::make_unique<CGeneral>();
        const std::string strName = "N" + std::to_string(i);
        strName.copy(pGeneral->m_szName, sizeof(pGeneral->m_szName) - 1);
        pGeneral->SetCity(&ca);
        pGeneral->m_nStatus = i % 3 == 0 ? STATUS_WILD : STATUS_ENLISTED;
        ASSERT_NE(AddGeneral(std::move(pGeneral)), nullptr) << i;
    }
    const std::vector<CGeneral*> arrServing(ca.m_apGenerals, ca.m_apGenerals + ca.m_nGenerals);
    const std::vector<CGeneral*> arrSearchable = ca.m_arrFreeGenerals;
    EXPECT_EQ(arrServing.size(), static_cast<std::size_t>(MAX_CITY_GENERALS));
    EXPECT_EQ(arrSearchable.size(), 20u);
    ca.CollectGenerals();
    EXPECT_EQ(arrServing, std::vector<CGeneral*>(ca.m_apGenerals, ca.m_apGenerals + ca.m_nGenerals));
    EXPECT_EQ(arrSearchable, ca.m_arrFreeGenerals);
}
