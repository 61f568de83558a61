#include "CsvColumns.h"

#include "Global.h"
#include "StringMap.h"
#include "Text.h"

namespace
{
constexpr int MAX_POS_CITIES = 5;

std::string Quoted(std::string_view field)
{
    return "\"" + std::string(field) + "\"";
}

// Indexes of the first record of each name.
template <typename T>
void IndexNames(std::unordered_map<std::string, T*>& map, const std::vector<std::unique_ptr<T>>& registry)
{
    map.reserve(registry.size());
    for (const auto& pRecord : registry)
        map.emplace(FoldName(pRecord->m_szName), pRecord.get());
}

// An empty name refers to no record, as the loader reads it.
template <typename T>
T* Lookup(const std::unordered_map<std::string, T*>& map, std::string_view name)
{
    if (name.empty())
        return nullptr;
    const auto it = map.find(FoldName(name));
    return it == map.end() ? nullptr : it->second;
}

// Writers.
void WriteText(std::string_view big5, std::string& strField)
{
    strField += Big5ToUtf8Exact(big5);
}

// A reference: the name of its record, else the name the scenario file gave it
// that named no record, else nothing.
template <typename R>
void WriteReference(const R* pRecord, const CUnresolvedNames& unresolved, int nRef, std::string& strField)
{
    WriteText(pRecord ? std::string_view(pRecord->m_szName) : unresolved.Get(nRef), strField);
}

void WritePairs(const std::vector<CPoint>& arrPoints, std::string& strField)
{
    for (std::size_t i = 0; i < arrPoints.size(); ++i)
    {
        if (i > 0)
            strField += ';';
        AppendInt(strField, arrPoints[i].x);
        strField += ':';
        AppendInt(strField, arrPoints[i].y);
    }
}

// Readers.
bool ReadInt(std::string_view field, int& n, std::string& strError)
{
    if (!IsWholeInt(TrimWhite(field)) || TrimWhite(field).size() != field.size())
    {
        strError = Quoted(field) + " is not a number";
        return false;
    }
    n = ParseInt(field);
    return true;
}

// Text the game's file keeps as it is: Big5, on one line, and without white space
// at its end, which the game's reader drops.
bool ReadText(std::string_view field, std::string& strBig5, std::string& strError)
{
    if (!Utf8ToBig5(field, strBig5))
    {
        strError = Quoted(field) + " has a character Big5 cannot hold";
        return false;
    }
    if (strBig5.find_first_of("\r\n") != std::string::npos)
    {
        strError = Quoted(field) + " holds a line break";
        return false;
    }
    if (!strBig5.empty() && std::string_view(" \t\v\f").find(strBig5.back()) != std::string_view::npos)
    {
        strError = Quoted(field) + " ends in white space, which the game does not read";
        return false;
    }
    return true;
}

template <std::size_t N>
bool ReadField(char (&szField)[N], std::string_view field, std::size_t nMax, std::string& strError)
{
    std::string strBig5;
    if (!ReadText(field, strBig5, strError))
        return false;
    if (strBig5.size() > nMax)
    {
        strError = Quoted(field) + " is longer than " + std::to_string(nMax) + " bytes in Big5";
        return false;
    }
    StoreName(szField, strBig5);
    return true;
}

bool ReadString(std::string& str, std::string_view field, std::string& strError)
{
    return ReadText(field, str, strError);
}

// A reference: the record the field names, or none for an empty field. The name
// the record keeps for the reference, one that named no record in the scenario
// file, leaves the reference as it is; any other change drops that name.
template <typename R>
bool ReadReference(R*& pRecord, CUnresolvedNames& unresolved, int nRef, std::string_view field,
                   R* (CCsvLookups::*fnFind)(std::string_view) const, const CCsvLookups& lookups, const char* pszWord,
                   std::string& strError)
{
    std::string strBig5;
    if (!ReadText(field, strBig5, strError))
        return false;
    if (!strBig5.empty() && strBig5 == unresolved.Get(nRef))
        return true;
    unresolved.Drop(nRef);
    pRecord = strBig5.empty() ? nullptr : (lookups.*fnFind)(strBig5);
    if (!pRecord && !strBig5.empty())
    {
        strError = Quoted(field) + " names no " + pszWord;
        return false;
    }
    return true;
}

bool ReadCity(CCity*& pCity, CUnresolvedNames& unresolved, int nRef, std::string_view field,
              const CCsvLookups& lookups, std::string& strError)
{
    return ReadReference(pCity, unresolved, nRef, field, &CCsvLookups::City, lookups, "city", strError);
}

bool ReadKing(CKing*& pKing, CUnresolvedNames& unresolved, int nRef, std::string_view field,
              const CCsvLookups& lookups, std::string& strError)
{
    return ReadReference(pKing, unresolved, nRef, field, &CCsvLookups::King, lookups, "lord", strError);
}

bool ReadGeneral(CGeneral*& pGeneral, CUnresolvedNames& unresolved, int nRef, std::string_view field,
                 const CCsvLookups& lookups, std::string& strError)
{
    return ReadReference(pGeneral, unresolved, nRef, field, &CCsvLookups::General, lookups, "general", strError);
}

// The parts of a list cut at ";"; none for an empty field.
std::vector<std::string_view> SplitList(std::string_view field)
{
    std::vector<std::string_view> arrParts;
    if (field.empty())
        return arrParts;
    std::size_t nPos = 0;
    while (true)
    {
        const std::size_t nSemi = field.find(';', nPos);
        arrParts.push_back(field.substr(nPos, nSemi == std::string_view::npos ? std::string_view::npos : nSemi - nPos));
        if (nSemi == std::string_view::npos)
            return arrParts;
        nPos = nSemi + 1;
    }
}

bool ReadPairs(std::vector<CPoint>& arrPoints, std::string_view field, const char* pszForm, std::size_t nMax,
               const char* pszWhat, std::string& strError)
{
    arrPoints.clear();
    for (const std::string_view part : SplitList(field))
    {
        const std::size_t nColon = part.find(':');
        std::string strIgnored;
        int x = 0, y = 0;
        if (nColon == std::string_view::npos || !ReadInt(part.substr(0, nColon), x, strIgnored) ||
            !ReadInt(part.substr(nColon + 1), y, strIgnored))
        {
            strError = Quoted(part) + " is not " + pszForm;
            return false;
        }
        arrPoints.emplace_back(x, y);
    }
    if (arrPoints.size() > nMax)
    {
        strError = Quoted(field) + " has more than " + std::to_string(nMax) + " " + pszWhat;
        return false;
    }
    return true;
}

template <typename T>
bool ReadKey(T& record, std::string_view field, const CCsvLookups&, std::string& strError)
{
    std::string strBig5;
    if (!ReadCsvName<T>(field, strBig5, strError) || !ReadText(field, strBig5, strError))
        return false;
    StoreName(record.m_szName, strBig5);
    return true;
}

template <typename T>
void WriteKey(const T& record, int, std::string& strField)
{
    WriteText(record.m_szName, strField);
}

// A column of a number member.
#define INT_COLUMN(T, NAME, MEMBER)                                                                                   \
    {                                                                                                                  \
        NAME, [](const T& r, int, std::string& s) { AppendInt(s, r.MEMBER); },                                        \
            [](T& r, std::string_view f, const CCsvLookups&, std::string& e) { return ReadInt(f, r.MEMBER, e); }      \
    }
// A column of a Big5 text member.
#define TEXT_COLUMN(T, NAME, MEMBER)                                                                                  \
    {                                                                                                                  \
        NAME, [](const T& r, int, std::string& s) { WriteText(r.MEMBER, s); },                                        \
            [](T& r, std::string_view f, const CCsvLookups&, std::string& e) { return ReadString(r.MEMBER, f, e); }   \
    }
// A column of a member that points at another record, REF its number among the
// record's references.
#define REFERENCE_COLUMN(T, NAME, MEMBER, REF, READ)                                                                  \
    {                                                                                                                  \
        NAME, [](const T& r, int, std::string& s) { WriteReference(r.MEMBER, r.m_unresolved, T::REF, s); },          \
            [](T& r, std::string_view f, const CCsvLookups& l, std::string& e) {                                      \
                return READ(r.MEMBER, r.m_unresolved, T::REF, f, l, e);                                                \
            }                                                                                                          \
    }
} // namespace

bool CsvKindFromName(std::string_view name, ECsvKind& kind)
{
    static const std::pair<const char*, ECsvKind> KINDS[] = {
        {"generals", ECsvKind::Generals}, {"cities", ECsvKind::Cities}, {"lords", ECsvKind::Lords},
        {"paths", ECsvKind::Paths}};
    for (const auto& [pszName, k] : KINDS)
    {
        if (name == pszName)
        {
            kind = k;
            return true;
        }
    }
    return false;
}

const char* CsvRecordWord(ECsvKind kind)
{
    switch (kind)
    {
    case ECsvKind::Generals:
        return "general";
    case ECsvKind::Cities:
        return "city";
    case ECsvKind::Lords:
        return "lord";
    case ECsvKind::Paths:
        break;
    }
    return "path";
}

CCsvLookups::CCsvLookups()
{
    IndexNames(m_mapCities, g_Cities);
    IndexNames(m_mapKings, g_Kings);
}

CCity* CCsvLookups::City(std::string_view name) const
{
    return Lookup(m_mapCities, name);
}

CKing* CCsvLookups::King(std::string_view name) const
{
    return Lookup(m_mapKings, name);
}

CGeneral* CCsvLookups::General(std::string_view name) const
{
    if (!m_bGenerals)
    {
        IndexNames(m_mapGenerals, g_Generals);
        m_bGenerals = true;
    }
    return Lookup(m_mapGenerals, name);
}

template <typename T>
bool ReadCsvName(std::string_view field, std::string& strBig5, std::string& strError)
{
    if (!Utf8ToBig5(field, strBig5))
    {
        strError = Quoted(field) + " has a character Big5 cannot hold";
        return false;
    }
    if (strBig5.size() > CSV_NAME_LIMIT<T>)
    {
        strError = Quoted(field) + " is longer than " + std::to_string(CSV_NAME_LIMIT<T>) + " bytes in Big5";
        return false;
    }
    return true;
}

template bool ReadCsvName<CGeneral>(std::string_view, std::string&, std::string&);
template bool ReadCsvName<CCity>(std::string_view, std::string&, std::string&);
template bool ReadCsvName<CKing>(std::string_view, std::string&, std::string&);

template <>
const std::vector<CCsvColumn<CGeneral>>& CsvColumns<CGeneral>()
{
    using T = CGeneral;
    static const std::vector<CCsvColumn<T>> s_arrColumns = {
        {"name", WriteKey<T>, ReadKey<T>},
        {"face", [](const T& r, int, std::string& s) { WriteText(r.m_szFace, s); },
         [](T& r, std::string_view f, const CCsvLookups&, std::string& e) {
             return ReadField(r.m_szFace, f, sizeof(r.m_szFace) - 1, e);
         }},
        INT_COLUMN(T, "str", m_nStr),
        INT_COLUMN(T, "int", m_nInt),
        INT_COLUMN(T, "base_hp", m_nBaseHP),
        INT_COLUMN(T, "base_mp", m_nBaseMP),
        INT_COLUMN(T, "loyal", m_nLoyal),
        INT_COLUMN(T, "spirit", m_nSpirit),
        {"pos",
         [](const T& r, int, std::string& s) {
             // Empty slots at the end are left out.
             int nUsed = MAX_POS_CITIES;
             while (nUsed > 0 && !r.m_apPos[nUsed - 1] && r.m_unresolved.Get(T::REF_POS + nUsed - 1).empty())
                 --nUsed;
             for (int i = 0; i < nUsed; ++i)
             {
                 if (i > 0)
                     s += ';';
                 WriteReference(r.m_apPos[i], r.m_unresolved, T::REF_POS + i, s);
             }
         },
         [](T& r, std::string_view f, const CCsvLookups& l, std::string& e) {
             const std::vector<std::string_view> arrParts = SplitList(f);
             if (arrParts.size() > MAX_POS_CITIES)
             {
                 e = Quoted(f) + " names more than 5 cities";
                 return false;
             }
             for (int i = 0; i < MAX_POS_CITIES; ++i)
             {
                 const std::string_view part = i < static_cast<int>(arrParts.size()) ? arrParts[i] : "";
                 if (!ReadCity(r.m_apPos[i], r.m_unresolved, T::REF_POS + i, part, l, e))
                     return false;
             }
             return true;
         }},
        INT_COLUMN(T, "base_exp", m_nBaseExp),
        REFERENCE_COLUMN(T, "city", m_pCity, REF_CITY, ReadCity),
        {"status", [](const T& r, int, std::string& s) { WriteText(r.GetStatusLetter(), s); },
         [](T& r, std::string_view f, const CCsvLookups&, std::string& e) {
             std::string strLetter;
             if (Utf8ToBig5(f, strLetter) && (strLetter == STATUS_LETTER_ENLISTED || strLetter == STATUS_LETTER_WILD ||
                                              strLetter == STATUS_LETTER_UNSET))
             {
                 r.SetStatus(strLetter);
                 return true;
             }
             e = Quoted(f) + " is not 登, 野 or 未";
             return false;
         }},
        TEXT_COLUMN(T, "weapon", m_strWeapon),
        TEXT_COLUMN(T, "horse", m_strHorse),
        TEXT_COLUMN(T, "thing", m_strThing),
        TEXT_COLUMN(T, "battle_array", m_strBattleArray),
        TEXT_COLUMN(T, "use_battle_array", m_strUseBattleArray),
        TEXT_COLUMN(T, "force", m_strForce),
        TEXT_COLUMN(T, "use_force", m_strUseForce),
        {"loyal_king",
         [](const T& r, int, std::string& s) {
             // A lord's own general whose LoyalKing named no lord shows that name, as
             // the scenario file keeps it.
             const bool bOwnLord = r.m_pLoyalKing && EqualNoCase(r.m_pLoyalKing->m_szName, r.m_szName);
             const bool bKept = !r.m_unresolved.Get(T::REF_LOYAL_KING).empty();
             WriteReference(bOwnLord && bKept ? nullptr : r.m_pLoyalKing, r.m_unresolved, T::REF_LOYAL_KING, s);
         },
         [](T& r, std::string_view f, const CCsvLookups& l, std::string& e) {
             return ReadKing(r.m_pLoyalKing, r.m_unresolved, T::REF_LOYAL_KING, f, l, e);
         }},
        TEXT_COLUMN(T, "blood", m_strBlood),
        INT_COLUMN(T, "constancy", m_nConstancy),
        INT_COLUMN(T, "type", m_nType),
        INT_COLUMN(T, "flags", m_nFlags),
        {"skills", [](const T& r, int, std::string& s) { WritePairs(r.m_arrSkills, s); },
         [](T& r, std::string_view f, const CCsvLookups&, std::string& e) {
             return ReadPairs(r.m_arrSkills, f, "level:number", MAX_LOADED_SKILLS, "skills", e);
         }},
        {"wise_skills", [](const T& r, int, std::string& s) { WritePairs(r.m_arrWiseSkills, s); },
         [](T& r, std::string_view f, const CCsvLookups&, std::string& e) {
             return ReadPairs(r.m_arrWiseSkills, f, "level:number", MAX_LOADED_SKILLS, "skills", e);
         }},
    };
    return s_arrColumns;
}

template <>
const std::vector<CCsvColumn<CCity>>& CsvColumns<CCity>()
{
    using T = CCity;
    static const std::vector<CCsvColumn<T>> s_arrColumns = {
        {"name", WriteKey<T>, ReadKey<T>},
        REFERENCE_COLUMN(T, "king", m_pKing, REF_KING, ReadKing),
        REFERENCE_COLUMN(T, "major", m_pMajor, REF_MAJOR, ReadGeneral),
        REFERENCE_COLUMN(T, "wise", m_pWise, REF_WISE, ReadGeneral),
        INT_COLUMN(T, "population", m_nPopulation),
        INT_COLUMN(T, "defense", m_nDefense),
        INT_COLUMN(T, "money", m_nMoney),
        INT_COLUMN(T, "x", m_nX),
        INT_COLUMN(T, "y", m_nY),
        INT_COLUMN(T, "flag_x", m_nFlagX),
        INT_COLUMN(T, "flag_y", m_nFlagY),
        INT_COLUMN(T, "rate", m_nRate),
    };
    return s_arrColumns;
}

template <>
const std::vector<CCsvColumn<CKing>>& CsvColumns<CKing>()
{
    using T = CKing;
    static const std::vector<CCsvColumn<T>> s_arrColumns = {
        {"name", WriteKey<T>, ReadKey<T>},
        INT_COLUMN(T, "flag_num", m_nFlagNum),
        INT_COLUMN(T, "select", m_nSelect),
        INT_COLUMN(T, "type", m_nType),
    };
    return s_arrColumns;
}

template <>
const std::vector<CCsvColumn<CPath>>& CsvColumns<CPath>()
{
    using T = CPath;
    static const std::vector<CCsvColumn<T>> s_arrColumns = {
        // The key is the path's place; the importer matches it.
        {"path", [](const T&, int nIndex, std::string& s) { AppendInt(s, nIndex + 1); },
         [](T&, std::string_view, const CCsvLookups&, std::string&) { return true; }},
        REFERENCE_COLUMN(T, "start", m_pStart, REF_START, ReadCity),
        REFERENCE_COLUMN(T, "end", m_pEnd, REF_END, ReadCity),
        {"points", [](const T& r, int, std::string& s) { WritePairs(r.m_arrPoints, s); },
         [](T& r, std::string_view f, const CCsvLookups&, std::string& e) {
             if (!ReadPairs(r.m_arrPoints, f, "x:y", SIZE_MAX, "points", e))
                 return false;
             r.ComputeLength();
             if (!r.FitsInFile())
             {
                 e = "the path is longer than the game reads back";
                 return false;
             }
             return true;
         }},
    };
    return s_arrColumns;
}

void AppendCsvField(std::string& strLine, std::string_view field)
{
    const bool bQuote = field.find_first_of(",\"\r\n") != std::string_view::npos ||
                        (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!bQuote)
    {
        strLine += field;
        return;
    }
    strLine += '"';
    for (char c : field)
    {
        if (c == '"')
            strLine += '"';
        strLine += c;
    }
    strLine += '"';
}

namespace
{
// Whether the cell begins with a formula's first character after nQuotes of the '
// that guard it.
bool IsGuardable(std::string_view cell, std::size_t& nQuotes)
{
    nQuotes = cell.find_first_not_of('\'');
    if (nQuotes == std::string_view::npos || std::string_view("=+-@\t\r").find(cell[nQuotes]) == std::string_view::npos)
        return false;
    // A whole number as the program writes them ("-12", never "-012" nor "+12")
    // is a number to a spreadsheet too, and comes back the same.
    const std::string_view rest = cell.substr(nQuotes + 1);
    const bool bNumber = cell[nQuotes] == '-' && !rest.empty() && rest.front() != '0' &&
                         rest.find_first_not_of("0123456789") == std::string_view::npos;
    return !(nQuotes == 0 && bNumber);
}
} // namespace

void EscapeFormula(std::string& strCell)
{
    std::size_t nQuotes = 0;
    if (IsGuardable(strCell, nQuotes))
        strCell.insert(strCell.begin(), '\'');
}

std::string_view UnescapeFormula(std::string_view cell)
{
    std::size_t nQuotes = 0;
    if (IsGuardable(cell, nQuotes) && nQuotes > 0)
        cell.remove_prefix(1);
    return cell;
}
