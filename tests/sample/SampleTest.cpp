// The sample game data folder as the build writes it: every reference in it
// resolves, it survives the editor's load and save unchanged, and every picture
// the editor looks for is there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DataPath.h"
#include "Global.h"
#include "Shape.h"
#include "StringMap.h"
#include "Text.h"

namespace fs = std::filesystem;

namespace
{
const char* const STATUS_LETTERS[] = {STATUS_LETTER_ENLISTED, STATUS_LETTER_WILD, STATUS_LETTER_UNSET};

// Opens in binary mode so CR LF pairs arrive untouched. A file that cannot be opened gives an
// empty string, the same as an empty file, so a caller that compares two files should also check
// that one of them has content.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Where two files part, for a short failure message instead of a dump of both.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    // n ends as the length of the common prefix: "ab" against "abc" stops at 2 and reports "files
    // differ from byte 2 (sizes 2 and 3)".
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    // Both strings must be used up. If one is a mere prefix of the other, that counts as a
    // difference; equal strings give "", which the tests compare against.
    if (n == a.size() && n == b.size())
        return "";
    return "files differ from byte " + std::to_string(n) + " (sizes " + std::to_string(a.size()) + " and " +
           std::to_string(b.size()) + ")";
}

// The zeros stand for "no readable bitmap", so a missing picture fails the size checks of the
// caller without a separate test for existence.
struct CBitmapInfo
{
    int nWidth = 0;
    int nHeight = 0;
    int nBits = 0;
};

CBitmapInfo ReadBitmapInfo(const fs::path& path)
{
    const std::string str = ReadFile(path);
    CBitmapInfo info;
    // 54 bytes are the 14-byte file header plus the 40-byte info header. The check keeps the reads
    // below, up to offset 28, inside the string.
    if (str.size() < 54 || str[0] != 'B' || str[1] != 'M')
        return info;
    // Assembles four little-endian bytes: 00 05 00 00 gives 0x500, or 1280. The cast to uint8_t
    // comes first because char may be signed, and a byte of 0x80 or more would then spread ones
    // over the higher bytes.
    auto u32 = [&](std::size_t n) {
        return static_cast<int>(static_cast<std::uint8_t>(str[n]) | static_cast<std::uint8_t>(str[n + 1]) << 8 |
                                static_cast<std::uint8_t>(str[n + 2]) << 16 | static_cast<std::uint8_t>(str[n + 3]) << 24);
    };
    info.nWidth = u32(18);
    info.nHeight = u32(22);
    // The depth is a 16-bit field, but its low byte is enough to tell 24 bits from the other usual
    // depths.
    info.nBits = static_cast<std::uint8_t>(str[28]);
    return info;
}

// Runs the body with the sample folder as the current directory, as the editor runs.
class CInSampleFolder
{
public:
    // The member is initialised before the body runs, so it holds the folder that was current
    // before the change. The current directory belongs to the whole process, hence the restore in
    // the destructor, which also runs when a failed ASSERT leaves the scope.
    CInSampleFolder() : m_previous(fs::current_path()) { fs::current_path(SAMPLE_DIR); }
    ~CInSampleFolder() { fs::current_path(m_previous); }

private:
    fs::path m_previous;
};

// Loads the scenario anew for each test. The records live in global tables such as g_Cities, so
// they are emptied both before the load and after the test; otherwise records from one test would
// count in the next.
class SampleScenario : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DeleteAllRecords();
        // Lasts until SetUp returns, so a test body starts in the old directory and has to enter
        // the sample folder itself if it needs relative names.
        CInSampleFolder inFolder;
        LoadScenario("Times1.ini");
    }
    void TearDown() override { DeleteAllRecords(); }
};

// One section of the scenario file as written: its name and its keys in order.
struct CSection
{
    std::string strName;
    std::vector<std::pair<std::string, std::string>> arrKeys;
};

// Reads the raw text without the editor's loader, so the names in the file can be held against the
// records the loader made. getline splits at LF, which leaves the CR for TrimWhite to take off;
// otherwise no header would end in ']'.
std::vector<CSection> ReadSections(const std::string& strText)
{
    std::vector<CSection> arrSections;
    std::istringstream in(strText);
    std::string strLine;
    while (std::getline(in, strLine))
    {
        const std::string strTrim(TrimWhite(strLine));
        // A header needs at least one character between the brackets: "[CITY12]" gives "CITY12".
        // Other lines split at their first '=', so "A=b=c" becomes key "A" with value "b=c", and
        // keys before the first header are dropped.
        if (strTrim.size() > 2 && strTrim.front() == '[' && strTrim.back() == ']')
            arrSections.push_back({strTrim.substr(1, strTrim.size() - 2), {}});
        else if (const std::size_t nEq = strTrim.find('='); nEq != std::string::npos && !arrSections.empty())
            arrSections.back().arrKeys.emplace_back(strTrim.substr(0, nEq), strTrim.substr(nEq + 1));
    }
    return arrSections;
}
} // namespace

// Walks the raw sections and looks up each name they refer to among the loaded records. An
// unresolved name would show in the loader as no more than a null pointer or a missing entry, so
// the file's own text is the measure here.
TEST(SampleFolder, EveryNameInTheScenarioFileResolves)
{
    DeleteAllRecords();
    {
        CInSampleFolder inFolder;
        LoadScenario("Times1.ini");
    }
    const std::vector<CSection> arrSections = ReadSections(ReadFile(fs::path(SAMPLE_DIR) / "Times1.ini"));
    // Remembers which kinds of reference were really looked up, so that a renamed key or section
    // cannot turn the loop into one that checks nothing.
    std::set<std::string> setChecked;
    for (const CSection& section : arrSections)
    {
        // Cuts the section name at its first digit, so "CITY12" gives "CITY". A name without
        // digits is kept whole, because find_first_of then returns npos.
        const std::string strKind = section.strName.substr(0, section.strName.find_first_of("0123456789"));
        for (const auto& [strKey, strValue] : section.arrKeys)
        {
            // The file holds Big5 text; it is turned into GBK for the failure message, while the
            // lookups below get the bytes as the file has them.
            SCOPED_TRACE(section.strName + " " + strKey + "=" + Big5ToGbkString(strValue.c_str()));
            const char* psz = strValue.c_str();
            // An empty value means there is no such person or place and is allowed. It falls
            // through the chain to the continue, so it does not count as a checked reference.
            if (strKind == "CITY" && strKey == "KING" && !strValue.empty())
                EXPECT_NE(FindKing(psz), nullptr);
            else if (strKind == "CITY" && (strKey == "MAJOR" || strKey == "WISE") && !strValue.empty())
                EXPECT_NE(FindGeneral(psz), nullptr);
            else if (strKind == "PATH" && (strKey == "Start" || strKey == "End"))
                EXPECT_NE(FindCity(psz), nullptr); // a road always joins two places
            else if (strKind == "GENERAL" && strKey == "CITY" && !strValue.empty())
                EXPECT_NE(FindCity(psz), nullptr);
            else if (strKind == "GENERAL" && strKey == "LoyalKing" && !strValue.empty())
                EXPECT_NE(FindKing(psz), nullptr);
            else if (strKind == "GENERAL" && strKey == "POS")
            {
                // POS holds several places separated by white space. Each is a city name or the
                // letter for unset, which names no city and is skipped.
                std::istringstream slots(strValue);
                std::string strSlot;
                int nSlots = 0;
                while (slots >> strSlot)
                {
                    ++nSlots;
                    if (strSlot != STATUS_LETTER_UNSET)
                    {
                        EXPECT_NE(FindCity(strSlot.c_str()), nullptr) << Big5ToGbkString(strSlot.c_str());
                    }
                }
                // Unset slots count too, so a general with one known place still has to list five
                // entries.
                EXPECT_EQ(nSlots, 5);
            }
            else
                continue;
            // Reached just from the branches that looked something up; the final else has already
            // gone on to the next key.
            setChecked.insert(strKind + "." + strKey);
        }
    }
    const std::set<std::string> ALL_REFERENCES = {"CITY.KING",   "CITY.MAJOR", "CITY.WISE",    "PATH.Start",
                                                  "PATH.End",    "GENERAL.CITY", "GENERAL.POS", "GENERAL.LoyalKing"};
    // The sets must be equal, so a reference kind whose values are empty throughout the file fails
    // here as well.
    EXPECT_EQ(setChecked, ALL_REFERENCES);
    DeleteAllRecords();
}

// Has the tool load the scenario and save it to a temporary folder, then compares bytes. The
// sample folder is the working directory but not the target, so the comparison file stays as it
// was.
TEST(SampleFolder, ResaveIsAFixedPoint)
{
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char szTemplate[] = "/tmp/rutmark-sample-XXXXXX";
    const fs::path dir = ::mkdtemp(szTemplate);
    const fs::path out = dir / "Times1.ini";
    // SAMPLE_DIR and RUTMARK_TOOL are string literals joined by the compiler. The single quotes
    // keep a path with spaces in one piece for the shell.
    const std::string strCommand =
        "cd '" SAMPLE_DIR "' && '" RUTMARK_TOOL "' resave Times1.ini '" + out.string() + "'";
    ASSERT_EQ(std::system(strCommand.c_str()), 0);
    const std::string strOriginal = ReadFile(fs::path(SAMPLE_DIR) / "Times1.ini");
    EXPECT_EQ(FirstDifference(ReadFile(out), strOriginal), "");
    // Two files that could not be read would both be "" and compare equal; the size check rules
    // that out.
    EXPECT_GT(strOriginal.size(), 10000u);
    fs::remove_all(dir);
}

// Works on a copy, since an import may write the scenario. The four kinds run one after another on
// the same copy, so each comparison also covers the imports before it.
TEST(SampleFolder, TablesExportedAndImportedLeaveTheScenarioAsItWas)
{
    char szTemplate[] = "/tmp/rutmark-sample-XXXXXX";
    const fs::path dir = ::mkdtemp(szTemplate);
    fs::copy_file(fs::path(SAMPLE_DIR) / "Times1.ini", dir / "Times1.ini");
    const std::string strOriginal = ReadFile(fs::path(SAMPLE_DIR) / "Times1.ini");
    for (const char* pszKind : {"generals", "cities", "lords", "paths"})
    {
        // The && chain stops at the first command that fails. The redirection belongs to the
        // import alone, so out.txt holds nothing from the export.
        const std::string strCommand = "cd '" + dir.string() + "' && '" RUTMARK_TOOL "' export " + pszKind +
                                       " t.csv && '" RUTMARK_TOOL "' import " + pszKind + " t.csv > out.txt";
        ASSERT_EQ(std::system(strCommand.c_str()), 0) << pszKind;
        // find returning 0 means the output begins with this text; whatever follows the second
        // comma is left open.
        EXPECT_EQ(ReadFile(dir / "out.txt").find("0 changed, 0 added, "), 0u) << ReadFile(dir / "out.txt");
        EXPECT_EQ(FirstDifference(ReadFile(dir / "Times1.ini"), strOriginal), "") << pszKind;
    }
    fs::remove_all(dir);
}

TEST(SampleFolder, ChecksClean)
{
    char szTemplate[] = "/tmp/rutmark-sample-XXXXXX";
    const fs::path dir = ::mkdtemp(szTemplate);
    const fs::path out = dir / "out.txt";
    // The output path is absolute, since the command changes directory first. 2>&1 has to follow
    // the file redirection to send error output to the same file.
    const std::string strCommand = "cd '" SAMPLE_DIR "' && '" RUTMARK_TOOL "' check > '" + out.string() + "' 2>&1";
    // EXPECT and not ASSERT, so that after a failing exit code the next check still prints what
    // the tool complained about.
    EXPECT_EQ(std::system(strCommand.c_str()), 0);
    EXPECT_EQ(ReadFile(out), "");
    fs::remove_all(dir);
}

TEST(SampleFolder, GeneratorWritesTheSameBytesAgain)
{
    char szTemplate[] = "/tmp/rutmark-sample-XXXXXX";
    const fs::path dir = ::mkdtemp(szTemplate);
    const std::string strCommand = "'" MAKE_SAMPLE "' '" + dir.string() + "'";
    ASSERT_EQ(std::system(strCommand.c_str()), 0);
    int nFiles = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
    {
        if (!entry.is_regular_file())
            continue;
        // The path below the temporary folder is reused below the sample folder, so files in
        // subfolders meet their counterparts. A counterpart that is missing reads as "" and is
        // reported as differing from byte 0.
        const fs::path relative = fs::relative(entry.path(), dir);
        EXPECT_EQ(FirstDifference(ReadFile(entry.path()), ReadFile(fs::path(SAMPLE_DIR) / relative)), "") << relative;
        ++nFiles;
    }
    // An empty output folder would pass the loop without one comparison, so at least 30 files are
    // required.
    EXPECT_GE(nFiles, 4 + 4 + 10 + 12);
    fs::remove_all(dir);
}

TEST_F(SampleScenario, HoldsEverySizeClassAndBothKindsOfPlace)
{
    EXPECT_GE(g_Kings.size(), 8u);
    EXPECT_LE(g_Kings.size(), 12u);
    EXPECT_GE(g_Cities.size(), 40u);
    EXPECT_LE(g_Cities.size(), 60u);
    EXPECT_GE(g_Generals.size(), 150u);
    EXPECT_LE(g_Generals.size(), 250u);
    EXPECT_GE(g_Paths.size(), 60u);
    EXPECT_LE(g_Paths.size(), 100u);

    // Sets keep the distinct values. Comparing them whole afterwards demands that each expected
    // value occurs and that no other does.
    std::set<int> setClasses;
    std::set<bool> setKinds;
    for (const auto& pCity : g_Cities)
    {
        setClasses.insert(pCity->GetSizeClass());
        setKinds.insert(pCity->m_nRate == 0);
        // Icons lie wholly on the map picture.
        EXPECT_GE(pCity->m_rcIcon.left, 0);
        EXPECT_GE(pCity->m_rcIcon.top, 0);
        // 1280 by 960 is the size of chinamap.bmp, which EveryPictureTheEditorLooksForIsThere
        // checks; the two tests have to change together.
        EXPECT_LE(pCity->m_rcIcon.right, 1280);
        EXPECT_LE(pCity->m_rcIcon.bottom, 960);
    }
    EXPECT_EQ(setClasses, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(setKinds, (std::set<bool>{false, true}));
}

TEST_F(SampleScenario, GeneralsServeSearchAndWaitAsTheirStatusSays)
{
    std::map<int, int> mapStatus;
    for (const auto& pGeneral : g_Generals)
    {
        const CGeneral& g = *pGeneral;
        SCOPED_TRACE(Big5ToGbkString(g.m_szName));
        ++mapStatus[g.m_nStatus];
        if (g.m_nStatus == STATUS_ENLISTED)
        {
            // ASSERT ends the whole test here, because the next lines go through the pointer.
            ASSERT_NE(g.m_pCity, nullptr);
            EXPECT_NE(g.m_pCity->m_pKing, nullptr);
            EXPECT_EQ(g.m_pLoyalKing, g.m_pCity->m_pKing);
        }
        else if (g.m_nStatus == STATUS_WILD)
        {
            // A wild general stands in the city of his first POS slot, follows no lord and is
            // listed among that city's free generals.
            ASSERT_NE(g.m_pCity, nullptr);
            EXPECT_EQ(g.m_apPos[0], g.m_pCity);
            EXPECT_EQ(g.m_pLoyalKing, nullptr);
            const auto& arrFree = g.m_pCity->m_arrFreeGenerals;
            // Compares addresses: the city's list has to point at this very record in g_Generals,
            // not at another one of the same name.
            EXPECT_NE(std::find(arrFree.begin(), arrFree.end(), &g), arrFree.end());
        }
        else
        {
            EXPECT_EQ(g.m_nStatus, STATUS_UNSET);
            EXPECT_EQ(g.m_pCity, nullptr);
            EXPECT_EQ(g.m_pLoyalKing, nullptr);
        }
        EXPECT_LE(g.m_arrSkills.size(), 8u);
        EXPECT_LE(g.m_arrWiseSkills.size(), 8u);
        EXPECT_GE(g.FindUseForce(), 0);
        EXPECT_GE(g.FindUseBattleArray(), 0);
    }
    // operator[] adds a status that did not occur with count 0, which then fails the comparison.
    // After these three reads the three keys exist in any case, so a size of 3 below means that no
    // further status turned up.
    EXPECT_GT(mapStatus[STATUS_ENLISTED], 0);
    EXPECT_GT(mapStatus[STATUS_WILD], 0);
    EXPECT_GT(mapStatus[STATUS_UNSET], 0);
    EXPECT_EQ(mapStatus.size(), 3u);

    // Every lord is a general serving in one of his own cities.
    for (const auto& pKing : g_Kings)
    {
        // A lord and his general record are tied by name alone, so the general is looked up under
        // the king's name.
        const CGeneral* pLord = FindGeneral(pKing->m_szName);
        ASSERT_NE(pLord, nullptr) << Big5ToGbkString(pKing->m_szName);
        EXPECT_EQ(pLord->m_nStatus, STATUS_ENLISTED);
        EXPECT_EQ(pLord->m_pLoyalKing, pKing.get());
        ASSERT_NE(pLord->m_pCity, nullptr);
        EXPECT_EQ(pLord->m_pCity->m_pKing, pKing.get());
    }

    // Governors and strategists come from the city's own serving generals; every
    // city with a lord has a governor.
    for (const auto& pCity : g_Cities)
    {
        SCOPED_TRACE(Big5ToGbkString(pCity->m_szName));
        // Searches just the first m_nGenerals entries of the array; what lies beyond the count is
        // not looked at.
        const auto serves = [&](const CGeneral* p) {
            return std::find(pCity->m_apGenerals, pCity->m_apGenerals + pCity->m_nGenerals, p) !=
                   pCity->m_apGenerals + pCity->m_nGenerals;
        };
        // The governor is required where there is a lord, while a strategist is optional and is
        // checked just where one is named.
        if (pCity->m_pKing)
        {
            EXPECT_NE(pCity->m_pMajor, nullptr);
        }
        if (pCity->m_pMajor)
        {
            EXPECT_TRUE(serves(pCity->m_pMajor));
        }
        if (pCity->m_pWise)
        {
            EXPECT_TRUE(serves(pCity->m_pWise));
        }
        EXPECT_EQ(pCity->m_nFlagX, pCity->m_nX);
        EXPECT_EQ(pCity->m_nFlagY, pCity->m_nY);
    }
}

TEST_F(SampleScenario, RoadsRunFromIconToIcon)
{
    // Holds each road as an ordered pair of pointers, smaller first, so a road from A to B and one
    // from B to A count as the same.
    std::set<std::pair<const CCity*, const CCity*>> setRoads;
    for (const auto& pPath : g_Paths)
    {
        ASSERT_NE(pPath->m_pStart, nullptr);
        ASSERT_NE(pPath->m_pEnd, nullptr);
        EXPECT_NE(pPath->m_pStart, pPath->m_pEnd);
        EXPECT_GE(pPath->m_arrPoints.size(), 4u);
        EXPECT_TRUE(pPath->m_pStart->m_rcIcon.PtInRect(pPath->m_arrPoints.front()));
        // Binding the last point finds the same end city the file names.
        CCity* pEnd = pPath->m_pEnd;
        // Cleared first, so that the city found afterwards can come only from BindEnd and not from
        // the load.
        pPath->m_pEnd = nullptr;
        pPath->BindEnd();
        EXPECT_EQ(pPath->m_pEnd, pEnd);
        EXPECT_GT(pPath->m_nLength, 0);
        EXPECT_LE(pPath->m_nLength, 10000);
        // insert reports false in second when the pair is already there. The pair uses pEnd, the
        // city from the load, so it does not depend on the outcome of BindEnd.
        EXPECT_TRUE(setRoads.insert({std::min(pPath->m_pStart, pEnd), std::max(pPath->m_pStart, pEnd)}).second)
            << "two roads between the same places";
    }
}

TEST(SampleFolder, TextFilesEndEveryLineWithCrLf)
{
    for (const char* pszName : {"Magic.ini", "Hanlu.ini", "Times1.ini"})
    {
        const std::string str = ReadFile(fs::path(SAMPLE_DIR) / pszName);
        ASSERT_FALSE(str.empty()) << pszName;
        // The loop below looks at the line feeds it finds and could not tell that the last line
        // has none, so the end is checked apart.
        EXPECT_EQ(str.substr(str.size() - 2), "\r\n") << pszName;
        // n > 0 keeps the look at the byte before in range when the file starts with a line feed.
        for (std::size_t n = str.find('\n'); n != std::string::npos; n = str.find('\n', n + 1))
            ASSERT_TRUE(n > 0 && str[n - 1] == '\r') << pszName << " byte " << n;
        // 0xEF is the first byte of the UTF-8 byte order mark. Without the cast a signed char
        // would be negative and never equal it.
        EXPECT_NE(static_cast<unsigned char>(str[0]), 0xEF) << pszName << " starts with a byte order mark";
    }
}

TEST_F(SampleScenario, CatalogsHoldWhatTheGeneralsUse)
{
    ASSERT_EQ(g_Magics.size(), 110u);
    ASSERT_EQ(g_WiseSkills.size(), 67u);
    std::set<int> setMagic, setWise, setLevels, setItemTypes;
    for (std::size_t i = 0; i < g_Magics.size(); ++i)
    {
        // Numbers run from 1 in file order without gaps: the entry at index 0 has number 1, the
        // one at index 109 has 110.
        EXPECT_EQ(g_Magics[i]->m_nSequence, static_cast<int>(i) + 1);
        EXPECT_FALSE(g_Magics[i]->m_strName.empty());
        setMagic.insert(g_Magics[i]->m_nSequence);
    }
    for (const auto& pWise : g_WiseSkills)
    {
        setWise.insert(pWise->m_nSequence);
        setLevels.insert(pWise->m_nLevel);
    }
    // As many distinct numbers as records means that no number is used twice.
    EXPECT_EQ(setWise.size(), 67u);
    EXPECT_EQ(setLevels, (std::set<int>{0, 1, 2, 3}));

    std::map<std::string, int> mapItemTypes; // GBK name -> type
    for (const auto& pItem : g_Items)
    {
        setItemTypes.insert(pItem->m_nType);
        // emplace leaves an existing entry alone and returns false in second, which shows a
        // repeated name.
        EXPECT_TRUE(mapItemTypes.emplace(pItem->m_strName, pItem->m_nType).second) << "item named twice";
    }
    EXPECT_GE(g_Items.size(), 30u);
    EXPECT_EQ(setItemTypes, (std::set<int>{ITEM_WEAPON, ITEM_HORSE, ITEM_THING, ITEM_MISC}));

    for (const auto& pGeneral : g_Generals)
    {
        SCOPED_TRACE(Big5ToGbkString(pGeneral->m_szName));
        // The catalog number of a skill is in y, for both kinds of skill.
        for (const CPoint& skill : pGeneral->m_arrSkills)
            EXPECT_TRUE(setMagic.count(skill.y));
        for (const CPoint& skill : pGeneral->m_arrWiseSkills)
            EXPECT_TRUE(setWise.count(skill.y));
        // Pairs each equipment field with the item type it must hold, so a horse in the weapon
        // field fails even though the item exists.
        const std::pair<const std::string*, int> EQUIPMENT[] = {
            {&pGeneral->m_strWeapon, ITEM_WEAPON}, {&pGeneral->m_strHorse, ITEM_HORSE}, {&pGeneral->m_strThing, ITEM_THING}};
        for (const auto& [pstrItem, nType] : EQUIPMENT)
        {
            if (pstrItem->empty())
                continue;
            // The map's keys are GBK while the general's fields are Big5, so the name is converted
            // before the lookup.
            const auto it = mapItemTypes.find(Big5ToGbkString(pstrItem->c_str()));
            ASSERT_NE(it, mapItemTypes.end());
            EXPECT_EQ(it->second, nType);
        }
    }
}

TEST_F(SampleScenario, EveryPictureTheEditorLooksForIsThere)
{
    // The names below are relative, so the sample folder has to be current. A picture that is not
    // found reads as 0 by 0 with 0 bits and fails the checks.
    CInSampleFolder inFolder;
    const CBitmapInfo map = ReadBitmapInfo(ResolveDataPath("chinamap.bmp"));
    EXPECT_EQ(map.nWidth, 1280);
    EXPECT_EQ(map.nHeight, 960);
    EXPECT_EQ(map.nBits, 24);
    const int ICON_SIZES[4][2] = {{22, 18}, {33, 24}, {40, 28}, {49, 35}};
    for (int i = 0; i < 4; ++i)
    {
        const CBitmapInfo icon = ReadBitmapInfo(ResolveDataPath("City0" + std::to_string(i + 1) + ".bmp"));
        EXPECT_EQ(icon.nWidth, ICON_SIZES[i][0]);
        EXPECT_EQ(icon.nHeight, ICON_SIZES[i][1]);
        EXPECT_EQ(icon.nBits, 24);
    }
    for (const auto& pKing : g_Kings)
    {
        char szName[64];
        // The precision pads the number to two digits: flag 5 gives Flag\Flag0501.bmp. The names
        // have Windows separators, and ResolveDataPath has to find the file from them.
        std::snprintf(szName, sizeof(szName), "Flag\\Flag%.2d01.bmp", pKing->m_nFlagNum);
        const CBitmapInfo flag = ReadBitmapInfo(ResolveDataPath(szName));
        EXPECT_EQ(flag.nWidth, 18) << szName;
        EXPECT_EQ(flag.nHeight, 19) << szName;
    }
    std::set<std::string> setFaces;
    for (const auto& pGeneral : g_Generals)
    {
        const std::string strName = std::string("Shape\\") + pGeneral->m_szFace + ".shp.bmp";
        const CBitmapInfo face = ReadBitmapInfo(ResolveDataPath(strName));
        EXPECT_GT(face.nWidth, 0) << strName;
        EXPECT_EQ(face.nBits, 24) << strName;
        setFaces.insert(pGeneral->m_szFace);
    }
    // Generals may share a portrait; the set counts the different ones.
    EXPECT_GE(setFaces.size(), 12u);
}

TEST(SampleFolder, PortraitBitmapsConvertBackToTheirShapes)
{
    int nPortraits = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(SAMPLE_DIR) / "Shape" / "FACE"))
    {
        const fs::path bitmap = entry.path();
        // extension() gives the last part alone, so "x.shp.bmp" is taken and "x.shp" is passed
        // over.
        if (bitmap.extension() != ".bmp")
            continue;
        SCOPED_TRACE(bitmap.filename().string());
        const std::string strBitmap = ReadFile(bitmap);
        const std::vector<std::uint8_t> arrBitmap(strBitmap.begin(), strBitmap.end());
        CMemorySink shape;
        ASSERT_TRUE(BitmapToShape(arrBitmap, shape));
        // Without an argument replace_extension drops the last extension, so "x.shp.bmp" leads to
        // "x.shp". It changes the path it is called on, hence the copy.
        const std::string strShape = ReadFile(fs::path(bitmap).replace_extension());
        ASSERT_FALSE(strShape.empty());
        EXPECT_EQ(std::string(shape.m_arrBytes.begin(), shape.m_arrBytes.end()), strShape);
        ++nPortraits;
    }
    // Keeps the test from passing on a folder without bitmaps.
    EXPECT_GE(nPortraits, 12);
}
