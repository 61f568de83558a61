#include "ScenarioCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "DataPath.h"
#include "Global.h"
#include "IniText.h"
#include "LoadReport.h"
#include "MapSize.h"
#include "Platform.h"
#include "StringMap.h"
#include "Text.h"

namespace
{
// Kinds of section, in the order the loader reads them; NONE is what stands above
// the first section header.
enum ESection
{
    SECTION_NONE,
    SECTION_SYSTEM,
    SECTION_KING,
    SECTION_CITY,
    SECTION_PATH,
    SECTION_GENERAL,
    SECTION_OTHER,
    SECTION_KINDS
};

// A section header line: the name between the brackets, and what kind of section
// the name is, with its number for KING, CITY and PATH.
struct SHeader
{
    ESection kind = SECTION_OTHER;
    long long nNumber = 0;
    std::string_view name;
    bool bAlone = false; // nothing but the header stands on the line
};

// The kind and number of a section of that name.
SHeader ParseHeaderName(std::string_view name)
{
    SHeader h;
    h.name = name;
    if (EqualNoCase(h.name, "SYSTEM"))
        h.kind = SECTION_SYSTEM;
    else if (EqualNoCase(h.name, "GENERAL"))
        h.kind = SECTION_GENERAL;
    else if (h.name.size() > 4 && h.name.find_first_not_of("0123456789", 4) == std::string_view::npos)
    {
        const std::string_view prefix = h.name.substr(0, 4);
        h.kind = EqualNoCase(prefix, "KING")   ? SECTION_KING
                 : EqualNoCase(prefix, "CITY") ? SECTION_CITY
                 : EqualNoCase(prefix, "PATH") ? SECTION_PATH
                                               : SECTION_OTHER;
        for (char c : h.name.substr(4))
            h.nNumber = std::min(h.nNumber * 10 + (c - '0'), 1LL << 40);
    }
    return h;
}

SHeader ParseHeader(std::string_view line)
{
    const std::size_t nClose = line.find(']');
    SHeader h = ParseHeaderName(line.substr(1, nClose == std::string_view::npos ? std::string_view::npos : nClose - 1));
    h.bAlone = nClose == line.size() - 1;
    return h;
}

// The header the loader looks for: "[KING%.2d]", "[CITY%.2d]", "[PATH%.3d]".
std::string HeaderName(ESection kind, long long nNumber)
{
    char sz[40];
    const char* pszFormat = kind == SECTION_KING ? "KING%.2lld" : kind == SECTION_CITY ? "CITY%.2lld" : "PATH%.3lld";
    std::snprintf(sz, sizeof(sz), pszFormat, nNumber);
    return sz;
}

// Whether the loader loses what a problem of the kind reports (see CProblem).
bool LosesData(EProblem kind)
{
    switch (kind)
    {
    case EProblem::UnknownName:
    case EProblem::SectionNotRead:
    case EProblem::PathDropped:
    case EProblem::NameTooLong:
    case EProblem::LineTooLong:
    case EProblem::ExtraSkill:
    case EProblem::LineNotRead:
    case EProblem::PointWithoutComma:
    case EProblem::UnknownStatus:
    case EProblem::NotANumber:
        return true;
    default:
        return false;
    }
}

std::string Utf8(std::string_view big5)
{
    return Big5ToUtf8String(big5);
}


bool IsRegularFile(const std::string& strPath)
{
    CFileStatus status;
    return !strPath.empty() && GetFileStatus(strPath, status) && status.kind == EFileKind::Regular;
}

// A file of the data folder, named the game's way.
bool DataFileExists(const std::string& strName)
{
    return IsRegularFile(ResolveDataPath(strName));
}

// The characters of a code list that are neither a code of the table nor a space,
// walked a character at a time as the general's code operations walk it.
std::vector<std::string_view> UnknownCodes(std::string_view list, const char* const* apCodes, int nCodes)
{
    std::vector<std::string_view> arrUnknown;
    for (std::size_t i = 0; i < list.size();)
    {
        const auto c = static_cast<unsigned char>(list[i]);
        const std::size_t nLen = c >= 0x81 && c <= 0xFE && i + 1 < list.size() ? 2 : 1;
        const std::string_view ch = list.substr(i, nLen);
        i += nLen;
        // A code is the character and its terminator: compared byte by byte, no code
        // is measured first.
        auto isCode = [&](const char* p) {
            if (p[0] != ch[0])
                return false;
            std::size_t k = 1;
            while (k < ch.size() && p[k] == ch[k])
                ++k;
            return k == ch.size() && p[k] == '\0';
        };
        if (ch == " " || std::any_of(apCodes, apCodes + nCodes, isCode))
            continue;
        arrUnknown.push_back(ch);
    }
    return arrUnknown;
}

// Whether the text is one to nine digits: a whole number, told without a call.
[[gnu::always_inline]] inline bool IsShortDigits(std::string_view text)
{
    if (text.empty() || text.size() > 9)
        return false;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Whether the value is "level, number" as the editor writes it, each of nine digits
// at most: most SKILL lines are, and the loader reads them whole.
[[gnu::always_inline]] inline bool IsShortPair(std::string_view value)
{
    // A value is a few bytes long: a plain loop finds the comma sooner than a call.
    std::size_t nComma = 0;
    while (nComma < value.size() && value[nComma] != ',')
        ++nComma;
    return nComma + 1 < value.size() && value[nComma + 1] == ' ' &&
           IsShortDigits(std::string_view(value.data(), nComma)) &&
           IsShortDigits(std::string_view(value.data() + nComma + 2, value.size() - nComma - 2));
}

// A value the loader read from the section, as views of the loader's key and of
// the reader's text; both stay while the section is checked.
struct SValue
{
    std::string_view key;
    int nIndex = -1; // the line the value comes from, -1 when the key is missing
    std::string_view value;
    EValueUse use = EValueUse::Text;
    bool bNumbers = false; // a SKILL or WISESKILL value is "level, number"
};

// What the checks after the last general need of a general: the line indices of his
// header, equipment and skills (-1 where there is none to check). A scenario can hold
// hundreds of thousands of generals: this is kept small.
struct SGeneralLines
{
    int nHeader = 0;
    int nWeapon = -1;
    int nHorse = -1;
    int nThing = -1;
    // Its SKILL and then its WISESKILL lines, in the checker's list of them all.
    std::uint32_t nFirstSkill = 0;
    std::uint8_t nSkills = 0;
    std::uint8_t nWiseSkills = 0;
};

// Names, each with a value, in an open hash table: a scenario has tens of thousands
// of generals, and a check looks up several names for each. The table keeps the
// names it holds one after the other, where a lookup compares them without reaching
// into the records they came from. With FOLD the ASCII letters compare folded, as
// lookups by name do; without, bytes compare as they are.
template <bool FOLD, typename T>
class CNameTable
{
public:
    // The value of the name, and whether the name is new: it then gets value.
    std::pair<T&, bool> Add(std::string_view name, T value)
    {
        if (3 * (m_nUsed + 1) > 2 * m_arrSlots.size())
            Grow();
        const std::uint32_t nHash = Hash(name);
        SSlot& slot = m_arrSlots[Probe(m_arrSlots, name, nHash)];
        const bool bNew = slot.nSize == EMPTY;
        if (bNew)
        {
            slot = {static_cast<std::uint32_t>(m_strNames.size()), static_cast<std::uint32_t>(name.size()), nHash, value};
            m_strNames += name;
            ++m_nUsed;
        }
        return {slot.value, bNew};
    }

    // The value of the name, or none.
    const T* Find(std::string_view name) const
    {
        if (m_arrSlots.empty())
            return nullptr;
        const SSlot& slot = m_arrSlots[Probe(m_arrSlots, name, Hash(name))];
        return slot.nSize != EMPTY ? &slot.value : nullptr;
    }

private:
    static constexpr std::uint32_t EMPTY = UINT32_MAX;

    struct SSlot
    {
        std::uint32_t nStart = 0;    // of the name in m_strNames
        std::uint32_t nSize = EMPTY; // EMPTY in an empty slot
        std::uint32_t nHash = 0;
        T value{};
    };

    static std::uint32_t Hash(std::string_view name) { return static_cast<std::uint32_t>(HashText(name, FOLD)); }

    // The slot of the name, or the empty one where it would go.
    std::size_t Probe(const std::vector<SSlot>& arrSlots, std::string_view name, std::uint32_t nHash) const
    {
        const std::size_t nMask = arrSlots.size() - 1;
        for (std::size_t i = nHash & nMask;; i = (i + 1) & nMask)
        {
            const SSlot& slot = arrSlots[i];
            if (slot.nSize == EMPTY)
                return i;
            if (slot.nHash == nHash && slot.nSize == name.size())
            {
                const std::string_view slotName(m_strNames.data() + slot.nStart, slot.nSize);
                if (FOLD ? EqualNoCase(slotName, name) : slotName == name)
                    return i;
            }
        }
    }

    void Grow()
    {
        std::vector<SSlot> arrSlots(m_arrSlots.empty() ? 64 : 2 * m_arrSlots.size());
        for (const SSlot& slot : m_arrSlots)
        {
            if (slot.nSize != EMPTY)
                arrSlots[Probe(arrSlots, std::string_view(m_strNames.data() + slot.nStart, slot.nSize), slot.nHash)] = slot;
        }
        m_arrSlots = std::move(arrSlots);
    }

    std::vector<SSlot> m_arrSlots;
    std::size_t m_nUsed = 0;
    std::string m_strNames;
};

// The names of the records of one registry, each with the line index of its first
// record.
using CFirstLines = CNameTable<true, int>;

using CHeader = std::pair<int, SHeader>; // line index and header

// The headers the loader read, in line order, and what tells why another is not
// read: a file can hold hundreds of thousands of each, and every header not read
// asks about those read.
class CReadHeaders
{
public:
    explicit CReadHeaders(std::vector<CHeader> arrHeaders) : m_arrHeaders(std::move(arrHeaders))
    {
        // The loader mostly finds them in line order.
        auto lineBefore = [](const CHeader& a, const CHeader& b) { return a.first < b.first; };
        if (!std::is_sorted(m_arrHeaders.begin(), m_arrHeaders.end(), lineBefore))
            std::sort(m_arrHeaders.begin(), m_arrHeaders.end(), lineBefore);
    }

    const std::vector<CHeader>& Headers() const { return m_arrHeaders; }

    // The first header of the name, or none.
    const CHeader* Named(std::string_view name)
    {
        Index();
        const int* pFirst = m_names.Find(name);
        return pFirst ? &m_arrHeaders[static_cast<std::size_t>(*pFirst)] : nullptr;
    }

    // Of the headers the loader reads before the turn of h, the one lowest in the
    // file, or none.
    const CHeader* LastBefore(const SHeader& h)
    {
        Index();
        const auto it = std::lower_bound(m_arrTurns.begin(), m_arrTurns.end(), Turn(h),
                                         [](const STurn& t, const std::pair<int, long long>& turn) { return t.turn < turn; });
        return it == m_arrTurns.begin() ? nullptr : &m_arrHeaders[std::prev(it)->nLowest];
    }

private:
    // When the loader seeks a section: by kind, then by number.
    static std::pair<int, long long> Turn(const SHeader& h)
    {
        return {h.kind, h.kind == SECTION_GENERAL ? 0 : h.nNumber};
    }

    struct STurn
    {
        std::pair<int, long long> turn;
        std::size_t nLowest; // of the headers up to this turn, the one lowest in the file
    };

    void Index()
    {
        if (m_bIndexed)
            return;
        m_bIndexed = true;
        for (std::size_t i = 0; i < m_arrHeaders.size(); ++i)
            m_names.Add(m_arrHeaders[i].second.name, static_cast<int>(i));
        for (std::size_t i = 0; i < m_arrHeaders.size(); ++i)
            m_arrTurns.push_back({Turn(m_arrHeaders[i].second), i});
        std::stable_sort(m_arrTurns.begin(), m_arrTurns.end(),
                         [](const STurn& a, const STurn& b) { return a.turn < b.turn; });
        for (std::size_t i = 1; i < m_arrTurns.size(); ++i)
            m_arrTurns[i].nLowest = std::max(m_arrTurns[i].nLowest, m_arrTurns[i - 1].nLowest);
    }

    std::vector<CHeader> m_arrHeaders;
    bool m_bIndexed = false;
    CFirstLines m_names; // the index of the first header of each name
    std::vector<STurn> m_arrTurns; // by turn
};

class CScenarioCheck final : public CLoadReport
{
public:
    // arrCatalogErrors: the catalogs the load could not read, once it has read them.
    CScenarioCheck(std::string strFile, std::vector<CProblem>& arrProblems,
                   const std::vector<CFileError>& arrCatalogErrors, std::size_t nMostListed)
        : m_strFile(std::move(strFile)), m_arrProblems(arrProblems), m_arrCatalogErrors(arrCatalogErrors),
          m_nMostListed(nMostListed)
    {
        ReadMapSize(m_nMapWidth, m_nMapHeight);
    }

    void FileRead(const CIniText& ini) override
    {
        m_pIni = &ini;
        m_nMaxListed = std::min(MaxListedProblems(ini.TextSize()), m_nMostListed);
        m_arrUsed.assign(ini.LineCount(), 0);
    }

    void SectionSought(const char* pszName, int nFrom, int nFound) override
    {
        const SHeader sought = ParseHeaderName(pszName);
        if (nFound < 0)
        {
            // Reading cities ends at the first one not found.
            if (sought.kind == SECTION_CITY && m_nCityStop == 0)
            {
                m_nCityStop = sought.nNumber;
                m_nCityStopFrom = nFrom;
            }
            return;
        }
        FinishSection();
        m_arrUsed[static_cast<std::size_t>(nFound)] = 1;
        // The line reads "[name]", spelt as the file spells it.
        SHeader found = sought;
        const std::string_view line = m_pIni->Line(static_cast<std::size_t>(nFound));
        found.name = line.substr(1, line.size() - 2);
        found.bAlone = true;
        m_arrFound.emplace_back(nFound, found);
        m_nSection = nFound;
        m_kind = sought.kind;
        m_nValues = 0;
        m_nFindFrom = 0;
    }

    void ValueRead(std::string_view key, int nLine, std::string_view value, EValueUse use, int nMax) override
    {
        if (!m_abKeysKnown[m_kind])
            m_asetKeys[m_kind].insert(FoldName(key));
        if (m_nValues == m_arrValues.size())
            m_arrValues.emplace_back();
        SValue& v = m_arrValues[m_nValues++];
        v.key = key;
        v.nIndex = nLine;
        v.value = value;
        v.use = use;
        v.bNumbers = false;
        if (nLine < 0)
            return;
        m_arrUsed[static_cast<std::size_t>(nLine)] = 1;
        // The counts are read in [SYSTEM], or above the first section without it.
        if (m_kind == SECTION_NONE || m_kind == SECTION_SYSTEM)
        {
            if (EqualNoCase(v.key, "TotalKing"))
            {
                m_nTotalKingLine = nLine;
                m_nTotalKing = ParseInt(value);
            }
            else if (EqualNoCase(v.key, "TotalCity"))
            {
                m_nTotalCityLine = nLine;
                m_nTotalCity = ParseInt(value);
            }
        }
        CheckValue(v, value, use, nMax);
    }

    void KingRead(const CKing& king) override
    {
        CheckDuplicate(m_kingNames, king.m_szName, Find("NAME"), EMessage::DuplicateLord);
        // Kept as an index: lines are numbered only once a problem needs a number.
        m_arrKingLines.emplace_back(&king, IndexOf(Find("NAME")));
        char szFlag[48];
        std::snprintf(szFlag, sizeof(szFlag), "Flag\\Flag%.2d01.bmp", king.m_nFlagNum);
        auto [it, bNew] = m_mapPictures.try_emplace(szFlag);
        if (bNew)
            it->second = PictureExists(szFlag);
        if (!it->second)
            Add(LineOf("FLAGNUM"), EProblem::MissingPicture, EMessage::FlagMissing,
                MessageValues(szFlag, Utf8(king.m_szName)));
    }

    void CityRead(const CCity& city) override
    {
        CheckDuplicate(m_cityNames, city.m_szName, Find("NAME"), EMessage::DuplicateCity);
        const SValue* pKing = Find("KING");
        if (!city.m_pKing && pKing && !pKing->value.empty())
        {
            AddUnknownName(LineOf("KING"), "KING", SECTION_KING, {std::string(pKing->value)});
            m_setLordless.insert(&city);
        }
        if (!OnMap(city.m_nX, city.m_nY))
            Add(LineOf("POS"), EProblem::OffMap, EMessage::CityOffMap,
                MessageValues(city.m_nX, city.m_nY, m_nMapWidth, m_nMapHeight));
        m_arrCities.push_back({m_nSection, Index("MAJOR"), Index("WISE")});
    }

    void PathRead(const CPath& path, bool bKept) override
    {
        for (const char* pszKey : {"Start", "End"})
        {
            const SValue* p = Find(pszKey);
            const bool bEmpty = !p || p->value.empty();
            if ((std::strcmp(pszKey, "Start") == 0 ? path.m_pStart : path.m_pEnd) != nullptr)
                continue;
            if (bEmpty)
                Add(LineOf(pszKey), EProblem::UnknownName, EMessage::PathWithoutCity, {pszKey}, false);
            else
                AddUnknownName(LineOf(pszKey), pszKey, SECTION_CITY, {std::string(p->value)});
        }
        if (!bKept)
            Add(LineOf("Length"), EProblem::PathDropped, EMessage::PathDropped,
                MessageValues(path.m_nLength, MAX_PATH_LENGTH));
        else
        {
            // The editor stores the length its points measure, and the loader after
            // the next save drops the path when that is too long.
            CPath measured;
            measured.m_arrPoints = path.m_arrPoints;
            measured.ComputeLength();
            if (static_cast<unsigned int>(measured.m_nLength) >= MAX_PATH_LENGTH)
                Add(LineOf("Point"), EProblem::PathDropped, EMessage::PathMeasuresTooLong,
                    MessageValues(static_cast<unsigned int>(measured.m_nLength), MAX_PATH_LENGTH));
        }
        for (std::size_t i = 0; i < path.m_arrPoints.size(); ++i)
        {
            const CPoint& pt = path.m_arrPoints[i];
            if (!OnMap(pt.x, pt.y))
            {
                Add(LineOf("Point"), EProblem::OffMap, EMessage::PointOffMap,
                    MessageValues(i + 1, pt.x, pt.y, m_nMapWidth, m_nMapHeight));
                break;
            }
        }
    }

    void GeneralRead(const CGeneral& general, std::uint32_t nName) override
    {
        // The values looked at below, found in the order the loader read them (see
        // Find).
        const SValue* pName = Find("NAME");
        const SValue* pPos = Find("POS");
        const SValue* pCity = Find("City");
        const SValue* pWeapon = Find("Weapon");
        const SValue* pHorse = Find("Horse");
        const SValue* pThing = Find("Thing");
        const SValue* pLoyal = Find("LoyalKing");

        CheckDuplicateGeneral(general, nName, pName);
        const bool bUnknownCity = !general.m_pCity && pCity && !pCity->value.empty();
        if (bUnknownCity)
            AddUnknownName(LineOf(pCity), "CITY", SECTION_CITY, {std::string(pCity->value)});

        CheckPos(general, pPos);

        const bool bUnknownLord =
            pLoyal && !pLoyal->value.empty() && !m_kingNames.Find(pLoyal->value);
        if (bUnknownLord)
            AddUnknownName(LineOf(pLoyal), "LoyalKing", SECTION_KING, {std::string(pLoyal->value)});

        // Whom he serves is not judged against a lord or a city that is not there.
        if (general.m_nStatus == STATUS_ENLISTED && !bUnknownCity && !bUnknownLord &&
            (m_setLordless.empty() || m_setLordless.count(general.m_pCity) == 0))
            CheckLord(general, pLoyal);

        CheckCodes("Force", general.m_strForce, ForceCodes, FORCE_CODE_COUNT, EMessage::UnknownTroopType,
                   EMessage::UnknownTroopTypes, m_forces);
        CheckCodes("BattleArray", general.m_strBattleArray, BattleArrayCodes, BATTLE_ARRAY_CODE_COUNT,
                   EMessage::UnknownFormation, EMessage::UnknownFormations, m_battleArrays);
        if (!general.m_strUseForce.empty() && general.FindUseForce() < 0)
            Add(LineOf("UseForce"), EProblem::UnknownCode, EMessage::UnknownUseForce, {Utf8(general.m_strUseForce)});
        if (!general.m_strUseBattleArray.empty() && general.FindUseBattleArray() < 0)
            Add(LineOf("UseBattleArray"), EProblem::UnknownCode, EMessage::UnknownUseBattleArray,
                {Utf8(general.m_strUseBattleArray)});

        // The game draws a portrait from its shape; the editor also from the bitmap
        // shpconv makes of it, which alone is no portrait in the game.
        const std::string strShape = std::string("Shape\\") + general.m_szFace + ".shp";
        auto [portrait, bNew] = m_portraits.Add(general.m_szFace, EPortrait::Shape);
        if (bNew && !PictureExists(strShape))
            portrait = PictureExists(strShape + ".bmp") ? EPortrait::BitmapOnly : EPortrait::None;
        if (portrait == EPortrait::None)
            Add(LineOf("Face"), EProblem::MissingPicture, EMessage::PortraitMissing,
                MessageValues(strShape, Utf8(general.m_szName)));
        else if (portrait == EPortrait::BitmapOnly)
            Add(LineOf("Face"), EProblem::MissingPicture, EMessage::PortraitShapeMissing,
                MessageValues(strShape, Utf8(general.m_szName), strShape + ".bmp"));

        SGeneralLines lines;
        lines.nHeader = m_nSection;
        lines.nFirstSkill = static_cast<std::uint32_t>(m_arrSkillLines.size());
        lines.nWeapon = general.m_strWeapon.empty() ? -1 : IndexOf(pWeapon);
        lines.nHorse = general.m_strHorse.empty() ? -1 : IndexOf(pHorse);
        lines.nThing = general.m_strThing.empty() ? -1 : IndexOf(pThing);
        for (std::size_t i = 0; i < m_nValues; ++i)
        {
            const SValue& v = m_arrValues[i];
            if (v.use != EValueUse::SkillEntry || v.nIndex < 0 || v.value.empty())
                continue;
            // An entry that is no "level, number" reads as 0, 0 and is reported as such.
            m_arrSkillLines.push_back(v.bNumbers ? v.nIndex : -1);
            ++(EqualNoCase(v.key, "SKILL") ? lines.nSkills : lines.nWiseSkills);
        }
        m_arrGenerals.push_back(lines);
    }

    void ScenarioRead() override
    {
        FinishSection();
        CheckHeadersAndLines();
        CheckCities();
        CheckLordsHaveGenerals();
        ReportUnknownNames();
        CheckCatalogReferences();
        m_pIni = nullptr;
    }

private:
    // Whether the picture (a file of the data folder, named the game's way) is
    // there. Thousands of portraits stand in a few folders: each folder is found
    // once, and a picture there is one look at its own name; a name not there as
    // written is sought without regard to case, as DataFileExists does.
    bool PictureExists(const std::string& strName)
    {
        const std::size_t nSlash = strName.find_last_of("\\/");
        if (nSlash == std::string::npos)
            return DataFileExists(strName);
        auto [it, bNew] = m_mapFolders.try_emplace(strName.substr(0, nSlash));
        if (bNew)
            it->second = ResolveDataPath(it->first);
        if (!it->second.empty() && IsRegularFile(it->second + "/" + strName.substr(nSlash + 1)))
            return true;
        return DataFileExists(strName);
    }

    // A lord and his own general are one name: a lord whom generals serve but
    // none is (his general renamed alone) leads them without a general of his own.
    void CheckLordsHaveGenerals()
    {
        std::unordered_set<const CKing*> setServed;
        for (const auto& pGeneral : g_Generals)
            setServed.insert(pGeneral->m_pLoyalKing);
        // The names of the lords served, which the generals then cross out: a
        // scenario has a hundred lords and may have hundreds of thousands of
        // generals, whose names are not worth a table of their own.
        std::unordered_set<std::string> setWithout;
        for (const auto& [pKing, nIndex] : m_arrKingLines)
        {
            if (pKing->m_szName[0] != '\0' && setServed.contains(pKing))
                setWithout.insert(FoldName(pKing->m_szName));
        }
        for (auto it = g_Generals.begin(); it != g_Generals.end() && !setWithout.empty(); ++it)
            setWithout.erase(FoldName((*it)->m_szName));
        for (const auto& [pKing, nIndex] : m_arrKingLines)
        {
            if (pKing->m_szName[0] != '\0' && setServed.contains(pKing) && setWithout.contains(FoldName(pKing->m_szName)))
                Add(LineAt(nIndex), EProblem::LordWithoutGeneral, EMessage::LordWithoutGeneral, {Utf8(pKing->m_szName)});
        }
    }

    // Problems of the scenario file at a line index, or at a line number.
    // A file lists at most MaxListedProblems of its size: those of its first
    // lines, the others are only counted.
    void Add(int nLine, EProblem kind, EMessage message, std::vector<std::string> arrValues)
    {
        Add(nLine, kind, message, std::move(arrValues), LosesData(kind));
    }
    void Add(int nLine, EProblem kind, EMessage message, std::vector<std::string> arrValues, bool bLosesData)
    {
        if (m_arrProblems.size() < m_nMaxListed)
        {
            m_arrProblems.push_back({m_strFile, nLine, kind, message, std::move(arrValues), bLosesData});
            return;
        }
        // Past the most listed, the problems are kept as a heap with the last line
        // on top, which the problem of an earlier line replaces.
        if (m_nUnlisted++ == 0)
            std::make_heap(m_arrProblems.begin(), m_arrProblems.end(), LineBefore);
        if (m_arrProblems.empty() || nLine >= m_arrProblems.front().nLine)
            return;
        std::pop_heap(m_arrProblems.begin(), m_arrProblems.end(), LineBefore);
        m_arrProblems.back() = {m_strFile, nLine, kind, message, std::move(arrValues), bLosesData};
        std::push_heap(m_arrProblems.begin(), m_arrProblems.end(), LineBefore);
    }
    static bool LineBefore(const CProblem& a, const CProblem& b) { return a.nLine < b.nLine; }

public:
    // Once every file is checked: the problems in line order, the first of them up
    // to the most the caller lists, and a line that counts the others, if any.
    void ListFirst()
    {
        std::stable_sort(m_arrProblems.begin(), m_arrProblems.end(), LineBefore);
        if (m_arrProblems.size() > m_nMostListed)
        {
            m_nUnlisted += m_arrProblems.size() - m_nMostListed;
            m_arrProblems.resize(m_nMostListed);
        }
        if (m_nUnlisted == 0)
            return;
        const auto it = std::find_if(m_arrProblems.begin(), m_arrProblems.end(),
                                     [](const CProblem& problem) { return problem.nLine > 0; });
        if (m_nMaxListed == m_nMostListed)
            m_arrProblems.insert(it, {m_strFile, 0, EProblem::NotListed, EMessage::ProblemsNotListedFirst,
                                      MessageValues(m_nUnlisted, m_nMostListed)});
        else
            m_arrProblems.insert(it, {m_strFile, 0, EProblem::NotListed, EMessage::ProblemsNotListed,
                                      MessageValues(m_nUnlisted, m_nMaxListed)});
    }

private:
    // A name that matches no record. Reported once the whole file is read, and only
    // if no section that is not read holds a record of that name: such a reference
    // follows from the section, which is reported itself.
    void AddUnknownName(int nLine, const char* pszKey, ESection kind, std::vector<std::string> arrNames)
    {
        m_arrUnknownNames.push_back({nLine, pszKey, kind, std::move(arrNames)});
    }

    void ReportUnknownNames()
    {
        for (SUnknownName& unknown : m_arrUnknownNames)
        {
            std::erase_if(unknown.arrNames, [&](const std::string& strName) {
                return m_asetUnreadNames[unknown.kind].count(FoldName(strName)) > 0;
            });
            if (unknown.arrNames.empty())
                continue;
            for (std::string& strName : unknown.arrNames)
                strName = Utf8(strName);
            // Only POS names several records at once.
            const EMessage message = unknown.kind == SECTION_KING      ? EMessage::UnknownLord
                                     : unknown.kind == SECTION_GENERAL ? EMessage::UnknownGeneral
                                     : unknown.arrNames.size() == 1    ? EMessage::UnknownCity
                                                                       : EMessage::UnknownCities;
            Add(unknown.nLine, EProblem::UnknownName, message, MessageValues(unknown.strKey, ListValue(unknown.arrNames)));
        }
        m_arrUnknownNames.clear();
    }

    int LineAt(int nIndex) const { return m_pIni->LineNumber(static_cast<std::size_t>(nIndex)); }

    // The value of a key the loader reads once in the section (not SKILL or
    // WISESKILL), or none. Most lookups ask for keys in the order the loader read
    // them: each search starts after the value found last.
    const SValue* Find(std::string_view key) const
    {
        for (std::size_t n = 0, i = m_nFindFrom; n < m_nValues; ++n, i = i + 1 < m_nValues ? i + 1 : 0)
        {
            // Most keys differ in length, and the same key is mostly the same literal.
            const std::string_view read = m_arrValues[i].key;
            if (read.size() == key.size() && (read.data() == key.data() || EqualNoCase(read, key)))
            {
                m_nFindFrom = i + 1 < m_nValues ? i + 1 : 0;
                return &m_arrValues[i];
            }
        }
        return nullptr;
    }

    // The line index of the value, or of the section's header when its key is
    // missing.
    int IndexOf(const SValue* p) const { return p && p->nIndex >= 0 ? p->nIndex : m_nSection; }
    int LineOf(const SValue* p) const { return LineAt(IndexOf(p)); }

    // The line index of a key of the current section, or -1.
    int Index(std::string_view key) const
    {
        const SValue* p = Find(key);
        return p ? p->nIndex : -1;
    }

    // The line number of a key of the current section, or of its header when the
    // key is missing.
    int LineOf(std::string_view key) const
    {
        const int nIndex = Index(key);
        return LineAt(nIndex >= 0 ? nIndex : m_nSection);
    }

    bool OnMap(int x, int y) const { return x >= 0 && x < m_nMapWidth && y >= 0 && y < m_nMapHeight; }

    // Most values are as the loader means them, and cost a test or two; a problem
    // is put into words out of line. The kinds of value read most come first.
    [[gnu::always_inline]] void CheckValue(SValue& v, std::string_view value, EValueUse use, int nMax)
    {
        if (use == EValueUse::Number)
        {
            if (!IsShortDigits(value) && !IsWholeInt(value))
                NotANumber(v);
        }
        else if (use == EValueUse::SkillEntry)
        {
            int a, b;
            v.bNumbers = IsShortPair(value) || ParseCommaPair(value, a, b);
            if (!value.empty() && !v.bNumbers)
                NotNumbers(v);
        }
        else if (use == EValueUse::Text)
            return;
        else if (use == EValueUse::Name || use == EValueUse::Face)
        {
            if (value.size() > static_cast<std::size_t>(nMax))
                NameTooLong(v, nMax);
            if (use == EValueUse::Name && !IsMappedBig5(value))
                AddValueProblem(v, EProblem::UnmappedBytes, EMessage::UnmappedBytes);
        }
        else if (use == EValueUse::Status)
        {
            if (!value.empty() && value != STATUS_LETTER_ENLISTED && value != STATUS_LETTER_WILD &&
                value != STATUS_LETTER_UNSET)
                UnknownStatus(v);
        }
        else if (use == EValueUse::TwoNumbers)
        {
            int a, b;
            if (!ParseTwoInts(value, a, b))
                NotNumbers(v);
        }
        else if (use == EValueUse::Points)
            CheckPoints(value, v.nIndex);
    }

    // The key as the file spells it.
    std::string KeyText(const SValue& v) const
    {
        std::string_view key, rest;
        CIniText::SplitKeyLine(m_pIni->Line(static_cast<std::size_t>(v.nIndex)), key, rest);
        return std::string(key);
    }

    // A problem of the value: its values are the key as the file spells it, the
    // value, then arrMore.
    [[gnu::noinline]] void AddValueProblem(const SValue& v, EProblem kind, EMessage message,
                                           const std::vector<std::string>& arrMore = {})
    {
        std::vector<std::string> arrValues{KeyText(v), Utf8(v.value)};
        arrValues.insert(arrValues.end(), arrMore.begin(), arrMore.end());
        Add(LineAt(v.nIndex), kind, message, std::move(arrValues));
    }

    [[gnu::noinline]] void NotANumber(const SValue& v)
    {
        if (v.value.empty())
            Add(LineAt(v.nIndex), EProblem::NotANumber, EMessage::NoValue, {KeyText(v)});
        else
            AddValueProblem(v, EProblem::NotANumber, EMessage::NotANumber, MessageValues(ParseInt(v.value)));
    }

    // A TwoNumbers or SkillEntry value not read as the numbers it should hold.
    [[gnu::noinline]] void NotNumbers(const SValue& v)
    {
        int a = 0, b = 0;
        if (v.use == EValueUse::TwoNumbers)
        {
            ParseTwoInts(v.value, a, b);
            AddValueProblem(v, EProblem::NotANumber, EMessage::NotTwoNumbers, MessageValues(a, b));
        }
        else
        {
            ParseCommaPair(v.value, a, b);
            AddValueProblem(v, EProblem::NotANumber, EMessage::NotLevelAndNumber, MessageValues(a, b));
        }
    }

    [[gnu::noinline]] void UnknownStatus(const SValue& v)
    {
        Add(LineAt(v.nIndex), EProblem::UnknownStatus, EMessage::UnknownStatus,
            MessageValues(Utf8(v.value), Utf8(STATUS_LETTER_ENLISTED), Utf8(STATUS_LETTER_WILD), Utf8(STATUS_LETTER_UNSET)));
    }

    [[gnu::noinline]] void NameTooLong(const SValue& v, int nMax)
    {
        AddValueProblem(v, EProblem::NameTooLong, EMessage::NameTooLong,
                        MessageValues(v.value.size(), nMax, Utf8(v.value.substr(0, static_cast<std::size_t>(nMax)))));
    }

    [[gnu::noinline]] void CheckPoints(std::string_view value, int nIndex)
    {
        std::string strNoComma;
        std::vector<std::string> arrBad; // the first token that is not two numbers, and what it reads as
        int nNoComma = 0;
        ForEachSpaceToken(value, [&](std::string_view token) {
            int x, y;
            if (token.empty())
                return;
            if (token.find(',') == std::string_view::npos)
            {
                if (nNoComma++ == 0)
                    strNoComma = Utf8(token);
            }
            else if (!ParseCommaPair(token, x, y) && arrBad.empty())
                arrBad = MessageValues(Utf8(token), x, y);
        });
        if (nNoComma == 1)
            Add(LineAt(nIndex), EProblem::PointWithoutComma, EMessage::PointWithoutComma, {strNoComma});
        else if (nNoComma > 1)
            Add(LineAt(nIndex), EProblem::PointWithoutComma, EMessage::PointsWithoutComma,
                MessageValues(strNoComma, nNoComma - 1));
        if (!arrBad.empty())
            Add(LineAt(nIndex), EProblem::NotANumber, EMessage::PointNotNumbers, std::move(arrBad));
    }

    void CheckDuplicate(CFirstLines& names, const char* pszName, const SValue* pName, EMessage duplicate)
    {
        const int nIndex = IndexOf(pName);
        const auto [nFirst, bNew] = names.Add(pszName, nIndex);
        if (!bNew)
            Add(LineAt(nIndex), EProblem::DuplicateName, duplicate, MessageValues(Utf8(pszName), LineAt(nFirst)));
    }

    // The loader numbers the generals' names, so the first of each name is kept
    // by its number.
    void CheckDuplicateGeneral(const CGeneral& general, std::uint32_t nName, const SValue* pName)
    {
        const int nIndex = IndexOf(pName);
        if (nName >= m_arrGeneralNameLines.size())
            m_arrGeneralNameLines.resize(nName + 1, -1);
        int& nFirst = m_arrGeneralNameLines[nName];
        if (nFirst < 0)
            nFirst = nIndex;
        else
            Add(LineAt(nIndex), EProblem::DuplicateName, EMessage::DuplicateGeneral,
                MessageValues(Utf8(general.m_szName), LineAt(nFirst)));
    }

    void CheckPos(const CGeneral& general, const SValue* pPos)
    {
        if (!pPos)
            return;
        std::vector<std::string> arrUnknown;
        int nSlot = 0;
        ForEachSpaceToken(pPos->value, [&](std::string_view token) {
            if (token.empty() || nSlot >= 5)
                return;
            if (!general.m_apPos[nSlot++] && token != STATUS_LETTER_UNSET)
                arrUnknown.emplace_back(token);
        });
        if (!arrUnknown.empty())
            AddUnknownName(LineOf(pPos), "POS", SECTION_CITY, std::move(arrUnknown));
    }

    // An enlisted general serves the lord of his city.
    void CheckLord(const CGeneral& general, const SValue* pLoyal)
    {
        const CKing* pCityLord = general.m_pCity ? general.m_pCity->m_pKing : nullptr;
        if (general.m_pLoyalKing == pCityLord)
            return;
        // He and his city's lord are not both none.
        const std::string strName = Utf8(general.m_szName);
        const std::string strLord = general.m_pLoyalKing ? Utf8(general.m_pLoyalKing->m_szName) : std::string();
        const std::string strCity = general.m_pCity ? Utf8(general.m_pCity->m_szName) : std::string();
        const std::string strCityLord = pCityLord ? Utf8(pCityLord->m_szName) : std::string();
        if (!general.m_pCity)
            Add(LineOf(pLoyal), EProblem::WrongLord, EMessage::ServesLordInNoCity, {strName, strLord});
        else if (!pCityLord)
            Add(LineOf(pLoyal), EProblem::WrongLord, EMessage::ServesLordInLordlessCity, {strName, strLord, strCity});
        else if (!general.m_pLoyalKing)
            Add(LineOf(pLoyal), EProblem::WrongLord, EMessage::ServesNoLordInCityOfLord, {strName, strCity, strCityLord});
        else
            Add(LineOf(pLoyal), EProblem::WrongLord, EMessage::ServesLordInCityOfLord,
                {strName, strLord, strCity, strCityLord});
    }

    // knownLists: the lists of the key already walked, and whether each holds
    // only codes of the table; generals share a few lists.
    void CheckCodes(const char* pszKey, const std::string& strList, const char* const* apCodes, int nCodes,
                    EMessage unknownOne, EMessage unknownSeveral, CNameTable<false, bool>& knownLists)
    {
        auto [bKnown, bNew] = knownLists.Add(strList, false);
        if (bNew)
            bKnown = UnknownCodes(strList, apCodes, nCodes).empty();
        if (bKnown)
            return;
        const std::vector<std::string_view> arrUnknown = UnknownCodes(strList, apCodes, nCodes);
        std::vector<std::string> arrCodes;
        for (const std::string_view code : arrUnknown)
            arrCodes.push_back(Utf8(code));
        Add(LineOf(pszKey), EProblem::UnknownCode, arrCodes.size() == 1 ? unknownOne : unknownSeveral,
            MessageValues(pszKey, ListValue(arrCodes)));
    }

    // Governors, strategists and the size of the lists, once every general is in.
    void CheckCities()
    {
        // A city whose list is full may have more serving generals than it holds:
        // those of all such cities are counted in one pass over the generals.
        struct SServing
        {
            int nCount = 0;
            std::size_t nFirstUnlisted = 0; // the first beyond the list, in g_Generals
        };
        std::unordered_map<const CCity*, SServing> mapFull;
        for (const auto& pCity : g_Cities)
        {
            if (pCity->m_nGenerals == MAX_CITY_GENERALS)
                mapFull[pCity.get()];
        }
        const auto& generals = g_Generals;
        for (std::size_t i = 0; i < generals.size() && !mapFull.empty(); ++i)
        {
            const CGeneral& general = *generals[i];
            auto it = general.m_nStatus == STATUS_ENLISTED ? mapFull.find(general.m_pCity) : mapFull.end();
            if (it != mapFull.end() && ++it->second.nCount == MAX_CITY_GENERALS + 1)
                it->second.nFirstUnlisted = i;
        }

        for (std::size_t i = 0; i < m_arrCities.size() && i < g_Cities.size(); ++i)
        {
            const CCity& city = *g_Cities[i];
            const SCityLines& lines = m_arrCities[i];
            const std::pair<int, const char*> roles[] = {{lines.nMajor, "MAJOR"}, {lines.nWise, "WISE"}};
            for (const auto& [nIndex, pszKey] : roles)
            {
                if (nIndex < 0)
                    continue;
                const std::string& strName = pszKey[0] == 'M' ? city.m_strMajor : city.m_strWise;
                const CGeneral* pGeneral = pszKey[0] == 'M' ? city.m_pMajor : city.m_pWise;
                if (!pGeneral && !strName.empty())
                    AddUnknownName(LineAt(nIndex), pszKey, SECTION_GENERAL, {strName});
                else if (pGeneral && (pGeneral->m_pCity != &city || pGeneral->m_nStatus != STATUS_ENLISTED))
                    Add(LineAt(nIndex), EProblem::NotServing,
                        pszKey[0] == 'M' ? EMessage::GovernorNotServing : EMessage::StrategistNotServing,
                        MessageValues(Utf8(pGeneral->m_szName), Utf8(city.m_szName)));
            }
            auto it = mapFull.find(&city);
            if (it != mapFull.end() && it->second.nCount > MAX_CITY_GENERALS)
            {
                const SServing& serving = it->second;
                Add(LineAt(lines.nHeader), EProblem::CityFull, EMessage::CityFull,
                    MessageValues(Utf8(city.m_szName), serving.nCount, MAX_CITY_GENERALS,
                                  serving.nCount - MAX_CITY_GENERALS, Utf8(generals[serving.nFirstUnlisted]->m_szName),
                                  LineAt(m_arrGenerals[serving.nFirstUnlisted].nHeader)));
            }
        }
    }

    // The lines of the section just read that the loader passed over.
    void FinishSection()
    {
        if (!m_pIni)
            return;
        const CIniText& ini = *m_pIni;
        const std::size_t nStart = m_nSection < 0 ? 0 : static_cast<std::size_t>(m_nSection) + 1;
        for (std::size_t i = nStart; i < ini.LineCount() && !ini.StartsWithBracket(i); ++i)
        {
            std::string_view key, value;
            if (m_arrUsed[i] || !CIniText::SplitKeyLine(ini.Line(i), key, value))
                continue;
            ClassifyUnreadKey(static_cast<int>(i), key);
        }
        m_abKeysKnown[m_kind] = true;
    }

    void ClassifyUnreadKey(int nIndex, std::string_view key)
    {
        const std::string strKey = FoldName(key);
        // Written by the editor for the game, never read back.
        if ((m_kind == SECTION_SYSTEM && strKey == "totalgeneral") || (m_kind == SECTION_CITY && strKey == "flags") ||
            (m_kind == SECTION_GENERAL && strKey == "sequence"))
            return;
        const int nLine = LineAt(nIndex);
        const std::string strShown = Utf8(key);
        if (m_asetKeys[m_kind].count(strKey) == 0)
        {
            Add(nLine, EProblem::UnknownKey, m_kind == SECTION_NONE ? EMessage::KeyAboveSections : EMessage::UnknownKey,
                {strShown});
            return;
        }
        if (strKey == "skill" || strKey == "wiseskill")
        {
            ClassifyUnreadSkill(nIndex, nLine, key);
            return;
        }
        const SValue* pRead = Find(key);
        Add(nLine, EProblem::LineNotRead, EMessage::SecondKey,
            MessageValues(strShown, pRead && pRead->nIndex >= 0 ? LineAt(pRead->nIndex) : 0));
    }

    // A SKILL or WISESKILL line the moving cursor did not reach or passed.
    void ClassifyUnreadSkill(int nIndex, int nLine, std::string_view key)
    {
        int nRead = 0, nLastRead = -1, nStop = -1, nLastSkill = -1;
        for (std::size_t i = 0; i < m_nValues; ++i)
        {
            const SValue& v = m_arrValues[i];
            if (v.nIndex >= 0 && EqualNoCase(v.key, "SKILL"))
                nLastSkill = v.nIndex;
            if (v.nIndex < 0 || !EqualNoCase(v.key, key))
                continue;
            if (v.value.empty())
                nStop = v.nIndex;
            else
            {
                ++nRead;
                nLastRead = v.nIndex;
            }
        }
        const std::string strShown = Utf8(key);
        if (nRead == MAX_LOADED_SKILLS && nIndex > nLastRead)
            Add(nLine, EProblem::ExtraSkill, EMessage::ExtraSkill, MessageValues(strShown, MAX_LOADED_SKILLS));
        else if (nStop >= 0 && nIndex > nStop)
            Add(nLine, EProblem::LineNotRead, EMessage::SkillsEndAtEmpty, MessageValues(strShown, LineAt(nStop)));
        else if (EqualNoCase(key, "WISESKILL") && nIndex < nLastSkill)
            Add(nLine, EProblem::LineNotRead, EMessage::WiseSkillAboveSkill, MessageValues(LineAt(nLastSkill)));
        else
            Add(nLine, EProblem::LineNotRead, EMessage::SkillLineNotRead, {strShown});
    }

    void CheckHeadersAndLines();
    // What needs the catalogs.
    void CheckCatalogReferences();
    // Why a section is not read: the message, and its values after the section's name.
    using CReason = std::pair<EMessage, std::vector<std::string>>;
    CReason UnreadReason(int nIndex, const SHeader& h, CReadHeaders& found) const;
    // anSections: the number of headers of each kind.
    void CheckCounts(const int (&anSections)[SECTION_KINDS], const std::vector<CHeader>& arrFound);

    std::string m_strFile;
    std::vector<CProblem>& m_arrProblems;
    const std::vector<CFileError>& m_arrCatalogErrors;
    std::size_t m_nMostListed;
    std::size_t m_nMaxListed = 0;
    std::size_t m_nUnlisted = 0;
    int m_nMapWidth = DEFAULT_MAP_WIDTH;
    int m_nMapHeight = DEFAULT_MAP_HEIGHT;

    const CIniText* m_pIni = nullptr;
    std::vector<char> m_arrUsed; // lines the loader took something from
    int m_nSection = -1;         // header of the section being read
    std::vector<CHeader> m_arrFound; // the headers of the sections read, as the loader found them
    ESection m_kind = SECTION_NONE;
    std::vector<SValue> m_arrValues; // the values read from it so far
    std::size_t m_nValues = 0;
    mutable std::size_t m_nFindFrom = 0; // where Find looks first
    std::unordered_set<std::string> m_asetKeys[SECTION_KINDS]; // keys the loader looks up, folded
    bool m_abKeysKnown[SECTION_KINDS] = {};

    int m_nTotalKingLine = -1;
    int m_nTotalCityLine = -1;
    int m_nTotalKing = 0;
    int m_nTotalCity = 0;
    long long m_nCityStop = 0; // the first city number not found, 0 if none
    int m_nCityStopFrom = 0;

    CFirstLines m_kingNames;
    std::vector<std::pair<const CKing*, int>> m_arrKingLines; // each lord and the line index of his NAME
    CFirstLines m_cityNames;
    std::vector<int> m_arrGeneralNameLines; // by the number of a general's name, the line index of the first
    std::unordered_map<std::string, bool> m_mapPictures;  // whether each flag picture exists
    enum class EPortrait
    {
        Shape,
        BitmapOnly,
        None,
    };
    CNameTable<false, EPortrait> m_portraits; // the portrait files of each FACE
    CNameTable<false, bool> m_forces, m_battleArrays; // see CheckCodes
    std::unordered_map<std::string, std::string> m_mapFolders; // the folders of pictures, as found
    std::unordered_set<const CCity*> m_setLordless; // cities whose KING names no lord

    struct SUnknownName
    {
        int nLine;
        std::string strKey;
        ESection kind; // of the record meant
        std::vector<std::string> arrNames;
    };
    std::vector<SUnknownName> m_arrUnknownNames;
    std::unordered_set<std::string> m_asetUnreadNames[SECTION_KINDS]; // names of sections not read, folded

    struct SCityLines
    {
        int nHeader;
        int nMajor;
        int nWise;
    };
    std::vector<SCityLines> m_arrCities;
    std::vector<SGeneralLines> m_arrGenerals;
    std::vector<int> m_arrSkillLines; // see SGeneralLines
};

void CScenarioCheck::CheckHeadersAndLines()
{
    const CIniText& ini = *m_pIni;
    int anSections[SECTION_KINDS] = {};
    // A later piece of a long line is no header, whatever it begins with, even
    // where the reader found it as one.
    std::erase_if(m_arrFound, [&](const CHeader& found) { return ini.ContinuesLine(static_cast<std::size_t>(found.first)); });
    for (const CHeader& found : m_arrFound)
        ++anSections[found.second.kind];
    CReadHeaders found(std::move(m_arrFound));
    // The headers not read are kept as their lines alone: a file can hold
    // millions of them.
    std::vector<int> arrUnread;
    int nLastLong = 0;
    for (std::size_t i = 0; i < ini.LineCount(); ++i)
    {
        // A later piece of a long line is no header, whatever it begins with.
        if (ini.ContinuesLine(i))
        {
            if (!ini.Line(i).empty() && ini.LineNumber(i) != nLastLong)
            {
                nLastLong = ini.LineNumber(i);
                Add(nLastLong, EProblem::LineTooLong, EMessage::LineTooLong, MessageValues(INI_MAX_LINE));
            }
            continue;
        }
        if (!ini.StartsWithBracket(i) || m_arrUsed[i])
            continue;
        ++anSections[ParseHeader(ini.Line(i)).kind];
        arrUnread.push_back(static_cast<int>(i));
    }
    for (const int nIndex : arrUnread)
    {
        const SHeader h = ParseHeader(ini.Line(static_cast<std::size_t>(nIndex)));
        auto [message, arrValues] = UnreadReason(nIndex, h, found);
        arrValues.insert(arrValues.begin(), Utf8(h.name));
        Add(LineAt(nIndex), EProblem::SectionNotRead, message, std::move(arrValues));
        // Its NAME, found as the loader would have found it.
        for (std::size_t i = static_cast<std::size_t>(nIndex) + 1;
             i < ini.LineCount() && !ini.StartsWithBracket(i); ++i)
        {
            std::string_view key, value;
            if (CIniText::SplitKeyLine(ini.Line(i), key, value) && EqualNoCase(key, "NAME"))
            {
                m_asetUnreadNames[h.kind].insert(FoldName(value));
                break;
            }
        }
    }
    CheckCounts(anSections, found.Headers());
}

CScenarioCheck::CReason CScenarioCheck::UnreadReason(int nIndex, const SHeader& h, CReadHeaders& found) const
{
    if (h.kind == SECTION_OTHER)
        return {EMessage::SectionUnknown, {}};
    if (!h.bAlone)
        return {EMessage::SectionNotAlone, {}};
    if (h.kind == SECTION_KING || h.kind == SECTION_CITY)
    {
        const int nTotal = h.kind == SECTION_KING ? m_nTotalKing : m_nTotalCity;
        if (h.nNumber < 1 || h.nNumber > nTotal)
            return {EMessage::SectionPastTotal, MessageValues(h.kind == SECTION_KING ? "TotalKing" : "TotalCity", nTotal)};
    }
    if (h.kind == SECTION_PATH && (h.nNumber < 1 || h.nNumber > MAX_LOADED_PATHS))
        return {EMessage::SectionPastPaths, {HeaderName(SECTION_PATH, MAX_LOADED_PATHS)}};
    if (h.kind == SECTION_KING || h.kind == SECTION_CITY || h.kind == SECTION_PATH)
    {
        const std::string strWanted = HeaderName(h.kind, h.nNumber);
        if (!EqualNoCase(h.name, strWanted))
            return {EMessage::SectionMisspelt, {strWanted}};
    }
    if (h.kind != SECTION_GENERAL)
    {
        if (const CHeader* pRead = found.Named(h.name))
            return {EMessage::SectionSecond, MessageValues(LineAt(pRead->first))};
    }
    if (h.kind == SECTION_CITY && m_nCityStop > 0 && h.nNumber > m_nCityStop)
    {
        const std::string strStop = HeaderName(SECTION_CITY, m_nCityStop);
        if (m_nCityStopFrom > 0)
            return {EMessage::SectionAfterCityStopBelow, MessageValues(strStop, LineAt(m_nCityStopFrom - 1))};
        return {EMessage::SectionAfterCityStop, {strStop}};
    }

    // Out of order: the section read last before its turn stands below it.
    const CHeader* pBefore = found.LastBefore(h);
    if (pBefore && pBefore->first > nIndex)
        return {EMessage::SectionOutOfOrder, MessageValues(Utf8(pBefore->second.name), LineAt(pBefore->first))};
    return {EMessage::SectionNotReached, {}};
}

void CScenarioCheck::CheckCounts(const int (&anSections)[SECTION_KINDS], const std::vector<CHeader>& arrFound)
{
    auto count = [&](ESection kind) { return anSections[kind]; };
    // The counts stand in [SYSTEM], or above the first section without it.
    int nSystem = -1;
    for (const auto& [nIndex, h] : arrFound)
    {
        if (h.kind == SECTION_SYSTEM)
            nSystem = nIndex;
    }
    auto check = [&](const char* pszKey, int nLine, int nTotal, ESection kind, const char* pszSections) {
        const int nSections = count(kind);
        if (nSections == nTotal)
            return;
        if (nLine >= 0)
            Add(LineAt(nLine), EProblem::CountMismatch, EMessage::CountDiffers,
                MessageValues(pszKey, nTotal, nSections, pszSections));
        else
            Add(nSystem >= 0 ? LineAt(nSystem) : 1, EProblem::CountMismatch, EMessage::CountMissing,
                MessageValues(pszKey, nSections, pszSections));
    };
    check("TotalKing", m_nTotalKingLine, m_nTotalKing, SECTION_KING, "KING");
    check("TotalCity", m_nTotalCityLine, m_nTotalCity, SECTION_CITY, "CITY");

    // TotalGeneral is not read, but the game may count on it.
    const CIniText& ini = *m_pIni;
    for (std::size_t i = static_cast<std::size_t>(nSystem + 1);
         i < ini.LineCount() && !ini.StartsWithBracket(i); ++i)
    {
        std::string_view key, value;
        if (CIniText::SplitKeyLine(ini.Line(i), key, value) && EqualNoCase(key, "TotalGeneral"))
        {
            check("TotalGeneral", static_cast<int>(i), ParseInt(value), SECTION_GENERAL, "GENERAL");
            break;
        }
    }
}

void CScenarioCheck::CheckCatalogReferences()
{
    // Whether the catalog was read; if not, says why and what goes unchecked.
    auto catalogRead = [&](const char* pszFile, EMessage missing, EMessage unreadable) {
        const std::string strPath = ResolveDataPath(pszFile);
        auto it = std::find_if(m_arrCatalogErrors.begin(), m_arrCatalogErrors.end(),
                               [&](const CFileError& error) { return error.m_strPath == strPath; });
        if (it != m_arrCatalogErrors.end())
            m_arrProblems.push_back({pszFile, 0, EProblem::MissingFile, unreadable, {std::strerror(it->m_nError)}});
        else if (!IsRegularFile(strPath))
            m_arrProblems.push_back({pszFile, 0, EProblem::MissingFile, missing, {}});
        else
            return true;
        return false;
    };
    const bool bMagic = catalogRead("Magic.ini", EMessage::SkillCatalogMissing, EMessage::SkillCatalogUnreadable);
    const bool bItems = catalogRead("Hanlu.ini", EMessage::ItemCatalogMissing, EMessage::ItemCatalogUnreadable);

    std::unordered_set<int> setMagics, setWises;
    for (const auto& pMagic : g_Magics)
        setMagics.insert(pMagic->m_nSequence);
    for (const auto& pWise : g_WiseSkills)
        setWises.insert(pWise->m_nSequence);

    // The general dialog lists weapons, horses and the other things apart, and
    // selects the first item of the list that begins with the general's value.
    struct SList
    {
        const char* pszKey;
        EMessage unknown;
        int nType;
        std::string CGeneral::*pValue;
        int SGeneralLines::*pLine;
    };
    const SList lists[] = {
        {"Weapon", EMessage::UnknownWeapon, ITEM_WEAPON, &CGeneral::m_strWeapon, &SGeneralLines::nWeapon},
        {"Horse", EMessage::UnknownHorse, ITEM_HORSE, &CGeneral::m_strHorse, &SGeneralLines::nHorse},
        {"Thing", EMessage::UnknownThing, ITEM_THING, &CGeneral::m_strThing, &SGeneralLines::nThing},
    };
    CNameTable<false, bool> found[3]; // whether each value is found, by the generals' own values
    auto isFound = [&](int nList, const std::string& strValue) {
        auto [bFound, bNew] = found[nList].Add(strValue, false);
        if (bNew)
        {
            const std::string strGbk = Big5ToGbkString(strValue.c_str());
            bFound = std::any_of(g_Items.begin(), g_Items.end(), [&](const auto& pItem) {
                return pItem->m_nType == lists[nList].nType && pItem->m_strName.size() >= strGbk.size() &&
                       EqualNoCase(std::string_view(pItem->m_strName).substr(0, strGbk.size()), strGbk);
            });
        }
        return bFound;
    };

    const auto& generals = g_Generals;
    for (std::size_t i = 0; i < generals.size() && i < m_arrGenerals.size(); ++i)
    {
        const CGeneral& general = *generals[i];
        const SGeneralLines& lines = m_arrGenerals[i];
        if (bMagic)
        {
            auto checkSkills = [&](const std::vector<CPoint>& arrSkills, const int* pLines, std::size_t nLines,
                                   const std::unordered_set<int>& setKnown, const char* pszKey, const char* pszSection) {
                for (std::size_t k = 0; k < arrSkills.size() && k < nLines; ++k)
                {
                    if (pLines[k] >= 0 && setKnown.count(arrSkills[k].y) == 0)
                        Add(LineAt(pLines[k]), EProblem::UnknownSkill, EMessage::UnknownSkill,
                            MessageValues(pszKey, arrSkills[k].y, pszSection));
                }
            };
            const int* pLines = m_arrSkillLines.data() + lines.nFirstSkill;
            checkSkills(general.m_arrSkills, pLines, lines.nSkills, setMagics, "SKILL", "MAGIC");
            checkSkills(general.m_arrWiseSkills, pLines + lines.nSkills, lines.nWiseSkills, setWises, "WISESKILL", "WISE");
        }
        if (!bItems)
            continue;
        for (int nList = 0; nList < 3; ++nList)
        {
            const SList& list = lists[nList];
            const int nIndex = lines.*list.pLine;
            const std::string& strValue = general.*list.pValue;
            if (nIndex >= 0 && !isFound(nList, strValue))
                Add(LineAt(nIndex), EProblem::UnknownItem, list.unknown, MessageValues(list.pszKey, Utf8(strValue)));
        }
    }
}
} // namespace

std::size_t MaxListedProblems(std::size_t nFileSize)
{
    return FREE_LISTED_PROBLEMS + nFileSize / MIN_BYTES_PER_LISTED_PROBLEM;
}

namespace
{
// What concerns the files besides the scenario file, and the order of the list.
void CheckOtherFiles(std::vector<CProblem>& arrProblems);

// Checks the scenario strFile that fnLoad reads, as LoadScenario does, with the
// report it is given.
template <typename Load>
bool CheckLoaded(const std::string& strFile, std::vector<CProblem>& arrProblems, std::string& strError,
                 std::size_t nMostListed, Load fnLoad)
{
    arrProblems.clear();
    std::vector<CFileError> arrCatalogErrors;
    CScenarioCheck check(strFile, arrProblems, arrCatalogErrors, nMostListed);
    int nError = 0;
    const bool bRead = fnLoad(&nError, &arrCatalogErrors, &check);
    DeleteAllRecords();
    if (!bRead)
    {
        arrProblems.clear();
        strError = Say(EMessage::CannotRead, strFile, std::strerror(nError));
        return false;
    }
    CheckOtherFiles(arrProblems);
    check.ListFirst();
    return true;
}
} // namespace

bool CheckScenario(const std::string& strPath, std::vector<CProblem>& arrProblems, std::string& strError,
                   std::size_t nMostListed)
{
    return CheckLoaded(strPath, arrProblems, strError, nMostListed,
                       [&](int* pnError, std::vector<CFileError>* parrCatalogErrors, CLoadReport* pReport) {
                           return LoadScenario(strPath.c_str(), pnError, parrCatalogErrors, pReport);
                       });
}

bool CheckScenarioText(const std::string& strFile, std::string strText, std::vector<CProblem>& arrProblems,
                       std::string& strError, std::size_t nMostListed)
{
    return CheckLoaded(strFile, arrProblems, strError, nMostListed,
                       [&](int* pnError, std::vector<CFileError>* parrCatalogErrors, CLoadReport* pReport) {
                           return LoadScenarioText(std::move(strText), pnError, parrCatalogErrors, pReport);
                       });
}

namespace
{
void CheckOtherFiles(std::vector<CProblem>& arrProblems)
{
    if (!DataFileExists("chinamap.bmp"))
        arrProblems.push_back({"chinamap.bmp", 0, EProblem::MissingPicture, EMessage::MapMissing,
                               MessageValues(DEFAULT_MAP_WIDTH, DEFAULT_MAP_HEIGHT)});
    for (int i = 1; i <= 4; ++i)
    {
        char szIcon[16];
        std::snprintf(szIcon, sizeof(szIcon), "City%.2d.bmp", i);
        if (!DataFileExists(szIcon))
            arrProblems.push_back({szIcon, 0, EProblem::MissingPicture, EMessage::CityIconMissing, MessageValues(i - 1)});
    }

}
} // namespace
