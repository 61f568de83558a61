#include "ScenarioDiff.h"

#include <string_view>
#include <unordered_map>

CRecordMatch MatchRecords(const CRecordRows& a, const CRecordRows& b)
{
    CRecordMatch match;
    match.arrBOfA.assign(a.Count(), NO_RECORD);
    match.arrAOfB.assign(b.Count(), NO_RECORD);
    // Two versions of a scenario mostly hold the same records in the same order: as
    // long as the keys agree place by place, each key has come as often on both
    // sides, so the records pair by place and the rest pair among themselves.
    std::size_t nSame = 0;
    while (nSame < a.Count() && nSame < b.Count() && a.Key(nSame) == b.Key(nSame))
    {
        match.arrBOfA[nSame] = nSame;
        match.arrAOfB[nSame] = nSame;
        ++nSame;
    }
    if (nSame == a.Count() || nSame == b.Count())
        return match;
    // The records of a left by key, each key's in order: the first of the key in the
    // map, the next of each behind it.
    std::unordered_map<std::string_view, std::size_t> mapNext;
    mapNext.reserve(a.Count() - nSame);
    std::vector<std::size_t> arrNextOfKey(a.Count(), NO_RECORD);
    std::unordered_map<std::string_view, std::size_t> mapLast;
    for (std::size_t i = nSame; i < a.Count(); ++i)
    {
        const auto [it, bNew] = mapLast.try_emplace(a.Key(i), i);
        if (bNew)
            mapNext.emplace(a.Key(i), i);
        else
        {
            arrNextOfKey[it->second] = i;
            it->second = i;
        }
    }
    for (std::size_t i = nSame; i < b.Count(); ++i)
    {
        const auto it = mapNext.find(b.Key(i));
        if (it == mapNext.end() || it->second == NO_RECORD)
            continue;
        match.arrAOfB[i] = it->second;
        match.arrBOfA[it->second] = i;
        it->second = arrNextOfKey[it->second];
    }
    return match;
}

std::vector<std::size_t> DifferingFields(const CRecordRows& a, std::size_t nA, const CRecordRows& b, std::size_t nB)
{
    std::vector<std::size_t> arrFields;
    for (std::size_t nField = 0; nField < a.FieldCount(); ++nField)
    {
        if (a.Field(nA, nField) != b.Field(nB, nField))
            arrFields.push_back(nField);
    }
    return arrFields;
}

void DiffRecords(const CRecordRows& old, const CRecordRows& now, std::vector<CRecordChange>& arrChanges)
{
    const CRecordMatch match = MatchRecords(old, now);
    for (std::size_t i = 0; i < old.Count(); ++i)
    {
        const std::size_t nNew = match.arrBOfA[i];
        if (nNew == NO_RECORD)
            arrChanges.push_back({old.Kind(), EChange::Removed, i, NO_RECORD, {}});
        else if (std::vector<std::size_t> arrFields = DifferingFields(old, i, now, nNew); !arrFields.empty())
            arrChanges.push_back({old.Kind(), EChange::Changed, i, nNew, std::move(arrFields)});
    }
    for (std::size_t i = 0; i < now.Count(); ++i)
    {
        if (match.arrAOfB[i] == NO_RECORD)
            arrChanges.push_back({now.Kind(), EChange::Added, NO_RECORD, i, {}});
    }
}

std::vector<CRecordChange> DiffScenarios(const CScenarioRows& old, const CScenarioRows& now)
{
    std::vector<CRecordChange> arrChanges;
    for (const ECsvKind kind : CSV_KINDS)
        DiffRecords(old[kind], now[kind], arrChanges);
    return arrChanges;
}
