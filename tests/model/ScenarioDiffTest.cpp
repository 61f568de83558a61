// Scenarios compared and merged record by record: rutmark-tool diff and merge.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CsvReader.h"
#include "ScenarioDiff.h"
#include "TestSupport.h"
#include "Text.h"

namespace
{
// Big5 names: 趙雲, 張三, 長安.
const char ZHAO[] = "\xBB\xAF\xB6\xB3";
// The second bytes of these Big5 characters fall in the ASCII range (0x69 is i, 0x54 is T).
// Neither letter is a hex digit, so the escape before it ends there.
const char ZHANG[] = "\xB1i\xA4T";
const char CHANGAN[] = "\xAA\xF8\xA6w";

using CEdit = std::function<void()>;

// Looks in the registries as they stand at the call. Callers dereference the result at once, so
// the name must be one that MakeBase or the running edit has put there.
CGeneral* General(const char* pszName)
{
    return FindGeneral(pszName);
}

// A small scenario: a lord, two cities with a road, and three generals.
void MakeBase()
{
    // The lord comes first because the city and the general below are pointed at him.
    CKing* pKing = AddKing("Dong");
    CCity* pChangan = AddCity(CHANGAN, 100, 100, 5000);
    pChangan->m_pKing = pKing;
    // The order of the cities matters: edits reach them by index, 0 for CHANGAN, 1 for Luoyang and
    // 2 for Wan.
    CCity* pLuoyang = AddCity("Luoyang", 200, 150, 3000);
    // No road or general of the base refers to Wan, and it is last, so an edit can drop it with
    // pop_back() and leave no dangling pointer.
    AddCity("Wan", 300, 300, 1000);
    AddPath(pChangan, pLuoyang, {{100, 100}, {150, 120}, {200, 150}});
    CGeneral* pDong = AddGeneral("Dong", pChangan, STATUS_ENLISTED);
    pDong->m_pLoyalKing = pKing;
    // The strengths 78 and 90 are the old values that edits change. 78 also appears in the
    // expected texts, as in "str 78 -> 80" and "base 78".
    AddGeneral(ZHAO, pLuoyang)->m_nStr = 78;
    AddGeneral("Lu", pChangan)->m_nStr = 90;
}

// The base with the edit made, saved to the file; the registries are left empty.
void SaveEdited(const char* pszFile, const CEdit& edit)
{
    // Clearing first makes the file depend on MakeBase and the edit alone, even if an earlier call
    // stopped at its assertion with records still loaded.
    DeleteAllRecords();
    MakeBase();
    // A nullptr edit gives an empty std::function, which tests false, so the plain base is saved.
    if (edit)
        edit();
    // ASSERT_TRUE returns from this helper, not from the test that called it, and it needs the
    // helper to return void.
    ASSERT_TRUE(SaveScenario(pszFile));
    DeleteAllRecords();
}

void RemoveGeneral(const char* pszName)
{
    // Compares the stored name byte for byte, so "LU" would not remove "Lu".
    std::erase_if(g_Generals, [&](const auto& p) { return std::string(p->m_szName) == pszName; });
}

void AddZhang(int nStr)
{
    // Needs the cities of MakeBase, since the new general is placed in Luoyang, index 1.
    AddGeneral(ZHANG, g_Cities[1].get())->m_nStr = nStr;
}

std::string Out()
{
    return ReadFile("out.txt");
}

// What the tool prints, as RunTool leaves it: under Windows without CR.
std::string Printed(std::string strText)
{
#ifdef _WIN32
    std::erase(strText, '\r');
#endif
    return strText;
}

// The files here besides what the tool printed.
std::size_t FilesHere()
{
    std::size_t nFiles = 0;
    // The tool's own output files are left out, so a count taken before the first run can be
    // compared with one taken after it. Each comparison adds 0 or 1.
    for (const auto& entry : std::filesystem::directory_iterator("."))
        nFiles += entry.path().filename() != "out.txt" && entry.path().filename() != "err.txt";
    return nFiles;
}

TEST(ScenarioMerge, Cases)
{
    struct CCase
    {
        const char* pszName;
        // An empty edit means that this side equals the base.
        CEdit ours, theirs;
        // Passed on as the value of --prefer; null leaves the option out.
        const char* pszPrefer;
        // 0 when the merge was written, 1 when a conflict stopped it.
        int nStatus;
        CEdit expected;          // what the written file holds; none when nothing is written
        const char* pszOut = ""; // what is printed
    };
    // The lambdas capture nothing and run later, inside SaveEdited, so their lookups find the
    // records of the freshly built base and not those of an earlier file.
    const CCase CASES[] = {
        {"one side", [] { General(ZHAO)->m_nStr = 80; }, nullptr, nullptr, 0, [] { General(ZHAO)->m_nStr = 80; }},
        {"other side", nullptr, [] { g_Cities[2]->m_nX = 310; }, nullptr, 0, [] { g_Cities[2]->m_nX = 310; }},
        {"both sides, different fields",
         [] { General(ZHAO)->m_nStr = 80; },
         [] {
             General(ZHAO)->m_nInt = 60;
             General("Lu")->m_strWeapon = "Halberd";
         },
         nullptr, 0,
         [] {
             General(ZHAO)->m_nStr = 80;
             General(ZHAO)->m_nInt = 60;
             General("Lu")->m_strWeapon = "Halberd";
         }},
        {"a path on one side, a city and a lord on the other",
         [] {
             g_Paths[0]->m_arrPoints[1] = {160, 120};
             // The length depends on the points, so it is computed again after one moves. The
             // expected edit does the same, or the two files could differ.
             g_Paths[0]->ComputeLength();
         },
         [] {
             g_Cities[0]->m_nMoney = 10;
             g_Kings[0]->m_nSelect = 4;
         },
         nullptr, 0,
         [] {
             g_Paths[0]->m_arrPoints[1] = {160, 120};
             g_Paths[0]->ComputeLength();
             g_Cities[0]->m_nMoney = 10;
             g_Kings[0]->m_nSelect = 4;
         }},
        {"both sides alike", [] { General(ZHAO)->m_nStr = 80; }, [] { General(ZHAO)->m_nStr = 80; }, nullptr, 0,
         [] { General(ZHAO)->m_nStr = 80; }},
        {"conflict", [] { General(ZHAO)->m_nStr = 80; }, [] { General(ZHAO)->m_nStr = 85; }, nullptr, 1, nullptr,
         "generals 趙雲: str: ours 80, theirs 85, base 78\n"},
        {"conflict, theirs preferred, the rest merged",
         [] {
             General(ZHAO)->m_nStr = 80;
             // Ours alone changes this field, so it survives although theirs is preferred: the
             // preference settles the conflicting str (85 over 80) and does not pick a whole
             // record.
             General(ZHAO)->m_nInt = 60;
         },
         [] { General(ZHAO)->m_nStr = 85; }, "theirs", 0,
         [] {
             General(ZHAO)->m_nStr = 85;
             General(ZHAO)->m_nInt = 60;
         }},
        {"conflict, ours preferred", [] { General(ZHAO)->m_nStr = 80; }, [] { General(ZHAO)->m_nStr = 85; }, "ours",
         0, [] { General(ZHAO)->m_nStr = 80; }},
        {"a list is one value", [] { General("Lu")->m_arrSkills = {{1, 2}}; },
         [] { General("Lu")->m_arrSkills = {{1, 3}}; }, nullptr, 1, nullptr,
         "generals Lu: skills: ours 1:2, theirs 1:3, base \"\"\n"},
        {"added on one side", nullptr, [] { AddZhang(50); }, nullptr, 0, [] { AddZhang(50); }},
        {"added on both sides alike", [] { AddZhang(50); }, [] { AddZhang(50); }, nullptr, 0, [] { AddZhang(50); }},
        {"added on both sides differently", [] { AddZhang(50); }, [] { AddZhang(60); }, nullptr, 1, nullptr,
         "generals 張三: str: ours 50, theirs 60, added on both sides\n"},
        {"added: ours first, then theirs",
         [] { AddGeneral("Ma")->m_nStr = 1; },
         [] {
             // Theirs lists Sun before Ma, yet the result must hold Ma, then Sun. Ma is the same
             // on both sides and is written once, at the place ours gives it.
             AddGeneral("Sun")->m_nStr = 2;
             AddGeneral("Ma")->m_nStr = 1;
         },
         nullptr, 0,
         [] {
             AddGeneral("Ma")->m_nStr = 1;
             AddGeneral("Sun")->m_nStr = 2;
         }},
        {"removed", [] { g_Paths.clear(); }, [] { General(ZHAO)->m_nStr = 80; }, nullptr, 0,
         [] {
             g_Paths.clear();
             General(ZHAO)->m_nStr = 80;
         }},
        {"removed on both sides", [] { RemoveGeneral("Lu"); }, [] { RemoveGeneral("Lu"); }, nullptr, 0,
         [] { RemoveGeneral("Lu"); }},
        {"removed against changed", [] { RemoveGeneral("Lu"); }, [] { General("Lu")->m_nStr = 91; }, nullptr, 1,
         nullptr, "generals Lu: removed by ours, changed by theirs\n"},
        {"removed against changed, the change preferred", [] { RemoveGeneral("Lu"); },
         [] { General("Lu")->m_nStr = 91; }, "theirs", 0, [] { General("Lu")->m_nStr = 91; }},
        {"removed against changed, the removal preferred", [] { RemoveGeneral("Lu"); },
         [] { General("Lu")->m_nStr = 91; }, "ours", 0, [] { RemoveGeneral("Lu"); }},
        {"a reference to a record the other side removed", [] { g_Cities.pop_back(); },
         [] { General("Lu")->m_pCity = g_Cities[2].get(); }, nullptr, 1, nullptr,
         "generals Lu: city: Wan is removed by the other side\n"},
    };
    for (const CCase& c : CASES)
    {
        SCOPED_TRACE(c.pszName);
        // A new folder for every case keeps files of an earlier case from being read or counted.
        CTempFolder folder;
        SaveEdited("base.ini", nullptr);
        SaveEdited("ours.ini", c.ours);
        SaveEdited("theirs.ini", c.theirs);
        // Without -o the merge writes its result over ours.ini, so the content before the run is
        // kept for the cases that must leave it alone.
        const std::string strOurs = ReadFile("ours.ini");
        const std::size_t nFiles = FilesHere();
        const ToolResult result = RunTool(std::string("merge base.ini ours.ini theirs.ini") +
                                          (c.pszPrefer ? std::string(" --prefer ") + c.pszPrefer : ""));
        EXPECT_EQ(result.nStatus, c.nStatus) << result.strErr;
        EXPECT_EQ(Out(), c.pszOut);
        // A conflict must leave no trace on disk: ours.ini keeps its bytes, no extra file such as
        // a partial output stays behind, and the error text says that nothing was written.
        if (!c.expected)
        {
            EXPECT_EQ(ReadFile("ours.ini"), strOurs);
            EXPECT_EQ(FilesHere(), nFiles);
            EXPECT_NE(result.strErr.find("nothing written"), std::string::npos) << result.strErr;
            continue;
        }
        // The expected file goes through the same save code, so the comparison is byte for byte
        // and covers record order as well as values.
        SaveEdited("expected.ini", c.expected);
        EXPECT_EQ(ReadFile("ours.ini"), ReadFile("expected.ini"));
    }
}

TEST(ScenarioMerge, WritesOutAsSaveDoes)
{
    CTempFolder folder;
    SaveEdited("base.ini", nullptr);
    SaveEdited("ours.ini", [] { General(ZHAO)->m_nStr = 80; });
    SaveEdited("theirs.ini", [] { General("Lu")->m_nStr = 91; });
    const std::string strOurs = ReadFile("ours.ini");
    SaveEdited("expected.ini", [] {
        General(ZHAO)->m_nStr = 80;
        General("Lu")->m_nStr = 91;
    });
    // With -o the result goes to the named file and ours.ini becomes a plain input that must not
    // change.
    ASSERT_EQ(RunTool("merge base.ini ours.ini theirs.ini -o out.ini").nStatus, 0);
    EXPECT_EQ(ReadFile("ours.ini"), strOurs);
    EXPECT_EQ(ReadFile("out.ini"), ReadFile("expected.ini"));

    // Status 2 means the merge could not be run or written, as opposed to 1 for a conflict. Here
    // it covers a missing input, too few files and an unknown --prefer value.
    EXPECT_EQ(RunTool("merge base.ini ours.ini missing.ini").nStatus, 2);
    EXPECT_EQ(ReadFile("ours.ini"), strOurs);
    EXPECT_EQ(RunTool("merge base.ini ours.ini").nStatus, 2);
    EXPECT_EQ(RunTool("merge base.ini ours.ini theirs.ini --prefer mine").nStatus, 2);

#ifndef _WIN32 // links and permission bits are a POSIX case
    WriteFile("target.ini", "old");
    // The result must pass through the link into its target. Renaming a new file over link.ini
    // would replace the link itself and leave target.ini at "old".
    std::filesystem::create_symlink("target.ini", "link.ini");
    ASSERT_EQ(RunTool("merge base.ini ours.ini theirs.ini -o link.ini").nStatus, 0);
    EXPECT_TRUE(std::filesystem::is_symlink("link.ini"));
    EXPECT_EQ(ReadFile("target.ini"), ReadFile("expected.ini"));

    // A file the user may not write is left alone.
    WriteFile("locked.ini", "old");
    // Sets the mode to read for the owner and nothing else. The folder stays writable, so a rename
    // over the file would still succeed; the tool has to respect the mode of the file itself.
    std::filesystem::permissions("locked.ini", std::filesystem::perms::owner_read);
    EXPECT_EQ(RunTool("merge base.ini ours.ini theirs.ini -o locked.ini").nStatus, 2);
    EXPECT_EQ(ReadFile("locked.ini"), "old");
#endif
}

TEST(ScenarioDiff, SameFileIsEmpty)
{
    CTempFolder folder;
    SaveEdited("a.ini", nullptr);
    const ToolResult result = RunTool("diff a.ini a.ini");
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(Out(), "");
    EXPECT_EQ(RunTool("diff a.ini a.ini --csv").nStatus, 0);
    // The header row is printed even when there are no differences, and CSV rows end in CR LF.
    EXPECT_EQ(Out(), Printed("kind,name,change,field,old,new\r\n"));
    EXPECT_EQ(RunTool("diff a.ini missing.ini").nStatus, 2);
}

TEST(ScenarioDiff, NamesEachEdit)
{
    struct CCase
    {
        CEdit edit;
        const char* pszOut;
    };
    // A rename shows as one record removed and one added, because records are paired by name. "Lu"
    // and "LU" still pair up, so that case is a change of the name field. An empty value prints as
    // "".
    const CCase CASES[] = {
        {[] { General(ZHAO)->m_nStr = 80; }, "generals 趙雲: str 78 -> 80\n"},
        {[] { General(ZHAO)->m_strWeapon = "Spear"; }, "generals 趙雲: weapon \"\" -> Spear\n"},
        {[] { General("Lu")->m_pCity = g_Cities[2].get(); }, "generals Lu: city 長安 -> Wan\n"},
        {[] { General("Lu")->m_arrSkills = {{1, 2}, {3, 4}}; }, "generals Lu: skills \"\" -> 1:2;3:4\n"},
        {[] { g_Cities[0]->m_pKing = nullptr; }, "cities 長安: king Dong -> \"\"\n"},
        {[] {
             // Two fields of one record give two lines, one per field.
             g_Cities[1]->m_nX = 201;
             g_Cities[1]->m_nY = 151;
         },
         "cities Luoyang: x 200 -> 201\ncities Luoyang: y 150 -> 151\n"},
        {[] { g_Kings[0]->m_nSelect = 4; }, "lords Dong: select 0 -> 4\n"},
        {[] { g_Paths[0]->m_arrPoints[1] = {160, 120}; },
         "paths 長安 - Luoyang: points 100:100;150:120;200:150 -> 100:100;160:120;200:150\n"},
        {[] { AddZhang(50); }, "generals 張三: added\n"},
        {[] { g_Paths.clear(); }, "paths 長安 - Luoyang: removed\n"},
        {[] { StoreName(General("Lu")->m_szName, "Lv"); }, "generals Lu: removed\ngenerals Lv: added\n"},
        {[] { StoreName(General("Lu")->m_szName, "LU"); }, "generals Lu: name Lu -> LU\n"},
    };
    for (const CCase& c : CASES)
    {
        SCOPED_TRACE(c.pszOut);
        CTempFolder folder;
        SaveEdited("old.ini", nullptr);
        SaveEdited("new.ini", c.edit);
        // Differences give status 1, while equal files give 0.
        EXPECT_EQ(RunTool("diff old.ini new.ini").nStatus, 1);
        EXPECT_EQ(Out(), c.pszOut);
    }
}

TEST(ScenarioDiff, CsvReadsBack)
{
    CTempFolder folder;
    SaveEdited("old.ini", nullptr);
    SaveEdited("new.ini", [] {
        // The comma and the quotes force the field to be quoted and its quotes doubled; reading it
        // back must restore the exact value.
        General(ZHAO)->m_strWeapon = "Spear, \"long\"";
        g_Paths.clear();
    });
    ASSERT_EQ(RunTool("diff old.ini new.ini --csv").nStatus, 1);
    const std::string strOut = Out();
    CCsvReader reader(strOut);
    std::vector<std::vector<std::string>> arrRecords;
    std::vector<std::string> arrFields;
    while (reader.NextRecord(arrFields))
        arrRecords.push_back(arrFields);
    // Checked after the loop, so that a reader that stopped on malformed text is not taken for one
    // that reached the end.
    EXPECT_EQ(reader.Error(), "");
    // The path comes before the general although the edit touched the general first, so rows do
    // not follow the order of edits. A removed record leaves field, old and new empty.
    const std::vector<std::vector<std::string>> EXPECTED = {
        {"kind", "name", "change", "field", "old", "new"},
        {"paths", "長安 - Luoyang", "removed", "", "", ""},
        {"generals", "趙雲", "changed", "weapon", "", "Spear, \"long\""},
    };
    EXPECT_EQ(arrRecords, EXPECTED);
}

// Matching pairs the n-th record of a name with the n-th, also past a first
// difference in order.
TEST(ScenarioDiff, MatchesByNameAndPlace)
{
    // The values after the name are the same in all rows, so name and place alone decide the
    // pairs.
    CRecordRows a(ECsvKind::Lords), b(ECsvKind::Lords);
    for (const char* psz : {"x", "y", "x", "z"})
        a.Append({psz, "1", "0", "0"}, psz);
    for (const char* psz : {"x", "z", "x", "w"})
        b.Append({psz, "1", "0", "0"}, psz);
    const CRecordMatch match = MatchRecords(a, b);
    // Row by row for a: the first x pairs with b 0, y has no partner, the second x pairs with b 2,
    // and z pairs with b 1, crossing the pair before it. The second array is the same pairing seen
    // from b, where w has no partner.
    EXPECT_EQ(match.arrBOfA, (std::vector<std::size_t>{0, NO_RECORD, 2, 1}));
    EXPECT_EQ(match.arrAOfB, (std::vector<std::size_t>{0, 3, 2, NO_RECORD}));
}

// Big5 as export shows it, a lead byte without its second byte too, and the line
// ends as they are.
TEST(ScenarioText, LinesInUtf8)
{
    CTempFolder folder;
    // The last line holds the lead byte 0xA4 followed directly by a bare LF, which must not be
    // swallowed as its second byte.
    WriteFile("a.ini", std::string("[CITY01]\r\nNAME=") + CHANGAN + "\r\n\r\nKING=\xA4\n");
    ASSERT_EQ(RunTool("text a.ini").nStatus, 0);
    // The lone byte 0xA4 comes out as the private-use character U+F00A4, that is 0xF0000 plus the
    // byte, in four UTF-8 bytes. The byte value therefore stays readable in the output.
    EXPECT_EQ(Out(), Printed("[CITY01]\r\nNAME=長安\r\n\r\nKING=\xF3\xB0\x82\xA4\n"));
    EXPECT_EQ(RunTool("text missing.ini").nStatus, 2);
}
} // namespace
