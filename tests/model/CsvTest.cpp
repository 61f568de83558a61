// Records to and from CSV: the reader, the exact UTF-8 form of Big5 text, and the
// export and import of each kind of record, in memory and through rutmark-tool.
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "CsvExporter.h"
#include "CsvImporter.h"
#include "CsvReader.h"
#include "Platform.h"
#include "StringMap.h"
#include "TestSupport.h"
#include "UndoHistory.h"
#include "Text.h"

namespace
{
// Read from the test data folder each time, so a test that rewrites its own Times1.ini still has
// the untouched text to compare with.
std::string Golden()
{
    return ReadFile(std::string(MODEL_TEST_DATA) + "/Golden.ini");
}

// Gives the records in memory as the bytes they would be saved as. They go to Out.ini, so the
// Times1.ini that a test loaded or handed to the tool is left as it is.
std::string Saved()
{
    EXPECT_TRUE(SaveScenario("Out.ini"));
    return ReadFile("Out.ini");
}

// Leaves the records in memory and the same scenario on disk as Times1.ini, where the tool looks
// when no --scenario is given. It returns void because ASSERT_TRUE needs that; a failed load ends
// this function, not the test that called it.
void LoadGolden()
{
    WriteFile("Times1.ini", Golden());
    ASSERT_TRUE(LoadScenario("Times1.ini"));
}

const ECsvKind ALL_KINDS[] = {ECsvKind::Generals, ECsvKind::Cities, ECsvKind::Lords, ECsvKind::Paths};

// Replaces the first occurrence of strOld in strText.
std::string Replace(std::string strText, const std::string& strOld, const std::string& strNew)
{
    // A text that is not found fails the test and comes back unedited. Without that check, a
    // change to the golden data could turn an edit into nothing and leave a test comparing a good
    // table.
    const std::size_t nAt = strText.find(strOld);
    EXPECT_NE(nAt, std::string::npos) << strOld;
    if (nAt != std::string::npos)
        strText.replace(nAt, strOld.size(), strNew);
    return strText;
}

// Collects the records up to the end or the first error; both make NextRecord() return false, and
// only Error() tells them apart.
std::vector<std::vector<std::string>> ReadAll(const std::string& strText, std::string* pstrError = nullptr,
                                              std::vector<int>* parrLines = nullptr)
{
    CCsvReader reader(strText);
    std::vector<std::vector<std::string>> arrRecords;
    std::vector<std::string> arrFields;
    while (reader.NextRecord(arrFields))
    {
        // The vector is copied, because the same arrFields is passed in again for the next record.
        arrRecords.push_back(arrFields);
        if (parrLines)
            parrLines->push_back(reader.Line());
    }
    // Without an error the string is set to empty, so a caller can use one string for several
    // texts and see no message left from an earlier one.
    if (pstrError)
        *pstrError = reader.Error().empty() ? "" : std::to_string(reader.Line()) + ": " + reader.Error();
    return arrRecords;
}
} // namespace

TEST(CsvReader, ReadsQuotedFieldsLineEndsAndLineNumbers)
{
    std::vector<int> arrLines;
    std::string strError;
    // The byte order mark is a literal of its own because a hex escape takes in all the hex digits
    // that follow: written together, "\xBFa" would be read as one escape.
    const auto arrRecords =
        ReadAll("\xEF\xBB\xBF" "a,b,c\r\n\"x,1\",\"say \"\"hi\"\"\",\"two\r\nlines\"\r\n,,\nlast", &strError, &arrLines);
    EXPECT_EQ(strError, "");
    using R = std::vector<std::string>;
    // The mark is not part of the first field, a quoted field keeps its CR LF, two commas alone
    // make three empty fields, and a last line without a line end still counts as a record.
    EXPECT_EQ(arrRecords, (std::vector<R>{R{"a", "b", "c"}, R{"x,1", "say \"hi\"", "two\r\nlines"}, R{"", "", ""},
                                          R{"last"}}));
    EXPECT_EQ(arrLines, (std::vector<int>{1, 2, 4, 5}));

    struct Case
    {
        const char* pszText;
        const char* pszError;
    } cases[] = {
        {"a,b\n\"open\nstill open", "2: a quoted field is not closed"},
        {"a\n\"x\"y,z", "2: text after the closing quote of a field"},
        {"a\nab\"c", "2: a quote inside a field that does not begin with one"},
    };
    for (const Case& c : cases)
    {
        ReadAll(c.pszText, &strError);
        EXPECT_EQ(strError, c.pszError) << c.pszText;
    }
}

TEST(CsvText, Big5ComesBackByteForByteAndUnheldCharactersAreRefused)
{
    // 曹操; a lead byte and a byte that mean nothing together, then 一; a name cut
    // inside its last character; a box drawing written with the C library's bytes.
    for (const std::string strBig5 : {std::string("\xB1\xE4\xBE\xDE"), std::string("\xA3\xC0\xA4\x40"),
                                      std::string("KK\xB1\xE4\xBE"), std::string("\xF9\xF9")})
    {
        // The conversion must lose nothing even where the bytes form no character, since an export
        // followed by an import has to leave odd or cut names in a scenario as they were.
        const std::string strUtf8 = Big5ToUtf8Exact(strBig5);
        std::string strBack;
        EXPECT_TRUE(Utf8ToBig5(strUtf8, strBack));
        EXPECT_EQ(strBack, strBig5);
    }
    // Going there and back would also succeed with a private notation for each byte, so this
    // checks that ordinary text really comes out as readable UTF-8.
    EXPECT_EQ(Big5ToUtf8Exact("\xB1\xE4\xBE\xDE"), "曹操");
    std::string strBig5 = "x";
    EXPECT_FALSE(Utf8ToBig5("赵云", strBig5));   // simplified: not in Big5
    EXPECT_FALSE(Utf8ToBig5("\xE6\x9B", strBig5)); // a cut UTF-8 sequence
    EXPECT_FALSE(Utf8ToBig5("\xC0\xAF", strBig5)); // an overlong one
}

TEST(CsvExport, WritesAHeaderAndOneRowPerRecord)
{
    CTempFolder folder;
    LoadGolden();
    EXPECT_EQ(ExportCsv(ECsvKind::Lords), "name,flag_num,select,type\r\n曹操,3,2,1\r\n劉備,12,0,0\r\n");
    // A path is named by its number, counted from 1. Points are x:y pairs joined by ';', which
    // keeps the whole list in one column. The second path has no end and no points, and still gets
    // all its commas.
    EXPECT_EQ(ExportCsv(ECsvKind::Paths),
              "path,start,end,points\r\n1,許昌,虎牢關,640:420;620:400;600:380\r\n2,虎牢關,,\r\n");
    const std::string strGenerals = ExportCsv(ECsvKind::Generals);
    // The inner find gives the end of the header and the outer one, starting 2 bytes after it, the
    // end of the first row, so the comparison covers exactly these two lines.
    EXPECT_EQ(strGenerals.substr(0, strGenerals.find("\r\n", strGenerals.find("\r\n") + 2)),
              "name,face,str,int,base_hp,base_mp,loyal,spirit,pos,base_exp,city,status,weapon,horse,thing,"
              "battle_array,use_battle_array,force,use_force,loyal_king,blood,constancy,type,flags,skills,"
              "wise_skills\r\n"
              "曹操,FACE\\FACE001,90,95,120,80,100,100,許昌,1000,許昌,登,青釭劍,絕影,,方 圓,方,刀 槍,刀,曹操,,4,3,0,"
              "2:5;8:17,2:3");
}

TEST(CsvText, FormulasAreWrittenAsTextAndComeBackAsTheyWere)
{
    // A ' goes in front when the text, after any ' it already has, begins like a formula. "-12" is
    // left alone because a spreadsheet gives it back unchanged, but "-012" would lose its zero.
    // "'-12" needs a second ' because reading it back would otherwise take away the first. "'text"
    // needs none, as nothing after its ' looks like a formula.
    const std::pair<const char*, const char*> cases[] = {
        {"=1+1", "'=1+1"},   {"+5", "'+5"},         {"@SUM(A1)", "'@SUM(A1)"}, {"-x", "'-x"},
        {"-", "'-"},         {"\tname", "'\tname"}, {"\rname", "'\rname"},    {"-012", "'-012"},
        {"'=1+1", "''=1+1"}, {"''@x", "'''@x"},     {"'-12", "''-12"},         {"-12", "-12"},
        {"0", "0"},          {"x=1", "x=1"},        {"'text", "'text"},        {"'", "'"},
        {"", ""},
    };
    for (const auto& [pszText, pszCell] : cases)
    {
        std::string strCell = pszText;
        // EscapeFormula() changes the string in place, while UnescapeFormula() returns a new one.
        EscapeFormula(strCell);
        EXPECT_EQ(strCell, pszCell) << pszText;
        EXPECT_EQ(UnescapeFormula(strCell), pszText) << pszCell;
    }
    // A ' that guards nothing stays.
    EXPECT_EQ(UnescapeFormula("'name"), "'name");
}

namespace
{
// Generals whose texts a spreadsheet would take for formulas, saved as Times1.ini.
void SaveFormulaGenerals()
{
    // Needs a CTempFolder in the caller, since it writes Times1.ini by its bare name.
    LoadGolden();
    StoreName(g_Generals[0]->m_szName, "=1+1");
    g_Generals[0]->m_strWeapon = "=A1&\"x\"";
    StoreName(g_Generals[1]->m_szName, "@SUM(1)");
    g_Generals[1]->m_strHorse = "-012";
    // This text already begins with a ', so it must come out with two to keep its own.
    g_Generals[2]->m_strThing = "'=HYPERLINK(\"http://example.invalid\")";
    // A negative number in a number column, which must stay a number and not be turned into text.
    g_Generals[3]->m_nStr = -5;
    ASSERT_TRUE(SaveScenario("Times1.ini"));
    // With the records gone from memory, what follows rests on the saved file alone.
    DeleteAllRecords();
}
} // namespace

TEST(CsvExport, FormulasGoOutAsTextAndComeBackUnchanged)
{
    CTempFolder folder;
    SaveFormulaGenerals();
    const std::string strScenario = ReadFile("Times1.ini");
    ASSERT_EQ(RunTool("export generals g.csv").nStatus, 0);
    const auto arrRows = ReadAll(ReadFile("g.csv"));
    // One header and four generals, so general i is in row i + 1. The columns checked below are 0
    // name, 2 str, 12 weapon, 13 horse and 14 thing.
    ASSERT_EQ(arrRows.size(), 5u);
    EXPECT_EQ(arrRows[1][0], "'=1+1");
    EXPECT_EQ(arrRows[1][12], "'=A1&\"x\"");
    EXPECT_EQ(arrRows[2][0], "'@SUM(1)");
    EXPECT_EQ(arrRows[2][13], "'-012");
    EXPECT_EQ(arrRows[3][14], "''=HYPERLINK(\"http://example.invalid\")");
    EXPECT_EQ(arrRows[4][2], "-5");
    EXPECT_EQ(RunTool("import generals g.csv").nStatus, 0);
    // The counts show that each text was recognised as the one already held; the comparison of the
    // file after it shows that no byte moved.
    EXPECT_EQ(ReadFile("out.txt"), "0 changed, 0 added, 4 unchanged\n");
    EXPECT_EQ(ReadFile("Times1.ini"), strScenario);
}

// The table opened in LibreOffice with its formulas evaluated (and special numbers
// such as times left as text), as it opens a CSV file by default,
// and saved again as CSV: every name and text comes back as it was.
TEST(CsvExport, ASpreadsheetGivesBackTheSameTable)
{
#ifdef _WIN32
    GTEST_SKIP() << "LibreOffice is not run under Wine";
#else
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    CTempFolder folder;
    SaveFormulaGenerals();
    const std::string strScenario = ReadFile("Times1.ini");
    ASSERT_EQ(RunTool("export generals g.csv").nStatus, 0);
    // A profile of its own, so that tests running at once do not share one.
    const std::string strOffice = "soffice -env:UserInstallation=file://" + folder.Path() + "/profile --headless ";
    // The first conversion makes LibreOffice read the table and evaluate whatever it takes for a
    // formula. An escaping that failed would lose the text here.
    ASSERT_EQ(std::system((strOffice + "--infilter=CSV:44,34,76,1,,0,false,false,false,false,false,-1,true "
                                       "--convert-to ods g.csv >/dev/null 2>&1")
                              .c_str()),
              0);
    // The second conversion writes into a folder of its own. Its result is also called g.csv, and
    // the import below must read that one and not the table first exported.
    ASSERT_EQ(std::system((strOffice + "--convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir back "
                                       "g.ods >/dev/null 2>&1")
                              .c_str()),
              0);
    const ToolResult result = RunTool("import generals back/g.csv");
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(ReadFile("out.txt"), "0 changed, 0 added, 4 unchanged\n");
    EXPECT_EQ(ReadFile("Times1.ini"), strScenario);
#endif
}

// Every column is read back: records emptied of all but what matches them come back
// whole from their table, and the scenario saves as before, byte for byte.
TEST(CsvImport, TablesBringBackEveryValueOfEachKind)
{
    // Pairs each kind with a function that wipes what its table should restore. A column the
    // importer failed to read would stay wiped and show up in the saved scenario.
    const std::vector<std::pair<ECsvKind, std::function<void()>>> kinds = {
        {ECsvKind::Generals,
         [] {
             for (auto& pGeneral : g_Generals)
             {
                 // The name stays because rows find their general by it, and the links to the
                 // previous and next general stay because no column of the table carries them.
                 CGeneral blank;
                 std::memcpy(blank.m_szName, pGeneral->m_szName, sizeof(blank.m_szName));
                 blank.m_pPrev = pGeneral->m_pPrev;
                 blank.m_pNext = pGeneral->m_pNext;
                 *pGeneral = blank;
             }
         }},
        {ECsvKind::Cities,
         [] {
             for (auto& pCity : g_Cities)
             {
                 CCity blank;
                 std::memcpy(blank.m_szName, pCity->m_szName, sizeof(blank.m_szName));
                 *pCity = blank;
             }
         }},
        {ECsvKind::Lords,
         [] {
             // Set to 7 and not 0, since 劉備 has 0 for select and type in the golden data and a
             // value that was not read back would go unnoticed. No lord has a 7 there.
             for (auto& pKing : g_Kings)
                 pKing->m_nFlagNum = pKing->m_nSelect = pKing->m_nType = 7;
         }},
        {ECsvKind::Paths,
         [] {
             // A path can be wiped completely, because its row finds it by number.
             for (auto& pPath : g_Paths)
                 *pPath = CPath();
         }},
    };
    for (const auto& [kind, fnBlank] : kinds)
    {
        CTempFolder folder;
        LoadGolden();
        // The table has to be taken before the records are wiped.
        const std::string strTable = ExportCsv(kind);
        fnBlank();
        CCsvImporter importer(kind, "table.csv");
        // Check() must succeed before Apply(). The message after << is evaluated only on failure,
        // when there is a first problem to print.
        ASSERT_TRUE(importer.Check(strTable)) << importer.Problems().front();
        importer.Apply();
        // Wiping made every record differ from its row, so none may be counted as unchanged, and
        // none as added, which would mean that a row did not find its record.
        EXPECT_EQ(importer.Added() + importer.Unchanged(), 0);
        EXPECT_GT(importer.Changed(), 0);
        EXPECT_EQ(Saved(), Golden()) << strTable;
    }
}

TEST(CsvImport, UnchangedTablesLeaveTheScenarioByteIdentical)
{
    CTempFolder folder;
    WriteFile("Times1.ini", Golden());
    // Each round runs on the scenario the round before left behind, so each one has to be
    // byte-identical for the next to start from the golden text.
    for (const char* pszKind : {"generals", "cities", "lords", "paths"})
    {
        ASSERT_EQ(RunTool(std::string("export ") + pszKind + " t.csv").nStatus, 0) << pszKind;
        const ToolResult result = RunTool(std::string("import ") + pszKind + " t.csv");
        EXPECT_EQ(result.nStatus, 0) << result.strErr;
        EXPECT_EQ(ReadFile("Times1.ini"), Golden()) << pszKind;
    }
    // The output is that of the last round, the two paths.
    EXPECT_EQ(ReadFile("out.txt"), "0 changed, 0 added, 2 unchanged\n");
    // Without a file the table goes to standard output.
    ASSERT_EQ(RunTool("export lords").nStatus, 0);
    std::string strLords = "name,flag_num,select,type\r\n曹操,3,2,1\r\n劉備,12,0,0\r\n";
#ifdef _WIN32
    std::erase(strLords, '\r'); // the tests read the console's output without its CRs
#endif
    EXPECT_EQ(ReadFile("out.txt"), strLords);

    // A command line it does not take, and a scenario that is not there.
    EXPECT_EQ(RunTool("import generals").nStatus, 2);
    // The exit status tells the cases apart: 2 for a command line the tool does not take, 1 for
    // work that failed, 0 for success.
    EXPECT_EQ(RunTool("export soldiers").nStatus, 2);
    // t.csv still holds the paths table, which would be wrong for lords, yet the missing scenario
    // is the one thing reported.
    const ToolResult result = RunTool("import lords t.csv --scenario Missing.ini");
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_EQ(result.strErr, "rutmark-tool: cannot read \"Missing.ini\": No such file or directory\n");
}

// Windows hands the tool its command line as UTF-16: a name outside the console's code
// page is written and read as it is named.
TEST(CsvImport, FileNamesInAnyLanguageWork)
{
    CTempFolder folder;
    WriteFile("Times1.ini", Golden());
    const ToolResult exported = RunTool("export lords \"武將 表.csv\"");
    ASSERT_EQ(exported.nStatus, 0) << exported.strErr;
    CFileStatus status;
    // Looks the file up under its real name, so an export and an import that garbled the name in
    // the same way would not pass.
    ASSERT_TRUE(GetFileStatus("武將 表.csv", status));
    EXPECT_EQ(status.kind, EFileKind::Regular);
    const ToolResult imported = RunTool("import lords \"武將 表.csv\" --scenario Times1.ini");
    EXPECT_EQ(imported.nStatus, 0) << imported.strErr;
    EXPECT_EQ(ReadFile("out.txt"), "0 changed, 0 added, 2 unchanged\n");
    EXPECT_EQ(RunTool("import lords \"武將 無.csv\"").strErr, "rutmark-tool: cannot read \"武將 無.csv\": No such file or directory\n");
}

// A table with mistakes changes nothing, and says what is wrong with each row.
TEST(CsvImport, BadRowsAreEachReportedAndNothingIsWritten)
{
    // fnEdit gets the correct table exported from the golden scenario and returns it with its
    // mistakes; arrProblems lists the messages in the order they must come.
    struct Case
    {
        ECsvKind kind;
        std::function<std::string(std::string)> fnEdit;
        std::vector<std::string> arrProblems;
    };
    // Builds the part of the message shared by the cases with too many fields. The position and
    // the number of rows differ and stand in front of it.
    const auto SPLIT_LISTS = [](int nColumns) {
        return " more fields than the header has columns (" + std::to_string(nColumns) +
               "): a spreadsheet has probably split the lists of skills and POS at their ';'. Open the file with only "
               "the comma as separator (in LibreOffice's import dialog, untick Semicolon) and save it again";
    };
    const Case cases[] = {
        {ECsvKind::Generals, [](std::string s) { return Replace(s, ",90,95,", ",abc,95,"); },
         {"t.csv:2: column \"str\": \"abc\" is not a number"}},
        {ECsvKind::Generals,
         [](std::string s) { return Replace(Replace(s, ",刀,曹操,", ",刀,孫權,"), "許昌,1000,許昌", "許昌,1000,長安"); },
         {"t.csv:2: column \"city\": \"長安\" names no city", "t.csv:2: column \"loyal_king\": \"孫權\" names no lord"}},
        {ECsvKind::Cities, [](std::string s) { return Replace(s, "許昌,曹操,曹操,荀彧", "許昌,曹操,曹操,郭嘉"); },
         {"t.csv:2: column \"wise\": \"郭嘉\" names no general"}},
        {ECsvKind::Generals, [](std::string s) { return s + "赵云,FACE\\FACE001,1,1,1,1,1,1,,0,,未,,,,,,,,,,0,0,0,,\r\n"; },
         {"t.csv:6: column \"name\": \"赵云\" has a character Big5 cannot hold"}},
        {ECsvKind::Generals, [](std::string s) { return Replace(s, "方 圓,方", "方 圓,方\xE2\x82"); },
         {"t.csv:2: column \"use_battle_array\": \"方\xE2\x82\" has a character Big5 cannot hold"}},
        {ECsvKind::Generals,
         [](std::string s) {
             return s + "張飛,F,1,1,1,1,1,1,,0,,未,,,,,,,,,,0,0,0,,\r\n張飛,F,2,1,1,1,1,1,,0,,未,,,,,,,,,,0,0,0,,\r\n";
         },
         {"t.csv:7: column \"name\": \"張飛\" is already on line 6"}},
        {ECsvKind::Lords, [](std::string s) { return Replace(s, "name,flag_num,", "flag_num,"); },
         {"t.csv:1: column \"name\" is missing"}},
        {ECsvKind::Lords, [](std::string s) { return Replace(Replace(s, ",type\r\n", ",type,music\r\n"), ",1\r\n", ",1,5\r\n"); },
         {"t.csv:1: column \"music\" is not a column of lords"}},
        {ECsvKind::Lords, [](std::string s) { return Replace(s, "劉備,12,0,0", "孫權,12,0,0"); },
         {"t.csv:3: column \"name\": \"孫權\" names no lord"}},
        {ECsvKind::Lords, [](std::string s) { return Replace(s, "劉備,12,0,0", "劉備,12,0,0,7"); },
         {"t.csv:3: 1 row has" + SPLIT_LISTS(4)}},
        {ECsvKind::Paths, [](std::string s) { return Replace(Replace(s, "2,虎牢關", "3,虎牢關"), "640:420;", "640:420;620;"); },
         {"t.csv:2: column \"points\": \"620\" is not x:y", "t.csv:3: column \"path\": \"3\" names no path"}},
        {ECsvKind::Generals, [](std::string s) { return Replace(s, ",2:5;8:17,", ",2:5;8:17;1:1;1:1;1:1;1:1;1:1;1:1;1:1,"); },
         {"t.csv:2: column \"skills\": \"2:5;8:17;1:1;1:1;1:1;1:1;1:1;1:1;1:1\" has more than 8 skills"}},
        {ECsvKind::Generals, [](std::string s) { return Replace(s, ",登,", ",X,"); },
         {"t.csv:2: column \"status\": \"X\" is not 登, 野 or 未"}},
        {ECsvKind::Cities,
         [](std::string s) { return Replace(Replace(s, ",rate\r\n", ",rate,new_name\r\n"), ",3\r\n", ",3,虎牢關\r\n"); },
         {"t.csv:2: column \"new_name\": \"虎牢關\" is the name of another city"}},
        {ECsvKind::Cities, [](std::string s) { return Replace(s, "\r\n許昌", "\r\n許昌許昌許昌許昌許昌"); },
         {"t.csv:2: column \"name\": \"許昌許昌許昌許昌許昌\" is longer than 16 bytes in Big5"}},
        {ECsvKind::Generals, [](std::string s) { return Replace(s, ",方 圓,", ",\"方\r\n圓\",,"); },
         {"t.csv:2: 1 row has" + SPLIT_LISTS(26)}},
        {ECsvKind::Lords, [](std::string s) { return s + "\"劉備,1,1,1\r\n"; },
         {"t.csv:4: a quoted field is not closed"}},
    };
    for (const Case& c : cases)
    {
        CTempFolder folder;
        LoadGolden();
        const std::string strTable = c.fnEdit(ExportCsv(c.kind));
        CCsvImporter importer(c.kind, "t.csv");
        // Check() is run without Apply(); the comparison with the golden text two lines down makes
        // sure that checking alone writes to no record.
        EXPECT_FALSE(importer.Check(strTable));
        EXPECT_EQ(importer.Problems(), c.arrProblems) << strTable;
        EXPECT_EQ(Saved(), Golden()) << "a check changed records";

        // The tool prints the same, and leaves the file alone.
        DeleteAllRecords();
        WriteFile("t.csv", strTable);
        // Indexed by the value of ECsvKind, so the names must stand in the order of its
        // enumerators.
        const char* pszKinds[] = {"generals", "cities", "lords", "paths"};
        const ToolResult result = RunTool(std::string("import ") + pszKinds[static_cast<int>(c.kind)] + " t.csv");
        EXPECT_EQ(result.nStatus, 1);
        std::string strExpected;
        // The tool prints one problem per line, in the same order and wording as Problems().
        for (const std::string& strProblem : c.arrProblems)
            strExpected += strProblem + "\n";
        EXPECT_EQ(result.strErr, strExpected);
        EXPECT_EQ(ReadFile("Times1.ini"), Golden());
    }
}

// A table of bad rows lists its first 1000 problems and counts the others, instead of
// holding a line for each.
TEST(CsvImport, ListsTheFirstThousandProblems)
{
    CTempFolder folder;
    WriteFile("Times1.ini", Golden());
    // This row has two mistakes, so it gives two problems; each of the 1200 rows added below names
    // an unknown lord and gives one, which makes 1202.
    std::string strTable = "name,flag_num,select,type\r\n劉備,x,y,0\r\n";
    for (int i = 0; i < 1200; ++i)
        strTable += "L" + std::to_string(i) + ",1,1,1\r\n";
    WriteFile("l.csv", strTable);
    const ToolResult result = RunTool("import lords l.csv");
    EXPECT_EQ(result.nStatus, 1);
    std::vector<std::string> arrLines;
    std::istringstream err(result.strErr);
    for (std::string strLine; std::getline(err, strLine);)
        arrLines.push_back(strLine);
    // 1000 problems and the line that counts the rest: 1202 - 1000 = 202.
    ASSERT_EQ(arrLines.size(), 1001u);
    EXPECT_EQ(arrLines[0], "l.csv:2: column \"flag_num\": \"x\" is not a number");
    EXPECT_EQ(arrLines[1], "l.csv:2: column \"select\": \"y\" is not a number");
    EXPECT_EQ(arrLines[999], "l.csv:1000: column \"name\": \"L997\" names no lord");
    EXPECT_EQ(arrLines[1000], "l.csv: 202 more problems are not listed, only the first 1000");
    EXPECT_EQ(ReadFile("Times1.ini"), Golden());
}

// What LibreOffice saves: a byte order mark, CR LF, every text in quotes, and empty
// columns past the table.
TEST(CsvImport, TakesTablesAsSpreadsheetsSaveThem)
{
    CTempFolder folder;
    LoadGolden();
    std::string strTable = "\xEF\xBB\xBF";
    std::vector<std::vector<std::string>> arrRows = ReadAll(ExportCsv(ECsvKind::Cities));
    // Row 1 is the first city and column 4 its population. One real change shows that the table
    // was read and not just accepted.
    arrRows[1][4] = "260000";
    for (const auto& arrRow : arrRows)
    {
        // Empty fields and those that begin with a digit stay bare, the others get quotes. The
        // cast is needed because UTF-8 bytes can be negative as char, which isdigit() does not
        // allow.
        for (const std::string& strField : arrRow)
            strTable += (strField.empty() || isdigit(static_cast<unsigned char>(strField[0])) ? strField
                                                                                              : "\"" + strField + "\"") +
                        ",";
        // Each field has already brought its comma, so these two more leave three empty columns
        // after the last real one.
        strTable += ",,\r\n";
    }
    // A row of nothing but empty fields. It must be skipped, neither counted nor reported as a
    // city without a name.
    strTable += ",,,,,,,,,,,,,,\r\n";
    CCsvImporter importer(ECsvKind::Cities, "t.csv");
    ASSERT_TRUE(importer.Check(strTable)) << importer.Problems().front();
    importer.Apply();
    EXPECT_EQ(importer.Summary(), "1 changed, 0 added, 1 unchanged");
    EXPECT_EQ(Saved(), Replace(Golden(), "POPULATION=250000", "POPULATION=260000"));
}

// A new name: the record and every reference to it change, and a lord and the
// general he is keep one name.
TEST(CsvImport, NewNameRenamesAndReferencesFollow)
{
    CTempFolder folder;
    WriteFile("Times1.ini", Golden());
    // Only one of the two cities is in the table. The summary counts rows, so the other city does
    // not appear in it as unchanged.
    WriteFile("cities.csv", "name,new_name,king,major,wise,population,defense,money,x,y,flag_x,flag_y,rate\r\n"
                            "許昌,洛陽,曹操,曹操,荀彧,250000,800,5000,640,420,640,420,3\r\n");
    ToolResult result = RunTool("import cities cities.csv");
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(ReadFile("out.txt"), "1 changed, 0 added, 0 unchanged\n");
    ASSERT_EQ(RunTool("export generals g.csv").nStatus, 0);
    std::string strGenerals = ReadFile("g.csv");
    const std::string strHeader = strGenerals.substr(0, strGenerals.find("\r\n"));
    // The new column goes in front, so the importer has to find columns by their header and not by
    // position. The first general's row gets the new name.
    strGenerals = Replace(Replace(strGenerals, strHeader, "new_name," + strHeader), "\r\n曹操,", "\r\n曹孟德,曹操,");
    // The other rows get an empty new_name, which keeps their name. The search starts 20 bytes
    // past the old header's length, which is inside the first general's row, so the first line end
    // found is the one after him. The + 3 steps over the line end and the comma just inserted, and
    // the loop stops at the last line end, which has no row after it.
    for (std::size_t nAt = strGenerals.find("\r\n", strHeader.size() + 20); nAt + 2 < strGenerals.size();
         nAt = strGenerals.find("\r\n", nAt + 3))
        strGenerals.insert(nAt + 2, ",");
    WriteFile("g.csv", strGenerals);
    result = RunTool("import generals g.csv");
    ASSERT_EQ(result.nStatus, 0) << result.strErr << strGenerals;
    EXPECT_EQ(ReadFile("out.txt"), "1 changed, 0 added, 3 unchanged\n");

    std::string strExpected = Golden();
    // The scenario holds Big5, so the expected text is made by replacing the bytes of the names
    // wherever they occur, references included. The lord 曹操 changes too, although no table of
    // lords was imported.
    for (const auto& [strOld, strNew] : std::vector<std::pair<std::string, std::string>>{
             {"\xB3\x5C\xA9\xF7", "\xAC\xA5\xB6\xA7"}, // 許昌 -> 洛陽, everywhere
             {"\xB1\xE4\xBE\xDE", "\xB1\xE4\xA9\x73\xBC\x77"}}) // 曹操 -> 曹孟德, lord and general
    {
        // Searching from the start each time ends because neither new name contains the old one.
        for (std::size_t nAt; (nAt = strExpected.find(strOld)) != std::string::npos;)
            strExpected.replace(nAt, strOld.size(), strNew);
    }
    EXPECT_EQ(ReadFile("Times1.ini"), strExpected);
}

TEST(CsvImport, NewNamesAddGeneralsAndCitiesAtTheEnd)
{
    CTempFolder folder;
    LoadGolden();
    CCsvImporter cities(ECsvKind::Cities, "c.csv");
    ASSERT_TRUE(cities.Check("name,king,major,wise,population,defense,money,x,y,flag_x,flag_y,rate\r\n"
                             "新野,劉備,,,40000,300,100,500,500,500,500,3\r\n"));
    // The new city has to exist before the generals are checked, since a general who names an
    // unknown city is a problem.
    cities.Apply();
    CCsvImporter generals(ECsvKind::Generals, "g.csv");
    ASSERT_TRUE(generals.Check(
        ExportCsv(ECsvKind::Generals) +
        "趙雲,FACE\\FACE002,95,70,110,60,90,95,新野;;許昌,300,新野,登,,,,方,方,槍,槍,劉備,,5,2,0,2:1,\r\n"));
    // The four exported rows come along unchanged, so only the last row adds a record.
    generals.Apply();
    EXPECT_EQ(generals.Summary(), "0 changed, 1 added, 4 unchanged");
    ASSERT_EQ(g_Cities.size(), 3u);
    ASSERT_EQ(g_Generals.size(), 5u);
    CCity* pXinye = g_Cities[2].get();
    CGeneral* pZhao = g_Generals[4].get();
    EXPECT_STREQ(pZhao->m_szName, "\xBB\xAF\xB6\xB3");
    EXPECT_EQ(pZhao->m_pCity, pXinye);
    // The empty entry in "新野;;許昌" keeps its place: 新野 is position 0, 1 is empty, and 許昌 stays at
    // 2.
    EXPECT_EQ(pZhao->m_apPos[2], g_Cities[0].get());
    EXPECT_EQ(pZhao->m_pLoyalKing, g_Kings[1].get());
    // The new general is linked in after the one who was last, and both directions of the link
    // have to be set.
    EXPECT_EQ(pZhao->m_pPrev, g_Generals[3].get());
    EXPECT_EQ(g_Generals[3]->m_pNext, pZhao);
    // No column of either table lists a city's generals; the count and the list follow from the
    // general's own city.
    EXPECT_EQ(pXinye->m_nGenerals, 1);
    EXPECT_EQ(pXinye->m_apGenerals[0], pZhao);
    EXPECT_EQ(pXinye->m_nLevel, 6);
    // Saved and read back, the table is the same.
    const std::string strTable = ExportCsv(ECsvKind::Generals);
    SaveScenario("Times1.ini");
    // The records are dropped before the load, so the second export can show only what the file
    // held.
    DeleteAllRecords();
    ASSERT_TRUE(LoadScenario("Times1.ini"));
    EXPECT_EQ(ExportCsv(ECsvKind::Generals), strTable);
}

TEST(CsvImport, ARefusedSaveIsReported)
{
    CTempFolder folder;
    WriteFile("Times1.ini", Golden());
    // A correct table with a real change, so the import gets past its checks and fails only when
    // it saves.
    WriteFile("l.csv", "name,flag_num,select,type\r\n劉備,13,0,0\r\n");
    ::chmod("Times1.ini", 0444);
    const ToolResult result = RunTool("import lords l.csv");
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_EQ(result.strErr, "rutmark-tool: cannot write \"Times1.ini\": Permission denied\n");
    // The refused save must leave the old scenario whole, not emptied or half written.
    EXPECT_EQ(ReadFile("Times1.ini"), Golden());
    ::chmod("Times1.ini", 0644);
    // The same import succeeds once the file can be written, so the table was not what stopped it.
    EXPECT_EQ(RunTool("import lords l.csv --scenario Times1.ini").nStatus, 0);
    EXPECT_EQ(ReadFile("Times1.ini"), Replace(Golden(), "FLAGNUM=12", "FLAGNUM=13"));
}

// A spreadsheet kept to the columns the user edits: only those change, byte for byte
// the rest stays; a row that adds a record needs them all. A table whose lists a
// spreadsheet split at their semicolons gets one message that says so.
TEST(CsvImport, ATableOfSomeColumnsChangesThoseAlone)
{
    CTempFolder folder;
    LoadGolden();
    const std::string strBefore = Saved();
    CCsvImporter importer(ECsvKind::Generals, "t.csv");
    ASSERT_TRUE(importer.Check("name,str\r\n曹操,99\r\n")) << ::testing::PrintToString(importer.Problems());
    {
        // The undo step ends with this block, so it is complete before Undo() is called, and a
        // single Undo() takes back the whole import.
        const CUndoScope step("import");
        importer.Apply();
    }
    EXPECT_EQ(importer.Summary(), "1 changed, 0 added, 0 unchanged");
    const std::string strAfter = Saved();
    // Going from 90 to 99 keeps the length, so the two texts can be compared position by position.
    ASSERT_EQ(strAfter.size(), strBefore.size());
    std::size_t nFirst = 0;
    // Finds the first byte that differs, which exists because the summary above counted one
    // change.
    while (strAfter[nFirst] == strBefore[nFirst])
        ++nFirst;
    // Goes back from that byte to the start of its line, so the whole line can be compared and not
    // just the digit that changed.
    const std::size_t nLine = strAfter.rfind('\n', nFirst) + 1;
    EXPECT_EQ(strAfter.substr(nLine, strAfter.find('\r', nLine) - nLine), "STR=99");
    // From the end of that line on, both texts must be the same, so nothing else in the scenario
    // changed.
    EXPECT_EQ(strAfter.substr(strAfter.find('\r', nLine)), strBefore.substr(strBefore.find('\r', nLine)));
    g_UndoHistory.Undo();
    EXPECT_EQ(Saved(), strBefore);

    CCsvImporter adder(ECsvKind::Generals, "t.csv");
    EXPECT_FALSE(adder.Check("name,str\r\n曹操,99\r\nLu Bu,100\r\n"));
    EXPECT_EQ(adder.Problems(),
              std::vector<std::string>({"t.csv:3: column \"name\": a new general needs every column; the table has "
                                        "no column \"face\" and 23 more"}));

    // Every general's skills split into columns: one message for all of them.
    std::string strSplit = ExportCsv(ECsvKind::Generals);
    // Every ';' becomes a separator, as when a spreadsheet splits at both, so each row with a list
    // of two or more entries ends up with too many fields.
    std::replace(strSplit.begin(), strSplit.end(), ';', ',');
    CCsvImporter split(ECsvKind::Generals, "t.csv");
    EXPECT_FALSE(split.Check(strSplit));
    ASSERT_EQ(split.Problems().size(), 1u);
    // The single message gives the line of the first such row and speaks of the others in the
    // plural.
    EXPECT_TRUE(split.Problems()[0].starts_with("t.csv:2: ")) << split.Problems()[0];
    EXPECT_NE(split.Problems()[0].find("rows have more fields than the header has columns (26)"), std::string::npos)
        << split.Problems()[0];
    EXPECT_NE(split.Problems()[0].find("untick Semicolon"), std::string::npos);
    EXPECT_EQ(Saved(), strBefore);
}
