#include "King.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "Global.h"
#include "UndoHistory.h"

CKing* MakeKing(CGeneral& general, int nFlagNum, int nSelect, int nType)
{
    auto pKing = std::make_unique<CKing>();
    std::memcpy(pKing->m_szName, general.m_szName, sizeof(pKing->m_szName));
    pKing->m_nFlagNum = nFlagNum;
    pKing->m_nSelect = nSelect;
    pKing->m_nType = nType;

    g_UndoHistory.WillChange(&general);
    g_UndoHistory.WillChange(general.m_pCity);
    general.SetLoyalKing(pKing.get());
    general.m_nStatus = STATUS_ENLISTED;
    if (CCity* pCity = general.m_pCity)
    {
        // He now serves in his city, so its lists show him as a serving general at
        // once, as they would after the scenario is read again.
        std::erase(pCity->m_arrFreeGenerals, &general);
        CGeneral** pEnd = pCity->m_apGenerals + pCity->m_nGenerals;
        if (std::find(pCity->m_apGenerals, pEnd, &general) == pEnd && pCity->m_nGenerals < MAX_CITY_GENERALS)
            pCity->m_apGenerals[pCity->m_nGenerals++] = &general;
        pCity->SetKing(pKing.get());
    }
    g_UndoHistory.Append(std::move(pKing));
    return g_Kings.back().get();
}
