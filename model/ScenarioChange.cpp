/*
 * Answers questions about one step by scanning its records until one fits; a change of everything
 * answers yes without a scan.
 */
#include "ScenarioChange.h"

#include <algorithm>
#include <cstring>

#include "Global.h"

namespace
{
template <typename T>
bool NameDiffers(const CScenarioChange::CRecord& changed)
{
    // Not tested for null: Renames picks T by the kind it has just matched.
    const T* pRecord = changed.record.Get<T>();
    const T* pOther = changed.other.Get<T>();
    // Without the earlier copy the name counts as changed. The comparison stops at the terminator,
    // so leftover bytes behind it make no difference.
    return !pOther || std::strncmp(pRecord->m_szName, pOther->m_szName, sizeof(pRecord->m_szName)) != 0;
}
} // namespace

CScenarioChange CScenarioChange::Everything()
{
    CScenarioChange change;
    change.m_bEverything = true;
    return change;
}

bool CScenarioChange::Touches(ERecordKind kind) const
{
    return m_bEverything ||
           std::any_of(m_arrRecords.begin(), m_arrRecords.end(),
                       [kind](const CRecord& changed) { return changed.record.Kind() == kind; });
}

bool CScenarioChange::MovesRegistry(ERecordKind kind) const
{
    return m_bEverything || std::any_of(m_arrRecords.begin(), m_arrRecords.end(), [kind](const CRecord& changed) {
               return changed.record.Kind() == kind && (changed.how == EHow::Added || changed.how == EHow::Removed);
           });
}

bool CScenarioChange::Renames(ERecordKind kind) const
{
    if (m_bEverything)
        return true;
    return std::any_of(m_arrRecords.begin(), m_arrRecords.end(), [kind](const CRecord& changed) {
        if (changed.record.Kind() != kind || changed.how == EHow::Selected)
            return false;
        // Only Added and Removed get here, and they have no earlier name to compare.
        if (changed.how != EHow::Changed)
            return true;
        switch (kind)
        {
        case ERecordKind::Lord: return NameDiffers<CKing>(changed);
        case ERecordKind::City: return NameDiffers<CCity>(changed);
        case ERecordKind::General: return NameDiffers<CGeneral>(changed);
        // A path changed in place is no rename, but one added or removed has already returned true
        // above.
        default: return false;
        }
    });
}
