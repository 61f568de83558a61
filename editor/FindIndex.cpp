#include "FindIndex.h"

#include <QChar>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <cstring>
#include <string_view>

#include "GbkText.h"
#include "Global.h"
#include "RutmarkDoc.h"
#include "StringMap.h"
#include "Text.h"

namespace
{
// The groups of a match, best first; NONE is no match.
constexpr std::uint8_t WHOLE = 0;
constexpr std::uint8_t BEGINNING = 1;
constexpr std::uint8_t INSIDE = 2;
// The order of the values matters: Find keeps the smaller of two groups with std::min, so NONE has
// to be the greatest.
constexpr std::uint8_t NONE = 3;

// The NUL that ends each name never occurs in a search text, so no match runs from
// one name into the next.
constexpr char16_t END_OF_NAME = u'\0';

// Names and search texts both pass through here, so Find can compare code units directly and still
// ignore case. One unit gives exactly one unit, which keeps the positions in a name unchanged.
char16_t Fold(char16_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c - 'A' + 'a') : c;
    return QChar(c).toCaseFolded().unicode();
}

std::u16string FoldText(const QString& strText)
{
    std::u16string strFolded;
    strFolded.reserve(static_cast<std::size_t>(strText.size()));
    for (const QChar c : strText)
    {
        // Dropping NULs here keeps the rule of END_OF_NAME, for search texts and for the names
        // that AddGbkName appends alike.
        if (c.unicode() != END_OF_NAME)
            strFolded += Fold(c.unicode());
    }
    return strFolded;
}

// The item kinds that generals carry: the index of the field each fills among
// weapon, horse and thing; -1 for others, which are no general's.
int CarriedSlot(const CItem& item)
{
    switch (item.m_nType)
    {
    case ITEM_WEAPON: return 0;
    case ITEM_HORSE: return 1;
    case ITEM_THING: return 2;
    default: return -1;
    }
}

QString KindName(CRecordRef found)
{
    switch (found.Kind())
    {
    case ERecordKind::City: return CFindIndex::tr("城池");
    case ERecordKind::Lord: return CFindIndex::tr("君主");
    case ERecordKind::General: return CFindIndex::tr("武将");
    case ERecordKind::Skill: return CFindIndex::tr("技能");
    case ERecordKind::WiseSkill: return CFindIndex::tr("军师技");
    case ERecordKind::Item:
        switch (CarriedSlot(*found.Get<const CItem>()))
        {
        case 0: return CFindIndex::tr("武器");
        case 1: return CFindIndex::tr("马匹");
        default: return CFindIndex::tr("物品");
        }
    case ERecordKind::Path:
    case ERecordKind::None: break;
    }
    return {};
}

const std::string& CarriedItem(const CGeneral& general, int nSlot)
{
    switch (nSlot)
    {
    case 0: return general.m_strWeapon;
    case 1: return general.m_strHorse;
    default: return general.m_strThing;
    }
}

// The catalog position of the first entry of each skill number. Catalogs number
// their entries from 1 up, so the numbers of a few thousand are looked up in a
// table, every other one in a map.
class CSkillNumbers
{
public:
    template <class T>
    explicit CSkillNumbers(const std::vector<std::unique_ptr<T>>& arrCatalog)
    {
        for (std::size_t i = 0; i < arrCatalog.size(); ++i)
        {
            const int nSequence = arrCatalog[i]->m_nSequence;
            // Negative numbers and those from 4096 up go to the map; the table takes 0 to 4095.
            if (nSequence >= 0 && nSequence < TABLE_SIZE)
            {
                if (m_arrTable.size() <= static_cast<std::size_t>(nSequence))
                    m_arrTable.resize(static_cast<std::size_t>(nSequence) + 1, -1);
                // Only an empty slot is filled, so the first entry of a number wins, as
                // try_emplace ensures in the map. Entries numbered 1, 3, 3 leave a table of four
                // slots holding -1, 0, -1, 1: number 3 leads to position 1, not 2.
                if (m_arrTable[static_cast<std::size_t>(nSequence)] < 0)
                    m_arrTable[static_cast<std::size_t>(nSequence)] = static_cast<int>(i);
            }
            else
                m_mapOthers.try_emplace(nSequence, static_cast<int>(i));
        }
    }

    // -1 for a number no entry has.
    int Find(int nSequence) const
    {
        if (nSequence >= 0 && static_cast<std::size_t>(nSequence) < m_arrTable.size())
            return m_arrTable[static_cast<std::size_t>(nSequence)];
        // A number below TABLE_SIZE but past the table's end has no entry, and the map cannot hold
        // it either, so the lookup is spared.
        if (nSequence >= 0 && nSequence < TABLE_SIZE)
            return -1;
        const auto it = m_mapOthers.find(nSequence);
        return it == m_mapOthers.end() ? -1 : it->second;
    }

private:
    // Bounds the table's memory: an entry numbered 1000000 goes to the map instead of stretching
    // the table to a million slots.
    static constexpr int TABLE_SIZE = 4096;
    std::vector<int> m_arrTable;
    std::unordered_map<int, int> m_mapOthers;
};

bool HasSkill(const std::vector<CPoint>& arrSkills, int nSequence)
{
    // The skill number stands in y; x plays no part in the test.
    return std::ranges::any_of(arrSkills, [nSequence](const CPoint& pt) { return pt.y == nSequence; });
}
} // namespace

// How many generals use each skill, strategist skill and item, counted by catalog
// position a part of the generals at a time, and only then kept by record. A
// general's skill numbers name the first catalog entry of that number, as his
// dialog shows them; his items, the first entry of that name. The catalogs stay as
// they are while it counts: they change only with a load, which starts a new count.
class CFindIndex::CUseCounter
{
public:
    CUseCounter()
        : m_skills(g_Magics), m_wiseSkills(g_WiseSkills), m_arrSkillUses(g_Magics.size()),
          m_arrWiseUses(g_WiseSkills.size()), m_arrItemUses(g_Items.size()),
          m_arrSkillLast(g_Magics.size(), SIZE_MAX), m_arrWiseLast(g_WiseSkills.size(), SIZE_MAX)
    {
        for (std::size_t i = 0; i < g_Items.size(); ++i)
        {
            const CItem& item = *g_Items[i];
            if (const int nSlot = CarriedSlot(item); nSlot >= 0)
                m_mapItems[nSlot].try_emplace(FoldName(GbkToBig5String(item.m_strName.c_str())), static_cast<int>(i));
        }
    }

    // Counts up to nGenerals more generals; true once every one is counted.
    bool Count(std::size_t nGenerals)
    {
        const std::size_t nEnd = g_Generals.size() - m_nNext > nGenerals ? m_nNext + nGenerals : g_Generals.size();
        for (; m_nNext < nEnd; ++m_nNext)
        {
            const CGeneral& general = *g_Generals[m_nNext];
            CountSkills(general.m_arrSkills, m_skills, m_arrSkillUses, m_arrSkillLast);
            CountSkills(general.m_arrWiseSkills, m_wiseSkills, m_arrWiseUses, m_arrWiseLast);
            const std::string* apCarried[3] = {&general.m_strWeapon, &general.m_strHorse, &general.m_strThing};
            for (int i = 0; i < 3; ++i)
            {
                if (apCarried[i]->empty() || m_mapItems[i].empty())
                    continue;
                if (const auto it = m_mapItems[i].find(FoldName(*apCarried[i])); it != m_mapItems[i].end())
                    ++m_arrItemUses[static_cast<std::size_t>(it->second)];
            }
        }
        return m_nNext == g_Generals.size();
    }

    void Store(std::unordered_map<const void*, int>& mapUses) const
    {
        mapUses.clear();
        for (std::size_t i = 0; i < g_Magics.size(); ++i)
            mapUses[g_Magics[i].get()] = m_arrSkillUses[i];
        for (std::size_t i = 0; i < g_WiseSkills.size(); ++i)
            mapUses[g_WiseSkills[i].get()] = m_arrWiseUses[i];
        for (std::size_t i = 0; i < g_Items.size(); ++i)
            mapUses[g_Items[i].get()] = m_arrItemUses[i];
    }

private:
    // Each general counts once for an entry: arrLast holds the general last counted.
    void CountSkills(const std::vector<CPoint>& arrSkills, const CSkillNumbers& numbers, std::vector<int>& arrUses,
                     std::vector<std::size_t>& arrLast) const
    {
        for (const CPoint& pt : arrSkills)
        {
            const int nEntry = numbers.Find(pt.y);
            if (nEntry >= 0 && arrLast[static_cast<std::size_t>(nEntry)] != m_nNext)
            {
                arrLast[static_cast<std::size_t>(nEntry)] = m_nNext;
                ++arrUses[static_cast<std::size_t>(nEntry)];
            }
        }
    }

    CSkillNumbers m_skills;
    CSkillNumbers m_wiseSkills;
    std::unordered_map<std::string, int> m_mapItems[3];
    std::vector<int> m_arrSkillUses, m_arrWiseUses, m_arrItemUses;
    std::vector<std::size_t> m_arrSkillLast, m_arrWiseLast;
    std::size_t m_nNext = 0; // the next general to count
};

CFindIndex::CFindIndex(CRutmarkDoc* pDocument, QObject* pParent) : QObject(pParent)
{
    connect(pDocument, &CRutmarkDoc::Changed, this, &CFindIndex::OnDocumentChanged);
    m_idleCount.setSingleShot(true);
    m_idleCount.setInterval(0);
    connect(&m_idleCount, &QTimer::timeout, this, &CFindIndex::CountInIdle);
}

CFindIndex::~CFindIndex() = default;

void CFindIndex::OnDocumentChanged(const CScenarioChange& change)
{
    // Records added or removed change the order of the names: the next search
    // builds anew. A rename changes only its own name.
    const bool bMoved = change.MovesRegistry(ERecordKind::City) || change.MovesRegistry(ERecordKind::Lord) ||
                        change.MovesRegistry(ERecordKind::General);
    if (bMoved)
        m_bStale = true;
    else if (!m_bStale)
        UpdateNames(change);
    // A city's lord, a lord's cities.
    if (change.Touches(ERecordKind::City) || change.Touches(ERecordKind::Lord))
        m_bCitiesCounted = false;
    // Only an edit of generals changes what skills and items they use. Once the
    // counts have been shown they are counted again while the window is idle, a
    // slice at a time: a huge scenario's generals take longer than a frame.
    if (change.Touches(ERecordKind::General))
    {
        m_bUsesCounted = false;
        m_pCounter.reset();
        if (m_bUsesWanted)
            m_idleCount.start();
    }
}

void CFindIndex::UpdateNames(const CScenarioChange& change)
{
    std::vector<std::pair<CRecordRef, const char*>> arrRenamed;
    for (const CScenarioChange::CRecord& changed : change.Records())
    {
        const auto rename = [&](const auto* pRecord, const auto* pBefore) {
            if (!pBefore || std::strncmp(pRecord->m_szName, pBefore->m_szName, sizeof(pRecord->m_szName)) != 0)
                arrRenamed.emplace_back(changed.record, pRecord->m_szName);
        };
        if (changed.how != CScenarioChange::EHow::Changed)
            continue;
        if (const CCity* pCity = changed.record.Get<CCity>())
            rename(pCity, changed.other.Get<CCity>());
        else if (const CKing* pKing = changed.record.Get<CKing>())
            rename(pKing, changed.other.Get<CKing>());
        else if (const CGeneral* pGeneral = changed.record.Get<CGeneral>())
            rename(pGeneral, changed.other.Get<CGeneral>());
    }
    // Each rename looks for its record in its registry; many are built anew.
    if (arrRenamed.size() > MAX_RENAMES)
    {
        m_bStale = true;
        return;
    }
    for (const auto& [record, pszName] : arrRenamed)
    {
        // The entries are the cities, the lords, then the generals, in registry order.
        const auto place = [&record](const auto& registry) {
            const auto it = std::ranges::find_if(registry, [&record](const auto& p) { return p.get() == record.Address(); });
            return static_cast<std::size_t>(it - registry.begin());
        };
        std::size_t nEntry = 0;
        switch (record.Kind())
        {
        case ERecordKind::City: nEntry = place(g_Cities); break;
        case ERecordKind::Lord: nEntry = g_Cities.size() + place(g_Kings); break;
        default: nEntry = g_Cities.size() + g_Kings.size() + place(g_Generals); break;
        }
        if (nEntry >= m_arrEntries.size() || m_arrEntries[nEntry].found != record)
        {
            m_bStale = true;
            return;
        }
        CEntry& entry = m_arrEntries[nEntry];
        std::u16string strName;
        AppendFolded(strName, pszName);
        m_strNames.replace(entry.nStart, entry.nLength, strName);
        const std::uint32_t nOldEnd = entry.nStart + entry.nLength;
        entry.nLength = static_cast<std::uint32_t>(strName.size());
        // The names after it move with the difference.
        const std::uint32_t nNewEnd = entry.nStart + entry.nLength;
        if (nNewEnd != nOldEnd)
        {
            for (std::size_t i = nEntry + 1; i < m_arrEntries.size(); ++i)
                m_arrEntries[i].nStart = m_arrEntries[i].nStart - nOldEnd + nNewEnd;
        }
    }
}

void CFindIndex::Update()
{
    if (m_bStale)
        Build();
}

void CFindIndex::Build()
{
    // The last build's sizes are a good guess for this one.
    m_strNames.clear();
    m_arrEntries.clear();
    for (const auto& pCity : g_Cities)
        AddName(pCity.get(), pCity->m_szName);
    for (const auto& pKing : g_Kings)
        AddName(pKing.get(), pKing->m_szName);
    for (const auto& pGeneral : g_Generals)
        AddName(pGeneral.get(), pGeneral->m_szName);
    for (const auto& pMagic : g_Magics)
        AddGbkName(static_cast<const CMagic*>(pMagic.get()), pMagic->m_strName);
    for (const auto& pWise : g_WiseSkills)
        AddGbkName(static_cast<const CWise*>(pWise.get()), pWise->GetDisplayName());
    // Weapons, then horses, then things.
    for (const int nSlot : {0, 1, 2})
    {
        for (const auto& pItem : g_Items)
        {
            if (CarriedSlot(*pItem) == nSlot)
                AddGbkName(static_cast<const CItem*>(pItem.get()), pItem->m_strName);
        }
    }
    m_arrGroups.assign(m_arrEntries.size(), NONE);
    m_bStale = false;
}

char16_t CFindIndex::Big5Char(unsigned char nLead, unsigned char nTrail)
{
    // Each character is converted once, the way the screen shows names.
    if (m_arrBig5Chars.empty())
        m_arrBig5Chars.assign(0x80 * 0x100, 0);
    // One slot for each pair of lead byte 0x80 to 0xFF and trail byte: 0xA4 0x40 lands in slot
    // 0x24 * 0x100 + 0x40 = 0x2440. A lead byte below 0x80 would index before the table, so
    // AddName handles those bytes itself.
    char16_t& c = m_arrBig5Chars[static_cast<std::size_t>(nLead - 0x80) * 0x100 + nTrail];
    // Zero means not converted yet. A pair that does not give exactly one character is stored as
    // '?', so it too is converted only once and cannot put a NUL into the names.
    if (c == 0)
    {
        const char szBig5[3] = {static_cast<char>(nLead), static_cast<char>(nTrail), 0};
        const QString strScreen = NameToScreen(szBig5);
        c = strScreen.size() == 1 && strScreen[0].unicode() != END_OF_NAME ? Fold(strScreen[0].unicode()) : u'?';
    }
    return c;
}

void CFindIndex::AppendFolded(std::u16string& strFolded, const char* pszBig5)
{
    const auto* p = reinterpret_cast<const unsigned char*>(pszBig5);
    // Names fill a field of 20 bytes.
    const std::size_t nLength = strnlen(pszBig5, 20);
    for (std::size_t i = 0; i < nLength; ++i)
    {
        if (p[i] < 0x80)
            strFolded += Fold(p[i]);
        else if (i + 1 < nLength)
        {
            strFolded += Big5Char(p[i], p[i + 1]);
            ++i;
        }
        else
            strFolded += u'?';
    }
}

void CFindIndex::AddName(CRecordRef found, const char* pszBig5)
{
    const std::size_t nStart = m_strNames.size();
    AppendFolded(m_strNames, pszBig5);
    m_arrEntries.push_back({static_cast<std::uint32_t>(nStart), static_cast<std::uint32_t>(m_strNames.size() - nStart),
                            found});
    m_strNames += END_OF_NAME;
}

void CFindIndex::AddGbkName(CRecordRef found, const std::string& strGbk)
{
    const std::size_t nStart = m_strNames.size();
    m_strNames += FoldText(FromGbk(strGbk.c_str()));
    m_arrEntries.push_back({static_cast<std::uint32_t>(nStart), static_cast<std::uint32_t>(m_strNames.size() - nStart),
                            found});
    m_strNames += END_OF_NAME;
}

// Returns up to nMax records, while nCount tells how many matched in all. A name matched by
// several texts counts once, in its best group. Take the names "ab", "cab", "abc" and the text
// "ab": the hits at positions 0, 4 and 7 are WHOLE, INSIDE and BEGINNING, so the records come out
// as "ab", "abc", "cab".
CFindIndex::CMatches CFindIndex::Find(const QStringList& texts, int nMax)
{
    Update();
    std::vector<std::uint32_t> arrMatched;
    for (const QString& strText : texts)
    {
        const std::u16string strFolded = FoldText(strText);
        // An empty text would be found at every position, so it is skipped and matches nothing.
        if (strFolded.empty())
            continue;
        const std::u16string_view names(m_strNames);
        // Both positions only move forward during one text, so the entries are walked once however
        // many hits there are. Each further text starts again from the first name.
        std::size_t nEntry = 0;
        std::size_t nFrom = 0;
        while (nFrom < names.size())
        {
            const std::size_t nPos = names.find(strFolded, nFrom);
            if (nPos == std::u16string_view::npos)
                break;
            // Skips the entries whose closing NUL lies before the hit. A hit cannot start on a
            // NUL, so the loop stops at the entry that holds it.
            while (m_arrEntries[nEntry].nStart + m_arrEntries[nEntry].nLength < nPos)
                ++nEntry;
            const CEntry& entry = m_arrEntries[nEntry];
            const std::uint8_t nGroup = nPos != entry.nStart                    ? INSIDE
                                        : entry.nLength == strFolded.size() ? WHOLE
                                                                            : BEGINNING;
            std::uint8_t& nBest = m_arrGroups[nEntry];
            // An entry is listed at its first hit only; later texts can better its group but do
            // not list it again.
            if (nBest == NONE)
                arrMatched.push_back(static_cast<std::uint32_t>(nEntry));
            nBest = std::min(nBest, nGroup);
            // The first hit in a name is its best: the search goes on with the next name.
            nFrom = entry.nStart + entry.nLength + 1;
            ++nEntry;
        }
    }
    // One text finds its entries in rising order already; several texts append one run after
    // another, which sorting merges back into entry order.
    if (texts.size() > 1)
        std::ranges::sort(arrMatched);

    CMatches matches;
    // A negative nMax gives no records, but nCount is still filled.
    matches.nCount = static_cast<int>(arrMatched.size());
    // Each group in entry order, the better groups first, up to nMax in all.
    const std::size_t nWanted = static_cast<std::size_t>(std::max(nMax, 0));
    for (const std::uint8_t nGroup : {WHOLE, BEGINNING, INSIDE})
    {
        for (const std::uint32_t nEntry : arrMatched)
        {
            if (matches.arrFound.size() >= nWanted)
                break;
            if (m_arrGroups[nEntry] == nGroup)
                matches.arrFound.push_back(m_arrEntries[nEntry].found);
        }
    }
    // Puts back the state the next search expects, touching only the matched entries instead of
    // the whole array.
    for (const std::uint32_t nEntry : arrMatched)
        m_arrGroups[nEntry] = NONE;
    return matches;
}

// The first in the order of g_Cities; null for a lord without a city.
CCity* CFindIndex::FirstCity(const CKing& king)
{
    for (const auto& pCity : g_Cities)
    {
        if (pCity->m_pKing == &king)
            return pCity.get();
    }
    return nullptr;
}

void CFindIndex::CountCities()
{
    if (m_bCitiesCounted)
        return;
    m_mapCities.clear();
    for (const auto& pCity : g_Cities)
    {
        // Cities without a lord are left out, and a lord without cities gets no entry; Describe
        // shows him with 0.
        if (pCity->m_pKing)
            ++m_mapCities[pCity->m_pKing];
    }
    m_bCitiesCounted = true;
}

void CFindIndex::CountUses()
{
    if (m_bUsesCounted)
        return;
    m_bUsesWanted = true;
    if (!m_pCounter)
        m_pCounter = std::make_unique<CUseCounter>();
    m_pCounter->Count(SIZE_MAX);
    FinishCount();
}

void CFindIndex::CountInIdle()
{
    if (m_bUsesCounted)
        return;
    if (!m_pCounter)
        m_pCounter = std::make_unique<CUseCounter>();
    if (m_pCounter->Count(IDLE_GENERALS))
        FinishCount();
    else
        m_idleCount.start();
}

void CFindIndex::FinishCount()
{
    m_pCounter->Store(m_mapUses);
    m_pCounter.reset();
    m_bUsesCounted = true;
    m_idleCount.stop();
}

QString CFindIndex::Describe(CRecordRef found)
{
    const QString strSeparator = QStringLiteral(" · ");
    if (const CCity* pCity = found.Get<CCity>())
    {
        QString strRow = (pCity->m_nRate == 0 ? tr("关卡 ") : tr("城池 ")) +
                         NameToScreen(pCity->m_szName);
        if (pCity->m_pKing)
            strRow += QStringLiteral(" (") + NameToScreen(pCity->m_pKing->m_szName) + ')';
        return strRow;
    }
    if (const CKing* pKing = found.Get<CKing>())
    {
        CountCities();
        const auto it = m_mapCities.find(pKing);
        return KindName(found) + ' ' + NameToScreen(pKing->m_szName) + strSeparator +
               tr("%1 城").arg(it == m_mapCities.end() ? 0 : it->second);
    }
    if (const CGeneral* pGeneral = found.Get<CGeneral>())
    {
        QString strRow = KindName(found) + ' ' + NameToScreen(pGeneral->m_szName);
        if (pGeneral->m_pLoyalKing)
            strRow += strSeparator + NameToScreen(pGeneral->m_pLoyalKing->m_szName);
        if (pGeneral->m_pCity)
            strRow += strSeparator + NameToScreen(pGeneral->m_pCity->m_szName);
        return strRow;
    }
    std::string strName;
    if (const CMagic* pMagic = found.Get<const CMagic>())
        strName = pMagic->m_strName;
    else if (const CWise* pWise = found.Get<const CWise>())
        strName = pWise->GetDisplayName();
    else if (const CItem* pItem = found.Get<const CItem>())
        strName = pItem->m_strName;
    else
        return {};
    CountUses();
    const auto it = m_mapUses.find(found.Address());
    return KindName(found) + ' ' + FromGbk(strName.c_str()) + QStringLiteral(": ") +
           tr("%1 名武将").arg(it == m_mapUses.end() ? 0 : it->second);
}

std::vector<CGeneral*> CFindIndex::GeneralsUsing(CRecordRef found) const
{
    std::vector<CGeneral*> arrGenerals;
    const auto collect = [&arrGenerals](auto&& uses) {
        for (const auto& pGeneral : g_Generals)
        {
            if (uses(*pGeneral))
                arrGenerals.push_back(pGeneral.get());
        }
    };
    // A skill number names the first catalog entry of that number (see CountUses).
    const auto isFirstOfNumber = [](const auto& arrCatalog, const auto* pEntry) {
        const int nSequence = pEntry->m_nSequence;
        const auto it = std::ranges::find_if(arrCatalog, [nSequence](const auto& p) { return p->m_nSequence == nSequence; });
        return it != arrCatalog.end() && it->get() == pEntry;
    };
    if (const CMagic* pMagic = found.Get<const CMagic>())
    {
        const int nSequence = pMagic->m_nSequence;
        if (isFirstOfNumber(g_Magics, pMagic))
            collect([nSequence](const CGeneral& general) { return HasSkill(general.m_arrSkills, nSequence); });
    }
    else if (const CWise* pWise = found.Get<const CWise>())
    {
        const int nSequence = pWise->m_nSequence;
        if (isFirstOfNumber(g_WiseSkills, pWise))
            collect([nSequence](const CGeneral& general) { return HasSkill(general.m_arrWiseSkills, nSequence); });
    }
    else if (const CItem* pItem = found.Get<const CItem>(); pItem && CarriedSlot(*pItem) >= 0)
    {
        const std::string strBig5 = GbkToBig5String(pItem->m_strName.c_str());
        const int nSlot = CarriedSlot(*pItem);
        collect([&strBig5, nSlot](const CGeneral& general) { return EqualNoCase(CarriedItem(general, nSlot), strBig5); });
    }
    return arrGenerals;
}
