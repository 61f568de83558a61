#include "Global.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "DataPath.h"
#include "IniText.h"
#include "LoadReport.h"
#include "NameIndex.h"
#include "Platform.h"
#include "StringMap.h"
#include "Text.h"
#include "UndoHistory.h"

thread_local std::vector<std::unique_ptr<CCity>> g_Cities;
thread_local std::vector<std::unique_ptr<CKing>> g_Kings;
thread_local std::vector<std::unique_ptr<CGeneral>> g_Generals;
thread_local std::vector<std::unique_ptr<CPath>> g_Paths;
thread_local std::vector<std::unique_ptr<CItem>> g_Items;
thread_local std::vector<std::unique_ptr<CMagic>> g_Magics;
thread_local std::vector<std::unique_ptr<CWise>> g_WiseSkills;

namespace
{
template <typename T>
T* FindByName(const std::vector<std::unique_ptr<T>>& registry, const char* pszName)
{
    // An empty reference names no record, also where a record has lost its name.
    const std::string_view name = pszName ? pszName : "";
    if (name.empty())
        return nullptr;
    for (const auto& pRecord : registry)
    {
        if (EqualNoCase(pRecord->m_szName, name))
            return pRecord.get();
    }
    return nullptr;
}

// The record a reference names; one that names none keeps its name for the save,
// so that a bad name is neither lost nor hidden from the user.
template <typename T>
T* Resolve(const CRecordsByName<T>& index, std::string_view name, CUnresolvedNames& unresolved, int nRef)
{
    T* pRecord = index.Find(name);
    if (!pRecord && !name.empty())
        unresolved.Set(nRef, name);
    return pRecord;
}

// The lord numbers whose header "[KING%.2d]" stands at or after the reader's cursor,
// ascending. Lords are looked up by every number up to the count in SYSTEM, and only
// these lookups can succeed: a damaged count of two billion must not keep the editor
// searching for minutes.
std::vector<int> KingNumbers(const CIniText& ini)
{
    std::vector<int> arrNumbers;
    for (const std::string_view line : ini.HeadersFromCursor())
    {
        if (line.size() < 8 || line.back() != ']' || !EqualNoCase(line.substr(0, 5), "[KING"))
            continue;
        const std::string_view digits = line.substr(5, line.size() - 6);
        // "%.2d" writes at least two digits, and a leading zero only below 10.
        if (digits.size() > 10 || (digits.size() > 2 && digits[0] == '0') ||
            digits.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        long long nNumber = 0;
        for (char c : digits)
            nNumber = nNumber * 10 + (c - '0');
        if (nNumber >= 1 && nNumber <= INT_MAX)
            arrNumbers.push_back(static_cast<int>(nNumber));
    }
    std::sort(arrNumbers.begin(), arrNumbers.end());
    arrNumbers.erase(std::unique(arrNumbers.begin(), arrNumbers.end()), arrNumbers.end());
    return arrNumbers;
}

// Takes the loader's values from the reader and, when a report listens, tells it
// where each one comes from and how it is taken.
class CScenarioReader
{
public:
    CScenarioReader(CIniText& ini, CLoadReport* pReport) : m_ini(ini), m_pReport(pReport) {}

    int FindSection(const char* pszName)
    {
        const int nFrom = m_ini.m_nCurLine;
        const int bFound = m_ini.FindSection(pszName);
        if (m_pReport)
            m_pReport->SectionSought(pszName, nFrom, bFound ? m_ini.m_nCurLine - 1 : -1);
        return bFound;
    }

    // Values are views of the reader's text. Keys are the loader's literals: what a
    // lookup compares is worked out where they are written (hence inline), and a
    // report keeps their address. Without a report a value costs its lookup alone.
    [[gnu::always_inline]] std::string_view Value(std::string_view key, EValueUse use = EValueUse::Text, int nMax = 0)
    {
        if (!m_pReport)
            return m_ini.GetValue(key);
        int nLine = -1;
        const std::string_view value = m_ini.GetValue(key, &nLine);
        Report(key, nLine, value, use, nMax);
        return value;
    }

    // The value of a repeated key below the last one read; the cursor moves past it.
    [[gnu::always_inline]] std::string_view NextValue(std::string_view key, EValueUse use)
    {
        if (!m_pReport)
            return m_ini.ReadNextValue(key);
        int nLine = -1;
        const std::string_view value = m_ini.ReadNextValue(key, &nLine);
        Report(key, nLine, value, use, 0);
        return value;
    }

    [[gnu::always_inline]] int Int(std::string_view key) { return ParseInt(Value(key, EValueUse::Number)); }

    [[gnu::always_inline]] void TwoInts(std::string_view key, int& nFirst, int& nSecond)
    {
        ParseTwoInts(Value(key, EValueUse::TwoNumbers), nFirst, nSecond);
    }

    // A name cut to the first nMax bytes, as its field keeps it.
    template <std::size_t N>
    [[gnu::always_inline]] void Name(char (&szField)[N], std::string_view key, std::size_t nMax, EValueUse use = EValueUse::Name)
    {
        StoreName(szField, Value(key, use, static_cast<int>(nMax)), nMax);
    }

private:
    // Kept out of line, so that the lookups without a report stay small.
    [[gnu::noinline]] void Report(std::string_view key, int nLine, std::string_view value, EValueUse use, int nMax)
    {
        m_pReport->ValueRead(key, nLine, value, use, nMax);
    }

    CIniText& m_ini;
    CLoadReport* m_pReport;
};

CPoint ParsePoint(std::string_view value)
{
    // Two ints of their own, read back one by one: a point filled in place would be
    // read back as one word right after its two halves are stored, which stalls.
    int x, y;
    ParseCommaPair(value, x, y);
    return CPoint(x, y);
}

// The values of a repeated key, from the cursor on, up to the first empty one.
// Inline, so that the key is the literal it is.
[[gnu::always_inline]] inline void ReadSkills(CScenarioReader& r, std::string_view key, std::vector<CPoint>& arrSkills)
{
    for (int i = 0; i < MAX_LOADED_SKILLS; ++i)
    {
        const std::string_view value = r.NextValue(key, EValueUse::SkillEntry);
        if (value.empty())
            break;
        if (arrSkills.empty())
            arrSkills.reserve(MAX_LOADED_SKILLS);
        arrSkills.push_back(ParsePoint(value));
    }
}

// Loads a catalog into the reader; one that is there but cannot be read is
// noted in parrErrors.
void LoadCatalog(CIniText& ini, const char* pszName, std::vector<CFileError>* parrErrors)
{
    const std::string strPath = ResolveDataPath(pszName);
    int nError = 0;
    if (!ini.Load(strPath.c_str(), &nError) && nError != ENOENT && nError != ENOTDIR && parrErrors)
        parrErrors->push_back({strPath, nError});
}

void LoadCatalogs(std::vector<CFileError>* parrErrors)
{
    CIniText magic;
    LoadCatalog(magic, "Magic.ini", parrErrors);
    while (magic.FindSection("MAGIC"))
    {
        auto pMagic = std::make_unique<CMagic>();
        pMagic->m_nSequence = ParseInt(magic.GetValue("SEQUENCE"));
        pMagic->m_strName = Big5ToGbkString(std::string(magic.GetValue("NAME")).c_str());
        g_Magics.push_back(std::move(pMagic));
    }
    while (magic.FindSection("WISE"))
    {
        auto pWise = std::make_unique<CWise>();
        pWise->m_nSequence = ParseInt(magic.GetValue("SEQUENCE"));
        pWise->m_strName = Big5ToGbkString(std::string(magic.GetValue("NAME")).c_str());
        pWise->m_nLevel = ParseInt(magic.GetValue("WiseLevel"));
        g_WiseSkills.push_back(std::move(pWise));
    }

    CIniText hanlu;
    LoadCatalog(hanlu, "Hanlu.ini", parrErrors);
    while (hanlu.FindSection("ITEM"))
    {
        auto pItem = std::make_unique<CItem>();
        pItem->m_nSequence = ParseInt(hanlu.GetValue("SEQUENCE"));
        pItem->m_strName = Big5ToGbkString(std::string(hanlu.GetValue("NAME")).c_str());
        pItem->SetTypeFromKeyword(std::string(hanlu.GetValue("TYPE")).c_str());
        g_Items.push_back(std::move(pItem));
    }
}
} // namespace

CCity* FindCity(const char* pszName) { return FindByName(g_Cities, pszName); }
CGeneral* FindGeneral(const char* pszName) { return FindByName(g_Generals, pszName); }
CKing* FindKing(const char* pszName) { return FindByName(g_Kings, pszName); }

CGeneral* AppendGeneral(std::unique_ptr<CGeneral> pGeneral)
{
    pGeneral->m_pPrev = g_Generals.empty() ? nullptr : g_Generals.back().get();
    g_UndoHistory.WillChange(pGeneral->m_pPrev);
    if (pGeneral->m_pPrev)
        pGeneral->m_pPrev->m_pNext = pGeneral.get();
    g_UndoHistory.Append(std::move(pGeneral));
    return g_Generals.back().get();
}

void CollectCityGenerals()
{
    std::unordered_map<const CCity*, std::vector<CGeneral*>> mapGenerals;
    for (const auto& pGeneral : g_Generals)
    {
        if (pGeneral->m_pCity)
            mapGenerals[pGeneral->m_pCity].push_back(pGeneral.get());
    }
    for (const auto& pCity : g_Cities)
        pCity->CollectGenerals(mapGenerals[pCity.get()]);
}

namespace
{
// Makes the records of the scenario file in ini; false, with the registries left
// partly filled, when the file holds more records than its size allows.
bool ReadScenarioRecords(CIniText& ini, CLoadReport* pReport)
{
    CScenarioReader r(ini, pReport);
    const std::size_t nMaxRecords = MaxScenarioRecords(ini.TextSize());
    std::size_t nRecords = 0;

    // Without a SYSTEM section the counts are looked up from the top of the file.
    r.FindSection("SYSTEM");
    const int nCities = r.Int("TotalCity");
    const int nKings = r.Int("TotalKing");

    char szSection[32];
    for (const int i : KingNumbers(ini))
    {
        if (i > nKings)
            break;
        std::snprintf(szSection, sizeof(szSection), "KING%.2d", i);
        if (!r.FindSection(szSection))
            continue;
        if (++nRecords > nMaxRecords)
            return false;
        auto pKing = std::make_unique<CKing>();
        r.Name(pKing->m_szName, "NAME", 19);
        pKing->m_nFlagNum = r.Int("FLAGNUM");
        pKing->m_nSelect = r.Int("SELECT");
        pKing->m_nType = r.Int("TYPE");
        if (pReport)
            pReport->KingRead(*pKing);
        g_Kings.push_back(std::move(pKing));
    }
    const CRecordsByName<CKing> kings(g_Kings);

    for (int i = 1; i <= nCities; ++i)
    {
        std::snprintf(szSection, sizeof(szSection), "City%.2d", i);
        if (!r.FindSection(szSection))
            break;
        if (++nRecords > nMaxRecords)
            return false;
        // See the generals below.
        if (!pReport)
            ini.ReleaseBehindCursor();
        auto pCity = std::make_unique<CCity>();
        r.TwoInts("POS", pCity->m_nX, pCity->m_nY);
        r.TwoInts("FLAGPOS", pCity->m_nFlagX, pCity->m_nFlagY);
        pCity->m_nRate = r.Int("RATE");
        pCity->m_nPopulation = r.Int("POPULATION");
        pCity->m_nDefense = r.Int("DEFENSE");
        pCity->m_nMoney = r.Int("MONEY");
        r.Name(pCity->m_szName, "NAME", 16);
        pCity->m_pKing = Resolve(kings, r.Value("KING", EValueUse::KingName), pCity->m_unresolved, CCity::REF_KING);
        pCity->m_strMajor = r.Value("MAJOR", EValueUse::GeneralName);
        pCity->m_strWise = r.Value("WISE", EValueUse::GeneralName);
        pCity->UpdateIconRect();
        if (pReport)
            pReport->CityRead(*pCity);
        g_Cities.push_back(std::move(pCity));
    }
    const CRecordsByName<CCity> cities(g_Cities);

    for (int i = 1; i <= MAX_LOADED_PATHS; ++i)
    {
        std::snprintf(szSection, sizeof(szSection), "PATH%.3d", i);
        if (!r.FindSection(szSection))
            continue;
        auto pPath = std::make_unique<CPath>();
        pPath->m_pStart = Resolve(cities, r.Value("Start", EValueUse::CityName), pPath->m_unresolved, CPath::REF_START);
        pPath->m_pEnd = Resolve(cities, r.Value("End", EValueUse::CityName), pPath->m_unresolved, CPath::REF_END);
        pPath->m_nLength = r.Int("Length");
        ForEachSpaceToken(r.Value("Point", EValueUse::Points), [&](std::string_view token) {
            if (token.find(',') != std::string_view::npos)
                pPath->m_arrPoints.push_back(ParsePoint(token));
        });
        // The game drops a path whose stored length is out of range.
        const bool bKept = static_cast<unsigned int>(pPath->m_nLength) < MAX_PATH_LENGTH;
        if (pReport)
            pReport->PathRead(*pPath, bKept);
        if (!bKept)
            continue;
        pPath->ComputeLength();
        g_Paths.push_back(std::move(pPath));
    }

    // A city names its governor and strategist; the first general of each such
    // name is meant. Generals are offered while they are read, so that no index
    // of every general's name is needed; a report, which hears of generals of the
    // same name, has every name added to the same index instead.
    std::vector<std::string_view> arrCityGenerals;
    arrCityGenerals.reserve(2 * g_Cities.size());
    for (const auto& pCity : g_Cities)
    {
        arrCityGenerals.push_back(pCity->m_strMajor);
        arrCityGenerals.push_back(pCity->m_strWise);
    }
    CRecordsByName<CGeneral> cityGenerals(arrCityGenerals);

    CGeneral* pPrevious = nullptr;
    while (r.FindSection("GENERAL"))
    {
        if (++nRecords > nMaxRecords)
            return false;
        // The cities and generals are most of a file, read once front to back:
        // what has been read goes back to the system while their records take
        // memory. A report may look back at any line.
        if (!pReport)
            ini.ReleaseBehindCursor();
        auto pGeneral = std::make_unique<CGeneral>();
        r.Name(pGeneral->m_szName, "NAME", 19);
        cityGenerals.Prefetch(pGeneral->m_szName);
        r.Name(pGeneral->m_szFace, "Face", 63, EValueUse::Face);
        pGeneral->m_nStr = r.Int("Str");
        pGeneral->m_nInt = r.Int("Int");
        pGeneral->m_nBaseHP = r.Int("BaseHP");
        pGeneral->m_nBaseMP = r.Int("BaseMP");
        pGeneral->m_nLoyal = r.Int("Loyal");
        pGeneral->m_nSpirit = r.Int("Spirit");

        // POS: up to five city names separated by runs of spaces; 未 marks a slot
        // without a city. The names are looked up once the city's name is read too
        // (see Prefetch).
        std::string_view aPos[5];
        int nPos = 0;
        ForEachSpaceToken(r.Value("POS", EValueUse::CityNames), [&](std::string_view token) {
            if (token.empty() || nPos >= 5)
                return;
            aPos[nPos] = token == STATUS_LETTER_UNSET ? std::string_view() : token;
            cities.Prefetch(aPos[nPos++]);
        });

        pGeneral->m_nBaseExp = r.Int("BaseExp");
        const std::string_view city = r.Value("City", EValueUse::CityName);
        cities.Prefetch(city);
        pGeneral->SetStatus(std::string(r.Value("Status", EValueUse::Status)));
        pGeneral->m_strWeapon = r.Value("Weapon");
        pGeneral->m_strHorse = r.Value("Horse");
        pGeneral->m_strThing = r.Value("Thing");
        pGeneral->m_strBattleArray = r.Value("BattleArray");
        pGeneral->m_strUseBattleArray = r.Value("UseBattleArray");
        pGeneral->m_strForce = r.Value("Force");
        pGeneral->m_strUseForce = r.Value("UseForce");
        const std::string_view loyalKing = r.Value("LoyalKing", EValueUse::KingName);
        pGeneral->m_strBlood = r.Value("Blood");
        pGeneral->m_nConstancy = r.Int("Constancy");
        pGeneral->m_nType = r.Int("Type");
        pGeneral->m_nFlags = r.Int("Flags");

        // Skill lines are read in order with the moving cursor: the strategist
        // skills must stand below the general skills.
        ReadSkills(r, "SKILL", pGeneral->m_arrSkills);
        ReadSkills(r, "WISESKILL", pGeneral->m_arrWiseSkills);

        for (int nSlot = 0; nSlot < nPos; ++nSlot)
            pGeneral->m_apPos[nSlot] = Resolve(cities, aPos[nSlot], pGeneral->m_unresolved, CGeneral::REF_POS + nSlot);
        pGeneral->m_pCity = Resolve(cities, city, pGeneral->m_unresolved, CGeneral::REF_CITY);
        // A lord serves himself: an empty LoyalKing is restored from his own name,
        // and so is one that names no lord (its name is kept all the same).
        pGeneral->m_pLoyalKing = Resolve(kings, loyalKing, pGeneral->m_unresolved, CGeneral::REF_LOYAL_KING);
        if (!pGeneral->m_pLoyalKing)
            pGeneral->m_pLoyalKing = kings.Find(pGeneral->m_szName);
        if (pPrevious)
        {
            pPrevious->m_pNext = pGeneral.get();
            pGeneral->m_pPrev = pPrevious;
        }
        pPrevious = pGeneral.get();
        if (pReport)
            pReport->GeneralRead(*pGeneral, cityGenerals.Add(pGeneral.get()));
        else
            cityGenerals.Offer(pGeneral.get());
        g_Generals.push_back(std::move(pGeneral));
    }

    CollectCityGenerals();
    for (const auto& pCity : g_Cities)
    {
        pCity->m_pMajor = Resolve(cityGenerals, pCity->m_strMajor, pCity->m_unresolved, CCity::REF_MAJOR);
        pCity->m_pWise = Resolve(cityGenerals, pCity->m_strWise, pCity->m_unresolved, CCity::REF_WISE);
    }
    return true;
}
} // namespace

std::size_t MaxScenarioRecords(std::size_t nFileSize)
{
    return FREE_SCENARIO_RECORDS + nFileSize / MIN_BYTES_PER_RECORD;
}

namespace
{
// Fills the registries from the scenario file read into ini, and the catalogs;
// false, with empty registries and EFBIG in *pnError, when the file holds more
// records than its size allows.
bool LoadScenarioIni(CIniText& ini, int* pnError, std::vector<CFileError>* parrCatalogErrors, CLoadReport* pReport)
{
    bool bRead = true;
    if (pReport)
        pReport->FileRead(ini);
    if (!ReadScenarioRecords(ini, pReport))
    {
        // Refused whole, as a file too large: an empty scenario is what an
        // unreadable file gives.
        g_Generals.clear();
        g_Paths.clear();
        g_Cities.clear();
        g_Kings.clear();
        bRead = false;
        if (pnError)
            *pnError = EFBIG;
    }

    LoadCatalogs(parrCatalogErrors);
    if (bRead && pReport)
        pReport->ScenarioRead();
    return bRead;
}
} // namespace

bool LoadScenario(const char* pszPath, int* pnError, std::vector<CFileError>* parrCatalogErrors,
                  CLoadReport* pReport)
{
    CIniText ini;
    // An unreadable scenario still comes with its catalogs.
    const bool bRead = ini.Load(pszPath, pnError);
    return LoadScenarioIni(ini, pnError, parrCatalogErrors, pReport) && bRead;
}

bool LoadScenarioText(std::string strText, int* pnError, std::vector<CFileError>* parrCatalogErrors,
                      CLoadReport* pReport)
{
    CIniText ini;
    ini.LoadText(std::move(strText));
    return LoadScenarioIni(ini, pnError, parrCatalogErrors, pReport);
}

namespace
{
// The scenario's text, handed to the file a buffer at a time: a big scenario is
// never held whole in memory a second time, and no write waits on a growing copy.
// Without a file the whole text is kept (see ScenarioText).
//
// Lines are put straight into the buffer behind a cursor. After every line and
// every piece of text of any length at least SLACK bytes stay free, so the short
// parts of a line (a key, a number, the line's end) are put without a check.
class CScenarioWriter
{
public:
    // Without a file, the text goes into strText's memory, which is reused.
    explicit CScenarioWriter(CReplacementFile* pFile, std::string strText = {})
        : m_pFile(pFile), m_strText(std::move(strText)), m_buffer(new char[BUFFER_SIZE + SLACK]),
          m_p(m_buffer.get()), m_pFull(m_buffer.get() + BUFFER_SIZE)
    {
        m_strText.clear();
    }

    void Line(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)))
    {
        char buf[256];
        va_list args;
        va_start(args, pszFormat);
        const int n = std::vsnprintf(buf, sizeof(buf), pszFormat, args);
        va_end(args);
        if (n >= 0 && static_cast<std::size_t>(n) < sizeof(buf))
            Append(std::string_view(buf, static_cast<std::size_t>(n)));
        else if (n >= 0)
        {
            std::string strLong(static_cast<std::size_t>(n) + 1, '\0');
            va_start(args, pszFormat);
            std::vsnprintf(strLong.data(), strLong.size(), pszFormat, args);
            va_end(args);
            Append(std::string_view(strLong.data(), static_cast<std::size_t>(n)));
        }
        EndLine();
    }

    void EmptyLine() { EndLine(); }

    // KEY=number, as "%d" writes it. Most lines are such; this spares the format
    // parsing of printf on every one of them.
    template <std::size_t N>
    void KeyInt(const char (&szKey)[N], int n)
    {
        Key(szKey);
        PutInt(n);
        EndLine();
    }

    // KEY=number as "%.Nd" writes it for nDigits N: zeros before the digits up to
    // that many.
    template <std::size_t N>
    void KeyPaddedInt(const char (&szKey)[N], int n, std::size_t nDigits)
    {
        Key(szKey);
        char buf[16];
        const auto result = std::to_chars(buf, buf + sizeof(buf), n);
        const char* pDigits = buf;
        if (n < 0)
        {
            *m_p++ = '-';
            ++pDigits;
        }
        const std::size_t nLength = static_cast<std::size_t>(result.ptr - pDigits);
        for (std::size_t i = nLength; i < nDigits; ++i)
            *m_p++ = '0';
        std::memcpy(m_p, pDigits, nLength);
        m_p += nLength;
        EndLine();
    }

    // KEY=number, separator, number.
    template <std::size_t N, std::size_t S>
    void KeyInts(const char (&szKey)[N], int nFirst, const char (&szSeparator)[S], int nSecond)
    {
        Key(szKey);
        PutInt(nFirst);
        Put(szSeparator);
        PutInt(nSecond);
        EndLine();
    }

    // KEY=value, the value written as the bytes it is.
    template <std::size_t N>
    void KeyValue(const char (&szKey)[N], std::string_view value)
    {
        Key(szKey);
        Append(value);
        EndLine();
    }

    // KEY=, then the line goes on with Append and ends with EndLine.
    template <std::size_t N>
    void Key(const char (&szKey)[N])
    {
        Put(szKey);
        *m_p++ = '=';
    }

    [[gnu::always_inline]] void Append(std::string_view text)
    {
        // The key before the text may have taken the cursor past m_pFull, into
        // the slack: then no text fits.
        if (m_p > m_pFull || text.size() > static_cast<std::size_t>(m_pFull - m_p))
            AppendLong(text);
        else
            PutText(text);
    }

    [[gnu::always_inline]] void EndLine()
    {
        Put("\r\n");
        if (m_p >= m_pFull)
            Flush();
    }

    // A text made by another writer, handed on after what this one holds.
    void Pass(std::string_view text)
    {
        Flush();
        Hand(text.data(), text.size());
    }

    // Writes what is left in the buffer; false with the error number of the first
    // write that failed.
    bool Finish(int* pnError)
    {
        Flush();
        if (m_nError != 0 && pnError)
            *pnError = m_nError;
        return m_nError == 0;
    }

    // The whole text, when there is no file.
    std::string TakeText()
    {
        Flush();
        return std::move(m_strText);
    }

private:
    // Large enough that the system is called seldom, small enough to stay in the
    // processor's caches. SLACK holds the longest run of short parts: a key, two
    // numbers, a separator and the line's end.
    static constexpr std::size_t BUFFER_SIZE = std::size_t{128} << 10;
    static constexpr std::size_t SLACK = 256;

    // A text known when the program is built, put without a check (see above).
    template <std::size_t N>
    void Put(const char (&sz)[N])
    {
        static_assert(N <= 32);
        std::memcpy(m_p, sz, N - 1);
        m_p += N - 1;
    }

    // Most numbers of a scenario have one or two digits.
    void PutInt(int n)
    {
        const unsigned u = static_cast<unsigned>(n);
        if (u < 10)
            *m_p++ = static_cast<char>('0' + u);
        else if (u < 100)
        {
            m_p[0] = static_cast<char>('0' + u / 10);
            m_p[1] = static_cast<char>('0' + u % 10);
            m_p += 2;
        }
        else
            m_p = std::to_chars(m_p, m_p + 16, n).ptr;
    }

    // A text that fits in the buffer. Most are names and values of a few bytes:
    // those are copied by two moves of a fixed size that may overlap, instead of
    // a call of memcpy each.
    void PutText(std::string_view text)
    {
        const char* p = text.data();
        const std::size_t n = text.size();
        if (n >= 8 && n <= 16)
        {
            std::memcpy(m_p, p, 8);
            std::memcpy(m_p + n - 8, p + n - 8, 8);
        }
        else if (n >= 4 && n < 8)
        {
            std::memcpy(m_p, p, 4);
            std::memcpy(m_p + n - 4, p + n - 4, 4);
        }
        else if (n < 4)
        {
            for (std::size_t i = 0; i < n; ++i)
                m_p[i] = p[i];
        }
        else
            std::memcpy(m_p, p, n);
        m_p += n;
    }

    // A text that does not fit in what is left of the buffer.
    [[gnu::noinline]] void AppendLong(std::string_view text)
    {
        Flush();
        if (text.size() > BUFFER_SIZE)
            Hand(text.data(), text.size());
        else
            PutText(text);
    }

    [[gnu::noinline]] void Flush()
    {
        Hand(m_buffer.get(), static_cast<std::size_t>(m_p - m_buffer.get()));
        m_p = m_buffer.get();
    }

    // The bytes go to the file, or to the kept text. After a failed write the rest
    // is not written: the file is discarded.
    void Hand(const char* p, std::size_t n)
    {
        if (!m_pFile)
            m_strText.append(p, n);
        else if (m_nError == 0 && n > 0)
            m_pFile->Write(p, n, &m_nError);
    }

    CReplacementFile* m_pFile;
    std::string m_strText;
    std::unique_ptr<char[]> m_buffer;
    char* m_p;
    char* m_pFull; // where the buffer is handed on, SLACK bytes before its end
    int m_nError = 0;
};

// The name a reference is written with: its record's, else the name the file gave
// it that named no record, else none.
template <typename T>
std::string_view NameOf(const T* pRecord, const CUnresolvedNames& unresolved, int nRef)
{
    return pRecord ? std::string_view(pRecord->m_szName) : unresolved.Get(nRef);
}

// What comes before the generals: the header, the lords, the cities and the paths.
void WriteScenarioHead(CScenarioWriter& w)
{
    w.Line("[SYSTEM]");
    w.KeyInt("TotalKing", static_cast<int>(g_Kings.size()));
    w.KeyInt("TotalGeneral", static_cast<int>(g_Generals.size()));
    w.KeyInt("TotalCity", static_cast<int>(g_Cities.size()));
    w.EmptyLine();
    w.EmptyLine();

    int nNumber = 1;
    for (const auto& pKing : g_Kings)
    {
        w.Line("[KING%.2d]", nNumber++);
        w.KeyValue("NAME", pKing->m_szName);
        w.KeyPaddedInt("FLAGNUM", pKing->m_nFlagNum, 2);
        w.KeyInt("SELECT", pKing->m_nSelect);
        w.KeyInt("Type", pKing->m_nType);
    }
    w.EmptyLine();
    w.EmptyLine();

    nNumber = 1;
    for (const auto& pCity : g_Cities)
    {
        w.Line("[CITY%.2d]", nNumber++);
        w.KeyValue("NAME", pCity->m_szName);
        w.KeyValue("KING", NameOf(pCity->m_pKing, pCity->m_unresolved, CCity::REF_KING));
        w.KeyValue("MAJOR", NameOf(pCity->m_pMajor, pCity->m_unresolved, CCity::REF_MAJOR));
        w.KeyValue("WISE", NameOf(pCity->m_pWise, pCity->m_unresolved, CCity::REF_WISE));
        w.KeyInt("POPULATION", pCity->m_nPopulation);
        w.KeyInt("DEFENSE", pCity->m_nDefense);
        w.KeyInt("MONEY", pCity->m_nMoney);
        w.KeyInts("POS", pCity->m_nX, " ", pCity->m_nY);
        w.KeyInts("FLAGPOS", pCity->m_nFlagX, " ", pCity->m_nFlagY);
        w.KeyInt("RATE", pCity->m_nRate);
        w.KeyInt("FLAGS", pCity->m_nRate != 0 ? 4 : 2);
        w.EmptyLine();
    }
    w.EmptyLine();
    w.EmptyLine();

    nNumber = 1;
    for (const auto& pPath : g_Paths)
    {
        w.Line("[PATH%.3d]", nNumber++);
        w.KeyValue("Start", NameOf(pPath->m_pStart, pPath->m_unresolved, CPath::REF_START));
        w.KeyValue("End", NameOf(pPath->m_pEnd, pPath->m_unresolved, CPath::REF_END));
        w.KeyInt("Length", pPath->m_nLength);
        w.KeyValue("Point", pPath->FormatPoints());
    }
}

// The generals from nFirst up to nEnd, each numbered by its place. Reads only the
// records, so that any thread may write them.
void WriteGenerals(CScenarioWriter& w, const std::vector<std::unique_ptr<CGeneral>>& arrGenerals, std::size_t nFirst,
                   std::size_t nEnd)
{
    for (std::size_t nGeneral = nFirst; nGeneral < nEnd; ++nGeneral)
    {
        const CGeneral* pGeneral = arrGenerals[nGeneral].get();
        w.Append("[GENERAL]");
        w.EndLine();
        w.KeyPaddedInt("SEQUENCE", static_cast<int>(nGeneral), 3);
        w.KeyValue("NAME", pGeneral->m_szName);
        w.KeyValue("FACE", pGeneral->m_szFace);
        w.KeyInt("STR", pGeneral->m_nStr);
        w.KeyInt("INT", pGeneral->m_nInt);
        w.KeyInt("BaseHP", pGeneral->m_nBaseHP);
        w.KeyInt("BaseMP", pGeneral->m_nBaseMP);
        w.KeyInt("Loyal", pGeneral->m_nLoyal);
        w.KeyInt("Spirit", pGeneral->m_nSpirit);
        w.Key("POS");
        for (int i = 0; i < 5; ++i)
        {
            if (i > 0)
                w.Append(" ");
            const std::string_view kept = pGeneral->m_unresolved.Get(CGeneral::REF_POS + i);
            if (pGeneral->m_apPos[i])
                w.Append(pGeneral->m_apPos[i]->m_szName);
            else
                w.Append(kept.empty() ? STATUS_LETTER_UNSET : kept);
            // A line is read without the white space at its end: a kept name of the
            // last slot that ends in some (a tab before a sixth name the load passed
            // over) gets a sixth slot after it, which the load passes over again.
            if (i == 4 && !pGeneral->m_apPos[i] && !kept.empty() && TrimWhite(kept.substr(kept.size() - 1)).empty())
            {
                w.Append(" ");
                w.Append(STATUS_LETTER_UNSET);
            }
        }
        w.EndLine();
        w.KeyInt("BaseEXP", pGeneral->m_nBaseExp);
        w.KeyValue("CITY", NameOf(pGeneral->m_pCity, pGeneral->m_unresolved, CGeneral::REF_CITY));
        w.KeyValue("Status", pGeneral->GetStatusLetter());
        w.KeyValue("Weapon", pGeneral->m_strWeapon);
        w.KeyValue("Horse", pGeneral->m_strHorse);
        w.KeyValue("Thing", pGeneral->m_strThing);
        w.KeyValue("BattleArray", pGeneral->m_strBattleArray);
        w.KeyValue("UseBattleArray", pGeneral->m_strUseBattleArray);
        w.KeyValue("Force", pGeneral->m_strForce);
        w.KeyValue("UseForce", pGeneral->m_strUseForce);
        // A lord's own general is written without LoyalKing, or with the name that
        // named no lord: loading restores him from his own name.
        const CKing* pKing = pGeneral->m_pLoyalKing;
        const bool bOwnLord = pKing && EqualNoCase(pKing->m_szName, pGeneral->m_szName);
        w.KeyValue("LoyalKing",
                   NameOf(bOwnLord ? nullptr : pKing, pGeneral->m_unresolved, CGeneral::REF_LOYAL_KING));
        w.KeyValue("BLOOD", pGeneral->m_strBlood);
        w.KeyInt("CONSTANCY", pGeneral->m_nConstancy);
        w.KeyInt("TYPE", pGeneral->m_nType);
        w.KeyInt("FLAGS", pGeneral->m_nFlags);
        for (const CPoint& pt : pGeneral->m_arrSkills)
            w.KeyInts("SKILL", pt.x, ", ", pt.y);
        for (const CPoint& pt : pGeneral->m_arrWiseSkills)
            w.KeyInts("WISESKILL", pt.x, ", ", pt.y);
        w.EmptyLine();
    }
}

void WriteScenario(CScenarioWriter& w)
{
    WriteScenarioHead(w);
    WriteGenerals(w, g_Generals, 0, g_Generals.size());
}

// The scenario of a save, its generals made by two threads a block at a time and
// written in order: a worker makes two blocks of every three, each into one of a
// few texts that wait for their turn, starting while the saving thread writes what
// comes before the generals; the saving thread makes the third block and writes
// them all. The file gets the same bytes as from one thread, in about half the
// time when a second processor is free. A few blocks are made by the saving thread
// alone.
void WriteScenarioInParallel(CScenarioWriter& w)
{
    const std::vector<std::unique_ptr<CGeneral>>& arrGenerals = g_Generals;
    constexpr std::size_t BLOCK = 256; // generals: some 150 KiB of text
    constexpr std::size_t SLOTS = 2;
    const std::size_t nCount = arrGenerals.size();
    const std::size_t nBlocks = (nCount + BLOCK - 1) / BLOCK;
    if (nBlocks < 4)
    {
        WriteScenario(w);
        return;
    }
    const auto byWorker = [](std::size_t nBlock) { return nBlock % 3 != 0; };
    const auto blockEnd = [&](std::size_t nBlock) { return std::min(nCount, (nBlock + 1) * BLOCK); };

    struct CSlot
    {
        std::string strText;
        bool bReady = false; // made, and not yet written
    };
    std::array<CSlot, SLOTS> slots;
    std::mutex mutex;
    std::condition_variable changed;
    bool bStop = false;
    std::exception_ptr pFailure;

    const auto work = [&] {
        try
        {
            // The worker's blocks take the slots in turn.
            for (std::size_t nBlock = 0, k = 0; nBlock < nBlocks; ++nBlock)
            {
                if (!byWorker(nBlock))
                    continue;
                CSlot& slot = slots[k++ % SLOTS];
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return bStop || !slot.bReady; });
                    if (bStop)
                        return;
                }
                // The slot is the worker's until it is ready.
                CScenarioWriter block(nullptr, std::move(slot.strText));
                WriteGenerals(block, arrGenerals, nBlock * BLOCK, blockEnd(nBlock));
                std::string strText = block.TakeText();
                std::lock_guard lock(mutex);
                slot.strText = std::move(strText);
                slot.bReady = true;
                changed.notify_all();
            }
        }
        catch (...)
        {
            std::lock_guard lock(mutex);
            pFailure = std::current_exception();
            changed.notify_all();
        }
    };
    std::thread worker;
    try
    {
        worker = std::thread(work);
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the saving thread makes it all.
        WriteScenario(w);
        return;
    }
    // However the saving thread leaves, the worker stops and is waited for.
    struct CStop
    {
        std::mutex& mutex;
        std::condition_variable& changed;
        bool& bStop;
        std::thread& worker;
        ~CStop()
        {
            {
                std::lock_guard lock(mutex);
                bStop = true;
            }
            changed.notify_all();
            worker.join();
        }
    } stop{mutex, changed, bStop, worker};

    WriteScenarioHead(w);

    for (std::size_t nBlock = 0, k = 0; nBlock < nBlocks; ++nBlock)
    {
        if (!byWorker(nBlock))
        {
            WriteGenerals(w, arrGenerals, nBlock * BLOCK, blockEnd(nBlock));
            continue;
        }
        CSlot& slot = slots[k++ % SLOTS];
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return slot.bReady || pFailure; });
            if (pFailure)
                std::rethrow_exception(pFailure);
        }
        w.Pass(slot.strText);
        std::lock_guard lock(mutex);
        slot.bReady = false;
        changed.notify_all();
    }
}

} // namespace

namespace
{
// The temporary files of every save begin with it.
constexpr const char SAVE_TEMP_PREFIX[] = ".rutmark-save-";
} // namespace

// Puts the bytes on disk under strPath without ever leaving a half-written file
// there (see CReplacementFile). A symbolic link is followed and stays (a mod may link
// the game's folder from elsewhere). A name that is no regular file (a folder, a
// device) is not replaced: EISDIR or ENOTSUP; nor is a read-only file.
bool WriteFileSafely(const std::string& strPath, const std::string& strText, int* pnError)
{
    CReplacementFile file;
    return file.Create(strPath, SAVE_TEMP_PREFIX, true, pnError) && file.Write(strText.data(), strText.size(), pnError) &&
           file.Commit(pnError);
}

namespace
{
// Without bFollowLinks, a symbolic link of that name is replaced by the file, and
// what it leads to is left alone.
bool SaveScenarioAs(const std::string& strPath, bool bFollowLinks, int* pnError)
{
    CReplacementFile file;
    if (!file.Create(strPath, SAVE_TEMP_PREFIX, true, pnError, bFollowLinks))
        return false;
    CScenarioWriter w(&file);
    WriteScenarioInParallel(w);
    return w.Finish(pnError) && file.Commit(pnError);
}
} // namespace

void ScenarioText(std::string& strText)
{
    CScenarioWriter w(nullptr, std::move(strText));
    WriteScenario(w);
    strText = w.TakeText();
}

bool SaveScenario(const char* pszPath, int* pnError)
{
    return SaveScenarioAs(pszPath, true, pnError);
}

bool SaveEditorFile(const std::string& strName, int* pnError)
{
    // A link in its place (a downloaded folder may hold one) never leads the write
    // elsewhere.
    return SaveScenarioAs(ResolveDataPath(strName), false, pnError);
}

// What the saving thread hands to its writer, and what the writer says back.
struct CPiecewiseSave::CWriter
{
    // A few pieces wait at most: the text of a large scenario is never held whole.
    static constexpr std::size_t MOST_WAITING = 2;

    CReplacementFile file;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> arrWaiting;
    std::vector<std::string> arrFree; // written pieces, whose memory the next take
    bool bAllMade = false;
    bool bStop = false;
    EState state = EState::Making;
    int nError = 0;
    std::thread thread;

    void Run()
    {
        int nWriteError = 0;
        std::unique_lock lock(mutex);
        for (;;)
        {
            changed.wait(lock, [this] { return bStop || bAllMade || !arrWaiting.empty(); });
            if (bStop)
                return;
            if (arrWaiting.empty())
                break;
            std::string strPiece = std::move(arrWaiting.front());
            arrWaiting.pop_front();
            lock.unlock();
            const bool bWritten = file.Write(strPiece.data(), strPiece.size(), &nWriteError);
            lock.lock();
            // No more pieces are made; the file is discarded with the save.
            if (!bWritten)
                return Fail(nWriteError);
            arrFree.push_back(std::move(strPiece));
            changed.notify_all();
        }
        lock.unlock();
        const bool bDone = file.Commit(&nWriteError);
        lock.lock();
        if (!bDone)
            return Fail(nWriteError);
        state = EState::Done;
    }

    void Fail(int nFailure)
    {
        state = EState::Failed;
        nError = nFailure;
    }
};

CPiecewiseSave::CPiecewiseSave(std::string strPath) : m_strPath(std::move(strPath)) {}

CPiecewiseSave::~CPiecewiseSave()
{
    if (!m_pWriter || !m_pWriter->thread.joinable())
        return;
    {
        std::lock_guard lock(m_pWriter->mutex);
        m_pWriter->bStop = true;
    }
    m_pWriter->changed.notify_all();
    m_pWriter->thread.join();
}

bool CPiecewiseSave::MakePiece()
{
    // Some 1.3 MiB of text, made in a millisecond or two.
    constexpr std::size_t GENERALS_PER_PIECE = 2048;
    if (!m_pWriter)
    {
        m_pWriter = std::make_unique<CWriter>();
        int nError = 0;
        if (!m_pWriter->file.Create(m_strPath, SAVE_TEMP_PREFIX, true, &nError, false))
        {
            m_pWriter->Fail(nError);
            return false;
        }
        try
        {
            m_pWriter->thread = std::thread([this] { m_pWriter->Run(); });
        }
        catch (const std::system_error& error)
        {
            m_pWriter->Fail(error.code().value());
            return false;
        }
    }
    std::string strText;
    {
        std::lock_guard lock(m_pWriter->mutex);
        if (m_pWriter->state != EState::Making || m_pWriter->arrWaiting.size() >= CWriter::MOST_WAITING)
            return false;
        if (!m_pWriter->arrFree.empty())
        {
            strText = std::move(m_pWriter->arrFree.back());
            m_pWriter->arrFree.pop_back();
        }
    }
    CScenarioWriter w(nullptr, std::move(strText));
    if (!m_bHeadMade)
    {
        WriteScenarioHead(w);
        m_bHeadMade = true;
    }
    else
    {
        const std::size_t nEnd = std::min(g_Generals.size(), m_nNextGeneral + GENERALS_PER_PIECE);
        WriteGenerals(w, g_Generals, m_nNextGeneral, nEnd);
        m_nNextGeneral = nEnd;
    }
    std::lock_guard lock(m_pWriter->mutex);
    m_pWriter->arrWaiting.push_back(w.TakeText());
    if (m_nNextGeneral == g_Generals.size())
    {
        m_pWriter->bAllMade = true;
        m_pWriter->state = EState::Writing;
    }
    m_pWriter->changed.notify_all();
    return true;
}

CPiecewiseSave::EState CPiecewiseSave::State(int* pnError) const
{
    if (!m_pWriter)
        return EState::Making;
    std::lock_guard lock(m_pWriter->mutex);
    if (pnError)
        *pnError = m_pWriter->nError;
    return m_pWriter->state;
}

std::size_t RemoveSaveLeftovers(const std::string& strPath)
{
    std::string strTarget;
    int nError = 0;
    if (!FollowLinks(strPath, strTarget, nError))
        return 0;
#ifdef _WIN32
    const std::size_t nSlash = strTarget.find_last_of("/\\");
#else
    const std::size_t nSlash = strTarget.rfind('/');
#endif
    return RemoveLeftoverReplacements(nSlash == std::string::npos ? std::string() : strTarget.substr(0, nSlash + 1),
                                      SAVE_TEMP_PREFIX);
}

bool CloseScenario(int* pnError)
{
    if (!SaveEditorFile("Temp.ini", pnError))
        return false;
    DeleteAllRecords();
    return true;
}

void DeleteAllRecords()
{
    // The history names the records; it goes with them.
    g_UndoHistory.Clear();
    g_Generals.clear();
    g_Paths.clear();
    g_Cities.clear();
    g_Kings.clear();
    g_Magics.clear();
    g_WiseSkills.clear();
    g_Items.clear();
}

// A reference keeps its kind in the low bits of the record's address.
static_assert(alignof(CKing) >= 8 && alignof(CCity) >= 8 && alignof(CPath) >= 8 && alignof(CGeneral) >= 8 &&
              alignof(CMagic) >= 8 && alignof(CWise) >= 8 && alignof(CItem) >= 8);

namespace
{
template <typename T>
bool Holds(const std::vector<std::unique_ptr<T>>& registry, const void* pRecord)
{
    return std::any_of(registry.begin(), registry.end(), [pRecord](const auto& p) { return p.get() == pRecord; });
}
} // namespace

bool InRegistry(CRecordRef record)
{
    const void* p = record.Address();
    switch (record.Kind())
    {
    case ERecordKind::None: return false;
    case ERecordKind::Lord: return Holds(g_Kings, p);
    case ERecordKind::City: return Holds(g_Cities, p);
    case ERecordKind::Path: return Holds(g_Paths, p);
    case ERecordKind::General: return Holds(g_Generals, p);
    case ERecordKind::Skill: return Holds(g_Magics, p);
    case ERecordKind::WiseSkill: return Holds(g_WiseSkills, p);
    case ERecordKind::Item: return Holds(g_Items, p);
    }
    return false;
}
