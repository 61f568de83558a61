// References that name no record: their names survive a load and a save, the
// checker finds them again in the saved file, an edit that sets the reference drops
// the name, and undo brings it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CsvExporter.h"
#include "CsvImporter.h"
#include "ScenarioCheck.h"
#include "TestSupport.h"
#include "UndoHistory.h"

namespace
{
const std::string CAOCAO = "\xB1\xE4\xBE\xDE";     // 曹操
const std::string XUNYU = "\xAF\xFB\xD1\x7B";      // 荀彧
const std::string XUCHANG = "\xB3\x5C\xA9\xF7";    // 許昌
const std::string HULAO = "\xAA\xEA\xA8\x63\xC3\xF6"; // 虎牢關
const std::string WEI = "\xA5\xBC";                // 未
const std::string NOBODY = "Nobody";

std::string Golden()
{
    return ReadFile(std::string(MODEL_TEST_DATA) + "/Golden.ini");
}

std::string Replace(std::string strText, const std::string& strOld, const std::string& strNew)
{
    const std::size_t nAt = strText.find(strOld);
    EXPECT_NE(nAt, std::string::npos) << strOld;
    EXPECT_EQ(strText.find(strOld, nAt + 1), std::string::npos) << strOld;
    if (nAt != std::string::npos)
        strText.replace(nAt, strOld.size(), strNew);
    return strText;
}

std::string Saved()
{
    EXPECT_TRUE(SaveScenario("Out.ini"));
    return ReadFile("Out.ini");
}

// The checker's UnknownName problems of a file, as "line: text".
std::vector<std::string> UnknownNames(const std::string& strPath)
{
    std::vector<CProblem> arrProblems;
    std::string strError;
    EXPECT_TRUE(CheckScenario(strPath, arrProblems, strError)) << strError;
    std::vector<std::string> arrFound;
    for (const CProblem& problem : arrProblems)
    {
        if (problem.kind == EProblem::UnknownName)
            arrFound.push_back(std::to_string(problem.nLine) + ": " + problem.Text());
    }
    return arrFound;
}

// Imports a table of the kind into the records.
void Import(ECsvKind kind, const std::string& strTable)
{
    CCsvImporter importer(kind, "t.csv");
    ASSERT_TRUE(importer.Check(strTable)) << importer.Problems().front();
    importer.Apply();
}

// Whether any record keeps a name.
bool KeepsAnyName()
{
    bool bAny = false;
    for (const auto& p : g_Cities)
        bAny = bAny || !p->m_unresolved.IsEmpty();
    for (const auto& p : g_Paths)
        bAny = bAny || !p->m_unresolved.IsEmpty();
    for (const auto& p : g_Generals)
        bAny = bAny || !p->m_unresolved.IsEmpty();
    return bAny;
}

CCity& City(int i) { return *g_Cities[static_cast<std::size_t>(i)]; }
CGeneral& General(int i) { return *g_Generals[static_cast<std::size_t>(i)]; }
CPath& Path(int i) { return *g_Paths[static_cast<std::size_t>(i)]; }

struct SCase
{
    const char* pszWhat;
    std::string strOld;         // text of Golden.ini, once there
    std::string strBad;         // the same with a name that names no record
    std::function<void()> fnSet; // an edit of the editor that sets the reference
    std::string strSet;         // what the saved file holds in place of strBad after it
};

std::vector<SCase> Cases()
{
    return {
        {"a city's KING, set to none", "KING=\r\nMAJOR=\r\n", "KING=" + NOBODY + "\r\nMAJOR=\r\n",
         [] { City(1).SetKing(nullptr); }, "KING=\r\nMAJOR=\r\n"},
        {"a city's MAJOR, emptied by a table", "MAJOR=\r\nWISE=\r\n", "MAJOR=" + NOBODY + "\r\nWISE=\r\n",
         [] { Import(ECsvKind::Cities, Replace(ExportCsv(ECsvKind::Cities), "虎牢關,,Nobody,", "虎牢關,,,")); },
         "MAJOR=\r\nWISE=\r\n"},
        // The city dialog's save gives a lord's city a strategist among its generals.
        {"a city's WISE, filled in by the city's list", "WISE=" + XUNYU, "WISE=" + NOBODY,
         [] { City(0).StoreGenerals({&General(0), &General(1)}); }, "WISE=" + CAOCAO},
        {"a path's Start, emptied by a table", "Start=" + HULAO + "\r\nEnd=\r\n", "Start=" + NOBODY + "\r\nEnd=\r\n",
         [] { Import(ECsvKind::Paths, "path,start,end,points\r\n2,,,\r\n"); }, "Start=\r\nEnd=\r\n"},
        // The end of a road drawn on the map binds to the city under its last point.
        {"a path's End, bound on the map", "End=" + HULAO + "\r\nLength=56", "End=" + NOBODY + "\r\nLength=56",
         [] {
             g_UndoHistory.WillChange(&Path(0));
             Path(0).BindEnd();
         },
         "End=" + HULAO + "\r\nLength=56"},
        {"a general's CITY, searched in", "CITY=\r\nStatus=" + WEI, "CITY=" + NOBODY + "\r\nStatus=" + WEI,
         [] { City(1).AddFreeGeneral(&General(3)); }, "CITY=" + HULAO + "\r\nStatus="},
        // A lord's own general serves him whatever his LoyalKing names.
        {"a lord's LoyalKing, set by his city", "LoyalKing=\r\nBLOOD=\r\nCONSTANCY=4\r\nTYPE=3",
         "LoyalKing=" + NOBODY + "\r\nBLOOD=\r\nCONSTANCY=4\r\nTYPE=3", [] { City(0).SetKing(g_Kings[0].get()); },
         "LoyalKing=\r\nBLOOD=\r\nCONSTANCY=4\r\nTYPE=3"},
        {"a general's LoyalKing, set by his city's list", "LoyalKing=" + CAOCAO + "\r\nBLOOD=Yingchuan",
         "LoyalKing=" + NOBODY + "\r\nBLOOD=Yingchuan",
         [] { City(0).StoreGenerals({&General(0), &General(1)}); }, "LoyalKing=" + CAOCAO + "\r\nBLOOD=Yingchuan"},
        {"the first city of POS, searched out", "POS=" + HULAO + " " + WEI, "POS=" + NOBODY + " " + WEI,
         [] { City(1).RemoveFreeGeneral(&General(2)); }, "POS=" + WEI + " " + WEI},
        {"the fourth city of POS, emptied by a table",
         "POS=" + XUCHANG + " " + HULAO + " " + WEI + " " + WEI + " " + WEI,
         "POS=" + XUCHANG + " " + HULAO + " " + WEI + " " + NOBODY + " " + WEI,
         [] {
             std::string strTable = ExportCsv(ECsvKind::Generals);
             strTable = Replace(strTable, "許昌;虎牢關;;" + NOBODY + ",", "許昌;虎牢關,");
             Import(ECsvKind::Generals, strTable);
         },
         "POS=" + XUCHANG + " " + HULAO + " " + WEI + " " + WEI + " " + WEI},
    };
}

TEST(UnresolvedNames, SurviveASaveUntilTheReferenceIsSet)
{
    for (const SCase& c : Cases())
    {
        SCOPED_TRACE(c.pszWhat);
        CTempFolder folder;
        const std::string strBad = Replace(Golden(), c.strOld, c.strBad);
        WriteFile("Times1.ini", strBad);
        // Golden.ini's second path has no End city.
        const std::vector<std::string> arrProblems = UnknownNames("Times1.ini");
        EXPECT_EQ(std::ranges::count_if(arrProblems, [](const std::string& s) { return s.find(NOBODY) != s.npos; }), 1)
            << ::testing::PrintToString(arrProblems);

        // Saved byte for byte, and checked as before.
        ASSERT_TRUE(LoadScenario("Times1.ini"));
        EXPECT_EQ(Saved(), strBad);
        DeleteAllRecords();
        EXPECT_EQ(UnknownNames("Out.ini"), arrProblems);

        // The edit drops the name; undo brings it back, redo drops it again.
        ASSERT_TRUE(LoadScenario("Out.ini"));
        EXPECT_TRUE(KeepsAnyName());
        {
            CUndoScope step("set");
            c.fnSet();
        }
        EXPECT_FALSE(KeepsAnyName());
        const std::string strSet = Saved();
        EXPECT_EQ(strSet.find(NOBODY), std::string::npos);
        EXPECT_NE(strSet.find(c.strSet), std::string::npos) << strSet;
        g_UndoHistory.Undo();
        EXPECT_TRUE(KeepsAnyName());
        EXPECT_EQ(Saved(), strBad);
        g_UndoHistory.Redo();
        EXPECT_EQ(Saved(), strSet);
    }
}

// The fifth name of a POS line that ends in white space (a sixth name stood after
// it) would lose that space at the line's end: a sixth slot, passed over by a load,
// keeps it from the end.
TEST(UnresolvedNames, AFifthPosNameEndingInWhiteSpaceKeepsIt)
{
    CTempFolder folder;
    const std::string strOld = "POS=" + XUCHANG + " " + HULAO + " " + WEI + " " + WEI + " " + WEI + "\r\n";
    WriteFile("Times1.ini",
              Replace(Golden(), strOld, "POS=" + XUCHANG + " " + HULAO + " " + WEI + " " + WEI + " " + NOBODY + "\t Extra\r\n"));
    ASSERT_TRUE(LoadScenario("Times1.ini"));
    const std::string strSaved = Saved();
    EXPECT_NE(strSaved.find("POS=" + XUCHANG + " " + HULAO + " " + WEI + " " + WEI + " " + NOBODY + "\t " + WEI + "\r\n"),
              std::string::npos)
        << strSaved;
    DeleteAllRecords();
    ASSERT_TRUE(LoadScenario("Out.ini"));
    EXPECT_EQ(Saved(), strSaved);
    EXPECT_EQ(std::ranges::count_if(UnknownNames("Out.ini"),
                                    [](const std::string& s) { return s.find(NOBODY + "\t") != s.npos; }),
              1);
}

// A table shows the names where it shows the reference, and brings them back as
// they were.
TEST(UnresolvedNames, TablesShowThemAndKeepThem)
{
    CTempFolder folder;
    std::string strBad = Replace(Golden(), "KING=\r\nMAJOR=\r\n", "KING=" + NOBODY + "\r\nMAJOR=\r\n");
    strBad = Replace(strBad, "Start=" + HULAO + "\r\nEnd=\r\n", "Start=" + HULAO + "\r\nEnd=Nowhere\r\n");
    strBad = Replace(strBad, "CITY=\r\nStatus=" + WEI, "CITY=Nowhere\r\nStatus=" + WEI);
    strBad = Replace(strBad, "LoyalKing=\r\nBLOOD=\r\nCONSTANCY=4\r\nTYPE=3",
                     "LoyalKing=" + NOBODY + "\r\nBLOOD=\r\nCONSTANCY=4\r\nTYPE=3");
    strBad = Replace(strBad, "POS=" + HULAO + " " + WEI + " " + WEI, "POS=Nowhere " + WEI + " Elsewhere");
    WriteFile("Times1.ini", strBad);
    ASSERT_TRUE(LoadScenario("Times1.ini"));

    const std::string strCities = ExportCsv(ECsvKind::Cities);
    EXPECT_NE(strCities.find("\r\n虎牢關," + NOBODY + ",,,"), std::string::npos) << strCities;
    EXPECT_NE(ExportCsv(ECsvKind::Paths).find("2,虎牢關,Nowhere,"), std::string::npos);
    const std::string strGenerals = ExportCsv(ECsvKind::Generals);
    EXPECT_NE(strGenerals.find(",Nowhere;;Elsewhere,500,虎牢關,"), std::string::npos) << strGenerals;
    EXPECT_NE(strGenerals.find(",Nowhere,未,"), std::string::npos) << strGenerals;
    EXPECT_NE(strGenerals.find(",刀 槍,刀," + NOBODY + ","), std::string::npos) << strGenerals;

    for (const ECsvKind kind : {ECsvKind::Generals, ECsvKind::Cities, ECsvKind::Lords, ECsvKind::Paths})
    {
        CCsvImporter importer(kind, "t.csv");
        ASSERT_TRUE(importer.Check(ExportCsv(kind))) << importer.Problems().front();
        importer.Apply();
        EXPECT_EQ(importer.Changed() + importer.Added(), 0);
    }
    EXPECT_EQ(Saved(), strBad);

    // Another name that names nothing is still refused.
    CCsvImporter importer(ECsvKind::Cities, "t.csv");
    EXPECT_FALSE(importer.Check(Replace(strCities, "," + NOBODY + ",", ",Someone,")));
}

TEST(UnresolvedNames, KeepOnlyTheNamesSetAndCompareByThem)
{
    CUnresolvedNames names;
    EXPECT_TRUE(names.IsEmpty());
    EXPECT_EQ(names.HeapBytes(), 0u);
    names.Set(6, "Lord");
    names.Set(0, "First");
    names.Set(3, std::string_view("Cut\0here", 8));
    EXPECT_EQ(names.Get(6), "Lord");
    EXPECT_EQ(names.Get(0), "First");
    EXPECT_EQ(names.Get(3), "Cut");
    EXPECT_EQ(names.Get(1), "");
    EXPECT_EQ(names.Get(7), "");

    CUnresolvedNames copy = names;
    EXPECT_EQ(copy, names);
    copy.Drop(6);
    EXPECT_NE(copy, names);
    EXPECT_EQ(names.Get(6), "Lord");
    copy.Drop(0);
    copy.Set(3, "");
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(copy, CUnresolvedNames());
}
} // namespace
