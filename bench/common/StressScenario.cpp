#include "StressScenario.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Global.h"
#include "Text.h"

namespace
{
constexpr int MAP_WIDTH = 1280;
constexpr int MAP_HEIGHT = 960;
constexpr int MAP_MARGIN = 24;

// Surnames of the era, Big5: 劉 曹 孫 關 張 趙 馬 黃 諸葛 周 司馬 袁 呂 陸 姜 夏侯.
const char* const SURNAMES[] = {
    "\xBC\x42", "\xB1\xE4", "\xAE\x5D", "\xC3\xF6", "\xB1\x69", "\xBB\xAF", "\xB0\xA8", "\xB6\xC0",
    "\xBD\xD1\xB8\xAF", "\xA9\x50", "\xA5\x71\xB0\xA8", "\xB0\x4B", "\xA7\x66", "\xB3\xB0", "\xAB\xB8",
    "\xAE\x4C\xAB\x4A",
};
constexpr int SURNAME_COUNT = sizeof(SURNAMES) / sizeof(SURNAMES[0]);

// 青龍刀 丈八蛇矛 方天畫戟 倚天劍 雙股劍 古錠刀
const char* const WEAPONS[] = {
    "\xAB\x43\xC0\x73\xA4\x4D", "\xA4\x56\xA4\x4B\xB3\x44\xA5\xD9", "\xA4\xE8\xA4\xD1\xB5\x65\xB4\x75",
    "\xAD\xCA\xA4\xD1\xBC\x43", "\xC2\xF9\xAA\xD1\xBC\x43", "\xA5\x6A\xBF\xF5\xA4\x4D",
};
// 赤兔馬 的盧 絕影 爪黃飛電
const char* const HORSES[] = {
    "\xA8\xAA\xA8\xDF\xB0\xA8", "\xAA\xBA\xBF\x63", "\xB5\xB4\xBC\x76", "\xA4\xF6\xB6\xC0\xAD\xB8\xB9\x71",
};
// 兵書 玉璽 孟德新書 太平要術 青囊書
const char* const THINGS[] = {
    "\xA7\x4C\xAE\xD1", "\xA5\xC9\xC3\xA2", "\xA9\x73\xBC\x77\xB7\x73\xAE\xD1", "\xA4\xD3\xA5\xAD\xAD\x6E\xB3\x4E",
    "\xAB\x43\xC5\x6E\xAE\xD1",
};
template <typename T, int N>
constexpr int CountOf(T (&)[N])
{
    return N;
}

constexpr int MAX_FACE = 480;
constexpr int FLAG_COUNT = 20;
constexpr int SKILL_COUNT = 110;
constexpr int WISE_SKILL_COUNT = 67;

constexpr const char CITY_SUFFIX[] = "\xAB\xB0"; // 城
constexpr const char PASS_SUFFIX[] = "\xC3\xF6"; // 關

// The classic C library generator, with a seed of its own so that building the
// scenario does not disturb the editor's sequence.
class CStressRand
{
public:
    int Next()
    {
        m_nState = m_nState * 214013u + 2531011u;
        return static_cast<int>((m_nState >> 16) & 0x7FFF);
    }
    // A number from nLow to nHigh, both included.
    int Range(int nLow, int nHigh) { return nLow + Next() % (nHigh - nLow + 1); }

private:
    unsigned int m_nState = 20260101u;
};

// Frequent Big5 characters: lead bytes A4 to C5, trail bytes 40 to 7E and A1 to FE.
// Trail bytes A to Z are left out so that no two generated names are equal under
// the ASCII case fold of the name lookups.
class CBig5Chars
{
public:
    CBig5Chars()
    {
        for (int nLead = 0xA4; nLead <= 0xC5; ++nLead)
        {
            for (int nTrail = 0x40; nTrail <= 0xFE; ++nTrail)
            {
                if ((nTrail > 0x7E && nTrail < 0xA1) || (nTrail >= 'A' && nTrail <= 'Z') || nTrail == 0xFF)
                    continue;
                m_arrChars.push_back({static_cast<char>(nLead), static_cast<char>(nTrail)});
            }
        }
    }

    int Count() const { return static_cast<int>(m_arrChars.size()); }

    // Distinct indices below Count() give distinct characters, in a scattered order.
    void Append(std::string& str, int nIndex) const
    {
        const auto& c = m_arrChars[(static_cast<long long>(nIndex) * 2671 + 17) % m_arrChars.size()];
        str.append(c.data(), 2);
    }

private:
    std::vector<std::array<char, 2>> m_arrChars;
};

// Surname and two given characters; distinct for every index below 16 times the
// square of the character count, since the pair of given characters (a, b) gives
// back n = ((b - 7a - 1) mod count) * count + a.
std::string GeneralName(const CBig5Chars& chars, int nIndex)
{
    std::string strName = SURNAMES[nIndex % SURNAME_COUNT];
    const int nGiven = nIndex / SURNAME_COUNT;
    const int nFirst = nGiven % chars.Count();
    chars.Append(strName, nFirst);
    chars.Append(strName, (nGiven / chars.Count() + nFirst * 7 + 1) % chars.Count());
    return strName;
}

std::string CityName(const CBig5Chars& chars, int nIndex, bool bPass)
{
    std::string strName;
    chars.Append(strName, nIndex % chars.Count());
    if (nIndex >= chars.Count())
        chars.Append(strName, nIndex / chars.Count() % chars.Count());
    strName += bPass ? PASS_SUFFIX : CITY_SUFFIX;
    return strName;
}

// Population for each of the four icon size classes.
int Population(CStressRand& rand, int nClass)
{
    switch (nClass)
    {
    case 0: return rand.Range(2000, 29000);
    case 1: return rand.Range(31000, 230000);
    case 2: return rand.Range(250000, 510000);
    default: return rand.Range(530000, 990000);
    }
}

// A list of codes separated by spaces, as the game writes troop types and
// formations; the code in use is one of them.
std::string CodeList(CStressRand& rand, const char* const* apCodes, int nCodes, int nWanted, int* pnUse)
{
    std::string strList;
    const int nFirst = rand.Range(0, nCodes - 1);
    for (int i = 0; i < nWanted; ++i)
    {
        if (i > 0)
            strList += ' ';
        strList += apCodes[(nFirst + i * 2) % nCodes];
    }
    *pnUse = (nFirst + rand.Range(0, nWanted - 1) * 2) % nCodes;
    return strList;
}

void BuildKings(const StressOptions& options, const CBig5Chars& chars, CStressRand& rand)
{
    for (int i = 0; i < options.nKings; ++i)
    {
        auto pKing = std::make_unique<CKing>();
        StoreName(pKing->m_szName, GeneralName(chars, i));
        pKing->m_nFlagNum = i % FLAG_COUNT + 1;
        pKing->m_nSelect = rand.Range(1, 12);
        pKing->m_nType = rand.Range(0, 3);
        g_Kings.push_back(std::move(pKing));
    }
}

void BuildCities(const StressOptions& options, const CBig5Chars& chars, CStressRand& rand)
{
    if (options.nCities <= 0)
        return;
    // One city per cell of a grid over the map, placed at random inside its cell.
    const int nColumns = std::max(1, static_cast<int>(std::ceil(std::sqrt(options.nCities * 4.0 / 3.0))));
    const int nRows = (options.nCities + nColumns - 1) / nColumns;
    const int nCellWidth = std::max(1, (MAP_WIDTH - 2 * MAP_MARGIN) / nColumns);
    const int nCellHeight = std::max(1, (MAP_HEIGHT - 2 * MAP_MARGIN) / nRows);
    for (int i = 0; i < options.nCities; ++i)
    {
        auto pCity = std::make_unique<CCity>();
        const bool bPass = i % 10 == 9;
        StoreName(pCity->m_szName, CityName(chars, i, bPass), 16);
        pCity->m_nX = MAP_MARGIN + i % nColumns * nCellWidth + rand.Range(0, nCellWidth - 1);
        pCity->m_nY = MAP_MARGIN + i / nColumns * nCellHeight + rand.Range(0, nCellHeight - 1);
        pCity->m_nRate = bPass ? 0 : rand.Range(1, 100);
        pCity->m_nPopulation = Population(rand, i % 4);
        pCity->m_nDefense = rand.Range(100, 9000);
        pCity->m_nMoney = rand.Range(500, 50000);
        if (!g_Kings.empty())
            pCity->m_pKing = g_Kings[static_cast<std::size_t>(i) % g_Kings.size()].get();
        // The map has drawn every city with a lord, which anchors its flag.
        if (pCity->m_pKing)
        {
            pCity->m_nFlagX = pCity->m_nX;
            pCity->m_nFlagY = pCity->m_nY;
        }
        pCity->UpdateIconRect();
        g_Cities.push_back(std::move(pCity));
    }
}

void BuildPaths(const StressOptions& options, CStressRand& rand)
{
    const int nCities = static_cast<int>(g_Cities.size());
    if (nCities < 2)
        return;
    for (int i = 0; i < options.nPaths; ++i)
    {
        // A city and its neighbour in the list, which is usually its neighbour on
        // the map, so that the path is short.
        const int nStart = static_cast<int>((static_cast<long long>(i) * 7) % nCities);
        const int nEnd = nStart + 1 < nCities ? nStart + 1 : nStart - 1;
        auto pPath = std::make_unique<CPath>();
        pPath->m_pStart = g_Cities[static_cast<std::size_t>(nStart)].get();
        pPath->m_pEnd = g_Cities[static_cast<std::size_t>(nEnd)].get();
        const CPoint ptFrom(pPath->m_pStart->m_nX, pPath->m_pStart->m_nY);
        const CPoint ptTo(pPath->m_pEnd->m_nX, pPath->m_pEnd->m_nY);
        for (int k = 0; k < options.nPathPoints; ++k)
        {
            if (k == 0)
                pPath->m_arrPoints.push_back(ptFrom);
            else if (k == options.nPathPoints - 1)
                pPath->m_arrPoints.push_back(ptTo);
            else
            {
                const int n = options.nPathPoints - 1;
                pPath->m_arrPoints.emplace_back(ptFrom.x + (ptTo.x - ptFrom.x) * k / n + rand.Range(-3, 3),
                                                ptFrom.y + (ptTo.y - ptFrom.y) * k / n + rand.Range(-3, 3));
            }
        }
        pPath->ComputeLength();
        g_Paths.push_back(std::move(pPath));
    }
}

void BuildGenerals(const StressOptions& options, const CBig5Chars& chars, CStressRand& rand)
{
    const std::size_t nCities = g_Cities.size();
    CGeneral* pPrevious = nullptr;
    for (int i = 0; i < options.nGenerals; ++i)
    {
        auto pGeneral = std::make_unique<CGeneral>();
        // The first generals are the lords themselves, each in a city of his own.
        const bool bLord = i < options.nKings;
        StoreName(pGeneral->m_szName, GeneralName(chars, i));
        const std::string strFace = "FACE\\FACE" + std::to_string(rand.Range(1, MAX_FACE));
        StoreName(pGeneral->m_szFace, strFace, 63);
        pGeneral->m_nStr = rand.Range(30, 150);
        pGeneral->m_nInt = rand.Range(30, 150);
        pGeneral->m_nBaseHP = rand.Range(50, 150);
        pGeneral->m_nBaseMP = rand.Range(30, 100);
        pGeneral->m_nLoyal = rand.Range(40, 100);
        pGeneral->m_nSpirit = rand.Range(50, 100);
        pGeneral->m_nBaseExp = rand.Range(0, 5000);

        const int nKind = i % 10;
        pGeneral->m_nStatus = bLord || nKind < 7 ? STATUS_ENLISTED : (nKind < 9 ? STATUS_WILD : STATUS_UNSET);
        if (nCities > 0)
        {
            CCity* pCity = g_Cities[static_cast<std::size_t>(i) % nCities].get();
            if (pGeneral->m_nStatus != STATUS_UNSET)
                pGeneral->m_pCity = pCity;
            if (pGeneral->m_nStatus == STATUS_ENLISTED)
                pGeneral->m_pLoyalKing = pCity->m_pKing;
            pGeneral->m_apPos[0] = pCity;
            for (int k = 1; k < 5; ++k)
                pGeneral->m_apPos[k] = g_Cities[(static_cast<std::size_t>(i) * 31 + k * 101) % nCities].get();
        }

        pGeneral->m_strWeapon = WEAPONS[rand.Range(0, CountOf(WEAPONS) - 1)];
        pGeneral->m_strHorse = HORSES[rand.Range(0, CountOf(HORSES) - 1)];
        pGeneral->m_strThing = THINGS[rand.Range(0, CountOf(THINGS) - 1)];
        int nUse = 0;
        pGeneral->m_strBattleArray = CodeList(rand, BattleArrayCodes, BATTLE_ARRAY_CODE_COUNT, 4, &nUse);
        pGeneral->m_strUseBattleArray = BattleArrayCodes[nUse];
        pGeneral->m_strForce = CodeList(rand, ForceCodes, FORCE_CODE_COUNT, 5, &nUse);
        pGeneral->m_strUseForce = ForceCodes[nUse];
        pGeneral->m_strBlood = SURNAMES[i % SURNAME_COUNT];
        pGeneral->m_nConstancy = rand.Range(0, 9);
        pGeneral->m_nType = rand.Range(0, 14);
        pGeneral->m_nFlags = rand.Range(0, 3);

        int nLevel = 2;
        for (int k = 0; k < options.nSkills; ++k)
        {
            pGeneral->m_arrSkills.emplace_back(nLevel, rand.Range(1, SKILL_COUNT));
            pGeneral->m_arrWiseSkills.emplace_back(nLevel + 1, rand.Range(1, WISE_SKILL_COUNT));
            nLevel += 6 + rand.Range(0, 1);
        }

        if (pPrevious)
        {
            pPrevious->m_pNext = pGeneral.get();
            pGeneral->m_pPrev = pPrevious;
        }
        pPrevious = pGeneral.get();
        g_Generals.push_back(std::move(pGeneral));
    }
}
bool WriteBytes(const std::string& strPath, const std::string& strBytes, std::string& strError)
{
    std::ofstream out(strPath, std::ios::binary);
    out << strBytes;
    out.close();
    if (!out)
        strError = "cannot write " + strPath;
    return static_cast<bool>(out);
}

// The headers of a bitmap of that size; the pictures are looked for, not drawn.
std::string BitmapHeader(int nWidth, int nHeight)
{
    std::string str(54, '\0');
    str[0] = 'B';
    str[1] = 'M';
    str[14] = 40;
    for (int i = 0; i < 4; ++i)
    {
        str[18 + i] = static_cast<char>(nWidth >> (8 * i));
        str[22 + i] = static_cast<char>(nHeight >> (8 * i));
    }
    return str;
}
} // namespace

bool WriteStressDataFolder(std::string& strError)
{
    std::string strMagic;
    for (int i = 1; i <= SKILL_COUNT; ++i)
        strMagic += "[MAGIC]\r\nSEQUENCE=" + std::to_string(i) + "\r\nNAME=Skill" + std::to_string(i) + "\r\n\r\n";
    for (int i = 1; i <= WISE_SKILL_COUNT; ++i)
        strMagic += "[WISE]\r\nSEQUENCE=" + std::to_string(i) + "\r\nNAME=Wise" + std::to_string(i) +
                    "\r\nWiseLevel=" + std::to_string(i % 4) + "\r\n\r\n";
    std::string strItems;
    int nSequence = 1;
    auto addItems = [&](const char* const* apNames, int nNames, const char* pszType) {
        for (int i = 0; i < nNames; ++i)
            strItems += "[ITEM]\r\nSEQUENCE=" + std::to_string(nSequence++) + "\r\nNAME=" + apNames[i] +
                        "\r\nTYPE=" + pszType + "\r\n\r\n";
    };
    addItems(WEAPONS, CountOf(WEAPONS), "JEWEL_WEAPON");
    addItems(HORSES, CountOf(HORSES), "JEWEL_HORSE");
    addItems(THINGS, CountOf(THINGS), "JEWEL_THING");
    if (!WriteBytes("Magic.ini", strMagic, strError) || !WriteBytes("Hanlu.ini", strItems, strError) ||
        !WriteBytes("chinamap.bmp", BitmapHeader(MAP_WIDTH, MAP_HEIGHT), strError))
        return false;
    for (int i = 0; i < 4; ++i)
    {
        if (!WriteBytes("City0" + std::to_string(i + 1) + ".bmp", BitmapHeader(CITY_ICON_WIDTH[i], CITY_ICON_HEIGHT[i]),
                        strError))
            return false;
    }
    std::error_code ec;
    std::filesystem::create_directories("Flag", ec);
    std::filesystem::create_directories("Shape/FACE", ec);
    for (int i = 1; i <= FLAG_COUNT; ++i)
    {
        char szFlag[32];
        std::snprintf(szFlag, sizeof(szFlag), "Flag/Flag%.2d01.bmp", i);
        if (!WriteBytes(szFlag, BitmapHeader(32, 32), strError))
            return false;
    }
    // The game's portrait shapes (the check looks for them, not into them) and the
    // bitmaps the editor shows.
    for (int i = 1; i <= MAX_FACE; ++i)
    {
        const std::string strFace = "Shape/FACE/FACE" + std::to_string(i) + ".shp";
        if (!WriteBytes(strFace, "", strError) || !WriteBytes(strFace + ".bmp", BitmapHeader(64, 80), strError))
            return false;
    }
    return true;
}

void BuildStressScenario(const StressOptions& options)
{
    const CBig5Chars chars;
    CStressRand rand;
    BuildKings(options, chars, rand);
    BuildCities(options, chars, rand);
    BuildPaths(options, rand);
    BuildGenerals(options, chars, rand);
    CollectCityGenerals();
    for (const auto& pCity : g_Cities)
    {
        // Governor and strategist from the city's own generals, when it has two.
        if (pCity->m_nGenerals > 0)
            pCity->m_pMajor = pCity->m_apGenerals[0];
        if (pCity->m_nGenerals > 1)
            pCity->m_pWise = pCity->m_apGenerals[1];
        pCity->m_strMajor = pCity->m_pMajor ? pCity->m_pMajor->m_szName : "";
        pCity->m_strWise = pCity->m_pWise ? pCity->m_pWise->m_szName : "";
    }
}
