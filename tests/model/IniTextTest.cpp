#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <random>

#include "IniText.h"
#include "Text.h"
#include "TestSupport.h"

namespace
{
CIniText FromText(const std::string& strText)
{
    CIniText ini;
    ini.LoadText(strText);
    return ini;
}

std::vector<std::string> Lines(const CIniText& ini)
{
    std::vector<std::string> arrLines;
    for (std::size_t i = 0; i < ini.LineCount(); ++i)
        arrLines.emplace_back(ini.Line(i));
    return arrLines;
}

std::vector<int> LineNumbers(const CIniText& ini)
{
    std::vector<int> arrNumbers;
    for (std::size_t i = 0; i < ini.LineCount(); ++i)
        arrNumbers.push_back(ini.LineNumber(i));
    return arrNumbers;
}

// Keys and names compare with A to Z folded and every other byte as it is: each
// pair of bytes, alone and in the middle of a name long enough to be compared eight
// bytes at a time, against folding both bytes.
TEST(Text, OnlyTheLettersAToZFold)
{
    for (int a = 0; a < 256; ++a)
    {
        for (int b = 0; b < 256; ++b)
        {
            const bool bFold = FoldAscii(static_cast<unsigned char>(a)) == FoldAscii(static_cast<unsigned char>(b));
            const std::string strA(1, static_cast<char>(a));
            const std::string strB(1, static_cast<char>(b));
            ASSERT_EQ(EqualNoCase(strA, strB), bFold) << a << " " << b;
            ASSERT_EQ(EqualNoCase("Name_" + strA + "_and more", "nAME_" + strB + "_AND MORE"), bFold) << a << " " << b;
            // Shorter than a word: the byte in each part a short piece is put
            // together from (four, two and one bytes).
            for (const std::string strAround : {"NAM", "NAME_", "NAME_x"})
            {
                const std::string strFolded = FoldName(strAround);
                ASSERT_EQ(EqualNoCase(strAround + strA, strFolded + strB), bFold) << strAround << " " << a << " " << b;
            }
        }
    }
    EXPECT_FALSE(EqualNoCase("Name", "Names"));
    EXPECT_FALSE(EqualNoCase("NAME_AND_MORE", "NAME_AND_MORF"));
}

TEST(IniText, SectionsAreFoundOnlyBelowTheCursor)
{
    CIniText ini = FromText("[A]\nx=1\n[B]\nx=2\n");
    ASSERT_TRUE(ini.FindSection("A"));
    EXPECT_EQ(ini.GetValue("x"), "1");
    ASSERT_TRUE(ini.FindSection("b"));
    EXPECT_EQ(ini.GetValue("X"), "2");
    const int nCursor = ini.m_nCurLine;
    EXPECT_FALSE(ini.FindSection("A"));
    EXPECT_EQ(ini.m_nCurLine, nCursor);
}

// Sections of one name are found in file order, each from the cursor on; one that
// the cursor has passed by way of another section is not found again.
TEST(IniText, SectionsOfOneNameComeInOrder)
{
    CIniText ini = FromText("[G]\na=1\n[G]\na=2\n[H]\n[g]\na=3\n[G]\na=4\n");
    ASSERT_TRUE(ini.FindSection("G"));
    EXPECT_EQ(ini.GetValue("a"), "1");
    ASSERT_TRUE(ini.FindSection("H"));
    ASSERT_TRUE(ini.FindSection("G"));
    EXPECT_EQ(ini.GetValue("a"), "3");
    ASSERT_TRUE(ini.FindSection("G"));
    EXPECT_EQ(ini.GetValue("a"), "4");
    EXPECT_FALSE(ini.FindSection("G"));
    EXPECT_FALSE(ini.FindSection("H"));
}

// Thousands of different headers, each found under any spelling of its letters,
// and each listed once from the cursor on.
TEST(IniText, ManyDifferentHeaders)
{
    constexpr int HEADERS = 5000;
    std::string strText;
    for (int i = 0; i < HEADERS; ++i)
        strText += "[Head" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
    strText += "[HEAD7]\nk=again\n";
    CIniText ini = FromText(strText);
    EXPECT_EQ(ini.HeadersFromCursor().size(), static_cast<std::size_t>(HEADERS));
    for (int i = 0; i < HEADERS; i += 7)
    {
        ASSERT_TRUE(ini.FindSection("hEAD" + std::to_string(i))) << i;
        ASSERT_EQ(ini.GetValue("k"), std::to_string(i));
    }
    std::vector<std::string_view> arrLeft = ini.HeadersFromCursor();
    ASSERT_EQ(arrLeft.size(), 2u);
    std::sort(arrLeft.begin(), arrLeft.end());
    EXPECT_EQ(arrLeft[0], "[Head4999]");
    EXPECT_EQ(arrLeft[1], "[Head7]"); // as its first line spells it
    ASSERT_TRUE(ini.FindSection("head7"));
    EXPECT_EQ(ini.GetValue("k"), "again");
    EXPECT_FALSE(ini.FindSection("Head4998"));
    EXPECT_TRUE(ini.HeadersFromCursor().empty());
}

TEST(IniText, KeysAndValues)
{
    CIniText ini = FromText("[city01]\r\n  NAME = abc  \r\na=b=c\r\nno equals here\r\nName=second\r\n"
                            "empty=\r\n[Header] comment\r\nafter=1\r\n[NEXT]\r\nlate=1\r\n");
    ASSERT_TRUE(ini.FindSection("City01"));
    EXPECT_EQ(ini.GetValue("NAME"), " abc");   // spaces after "=" stay, trailing ones go
    EXPECT_EQ(ini.GetValue("a"), "b=c");
    EXPECT_EQ(ini.GetValue("empty"), "");
    EXPECT_EQ(ini.GetValue("missing"), "");
    // A header line with more on it is no header: the section goes on past it.
    EXPECT_EQ(ini.GetValue("after"), "");
    EXPECT_EQ(ini.GetValue("late"), "");
    EXPECT_FALSE(ini.FindSection("Header"));
}

TEST(IniText, RepeatedKeysAreReadInOrder)
{
    CIniText ini = FromText("[G]\nSKILL=2, 5\nSKILL=8, 9\nWISESKILL=2, 3\n[G]\nSKILL=1, 1\n");
    ASSERT_TRUE(ini.FindSection("G"));
    EXPECT_EQ(ini.ReadNextValue("SKILL"), "2, 5");
    EXPECT_EQ(ini.ReadNextValue("SKILL"), "8, 9");
    EXPECT_EQ(ini.ReadNextValue("SKILL"), "");
    EXPECT_EQ(ini.ReadNextValue("WISESKILL"), "2, 3");

    CIniText above = FromText("[G]\nWISESKILL=2, 3\nSKILL=2, 5\n");
    ASSERT_TRUE(above.FindSection("G"));
    EXPECT_EQ(above.ReadNextValue("SKILL"), "2, 5");
    EXPECT_EQ(above.ReadNextValue("WISESKILL"), "");
    EXPECT_EQ(above.GetValue("SKILL"), "");
}

// The lookups, however they are sped up, give what reading the lines one by one
// from the cursor gives: the first line holding the key (letters folded, white space
// around it trimmed) before the next line that starts with "[". Keys are drawn from
// a small set that shares lengths, first letters and first words, in files of a few
// sections, and looked up in every way the reader offers, the cursor also set back.
TEST(IniText, LookupsAgreeWithReadingLineByLine)
{
    const std::vector<std::string> arrKeys = {
        "a", "A", "b", "ab", "Str", "STR", "Int", "Spirit", "Status", "BaseHP", "BaseMP", "Force", "Flags",
        "SKILL", "skill", "WISESKILL", "Name", "NAMES", "k1234567", "K12345678", "k123456789", "k1234567890123456",
        "K12345678901234567", "UseBattleArray", "LongKeyWellPastSixteenBytes", "LongKeyWellPastSixteenBytez"};
    const std::vector<std::string> arrSections = {"G", "g", "H", "City01"};
    std::mt19937 random(7);
    auto pick = [&](const auto& arr) { return arr[random() % arr.size()]; };

    struct CFound
    {
        std::string strValue;
        int nLine = -1;
    };
    for (int nFile = 0; nFile < 400; ++nFile)
    {
        std::string strText;
        const int nLines = static_cast<int>(random() % 40);
        for (int i = 0; i < nLines; ++i)
        {
            const unsigned nKind = random() % 10;
            if (nKind == 0)
                strText += "[" + pick(arrSections) + "]";
            else if (nKind == 1)
                strText += "no key here";
            else if (nKind > 2)
            {
                strText += std::string(random() % 3, ' ') + pick(arrKeys) + std::string(random() % 2, '\t') + "=" +
                           std::string(random() % 2, ' ') + "v" + std::to_string(i);
            }
            strText += random() % 4 == 0 ? "\r\n" : "\n";
        }
        if (random() % 2)
            strText += pick(arrKeys) + "=end"; // a last line without line feed, close to the end of the text

        CIniText ini = FromText(strText);
        std::vector<std::string> arrLines = Lines(ini);
        auto expected = [&](const std::string& strKey, int nCursor) {
            CFound found;
            for (int i = nCursor; i < static_cast<int>(arrLines.size()) && !arrLines[i].starts_with("["); ++i)
            {
                std::string_view key, value;
                if (CIniText::SplitKeyLine(arrLines[i], key, value) && EqualNoCase(key, strKey))
                    return CFound{std::string(value), i};
            }
            return found;
        };
        for (int nStep = 0; nStep < 60; ++nStep)
        {
            const int nCursor = ini.m_nCurLine;
            const std::string strKey = pick(arrKeys);
            const unsigned nKind = random() % 8;
            if (nKind == 0)
            {
                const std::string strSection = pick(arrSections);
                int nHeader = nCursor;
                while (nHeader < static_cast<int>(arrLines.size()) && !EqualNoCase(arrLines[nHeader], "[" + strSection + "]"))
                    ++nHeader;
                const bool bFound = nHeader < static_cast<int>(arrLines.size());
                ASSERT_EQ(ini.FindSection(strSection) != 0, bFound) << strText;
                ASSERT_EQ(ini.m_nCurLine, bFound ? nHeader + 1 : nCursor) << strText;
            }
            else if (nKind == 1)
                ini.m_nCurLine = static_cast<int>(random() % (arrLines.size() + 1));
            else
            {
                const CFound want = expected(strKey, nCursor);
                int nLine = -2;
                const bool bNext = nKind >= 5;
                const std::string_view value = bNext ? ini.ReadNextValue(strKey, &nLine) : ini.GetValue(strKey, &nLine);
                ASSERT_EQ(value, want.strValue) << strKey << " from line " << nCursor << " in\n" << strText;
                ASSERT_EQ(nLine, want.nLine) << strKey << " from line " << nCursor << " in\n" << strText;
                ASSERT_EQ(ini.m_nCurLine, bNext && want.nLine >= 0 ? want.nLine + 1 : nCursor);
            }
        }
    }
}

TEST(IniText, LongLinesAreReadInPiecesOf1023Bytes)
{
    const std::string strLong = "k=" + std::string(1500, 'v');
    CIniText ini = FromText("[S]\n" + strLong + "\nnext=1\n");
    ASSERT_EQ(ini.LineCount(), 4u);
    EXPECT_EQ(LineNumbers(ini), (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(ini.Line(1).size(), 1023u);
    EXPECT_EQ(ini.Line(2).size(), strLong.size() - 1023);
    ASSERT_TRUE(ini.FindSection("S"));
    EXPECT_EQ(ini.GetValue("k").size(), 1021u);
    EXPECT_EQ(ini.GetValue("next"), "1");

    // Exactly 1023 bytes before the line end: the end arrives as an empty line. With
    // CR LF the CR does not count, as in text mode.
    const std::string strFull(1023, 'x');
    EXPECT_EQ(LineNumbers(FromText(strFull + "\nA\n")), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(FromText(std::string(1022, 'x') + "\r\nA\r\n").LineCount(), 2u);
    // Only LF ends a line; a CR alone is a byte of the line.
    EXPECT_EQ(LineNumbers(FromText("a\rb\r\nc")), (std::vector<int>{1, 2}));
}

// Which lines continue a long line, and which start with a bracket, are told
// without numbering the lines, and agree with the numbers and the text: lines of
// every length around the cuts, with CR LF, NULs, brackets at a cut and white
// space, within and past the reader's blocks of 64 bytes.
TEST(IniText, PiecesAndBracketsAgreeWithTheLines)
{
    using namespace std::string_literals;
    std::vector<std::string> arrTexts = {
        std::string(1023, 'x') + "\nA\n",
        std::string(1022, 'x') + "\r\n[A]\r\n",
        "k=" + std::string(1021, 'v') + "[GENERAL]\n[GENERAL]\n",
        std::string(2046, 'y') + "\n" + std::string(2047, 'z') + "\r\n" + std::string(3100, 'w'),
        "[S]\n" + std::string(1500, 'a') + "\0"s + std::string(700, 'b') + "\n  [T] \n\n   \nk=1",
        std::string(1023, ' ') + "[X]\n\t[Y\n",
    };
    std::mt19937 random(29);
    for (int nText = 0; nText < 200; ++nText)
    {
        std::string strText;
        const int nLines = static_cast<int>(random() % 12);
        for (int i = 0; i < nLines; ++i)
        {
            const std::size_t nLength = random() % 3 == 0 ? 1000 + random() % 2200 : random() % 40;
            std::string strLine(nLength, 'c');
            for (std::size_t k = 0; k < strLine.size(); k += 1 + random() % 600)
                strLine[k] = "[ =\0"[random() % 4];
            strText += strLine + (random() % 3 == 0 ? "\r\n" : "\n");
        }
        arrTexts.push_back(strText);
    }
    for (const std::string& strText : arrTexts)
    {
        const CIniText ini = FromText(strText);
        for (std::size_t i = 0; i < ini.LineCount(); ++i)
        {
            const bool bContinues = ini.ContinuesLine(i);
            const bool bBracket = ini.StartsWithBracket(i);
            ASSERT_EQ(bContinues, i > 0 && ini.LineNumber(i) == ini.LineNumber(i - 1)) << i << " in " << strText.size();
            ASSERT_EQ(bBracket, !ini.Line(i).empty() && ini.Line(i)[0] == '[') << i << " in " << strText.size();
        }
    }
}

// The game reads lines as C strings: a NUL ends the line (or the piece of a long
// line) and the rest up to the line feed is lost; the lines around it are read as
// in any file.
TEST(IniText, ANulEndsItsLine)
{
    using namespace std::string_literals;
    const std::string strPiece(1023, 'v');
    struct Case
    {
        std::string strText;
        std::vector<std::string> arrLines;
    } cases[] = {
        {"[S]\nk=ab\0cd=e\nnext=1\n"s, {"[S]", "k=ab", "next=1"}},
        {"a\0=b\r\nc=d"s, {"a", "c=d"}},
        {"\0x=1\n[S]\n"s, {"", "[S]"}},
        {"x \r\0\r\ny\n"s, {"x", "y"}},
        {"[S\0]\nk=1\n"s, {"[S", "k=1"}},
        {strPiece + "ab\0cd\nz\0\n"s, {strPiece, "ab", "z"}},
        {"k=1234567890abcdef\0ghij\nlast=2"s, {"k=1234567890abcdef", "last=2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(FromText(c.strText)), c.arrLines) << c.strText.size();

    CIniText ini = FromText(cases[0].strText);
    ASSERT_TRUE(ini.FindSection("S"));
    EXPECT_EQ(ini.GetValue("k"), "ab");
    EXPECT_EQ(ini.GetValue("next"), "1");
    EXPECT_EQ(LineNumbers(ini), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(FromText(cases[4].strText).FindSection("S"));
}

TEST(IniText, MissingFileGivesAnEmptyReader)
{
    CTempFolder folder;
    CIniText ini;
    int nError = 0;
    EXPECT_FALSE(ini.Load("no-such-file.ini", &nError));
    EXPECT_EQ(nError, ENOENT);
    EXPECT_EQ(ini.LineCount(), 0u);
    EXPECT_FALSE(ini.FindSection("SYSTEM"));
    EXPECT_EQ(ini.GetValue("TotalKing"), "");

    WriteFile("Crlf.ini", "[SYSTEM]\r\nTotalKing=3\r\n\r\n");
    EXPECT_TRUE(ini.Load("Crlf.ini"));
    ASSERT_TRUE(ini.FindSection("SYSTEM"));
    EXPECT_EQ(ini.GetValue("TotalKing"), "3");
}

#ifndef _WIN32
// Only regular files are read, through links, and none larger than the limit.
// Nothing here may wait for a writer or read without end.
TEST(IniText, OnlyRegularFilesAreRead)
{
    CTempFolder folder;
    WriteFile("Real.ini", "[SYSTEM]\nTotalKing=3\n");
    ASSERT_EQ(::symlink("Real.ini", "Linked.ini"), 0);
    ASSERT_EQ(::mkdir("Folder.ini", 0755), 0);
    ASSERT_EQ(::mkfifo("Fifo.ini", 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", "Zero.ini"), 0);
    const int fd = ::open("Huge.ini", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(MAX_TEXT_FILE_SIZE) + 1), 0);
    ::close(fd);

    const struct
    {
        const char* pszName;
        int nError;
    } CASES[] = {
        {"Linked.ini", 0}, {"Folder.ini", EISDIR}, {"Fifo.ini", ENOTSUP}, {"Zero.ini", ENOTSUP}, {"Huge.ini", EFBIG},
    };
    for (const auto& c : CASES)
    {
        CIniText ini;
        int nError = 0;
        EXPECT_EQ(ini.Load(c.pszName, &nError), c.nError == 0) << c.pszName;
        EXPECT_EQ(nError, c.nError) << c.pszName;
        EXPECT_EQ(ini.FindSection("SYSTEM"), c.nError == 0) << c.pszName;
    }
}
#endif
} // namespace
