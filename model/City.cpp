/*
 * Keeps a city's level, icon, lists of generals and posts in step with the generals and paths that
 * point to it. The collecting methods build the lists from the generals' own fields, while the
 * editing methods change both sides together. Records are announced to g_UndoHistory before an
 * edit touches them, so that it can keep their earlier state. The level decides the size class,
 * which in turn decides the icon and the flag's place.
 */
#include "City.h"

#include <algorithm>
#include <cstdint>

#include "General.h"
#include "Global.h"
#include "Path.h"
#include "UndoHistory.h"

namespace
{
// Positions come from files and the mouse; offsets from them must stay in range.
int OffsetPosition(int nValue, long long nOffset)
{
    // The long long offset widens the sum, so it cannot overflow before it is clamped.
    return static_cast<int>(std::clamp<long long>(nValue + nOffset, INT32_MIN, INT32_MAX));
}
} // namespace

// Below 30000 people the level is 5; from there it is 6 and rises by one per 70000, so 99999 gives
// 6, 100000 gives 7, and 660000 reaches the limit of 15. A pass stays at 5 whatever its
// population.
void CCity::UpdateLevel()
{
    int nLevel = 5;
    if (m_nPopulation >= 30000)
        nLevel = (m_nPopulation - 30000) / 70000 + 6;
    if (nLevel > 15)
        nLevel = 15;
    if (m_nRate == 0)
        nLevel = 5;
    m_nLevel = nLevel;
}

int CCity::GetSizeClass() const
{
    if (m_nLevel <= 5)
        return 0;
    if (m_nLevel <= 8)
        return 1;
    if (m_nLevel <= 12)
        return 2;
    return 3;
}

void CCity::UpdateIconRect()
{
    UpdateLevel();
    const int nClass = GetSizeClass();
    const int w = CITY_ICON_WIDTH[nClass];
    const int h = CITY_ICON_HEIGHT[nClass];
    // The right edge is the left plus the full width, which keeps odd sizes exact: at x 100, a
    // width of 33 spans 84 to 117.
    m_rcIcon = CRect(OffsetPosition(m_nX, -(w / 2)), OffsetPosition(m_nY, -(h / 2)),
                     OffsetPosition(m_nX, -(w / 2) + w), OffsetPosition(m_nY, -(h / 2) + h));
}

void CCity::CollectGenerals()
{
    std::vector<CGeneral*> arrGenerals;
    for (const auto& pGeneral : g_Generals)
    {
        if (pGeneral->m_pCity == this)
            arrGenerals.push_back(pGeneral.get());
    }
    CollectGenerals(arrGenerals);
}

// Rebuilds both lists from nothing. An enlisted general past the 32nd enters neither list; his own
// fields are not changed.
void CCity::CollectGenerals(const std::vector<CGeneral*>& arrGenerals)
{
    m_arrFreeGenerals.clear();
    int nCount = 0;
    for (CGeneral* pGeneral : arrGenerals)
    {
        if (nCount < MAX_CITY_GENERALS && pGeneral->m_nStatus == STATUS_ENLISTED)
            m_apGenerals[nCount++] = pGeneral;
        else if (pGeneral->m_nStatus == STATUS_WILD)
            m_arrFreeGenerals.push_back(pGeneral);
    }
    // Unused slots must be null, because the defaulted operator== compares the whole array.
    std::fill(m_apGenerals + nCount, m_apGenerals + MAX_CITY_GENERALS, nullptr);
    m_nGenerals = nCount;
}

// Does not look for duplicates: a general listed already would be entered twice.
void CCity::ListJoinedGeneral(CGeneral* pGeneral)
{
    if (m_nGenerals < MAX_CITY_GENERALS && pGeneral->m_nStatus == STATUS_ENLISTED)
        m_apGenerals[m_nGenerals++] = pGeneral;
    else if (pGeneral->m_nStatus == STATUS_WILD)
        m_arrFreeGenerals.push_back(pGeneral);
}

// Uses the level as last computed, so UpdateLevel has to come first after a change. The flag
// fields take the city's own position; only the returned point is offset.
CPoint CCity::GetFlagAnchor()
{
    m_nFlagX = m_nX;
    m_nFlagY = m_nY;
    switch (GetSizeClass())
    {
    case 0: return CPoint(OffsetPosition(m_nX, 1), OffsetPosition(m_nY, -5));
    case 1: return CPoint(OffsetPosition(m_nX, -12), OffsetPosition(m_nY, -1));
    case 2: return CPoint(OffsetPosition(m_nX, -16), OffsetPosition(m_nY, -2));
    default: return CPoint(OffsetPosition(m_nX, -20), OffsetPosition(m_nY, -2));
    }
}

// The serving generals follow the new lord in loyalty, or lose theirs with null; their status and
// the free generals are left alone.
void CCity::SetKing(CKing* pKing)
{
    g_UndoHistory.WillChange(this);
    m_pKing = pKing;
    m_unresolved.Drop(REF_KING);
    for (int i = 0; i < m_nGenerals; ++i)
    {
        g_UndoHistory.WillChange(m_apGenerals[i]);
        m_apGenerals[i]->SetLoyalKing(pKing);
    }
}

// Leaves WillChange to the caller, as does SetWise; StoreGenerals and RemoveGeneral announce the
// city before they call either.
void CCity::SetMajor(CGeneral* pGeneral)
{
    m_pMajor = pGeneral;
    m_unresolved.Drop(REF_MAJOR);
}

void CCity::SetWise(CGeneral* pGeneral)
{
    m_pWise = pGeneral;
    m_unresolved.Drop(REF_WISE);
}

// Clears what generals and paths hold of this city; its own lists and posts stay as they are.
void CCity::ReleaseReferences()
{
    for (const auto& pGeneral : g_Generals)
    {
        if (pGeneral->m_pCity != this && std::ranges::find(pGeneral->m_apPos, this) == std::end(pGeneral->m_apPos))
            continue;
        g_UndoHistory.WillChange(pGeneral.get());
        if (pGeneral->m_pCity == this)
            pGeneral->SetCity(nullptr);
        for (int i = 0; i < 5; ++i)
        {
            if (pGeneral->m_apPos[i] == this)
                pGeneral->SetPos(i, nullptr);
        }
    }
    // Counting down keeps the indexes still to be visited valid when a path leaves g_Paths.
    for (std::size_t i = g_Paths.size(); i-- > 0;)
    {
        if (g_Paths[i]->m_pStart == this || g_Paths[i]->m_pEnd == this)
            g_UndoHistory.Remove(g_Paths[i].get());
    }
}

void CCity::AddFreeGeneral(CGeneral* pGeneral)
{
    // Has to come before the new values are set, since RemoveFreeGeneral resets his city, first
    // position, lord and status.
    if (pGeneral->m_pCity)
        pGeneral->m_pCity->RemoveFreeGeneral(pGeneral);
    g_UndoHistory.WillChange(this);
    g_UndoHistory.WillChange(pGeneral);
    m_arrFreeGenerals.push_back(pGeneral);
    pGeneral->SetCity(this);
    pGeneral->SetPos(0, this);
    pGeneral->SetLoyalKing(nullptr);
    pGeneral->m_nStatus = STATUS_WILD;
}

// Resets the general's fields even when the free list does not hold him; the serving list is not
// searched.
void CCity::RemoveFreeGeneral(CGeneral* pGeneral)
{
    g_UndoHistory.WillChange(this);
    g_UndoHistory.WillChange(pGeneral);
    auto it = std::find(m_arrFreeGenerals.begin(), m_arrFreeGenerals.end(), pGeneral);
    if (it != m_arrFreeGenerals.end())
        m_arrFreeGenerals.erase(it);
    pGeneral->SetCity(nullptr);
    pGeneral->SetPos(0, nullptr);
    pGeneral->SetLoyalKing(nullptr);
    pGeneral->m_nStatus = STATUS_UNSET;
}

bool CCity::IsServing(const CGeneral* pGeneral) const
{
    return std::find(m_apGenerals, m_apGenerals + m_nGenerals, pGeneral) != m_apGenerals + m_nGenerals;
}

// The steps depend on their order: until the new list is written, m_apGenerals and m_nGenerals
// still describe the old one, which the earlier loops need. Going from A, B, C to C, A leaves B
// wild and without a city. Generals past the 32nd are ignored.
void CCity::StoreGenerals(const std::vector<CGeneral*>& arrGenerals)
{
    const int nCount = static_cast<int>(std::min<std::size_t>(arrGenerals.size(), MAX_CITY_GENERALS));
    g_UndoHistory.WillChange(this);
    for (int i = 0; i < m_nGenerals; ++i)
        g_UndoHistory.WillChange(m_apGenerals[i]);
    for (int i = 0; i < nCount; ++i)
        g_UndoHistory.WillChange(arrGenerals[i]);
    if (nCount == 0)
    {
        // Only records go: a name kept for the lord or a post stays as the file gave it.
        if (m_pKing)
            SetKing(nullptr);
        if (m_pMajor)
            SetMajor(nullptr);
        if (m_pWise)
            SetWise(nullptr);
    }
    // A general who joins from elsewhere leaves the lists he stood in there: the
    // game's file places him in one city only, and the records must say the same.
    for (int i = 0; i < nCount; ++i)
    {
        // Those already serving are skipped, because removing them would shift the array and give
        // their posts away. For a newcomer this city is asked too, which takes him off its own
        // free list.
        if (!IsServing(arrGenerals[i]))
            RemoveGeneralFromCities(arrGenerals[i]);
    }
    // Whoever is left out becomes a free general without a city.
    for (int i = 0; i < m_nGenerals; ++i)
    {
        m_apGenerals[i]->SetLoyalKing(nullptr);
        m_apGenerals[i]->SetCity(nullptr);
        m_apGenerals[i]->m_nStatus = STATUS_WILD;
    }
    for (int i = 0; i < nCount; ++i)
    {
        CGeneral* pGeneral = arrGenerals[i];
        m_apGenerals[i] = pGeneral;
        pGeneral->SetLoyalKing(m_pKing);
        pGeneral->SetCity(this);
        // Without a lord nobody is enlisted here: those who stay keep the wild status set above,
        // newcomers the status they came with.
        if (m_pKing)
            pGeneral->m_nStatus = STATUS_ENLISTED;
        pGeneral->SetPos(0, this);
    }
    std::fill(m_apGenerals + nCount, m_apGenerals + MAX_CITY_GENERALS, nullptr);
    m_nGenerals = nCount;
    // With a lord, the governor and the strategist are chosen among the serving
    // generals: a post held by another, or by a name of nobody, goes to the first;
    // a post left empty stays empty.
    if (m_pKing && nCount > 0)
    {
        // Needs the new list and count in place. A null post is not found among the serving, so
        // one with only a kept name is filled as well.
        if ((m_pMajor || !m_unresolved.Get(REF_MAJOR).empty()) && !IsServing(m_pMajor))
            SetMajor(m_apGenerals[0]);
        if ((m_pWise || !m_unresolved.Get(REF_WISE).empty()) && !IsServing(m_pWise))
            SetWise(m_apGenerals[0]);
    }
}

void CCity::RemoveGeneral(CGeneral* pGeneral)
{
    // Every city is asked; only those that list him change.
    if (!IsServing(pGeneral) && std::ranges::find(m_arrFreeGenerals, pGeneral) == m_arrFreeGenerals.end())
        return;
    g_UndoHistory.WillChange(this);
    CGeneral** pEnd = m_apGenerals + m_nGenerals;
    // Moves the later generals forward in order: taking A from A, B, C leaves B, C and a null
    // slot, and a post A held goes to B.
    CGeneral** pKept = std::remove(m_apGenerals, pEnd, pGeneral);
    if (pKept != pEnd)
    {
        std::fill(pKept, pEnd, nullptr);
        m_nGenerals = static_cast<int>(pKept - m_apGenerals);
        // A governor or strategist who leaves gives his post to the first general left.
        CGeneral* pFirst = m_nGenerals > 0 ? m_apGenerals[0] : nullptr;
        if (m_pMajor == pGeneral)
            SetMajor(pFirst);
        if (m_pWise == pGeneral)
            SetWise(pFirst);
    }
    std::erase(m_arrFreeGenerals, pGeneral);
}

void RemoveGeneralFromCities(CGeneral* pGeneral)
{
    for (const auto& pCity : g_Cities)
        pCity->RemoveGeneral(pGeneral);
}
