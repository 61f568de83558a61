/*
 * Checks the sentences the program shows in English, Simplified and Traditional Chinese, first
 * through direct calls to the catalog and then through runs of rutmark-tool. The catalog tests
 * compare raw sentences, sentences with their values filled in, and the language picked from a
 * locale name. The tool tests write small input files into a temporary folder, run a command under
 * a given locale, and compare exit status, standard error and out.txt. Since out.txt holds the
 * output of a run, it has to be read before the next run. Expected texts are spelled out in full,
 * so rewording a sentence means changing it here too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "MessageCatalog.h"
#include "TestSupport.h"

namespace
{
// The languages the exhaustive test below walks through; one added to the enum is covered there
// once it is listed here as well.
constexpr ELanguage LANGUAGES[] = {ELanguage::English, ELanguage::Simplified, ELanguage::Traditional};

// The placeholders %1 to %9 the sentence holds.
std::set<int> Placeholders(const std::string& strText)
{
    std::set<int> setFound;
    // Writing the bound as i + 1 < size keeps the look-ahead inside the text and lets an empty
    // text fall through; size() - 1 would wrap around at zero. One digit is read, so "%12" counts
    // as placeholder 1, and a repeated placeholder is stored once.
    for (std::size_t i = 0; i + 1 < strText.size(); ++i)
    {
        if (strText[i] == '%' && strText[i + 1] >= '1' && strText[i + 1] <= '9')
            setFound.insert(strText[i + 1] - '0');
    }
    return setFound;
}
} // namespace

// Every kind has a sentence in each language that takes each of its values, and
// none is left unfilled once they are given.
TEST(MessageCatalog, EveryMessageHasASentenceInEachLanguageThatTakesAllItsValues)
{
    // Relies on the kinds being numbered from 0 without gaps up to MESSAGE_COUNT.
    for (int n = 0; n < MESSAGE_COUNT; ++n)
    {
        const auto message = static_cast<EMessage>(n);
        const int nValues = MessageValueCount(message);
        std::set<int> setWanted;
        std::vector<std::string> arrValues;
        for (int i = 1; i <= nValues; ++i)
        {
            setWanted.insert(i);
            // The values "<1>", "<2>" hold no percent sign, so a placeholder found after filling
            // was left over from the sentence itself. The closing bracket keeps one value from
            // matching inside another.
            arrValues.push_back("<" + std::to_string(i) + ">");
        }
        for (const ELanguage language : LANGUAGES)
        {
            const char* pszText = CatalogSentence(message, language);
            // Stops the test on a null pointer, because the next line builds a std::string from
            // it.
            ASSERT_NE(pszText, nullptr) << MessageName(message) << " in language " << static_cast<int>(language);
            // Comparing whole sets catches both a value the sentence drops and a placeholder with
            // no value. With two values the set must be {1, 2}; with none it must be empty.
            EXPECT_EQ(Placeholders(pszText), setWanted) << MessageName(message) << ": " << pszText;
            const std::string strText = Sentence(message, arrValues, language);
            EXPECT_TRUE(Placeholders(strText).empty()) << strText;
            for (const std::string& strValue : arrValues)
                EXPECT_NE(strText.find(strValue), std::string::npos) << strText;
        }
    }
}

TEST(MessageCatalog, TraditionalSentencesAreTheSimplifiedOnesInTraditionalCharacters)
{
    EXPECT_STREQ(CatalogSentence(EMessage::UnknownGeneral, ELanguage::Simplified), "%1“%2”不是任何武将的名字");
    EXPECT_STREQ(CatalogSentence(EMessage::UnknownGeneral, ELanguage::Traditional), "%1“%2”不是任何武將的名字");
    // s2twp takes Taiwan's words, not only its characters.
    EXPECT_STREQ(CatalogSentence(EMessage::CannotRead, ELanguage::Traditional), "無法讀取“%1”：%2");
    EXPECT_NE(std::string(CatalogSentence(EMessage::ToolUsageCheck, ELanguage::Traditional)).find("檔案"),
              std::string::npos);
}

TEST(MessageCatalog, ListValuesStandEachInTheSentencesQuotes)
{
    // The three items travel as one value. The sentence's quotes are repeated around each item,
    // and the separator follows the language: a comma and space in English, "、" in Chinese.
    const std::vector<std::string> arrValues{"POS", ListValue({"a", "b", "c"})};
    EXPECT_EQ(Sentence(EMessage::UnknownCities, arrValues, ELanguage::English), "POS \"a\", \"b\", \"c\" name no city");
    EXPECT_EQ(Sentence(EMessage::UnknownCities, arrValues, ELanguage::Simplified), "POS“a”、“b”、“c”不是任何城池的名字");
    // A list of one item reads like a plain value, with no separator.
    EXPECT_EQ(Sentence(EMessage::UnknownCity, {"CITY", ListValue({"a"})}, ELanguage::English), "CITY \"a\" names no city");
}

TEST(MessageCatalog, LanguageFollowsTheLocaleName)
{
    // Either "_" or "-" may part language and region, and case does not matter. The script Hant
    // outweighs the region SG, a "tw" after "@" is not taken for a region, and "zhx" shows that
    // the language must be zh as a whole.
    const std::pair<const char*, ELanguage> cases[] = {
        {"zh_TW.UTF-8", ELanguage::Traditional}, {"zh_HK.Big5-HKSCS", ELanguage::Traditional},
        {"zh_MO", ELanguage::Traditional},       {"zh-TW", ELanguage::Traditional},
        {"zh-Hant-SG", ELanguage::Traditional},  {"ZH_tw", ELanguage::Traditional},
        {"zh_CN.UTF-8", ELanguage::Simplified},  {"zh_SG.GBK", ELanguage::Simplified},
        {"zh", ELanguage::Simplified},           {"zh-CN", ELanguage::Simplified},
        {"zh_CN.UTF-8@tw", ELanguage::Simplified}, {"C", ELanguage::English},
        {"POSIX", ELanguage::English},           {"", ELanguage::English},
        {"en_US.UTF-8", ELanguage::English},     {"ja_JP.UTF-8", ELanguage::English},
        {"zhx_TW", ELanguage::English},
    };
    for (const auto& [pszLocale, language] : cases)
        EXPECT_EQ(LanguageOfLocale(pszLocale), language) << pszLocale;
}

// The tool speaks the user's language, keeps the compiler form of its lines and its
// exit status, and --lang overrides the locale.
TEST(RutmarkTool, SpeaksTheLanguageOfTheLocale)
{
    CTempFolder folder;
    WriteFile("Times1.ini", "[SYSTEM]\r\nTotalKing=0\r\nTotalCity=1\r\n[CITY01]\r\nNAME=a\r\nPOS=10 10\r\n"
                            "MONEY=12a\r\nMAJOR=b\r\n");
    struct Case
    {
        const char* pszLocale;
        const char* pszArgs;
        const char* pszNumber; // the line of the value that is no number
        const char* pszGeneral;
    };
    // The last two rows put --lang before and after the command; both places must override the
    // locale.
    const Case cases[] = {
        {"C", "check", "Times1.ini:7: MONEY \"12a\" is not a number; it reads as 12",
         "Times1.ini:8: MAJOR \"b\" names no general"},
        {"zh_CN.UTF-8", "check", "Times1.ini:7: MONEY“12a”不是数字，读作 12", "Times1.ini:8: MAJOR“b”不是任何武将的名字"},
        {"zh_TW.UTF-8", "check", "Times1.ini:7: MONEY“12a”不是數字，讀作 12", "Times1.ini:8: MAJOR“b”不是任何武將的名字"},
        {"zh_TW.UTF-8", "--lang en check", "Times1.ini:7: MONEY \"12a\" is not a number; it reads as 12",
         "Times1.ini:8: MAJOR \"b\" names no general"},
        {"C", "check --lang zh_HK", "Times1.ini:7: MONEY“12a”不是數字，讀作 12", "Times1.ini:8: MAJOR“b”不是任何武將的名字"},
    };
    for (const Case& c : cases)
    {
        const ToolResult result = RunTool(c.pszArgs, c.pszLocale);
        EXPECT_EQ(result.nStatus, 1) << c.pszLocale << " " << c.pszArgs;
        const std::string strOut = ReadFile("out.txt");
        // The added line feed makes the message end its line, so extra text after it fails, while
        // other lines around it are allowed.
        EXPECT_NE(strOut.find(std::string(c.pszNumber) + "\n"), std::string::npos) << strOut;
        EXPECT_NE(strOut.find(std::string(c.pszGeneral) + "\n"), std::string::npos) << strOut;
    }

    // Errors and the usage too; the exit status stays.
    std::filesystem::create_directory("Folder.ini");
    // A directory cannot be read as a scenario, which gives status 2 instead of the 1 for problems
    // found in a file. rfind with position 0 tests for a prefix, leaving the reason after the
    // colon uncompared.
    ToolResult result = RunTool("check Folder.ini", "zh_TW.UTF-8");
    EXPECT_EQ(result.nStatus, 2);
    EXPECT_EQ(result.strErr.rfind("rutmark-tool: 無法讀取“Folder.ini”：", 0), 0u) << result.strErr;
    result = RunTool("resave", "zh_CN.UTF-8");
    EXPECT_EQ(result.nStatus, 2);
    EXPECT_EQ(result.strErr.rfind("用法：rutmark-tool check [文件]\n", 0), 0u) << result.strErr;
    EXPECT_EQ(RunTool("--help", "zh_MO").nStatus, 0);
    EXPECT_EQ(ReadFile("out.txt").rfind("用法：rutmark-tool check [檔案]\n", 0), 0u);
    // --lang without a language is a mistake of the command line.
    EXPECT_EQ(RunTool("check --lang").nStatus, 2);
}

// The manual page names every command, word and option of the usage, and the
// variables the language follows.
TEST(RutmarkTool, ManualPageNamesWhatTheUsageNames)
{
    CTempFolder folder;
    ASSERT_EQ(RunTool("--help").nStatus, 0);
    const std::string strUsage = ReadFile("out.txt");
    // What the page shows: roff writes a minus as "\-" and "\%" marks no hyphenation.
    std::string strPage = ReadFile(RUTMARK_TOOL_MANUAL);
    // For "\-" one character goes and the minus stays, for "\%" both go: "\-\-follow\-links"
    // becomes "--follow-links", the spelling used in the usage.
    for (const std::string strEscape : {"\\-", "\\%"})
    {
        for (std::size_t n = strPage.find(strEscape); n != std::string::npos; n = strPage.find(strEscape, n))
            strPage.erase(n, strEscape == "\\-" ? 1 : 2);
    }
    std::set<std::string> setWords;
    // Kept as a named object because the regex iterator holds a pointer to it while it advances.
    const std::regex commandLine(R"(rutmark-tool ([^\n]*))");
    for (auto it = std::sregex_iterator(strUsage.begin(), strUsage.end(), commandLine); it != std::sregex_iterator();
         ++it)
    {
        // Brackets and bars turn into blanks, so "x [--a|--b]" yields the words x, --a and --b.
        std::istringstream words(std::regex_replace((*it)[1].str(), std::regex(R"([\[\]|])"), " "));
        for (std::string strWord; words >> strWord;)
            setWords.insert(strWord);
    }
    // Finds options and variables in the explanatory text too. One must follow white space, an
    // opening bracket or the start, so a hyphen inside a word does not begin an option.
    const std::regex option(R"((?:^|[\s\[])(--?[a-z][a-z-]*|LC_[A-Z]+|LANG\b))");
    for (auto it = std::sregex_iterator(strUsage.begin(), strUsage.end(), option); it != std::sregex_iterator(); ++it)
        setWords.insert((*it)[1].str());
    // Guards against a pattern that matches nothing, which would leave the loop below with little
    // or nothing to check: one word stands for the commands, one for the options, one for the
    // variables.
    ASSERT_TRUE(setWords.contains("merge") && setWords.contains("--follow-links") && setWords.contains("LC_ALL"));
    for (const std::string& strWord : setWords)
        EXPECT_NE(strPage.find(strWord), std::string::npos) << strWord;
}

// The import's problems and the merge's conflicts speak the language too, with the
// record word in it; the line layout and the exit status stay.
TEST(RutmarkTool, ImportProblemsAndConflictsSpeakTheLanguageOfTheLocale)
{
    CTempFolder folder;
    // Ends at "STR=" so that each file adds just its value. Base 50, ours 60 and theirs 70 all
    // differ, so neither side can be taken as the unchanged one.
    const std::string strScenario = "[SYSTEM]\r\nTotalKing=1\r\nTotalCity=0\r\n[KING01]\r\nNAME=DONG\r\n"
                                    "[GENERAL]\r\nNAME=DONG\r\nSTR=";
    WriteFile("Times1.ini", strScenario + "50\r\n");
    WriteFile("base.ini", strScenario + "50\r\n");
    WriteFile("ours.ini", strScenario + "60\r\n");
    WriteFile("theirs.ini", strScenario + "70\r\n");
    WriteFile("g.csv", "name,str,loyal_king\r\nDONG,x,NOBODY\r\n");
    struct Case
    {
        const char* pszLocale;
        const char* pszImport;   // what import prints to standard error
        const char* pszConflict; // what merge prints
        const char* pszNotWritten;
    };
    // Table, record and column names stay as they are in all languages; the words around them
    // change.
    const Case cases[] = {
        {"C",
         "g.csv:2: column \"str\": \"x\" is not a number\n"
         "g.csv:2: column \"loyal_king\": \"NOBODY\" names no lord\n",
         "generals DONG: str: ours 60, theirs 70, base 50\n",
         "rutmark-tool: 1 conflict, nothing written (--prefer ours or --prefer theirs takes one side)\n"},
        {"zh_CN.UTF-8",
         "g.csv:2: “str”栏：“x”不是数字\n"
         "g.csv:2: “loyal_king”栏：“NOBODY”不是任何君主的名字\n",
         "generals DONG: str: 我方 60，对方 70，基础 50\n",
         "rutmark-tool: 1 处冲突，什么也没有写（用 --prefer ours 或 --prefer theirs 采用一方）\n"},
        {"zh_TW.UTF-8",
         "g.csv:2: “str”欄：“x”不是數字\n"
         "g.csv:2: “loyal_king”欄：“NOBODY”不是任何君主的名字\n",
         "generals DONG: str: 我方 60，對方 70，基礎 50\n",
         "rutmark-tool: 1 處衝突，什麼也沒有寫（用 --prefer ours 或 --prefer theirs 採用一方）\n"},
    };
    // Each pass uses the same files, so the failed import and merge must leave them unchanged for
    // the next locale to meet the same problems.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszLocale);
        ToolResult result = RunTool("import generals g.csv", c.pszLocale);
        EXPECT_EQ(result.nStatus, 1);
        EXPECT_EQ(result.strErr, c.pszImport);
        result = RunTool("merge base.ini ours.ini theirs.ini", c.pszLocale);
        EXPECT_EQ(result.nStatus, 1);
        // The conflicts go to standard output and the closing summary to standard error, so the
        // two are compared apart.
        EXPECT_EQ(ReadFile("out.txt"), c.pszConflict);
        EXPECT_EQ(result.strErr, c.pszNotWritten);
    }
    // The word for the records of the table, in English too.
    WriteFile("c.csv", "name,colour\r\n");
    EXPECT_EQ(RunTool("import cities c.csv").strErr, "c.csv:1: column \"colour\" is not a column of cities\n");
    EXPECT_EQ(RunTool("import cities c.csv", "zh_TW.UTF-8").strErr, "c.csv:1: “colour”不是城池表格的欄\n");
}
