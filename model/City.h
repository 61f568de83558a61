#pragma once

#include <string>
#include <vector>

#include "Geometry.h"
#include "UnresolvedNames.h"

class CGeneral;
class CKing;

// Icon sizes by size class; the map draws the city icons at these sizes.
constexpr int CITY_ICON_WIDTH[4] = {22, 33, 40, 49};
constexpr int CITY_ICON_HEIGHT[4] = {18, 24, 28, 35};
constexpr int MAX_CITY_GENERALS = 32;

// A city or, with a rate of 0, a pass.
class CCity
{
public:
    // The references whose names m_unresolved keeps.
    static constexpr int REF_KING = 0;
    static constexpr int REF_MAJOR = 1;
    static constexpr int REF_WISE = 2;

    virtual ~CCity() = default;
    bool operator==(const CCity&) const = default;

    void UpdateLevel();
    int GetSizeClass() const;
    void UpdateIconRect();
    // The lists from the generals whose city this is, in registry order: the first
    // 32 serving ones and every searchable one.
    void CollectGenerals();
    // The same from those generals given in registry order; a load gathers them
    // for every city in one pass over the generals.
    void CollectGenerals(const std::vector<CGeneral*>& arrGenerals);
    // A general of this city who has just joined the end of the registry, listed
    // after the others as CollectGenerals would list him, without going through
    // every general (an import adds thousands).
    void ListJoinedGeneral(CGeneral* pGeneral);
    CPoint GetFlagAnchor();
    void SetKing(CKing* pKing);
    // The governor and the strategist; like SetKing, they drop the name kept for the post.
    void SetMajor(CGeneral* pGeneral);
    void SetWise(CGeneral* pGeneral);
    void ReleaseReferences();
    void AddFreeGeneral(CGeneral* pGeneral);
    void RemoveFreeGeneral(CGeneral* pGeneral);
    // The serving generals become these, in order, as the city dialog saves them.
    void StoreGenerals(const std::vector<CGeneral*>& arrGenerals);
    // Takes the general out of this city's serving and searchable lists; his own
    // fields stay for the caller to set.
    void RemoveGeneral(CGeneral* pGeneral);

    int m_nY = 0;
    int m_nX = 0;
    int m_nRate = 0;
    int m_nPopulation = 0;
    int m_nLevel = 5;
    int m_nMoney = 0;
    int m_nDefense = 0;
    int m_bSelected = 0;
    char m_szName[20] = {};
    int m_nFlagX = 0;
    int m_nFlagY = 0;
    CRect m_rcIcon;
    CGeneral* m_apGenerals[MAX_CITY_GENERALS] = {};
    std::vector<CGeneral*> m_arrFreeGenerals;
    int m_nGenerals = 0;
    std::string m_strMajor;
    CGeneral* m_pMajor = nullptr;
    std::string m_strWise;
    CGeneral* m_pWise = nullptr;
    CKing* m_pKing = nullptr;
    // KING, MAJOR and WISE as the file gave them, where they named no record.
    CUnresolvedNames m_unresolved;

private:
    bool IsServing(const CGeneral* pGeneral) const;
};

// Takes the general out of every city's lists (CCity::RemoveGeneral).
void RemoveGeneralFromCities(CGeneral* pGeneral);
