// The scenario checker: fixture scenarios with problems planted at known lines give
// exactly those lines and no others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "CsvExporter.h"
#include "CsvImporter.h"
#include "ScenarioCheck.h"
#include "TestSupport.h"
#include "Text.h"

namespace
{
// Names in Big5.
const std::string CAO_CAO = "\xB1\xE4\xBE\xDE";     // 曹操
const std::string LIU_BEI = "\xBC\x42\xB3\xC6";     // 劉備
const std::string SUN_QUAN = "\xAE\x5D\xC5\x76";    // 孫權
const std::string XUN_YU = "\xAF\xFB\xD1\x7B";      // 荀彧
const std::string ZHAO_YUN = "\xBB\xAF\xB6\xB3";    // 趙雲
const std::string ZHANG_FEI = "\xB1\x69\xAD\xB8";   // 張飛
const std::string GUAN_YU = "\xC3\xF6\xA6\xD0";     // 關羽
const std::string XU_CHANG = "\xB3\x5C\xA9\xF7";    // 許昌
const std::string XIN_YE = "\xB7\x73\xB3\xA5";      // 新野
const std::string CHANG_AN = "\xAA\xF8\xA6\x77";    // 長安
const std::string XIAHOU_DUN = "\xAE\x4C\xAB\x4A\xB1\xAC"; // 夏侯惇
const std::string SWORD = "\xAD\xCA\xA4\xD1\xBC\x43"; // 倚天劍, a weapon
const std::string HORSE = "\xB5\xB4\xBC\x76";       // 絕影, a horse
// These three items are in the catalog written by WriteDataFolder, each with another type, so an
// item can be put in the wrong slot on purpose.
const std::string BOOK = "\xA7\x4C\xAE\xD1";        // 兵書, a thing
const std::string BLADE = "\xAB\x43\xC0\x73\xA4\x4D"; // 青龍刀, in no catalog
const std::string ENLISTED = "\xB5\x6E";            // 登
const std::string WILD = "\xB3\xA5";                // 野
const std::string UNSET = "\xA5\xBC";               // 未
// The four remaining unset places of a POS line, whose first place General fills in. It has to
// stay below UNSET, because constants of one file are initialized from top to bottom.
const std::string NO_POS = " " + UNSET + " " + UNSET + " " + UNSET + " " + UNSET;

using EP = EProblem;

// A line of a fixture scenario with the problems expected at it.
struct CLine
{
    // The text has no line ending; the CR LF is added when the file is assembled.
    std::string strText;
    // An empty list means the checker must report nothing at this line. Two problems expected on
    // one line need two entries.
    std::vector<EP> arrKinds = {};
};
using CLines = std::vector<CLine>;

// The result always ends with an empty line. Set and Add insert in front of that last line, so
// they rely on it being there.
CLines Section(const std::string& strName, const std::vector<std::pair<std::string, std::string>>& arrKeys)
{
    CLines lines{{"[" + strName + "]", {}}};
    for (const auto& [strKey, strValue] : arrKeys)
        lines.push_back({strKey + "=" + strValue, {}});
    lines.push_back({"", {}});
    return lines;
}

// The section with KEY set to the value (added at its end if it has no such key),
// expecting the problems given there.
CLines Set(CLines lines, const std::string& strKey, const std::string& strValue, std::vector<EP> arrKinds = {})
{
    const std::string strLine = strKey + "=" + strValue;
    // The comparison is anchored at the start of the line, so SKILL does not match WISESKILL. Only
    // the first line with the key is replaced, in place, which leaves the following line numbers
    // as they were. Passing the value already there is a way to attach an expected problem to an
    // otherwise unchanged line.
    for (CLine& line : lines)
    {
        if (line.strText.rfind(strKey + "=", 0) == 0)
        {
            line = {strLine, std::move(arrKinds)};
            return lines;
        }
    }
    lines.insert(lines.end() - 1, {strLine, std::move(arrKinds)});
    return lines;
}

// A line added at the end of the section.
CLines Add(CLines lines, const std::string& strLine, std::vector<EP> arrKinds = {})
{
    // An existing key is not looked for, so this is the way to get a second line with the same
    // key.
    lines.insert(lines.end() - 1, {strLine, std::move(arrKinds)});
    return lines;
}

// Lines put right after the first line of KEY.
CLines InsertAfter(CLines lines, const std::string& strKey, const CLines& arrNew)
{
    // The section must contain the key: the insertion point is one past the line found, which does
    // not exist if nothing was found.
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&](const CLine& line) { return line.strText.rfind(strKey + "=", 0) == 0; });
    lines.insert(it + 1, arrNew.begin(), arrNew.end());
    return lines;
}

// The section under another header line, expecting the problems given there.
CLines Header(CLines lines, const std::string& strHeader, std::vector<EP> arrKinds = {})
{
    // Only the header line changes; the keys keep their text and their expected problems.
    lines.front() = {strHeader, std::move(arrKinds)};
    return lines;
}

// The defaults are the numbers of records in the clean fixture. A fixture that adds sections
// passes the new totals, otherwise CountMismatch problems would appear that it does not expect.
CLines System(int nKings = 2, int nGenerals = 4, int nCities = 2)
{
    return Section("SYSTEM", {{"TotalKing", std::to_string(nKings)},
                              {"TotalGeneral", std::to_string(nGenerals)},
                              {"TotalCity", std::to_string(nCities)}});
}

// Number and flag are padded to two digits, so 1 becomes KING01 and flag 01. Flags 1 and 2 have
// pictures in the data folder.
CLines King(int nNumber, const std::string& strName, int nFlag)
{
    char szName[16], szFlag[16];
    std::snprintf(szName, sizeof(szName), "KING%.2d", nNumber);
    std::snprintf(szFlag, sizeof(szFlag), "%.2d", nFlag);
    return Section(szName, {{"NAME", strName}, {"FLAGNUM", szFlag}, {"SELECT", "1"}, {"Type", "0"}});
}

CLines City(int nNumber, const std::string& strName, const std::string& strKing, const std::string& strMajor,
            const std::string& strWise, const std::string& strPos)
{
    char szName[16];
    std::snprintf(szName, sizeof(szName), "CITY%.2d", nNumber);
    // POS and FLAGPOS start out equal. A fixture that changes POS alone leaves the flag on the
    // map, so it gets one OffMap problem and not two.
    return Section(szName, {{"NAME", strName},
                            {"KING", strKing},
                            {"MAJOR", strMajor},
                            {"WISE", strWise},
                            {"POPULATION", "100000"},
                            {"DEFENSE", "500"},
                            {"MONEY", "1000"},
                            {"POS", strPos},
                            {"FLAGPOS", strPos},
                            {"RATE", "3"},
                            {"FLAGS", "4"}});
}

// Governor and strategist must both serve in this city for the clean fixture to stay clean, which
// CaoCao and XunYu below provide.
CLines XuChang() { return City(1, XU_CHANG, CAO_CAO, CAO_CAO, XUN_YU, "100 100"); }
// The empty strategist is deliberate: it is no problem for a city to have none, in contrast to a
// path without an end.
CLines XinYe() { return City(2, XIN_YE, LIU_BEI, LIU_BEI, "", "200 150"); }

CLines Road()
{
    // The stored length fits the points: 100 across and 50 down measure 111.8 pixels, cut to 111.
    return Section("PATH001", {{"Start", XU_CHANG}, {"End", XIN_YE}, {"Length", "111"}, {"Point", "100,100 200,150 "}});
}

CLines General(const std::string& strName, const std::string& strCity, const std::string& strStatus,
               const std::string& strLord, int nSkill = 1)
{
    // One number serves both kinds of skill. The catalogs hold numbers 1 and 2 of each kind, so 1
    // and 2 are the values that raise no problem.
    const std::string strSkill = "2, " + std::to_string(nSkill);
    return Section("GENERAL", {{"SEQUENCE", "000"},
                               {"NAME", strName},
                               {"FACE", "FACE\\FACE001"},
                               {"STR", "90"},
                               {"INT", "80"},
                               {"POS", (strCity.empty() ? UNSET : strCity) + NO_POS},
                               {"CITY", strCity},
                               {"Status", strStatus},
                               {"Weapon", SWORD},
                               {"Horse", HORSE},
                               {"Thing", ""},
                               {"BattleArray", "\xA4\xE8 \xB6\xEA"}, // 方 圓
                               {"UseBattleArray", "\xA4\xE8"},
                               {"Force", "\xA4\x4D \xBA\x6A"},       // 刀 槍
                               {"UseForce", "\xA4\x4D"},
                               {"LoyalKing", strLord},
                               {"SKILL", strSkill},
                               {"WISESKILL", strSkill}});
}

// A lord's own general names no lord in LoyalKing, and that must not be reported.
CLines CaoCao() { return General(CAO_CAO, XU_CHANG, ENLISTED, ""); }
// This general uses skill 2 and an item of the third type, so the clean fixture also covers the
// catalog entries the other generals leave out.
CLines XunYu() { return Set(General(XUN_YU, XU_CHANG, ENLISTED, CAO_CAO, 2), "Thing", BOOK); }
CLines LiuBei() { return General(LIU_BEI, XIN_YE, ENLISTED, ""); }
CLines ZhaoYun() { return General(ZHAO_YUN, XIN_YE, WILD, ""); }

// A BMP header of a picture of that size.
std::string BitmapHeader(int nWidth, int nHeight)
{
    // A BMP file header of 14 bytes and an information header of 40, without pixel data. What is
    // not set below stays zero.
    std::string str(54, '\0');
    str[0] = 'B';
    str[1] = 'M';
    // Width and height are stored with the lowest byte first, at offsets 18 and 22. A width of
    // 400, hex 190, becomes 90 01 00 00.
    for (int i = 0; i < 4; ++i)
    {
        str[18 + i] = static_cast<char>(nWidth >> (8 * i));
        str[22 + i] = static_cast<char>(nHeight >> (8 * i));
    }
    // The information header begins at offset 14 with its own size, 40.
    str[14] = 40;
    return str;
}

// The catalogs and the pictures the fixture scenarios need, in the current folder.
void WriteDataFolder()
{
    // Two skills of each kind, numbered 1 and 2. Skill 99 and strategist skill 3 in the fixtures
    // are therefore unknown.
    WriteFile("Magic.ini", "[MAGIC]\r\nSEQUENCE=1\r\nNAME=a\r\n[MAGIC]\r\nSEQUENCE=2\r\nNAME=b\r\n"
                           "[WISE]\r\nSEQUENCE=1\r\nNAME=c\r\nWiseLevel=1\r\n[WISE]\r\nSEQUENCE=2\r\nNAME=d\r\n");
    WriteFile("Hanlu.ini", "[ITEM]\r\nSEQUENCE=1\r\nNAME=" + SWORD + "\r\nTYPE=JEWEL_WEAPON\r\n" +
                               "[ITEM]\r\nSEQUENCE=2\r\nNAME=" + HORSE + "\r\nTYPE=JEWEL_HORSE\r\n" +
                               "[ITEM]\r\nSEQUENCE=3\r\nNAME=" + BOOK + "\r\nTYPE=JEWEL_THING\r\n");
    // The map size sets the limits for positions: an x of 500 or a y of 400 is outside 400 by 300.
    WriteFile("chinamap.bmp", BitmapHeader(400, 300));
    for (const char* pszName : {"City01.bmp", "City02.bmp", "City03.bmp", "City04.bmp"})
        WriteFile(pszName, BitmapHeader(22, 18));
    // The folders have to exist before the pictures are written into them.
    std::filesystem::create_directories("Flag");
    std::filesystem::create_directories("Shape/FACE");
    // Only flags 1 and 2 have a picture, so a king with FLAGNUM 07 is reported.
    WriteFile("Flag/Flag0101.bmp", BitmapHeader(20, 20));
    WriteFile("Flag/Flag0201.bmp", BitmapHeader(20, 20));
    // The game's portrait, and the bitmap of it that the editor shows.
    WriteFile("Shape/FACE/FACE001.shp", "shape");
    WriteFile("Shape/FACE/FACE001.shp.bmp", BitmapHeader(50, 50));
}

// A scenario together with everything the checker must say about it. The scenario's own problems
// sit on its lines, so their line numbers follow from the text and are not written down anywhere.
struct CFixture
{
    const char* pszName;
    std::vector<CLines> arrSections;
    // Problems of other files than the scenario.
    std::vector<std::pair<std::string, EP>> arrFileProblems = {};
    // Runs after WriteDataFolder, so it can remove or replace files of the complete data folder.
    // The default does nothing.
    std::function<void()> fnPrepare = [] {};

    // The scenario file's bytes.
    std::string Text() const
    {
        std::string strText;
        for (const CLines& section : arrSections)
            for (const CLine& line : section)
                strText += line.strText + "\r\n";
        return strText;
    }
};

// The clean fixture has to stay first, because the tool test takes front() as its scenario without
// problems. Two names are also compared as text by the CSV test, so renaming those fixtures
// changes what it does.
std::vector<CFixture> Fixtures()
{
    std::vector<CFixture> arrFixtures;
    auto add = [&](CFixture fixture) { arrFixtures.push_back(std::move(fixture)); };

    add({"clean", {System(), King(1, CAO_CAO, 1), King(2, LIU_BEI, 2), XuChang(), XinYe(), Road(), CaoCao(), XunYu(),
                   LiuBei(), ZhaoYun()}});

    // An empty End is reported like an unknown name. Liu Bei's POS line holds two names that match
    // nothing, yet one problem is expected: the places of a line are reported together.
    add({"names that match no record",
         {System(), King(1, CAO_CAO, 1), King(2, LIU_BEI, 2), XuChang(),
          Set(Set(XinYe(), "MAJOR", ZHANG_FEI, {EP::UnknownName}), "WISE", GUAN_YU, {EP::UnknownName}),
          Set(Set(Road(), "Start", CHANG_AN, {EP::UnknownName}), "End", "", {EP::UnknownName}), CaoCao(),
          Set(XunYu(), "LoyalKing", SUN_QUAN, {EP::UnknownName}),
          Set(LiuBei(), "POS", XIN_YE + " " + CHANG_AN + " " + UNSET + " " + XIAHOU_DUN + " " + UNSET,
              {EP::UnknownName}),
          Set(ZhaoYun(), "CITY", CHANG_AN, {EP::UnknownName})}});

    // A city whose lord is unknown: its generals are not judged against it.
    add({"a lord that matches no record",
         {System(), King(1, CAO_CAO, 1), King(2, LIU_BEI, 2), Set(XuChang(), "KING", SUN_QUAN, {EP::UnknownName}),
          XinYe(), Road(), CaoCao(), XunYu(), LiuBei(), ZhaoYun()}});

    // The governor is a wild general of another city and the strategist serves elsewhere, so both
    // are NotServing. A lord is wrong in two ways: a general in a city serves someone other than
    // its lord, or an enlisted general has a lord but no city.
    add({"records that contradict each other",
         {System(2, 5), King(1, CAO_CAO, 1), King(2, LIU_BEI, 2),
          Set(Set(XuChang(), "MAJOR", ZHAO_YUN, {EP::NotServing}), "WISE", LIU_BEI, {EP::NotServing}), XinYe(),
          Road(), CaoCao(), Set(XunYu(), "LoyalKing", LIU_BEI, {EP::WrongLord}), LiuBei(), ZhaoYun(),
          Set(General(ZHANG_FEI, "", ENLISTED, LIU_BEI), "LoyalKing", LIU_BEI, {EP::WrongLord})}});

    {
        // 35 serving generals in a city whose list holds 32.
        CFixture full{"a city with more serving generals than its list holds",
                      {System(2, 37), King(1, CAO_CAO, 1), King(2, LIU_BEI, 2),
                       Header(XuChang(), "[CITY01]", {EP::CityFull}), XinYe(), Road(), CaoCao(), XunYu(), LiuBei(),
                       ZhaoYun()}};
        // Together with Cao Cao and Xun Yu these make 35 in the city, and with the two of the
        // other city the total of 37. The problem is expected once, at the city's header, and not
        // at the surplus generals.
        for (int i = 0; i < 33; ++i)
            full.arrSections.push_back(General("G" + std::to_string(i), XU_CHANG, ENLISTED, CAO_CAO));
        add(std::move(full));
    }

    // The totals are compared with the sections in the file, read or not: three KING sections
    // against 2 and five generals against 4 are reported, while three CITY sections match 3. The
    // road and Liu Bei still name the city whose section is not read, and no UnknownName is
    // expected for that.
    add({"sections the loader does not see",
         {CLines{{"Author=me", {EP::UnknownKey}}},
          Set(Set(System(2, 4, 3), "TotalKing", "2", {EP::CountMismatch}), "TotalGeneral", "4", {EP::CountMismatch}),
          Header(King(2, LIU_BEI, 2), "[KING02]", {EP::SectionNotRead}), King(1, CAO_CAO, 1),
          Header(King(3, SUN_QUAN, 1), "[KING03]", {EP::SectionNotRead}), XuChang(),
          Header(General(ZHANG_FEI, "", UNSET, ""), "[GENERAL]", {EP::SectionNotRead}),
          Header(XinYe(), "[CITY03]", {EP::SectionNotRead}),
          Header(City(4, CHANG_AN, "", "", "", "10 10"), "[CITY04]", {EP::SectionNotRead}), Road(),
          Header(Road(), "[PATH002] ; the old road", {EP::SectionNotRead}),
          Header(Road(), "[PATH513]", {EP::SectionNotRead}),
          Header(Section("NOTES", {{"Author", "me"}}), "[NOTES]", {EP::SectionNotRead}), CaoCao(), XunYu(),
          Set(LiuBei(), "BLOOD", std::string(1100, 'x'), {EP::LineTooLong}), ZhaoYun()}});

    // 20 bytes: twelve letters, then four characters of two bytes each, so past the letters a cut
    // at an odd length falls inside a character.
    const std::string strLongLord = std::string(12, 'K') + CAO_CAO + CAO_CAO;
    // One line can carry several problems: in the Point line, 110 has no comma and x,y has no
    // numbers. Cao Cao has nine SKILL lines, of which the ninth is one too many. For Liu Bei an
    // empty SKILL line ends the list, so the valid one after it is not read, and neither is the
    // second INT.
    add({"values the loader cuts, skips or reads as 0",
         {System(3), King(1, CAO_CAO, 1), King(2, LIU_BEI, 2),
          Set(King(3, strLongLord, 1), "NAME", strLongLord, {EP::NameTooLong}),
          Set(Set(Set(XuChang(), "POS", " 100 100", {EP::NotANumber}), "MONEY", "12a", {EP::NotANumber}), "DEFENSE",
              "", {EP::NotANumber}),
          XinYe(),
          Set(Set(Road(), "Length", "-5", {EP::PathDropped}), "Point", "100,100 110 x,y",
              {EP::PointWithoutComma, EP::NotANumber}),
          InsertAfter(CaoCao(), "SKILL",
                      {{"SKILL=8, 2"}, {"SKILL=14, 1"}, {"SKILL=20, 2"}, {"SKILL=26, 1"}, {"SKILL=32, 2"},
                       {"SKILL=38, 1"}, {"SKILL=44, 2"}, {"SKILL=50, 1", {EP::ExtraSkill}}}),
          Add(Set(XunYu(), "SKILL", "5", {EP::NotANumber}), "Lyoalking=" + CAO_CAO, {EP::UnknownKey}),
          InsertAfter(Add(Set(LiuBei(), "STR", "abc", {EP::NotANumber}), "INT=1", {EP::LineNotRead}), "SKILL",
                      {{"SKILL="}, {"SKILL=2, 1", {EP::LineNotRead}}}),
          Set(Set(ZhaoYun(), "NAME", ZHAO_YUN + std::string(16, 'z'), {EP::NameTooLong}), "Status", "X",
              {EP::UnknownStatus})}});

    {
        // A path whose stored Length is small but whose points measure 30400: the
        // next save stores the measured length, and the load after drops the path.
        std::string strPoints;
        // 81 points alternate between x 10 and 390, which makes 80 segments of 380 pixels. Both
        // ends lie within the map width of 400, so no OffMap problem is mixed in.
        for (int i = 0; i <= 80; ++i)
            strPoints += (i % 2 == 0 ? "10,10 " : "390,10 ");
        add({"a path whose points measure more than the loader keeps",
             {System(), King(1, CAO_CAO, 1), King(2, LIU_BEI, 2), XuChang(), XinYe(),
              Set(Road(), "Point", strPoints, {EP::PathDropped}), CaoCao(), XunYu(), LiuBei(), ZhaoYun()}});
    }

    {
        // WISESKILL lines above the SKILL lines of the same general.
        CLines general = CaoCao();
        // Removes the SKILL and WISESKILL lines but keeps the empty last line, in front of which
        // both are added again in the opposite order.
        general.erase(general.end() - 3, general.end() - 1);
        general = Add(Add(general, "WISESKILL=2, 1", {EP::LineNotRead}), "SKILL=2, 1");
        add({"strategist skills above the skills", {System(), King(1, CAO_CAO, 1), King(2, LIU_BEI, 2), XuChang(),
                                                    XinYe(), Road(), general, XunYu(), LiuBei(), ZhaoYun()}});
    }

    // Nested calls of Set take effect from the inside out. The cases separate not in the catalog
    // from wrong kind: the sword exists but is no horse, and the code in UseBattleArray is valid
    // for Force only. A weapon name that is just the beginning of a catalog name is accepted.
    add({"catalog references that lead nowhere",
         {System(), King(1, CAO_CAO, 1), King(2, LIU_BEI, 2), XuChang(), XinYe(), Road(),
          Set(Set(Set(Set(Set(Set(CaoCao(), "SKILL", "2, 99", {EP::UnknownSkill}), "WISESKILL", "2, 3",
                              {EP::UnknownSkill}),
                          "Weapon", BLADE, {EP::UnknownItem}),
                      "Horse", SWORD, {EP::UnknownItem}),
                  "Force", "\xA4\x4D \xA5\xD2 \xBA\x6A", {EP::UnknownCode}), // 刀 甲 槍
              "UseBattleArray", "\xA4\x4D", {EP::UnknownCode}),
          Set(XunYu(), "Weapon", "\xAD\xCA\xA4\xD1"), // 倚天 begins 倚天劍
          LiuBei(), ZhaoYun()}});

    // A duplicate is reported at the later record, for the third city as for the sixth general;
    // the first holder of the name stays without a problem.
    add({"duplicate names and bytes Big5 does not map",
         {System(2, 6, 3), King(1, CAO_CAO, 1), King(2, LIU_BEI, 2), XuChang(), XinYe(),
          Set(City(3, XU_CHANG, "", "", "", "300 200"), "NAME", XU_CHANG, {EP::DuplicateName}), Road(), CaoCao(),
          XunYu(), LiuBei(), ZhaoYun(), Set(General(XUN_YU, "", UNSET, ""), "NAME", XUN_YU, {EP::DuplicateName}),
          Set(General("\xA3\xC0\xA4\x40", "", UNSET, ""), "NAME", "\xA3\xC0\xA4\x40", {EP::UnmappedBytes})}});

    // No city refers to these generals, so the duplicate is reported for the name alone. All three
    // are equal once ASCII letters are folded, and each one after the first is reported.
    add({"generals of one name that no city names, letters folded",
         {System(2, 7, 2), King(1, CAO_CAO, 1), King(2, LIU_BEI, 2), XuChang(), XinYe(), Road(), CaoCao(), XunYu(),
          LiuBei(), ZhaoYun(), General("Ma Chao", "", UNSET, ""),
          Set(General("MA CHAO", "", UNSET, ""), "NAME", "MA CHAO", {EP::DuplicateName}),
          Set(General("ma chao", "", UNSET, ""), "NAME", "ma chao", {EP::DuplicateName})}});

    // Without Magic.ini the skill numbers cannot be looked up, so skill 99 is not reported and the
    // missing catalog is reported once instead. Problems of other files belong to no scenario
    // line.
    add({"pictures and positions",
         {System(), King(1, CAO_CAO, 1), Set(King(2, LIU_BEI, 2), "FLAGNUM", "07", {EP::MissingPicture}), XuChang(),
          Set(XinYe(), "POS", "500 20", {EP::OffMap}), Set(Road(), "Point", "100,100 110,400 200,150",
                                                           {EP::OffMap}),
          Set(CaoCao(), "FACE", "FACE\\FACE009", {EP::MissingPicture}),
          Set(XunYu(), "SKILL", "2, 99"), // not checked without the catalog
          LiuBei(), ZhaoYun()},
         {{"City03.bmp", EP::MissingPicture}, {"Magic.ini", EP::MissingFile}},
         [] {
             std::filesystem::remove("City03.bmp");
             std::filesystem::remove("Magic.ini");
         }});

    // Without the map picture, positions are checked against the editor's default size;
    // without the item catalog, equipment is not checked.
    add({"no map picture, an item catalog that cannot be read",
         {System(), King(1, CAO_CAO, 1), King(2, LIU_BEI, 2), XuChang(), Set(XinYe(), "POS", "500 20"), Road(),
          Set(CaoCao(), "Weapon", BLADE), XunYu(), LiuBei(), ZhaoYun()},
         {{"chinamap.bmp", EP::MissingPicture}, {"Hanlu.ini", EP::MissingFile}},
         [] {
             std::filesystem::remove("chinamap.bmp");
             std::filesystem::remove("Hanlu.ini");
             // A directory under the catalog's name exists but cannot be read as a file. It has to
             // be reported just like a catalog that is absent.
             std::filesystem::create_directory("Hanlu.ini");
         }});
    return arrFixtures;
}

// Turns a problem into text, so that expected and found lists can be sorted and compared, and a
// failure shows file, line and kind.
std::string Describe(const std::string& strFile, int nLine, EP kind)
{
    return strFile + ":" + std::to_string(nLine) + " kind " + std::to_string(static_cast<int>(kind));
}

TEST(ScenarioCheck, NumbersAreWholeOnlyWhenAtoiReadsThemToTheEnd)
{
    struct Case
    {
        const char* pszText;
        int nValue;
        // True only if the whole text was used and the value was not limited. The value is checked
        // even when this is false: 12a still reads as 12.
        bool bWhole;
    } cases[] = {
        {"12", 12, true},          {" -7", -7, true},       {"+3", 3, true},
        {"", 0, false},            {"12a", 12, false},      {"12 ", 12, false},
        {"-", 0, false},           {"x", 0, false},         {"2147483647", 2147483647, true},
        {"2147483648", 2147483647, false},                  {"-2147483648", -2147483647 - 1, true},
        {"-2147483649", -2147483647 - 1, false},            {"-21474836480", -2147483647 - 1, false},
        {"99999999999999999999999", 2147483647, false},     {"0000000000002147483647", 2147483647, true},
        {"\t\n\v\f\r 5", 5, true},   {"\b5", 0, false},      {"\x0e" "5", 0, false},
    };
    // Values out of range stop at the limits, so 2147483648 reads as 2147483647 and is not whole.
    // Leading zeros do no harm, however many digits there are. White space is skipped in front but
    // not behind, and other control characters are not white space.
    for (const Case& c : cases)
    {
        EXPECT_EQ(ParseInt(c.pszText), c.nValue) << c.pszText;
        EXPECT_EQ(IsWholeInt(c.pszText), c.bWhole) << c.pszText;
    }
    // Both start at 1, so the sum of 0 shows that a failed parse overwrites them and does not keep
    // the 10 it could have read.
    int a = 1, b = 1;
    EXPECT_FALSE(ParseTwoInts("10,20", a, b));
    EXPECT_EQ(a + b, 0);
    // The space after the comma is accepted because leading white space of a number is skipped.
    EXPECT_TRUE(ParseCommaPair("10, 20", a, b));
    EXPECT_EQ(b, 20);
}

TEST(ScenarioCheck, FindsExactlyThePlantedProblems)
{
    // The folder is made anew for each fixture, so files removed by one fnPrepare are back for the
    // next.
    for (const CFixture& fixture : Fixtures())
    {
        SCOPED_TRACE(fixture.pszName);
        CTempFolder folder;
        WriteDataFolder();
        fixture.fnPrepare();

        std::string strText;
        std::vector<std::string> arrExpected;
        // Counts from 1 and is raised before the line's problems are described, so it matches the
        // line number in the written file.
        int nLine = 0;
        for (const CLines& section : fixture.arrSections)
        {
            for (const CLine& line : section)
            {
                strText += line.strText + "\r\n";
                ++nLine;
                for (EP kind : line.arrKinds)
                    arrExpected.push_back(Describe("Times1.ini", nLine, kind));
            }
        }
        for (const auto& [strFile, kind] : fixture.arrFileProblems)
            arrExpected.push_back(Describe(strFile, 0, kind));
        WriteFile("Times1.ini", strText);

        std::vector<CProblem> arrProblems;
        std::string strError;
        ASSERT_TRUE(CheckScenario("Times1.ini", arrProblems, strError)) << strError;
        std::vector<std::string> arrFound;
        std::string strFound;
        for (const CProblem& problem : arrProblems)
        {
            arrFound.push_back(Describe(problem.strFile, problem.nLine, problem.kind));
            strFound += problem.strFile + ":" + std::to_string(problem.nLine) + ": " + problem.Text() + "\n";
        }
        // The order of the problems is not part of this test. Sorting keeps repeated entries, so a
        // problem reported twice still fails.
        std::sort(arrExpected.begin(), arrExpected.end());
        std::sort(arrFound.begin(), arrFound.end());
        EXPECT_EQ(arrFound, arrExpected) << strFound;
        // The registries are global, so a check must leave no records behind for whatever loads
        // next.
        EXPECT_TRUE(g_Kings.empty() && g_Cities.empty() && g_Generals.empty() && g_Items.empty());
    }
}

// A file with a problem on every short line lists those of its first lines, as
// many as its size allows, and says how many more there are.
// The game draws a portrait from its shape: a bitmap alone is none, a shape alone
// (the editor draws it too) is one.
TEST(ScenarioCheck, PortraitIsMissingWhenTheGameFindsNoShape)
{
    CTempFolder folder;
    WriteDataFolder();
    // The extension is in capitals and the FACE value below in small letters: the shape has to be
    // found without regard to case, also where the file system distinguishes it.
    WriteFile("Shape/FACE/ShapeOnly.SHP", "shape");
    WriteFile("Shape/FACE/BitmapOnly.shp.bmp", BitmapHeader(50, 50));
    const struct
    {
        const char* pszFace;
        std::vector<std::string> arrExpected;
    } CASES[] = {
        {"FACE\\FACE001", {}},
        {"face\\shapeonly", {}},
        {"FACE\\BitmapOnly",
         {"the portrait Shape\\FACE\\BitmapOnly.shp of Zhao is missing: the game does not read its bitmap "
          "Shape\\FACE\\BitmapOnly.shp.bmp (shpconv -u makes the shape from it)"}},
        {"FACE\\None", {"the portrait Shape\\FACE\\None.shp of Zhao is missing"}},
    };
    for (const auto& test : CASES)
    {
        const CFixture scenario{"portrait", {System(0, 1, 0), Set(General("Zhao", "", UNSET, ""), "FACE", test.pszFace)}};
        WriteFile("Times1.ini", scenario.Text());
        std::vector<CProblem> arrProblems;
        std::string strError;
        ASSERT_TRUE(CheckScenario("Times1.ini", arrProblems, strError)) << strError;
        std::vector<std::string> arrPortraits;
        for (const CProblem& problem : arrProblems)
        {
            // This small scenario may raise other problems as well; only the two portrait messages
            // are compared.
            if (problem.message == EMessage::PortraitMissing || problem.message == EMessage::PortraitShapeMissing)
            {
                EXPECT_EQ(problem.kind, EP::MissingPicture);
                EXPECT_EQ(problem.nLine, 9);
                // The language is given explicitly, so the comparison does not depend on the one
                // currently chosen.
                arrPortraits.push_back(problem.Text(ELanguage::English));
            }
        }
        EXPECT_EQ(arrPortraits, test.arrExpected) << test.pszFace;
    }
}

TEST(ScenarioCheck, ListsAsManyProblemsAsTheFileSizeAllows)
{
    CTempFolder folder;
    WriteDataFolder();
    // Each key line has four bytes, so the file has 80019. That is far more problems than may be
    // listed for this size, which the assertion on nMost makes sure of.
    constexpr int KEYS = 20000;
    std::string strText = "[GENERAL]\r\nNAME=a\r\n";
    for (int i = 0; i < KEYS; ++i)
        strText += "x=\r\n";
    WriteFile("Times1.ini", strText);
    std::vector<CProblem> arrProblems;
    std::string strError;
    ASSERT_TRUE(CheckScenario("Times1.ini", arrProblems, strError)) << strError;

    const std::size_t nMost = MaxListedProblems(strText.size());
    ASSERT_LT(nMost, static_cast<std::size_t>(KEYS));
    // The problems of the general's first two lines (its portrait), then one on
    // every key line from line 3 on: the first of those, in order, up to the most.
    std::size_t nListed = 0;
    std::size_t nAbove = 0;
    int nNextKeyLine = 3;
    const CProblem* pNotListed = nullptr;
    for (const CProblem& problem : arrProblems)
    {
        ASSERT_EQ(problem.strFile, "Times1.ini");
        if (problem.kind == EP::NotListed)
        {
            EXPECT_EQ(pNotListed, nullptr);
            EXPECT_EQ(problem.nLine, 0);
            pNotListed = &problem;
            continue;
        }
        ++nListed;
        if (problem.nLine < 3)
        {
            ++nAbove;
            continue;
        }
        EXPECT_EQ(problem.kind, EP::UnknownKey) << problem.nLine << ": " << problem.Text();
        // The expected line moves on by one each time, so a gap, a repetition or a wrong order
        // stops the test at the first occurrence.
        ASSERT_EQ(problem.nLine, nNextKeyLine++);
    }
    EXPECT_EQ(nListed, nMost);
    ASSERT_NE(pNotListed, nullptr);
    // The notice must count what was left out: all key lines and the problems above them, less
    // those listed. If one problem stood above and 1000 were listed, it would say 19001.
    EXPECT_EQ(pNotListed->Text().rfind(std::to_string(KEYS + nAbove - nMost) + " more problems are not listed", 0), 0u)
        << pNotListed->Text();
}

TEST(ScenarioCheck, TextInMemoryChecksAsItsFileAndTellsWhatTheNextLoadLoses)
{
    for (const CFixture& fixture : Fixtures())
    {
        SCOPED_TRACE(fixture.pszName);
        CTempFolder folder;
        WriteDataFolder();
        fixture.fnPrepare();
        const std::string strText = fixture.Text();
        WriteFile("Times1.ini", strText);

        std::vector<CProblem> arrFromFile, arrFromText;
        std::string strError;
        ASSERT_TRUE(CheckScenario("Times1.ini", arrFromFile, strError)) << strError;
        // The file name is passed along with the text, because it appears in the problems and is
        // compared too.
        ASSERT_TRUE(CheckScenarioText("Times1.ini", strText, arrFromText, strError)) << strError;
        ASSERT_EQ(arrFromText.size(), arrFromFile.size());
        for (std::size_t i = 0; i < arrFromFile.size(); ++i)
        {
            const CProblem& a = arrFromFile[i];
            const CProblem& b = arrFromText[i];
            // The lists are compared in order here, unlike the sorted comparison above: both ways
            // of checking must produce the same sequence.
            EXPECT_EQ(std::tie(a.strFile, a.nLine, a.kind, a.message, a.arrValues, a.bLosesData),
                      std::tie(b.strFile, b.nLine, b.kind, b.message, b.arrValues, b.bLosesData));
            // What is cut, dropped, passed over or names nothing is lost; a missing
            // picture, a place off the map, a path without an end city are not.
            const bool bLoses = a.kind == EP::NameTooLong || a.kind == EP::PathDropped ||
                                a.kind == EP::SectionNotRead || a.kind == EP::ExtraSkill ||
                                (a.kind == EP::UnknownName && a.message != EMessage::PathWithoutCity);
            // Only kinds with a definite answer are compared. An UnknownName counts as a loss
            // except for a path without a city, which has no name that could be lost.
            if (bLoses || a.kind == EP::MissingPicture || a.kind == EP::OffMap || a.kind == EP::UnknownName ||
                a.kind == EP::WrongLord || a.kind == EP::MissingFile)
            {
                EXPECT_EQ(a.bLosesData, bLoses) << a.nLine << ": " << a.Text();
            }
        }
        EXPECT_TRUE(g_Kings.empty() && g_Cities.empty() && g_Generals.empty() && g_Items.empty());
    }
}

TEST(RutmarkTool, CheckPrintsOneLinePerProblemAndTellsByItsStatus)
{
    CTempFolder folder;
    WriteDataFolder();
    std::string strClean;
    const CFixture clean = Fixtures().front();
    for (const CLines& section : clean.arrSections)
        for (const CLine& line : section)
            strClean += line.strText + "\r\n";
    WriteFile("Times1.ini", strClean);
    // Without an argument the tool checks Times1.ini. Status 0 means no problems, 1 problems
    // found, and 2 that the check could not be done.
    ToolResult result = RunTool("check");
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(ReadFile("out.txt"), "");
    EXPECT_EQ(result.strErr, "");

    // TotalKing matches the two KING sections although one of them is not read, so the expected
    // output has no line about it. TotalCity is 3 with two sections and gets one.
    WriteFile("Scenario.ini", "[SYSTEM]\r\nTotalKing=2\r\nTotalCity=3\r\n"
                              "[KING02]\r\nNAME=" + LIU_BEI + "\r\nFLAGNUM=02\r\n"
                              "[KING01]\r\nNAME=" + CAO_CAO + "\r\nFLAGNUM=01\r\n"
                              "[CITY01]\r\nNAME=" + XU_CHANG + "\r\nPOS=10 10\r\nMAJOR=" + ZHANG_FEI + "\r\n"
                              "[CITY03]\r\nNAME=" + XIN_YE + "\r\n");
    result = RunTool("check Scenario.ini");
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_EQ(result.strErr, "");
    // The name is stored in Big5 but printed in UTF-8. The lines come in file order: 3, 4, 13, 14.
    EXPECT_EQ(ReadFile("out.txt"),
              "Scenario.ini:3: TotalCity is 3, but the file has 2 CITY sections\n"
              "Scenario.ini:4: [KING02] is not read: it stands above [KING01] (line 7), which the loader reads "
              "before it\n"
              "Scenario.ini:13: MAJOR \"\xE5\xBC\xB5\xE9\xA3\x9B\" names no general\n" // 張飛
              "Scenario.ini:14: [CITY03] is not read: reading cities ends at [CITY02], which the loader does not find "
              "below line 10\n");

    // Each general of a name already taken points at the first of it.
    WriteFile("Scenario.ini", "[SYSTEM]\r\nTotalKing=0\r\nTotalCity=0\r\n"
                              "[GENERAL]\r\nNAME=Ma Chao\r\n[GENERAL]\r\nNAME=MA CHAO\r\n[GENERAL]\r\nNAME=ma chao\r\n");
    result = RunTool("check Scenario.ini");
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_EQ(ReadFile("out.txt"),
              "Scenario.ini:4: the portrait Shape\\.shp of Ma Chao is missing\n"
              "Scenario.ini:6: the portrait Shape\\.shp of MA CHAO is missing\n"
              "Scenario.ini:7: a second general named MA CHAO (the first is at line 5); lookups by name find only the "
              "first\n"
              "Scenario.ini:8: the portrait Shape\\.shp of ma chao is missing\n"
              "Scenario.ini:9: a second general named ma chao (the first is at line 5); lookups by name find only the "
              "first\n");

    // The scenario is found as the editor finds it, without regard to letter case.
    std::filesystem::rename("Times1.ini", "TIMES1.INI");
    EXPECT_EQ(RunTool("check").nStatus, 0);

    // A directory can be found by its name but not read, which must give status 2 and not an empty
    // scenario without problems.
    std::filesystem::create_directory("Folder.ini");
#ifdef _WIN32
    // Windows finds "Times1.ini" as "TIMES1.INI" too.
    for (const char* pszName : {"Folder.ini"})
#else
    for (const char* pszName : {"Times1.ini", "Folder.ini"})
#endif
    {
        // A name given on the command line is taken as it is written, while the default scenario
        // is searched without regard to case.
        result = RunTool(std::string("check ") + pszName);
        EXPECT_EQ(result.nStatus, 2) << pszName;
        EXPECT_EQ(ReadFile("out.txt"), "");
        EXPECT_EQ(result.strErr.rfind(std::string("rutmark-tool: cannot read \"") + pszName + "\": ", 0), 0u)
            << result.strErr;
        // Exactly one line on the error output, so the reason may not bring its own line breaks.
        EXPECT_EQ(std::count(result.strErr.begin(), result.strErr.end(), '\n'), 1);
    }

    EXPECT_EQ(RunTool("--help").nStatus, 0);
    EXPECT_NE(ReadFile("out.txt").find("check [FILE]"), std::string::npos);
    EXPECT_EQ(RunTool("check a b").nStatus, 2);
}

// The tool prints the first 1000 problems of the first lines, and counts the others;
// a missing map and icon, problems of other files, count among them.
TEST(RutmarkTool, CheckPrintsTheFirstThousandProblems)
{
    CTempFolder folder;
    WriteDataFolder();
    // Puts one problem outside the scenario file, to show that it takes one of the thousand
    // places.
    std::filesystem::remove("chinamap.bmp");
    constexpr int KEYS = 1500;
    std::string strText = "[GENERAL]\r\nNAME=a\r\n";
    for (int i = 0; i < KEYS; ++i)
        strText += "x=\r\n";
    WriteFile("Times1.ini", strText);
    EXPECT_EQ(RunTool("check").nStatus, 1);
    std::vector<std::string> arrLines;
    std::istringstream out(ReadFile("out.txt"));
    for (std::string strLine; std::getline(out, strLine);)
        arrLines.push_back(strLine);
    // A thousand problems and the notice about the rest. With the map in the first place, 999 are
    // left for the scenario.
    ASSERT_EQ(arrLines.size(), 1001u);
    EXPECT_EQ(arrLines[0].rfind("chinamap.bmp: the map picture is missing", 0), 0u) << arrLines[0];
    // The general's portrait on lines 1 and 2, then a key line from line 3 on.
    const std::size_t nAbove = static_cast<std::size_t>(
        std::count_if(arrLines.begin(), arrLines.end(), [](const std::string& s) {
            return s.rfind("Times1.ini:1:", 0) == 0 || s.rfind("Times1.ini:2:", 0) == 0;
        }));
    const std::size_t nCount = 1 + nAbove + KEYS - 1000;
    EXPECT_EQ(arrLines[1], "Times1.ini: " + std::to_string(nCount) +
                               " more problems are not listed: only the first 1000 are");
    EXPECT_EQ(arrLines.back().rfind("Times1.ini:" + std::to_string(2 + 1000 - 1 - nAbove) + ": ", 0), 0u)
        << arrLines.back();
}

// Every record of the fixtures, odd ones included (duplicate names, names cut inside a
// character, bytes Big5 does not map), goes to CSV and back without a change, so the
// import leaves the scenario file as it is.
TEST(CsvImport, TablesOfTheCheckFixturesComeBackUnchanged)
{
    const char* pszKinds[] = {"generals", "cities", "lords", "paths"};
    for (const CFixture& fixture : Fixtures())
    {
        // Its path is longer than the game reads back: the import refuses it, rightly.
        if (std::string(fixture.pszName) == "a path whose points measure more than the loader keeps")
            continue;
        SCOPED_TRACE(fixture.pszName);
        CTempFolder folder;
        WriteDataFolder();
        fixture.fnPrepare();
        const std::string strText = fixture.Text();
        WriteFile("Times1.ini", strText);
        // The scenario is loaded again for each kind and the records are deleted afterwards, so no
        // table is compared with records an earlier import has touched.
        for (const char* pszKind : pszKinds)
        {
            ECsvKind kind;
            ASSERT_TRUE(CsvKindFromName(pszKind, kind));
            LoadScenario("Times1.ini");
            const std::string strTable = ExportCsv(kind);
            CCsvImporter importer(kind, "t.csv");
            const bool bGood = importer.Check(strTable);
            // Problems() may be empty after a good check, so its first entry is read only when the
            // check has failed.
            EXPECT_TRUE(bGood) << pszKind << ": " << (bGood ? "" : importer.Problems().front());
            importer.Apply();
            // Applying an unchanged table may neither change nor add a record. A duplicate name
            // matched to the wrong record would show up here as a change.
            EXPECT_EQ(importer.Changed() + importer.Added(), 0) << pszKind;
            DeleteAllRecords();
        }
        // The hardest names also go through the tool itself. The scenario file is not rewritten
        // between the kinds, so each import has to leave it the same byte for byte.
        if (std::string(fixture.pszName) == "duplicate names and bytes Big5 does not map")
        {
            for (const char* pszKind : pszKinds)
            {
                ASSERT_EQ(RunTool(std::string("export ") + pszKind + " t.csv").nStatus, 0);
                const ToolResult result = RunTool(std::string("import ") + pszKind + " t.csv");
                EXPECT_EQ(result.nStatus, 0) << result.strErr;
                EXPECT_EQ(ReadFile("Times1.ini"), strText) << pszKind;
            }
        }
    }
}
} // namespace
