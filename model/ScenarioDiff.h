#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ScenarioRows.h"

constexpr std::size_t NO_RECORD = SIZE_MAX;

// The records of two scenarios of one kind paired by key: the n-th record of a key
// in one with the n-th of that key in the other. NO_RECORD where a record has no
// partner.
struct CRecordMatch
{
    std::vector<std::size_t> arrBOfA; // for each record of a, its partner in b
    std::vector<std::size_t> arrAOfB; // for each record of b, its partner in a
};
CRecordMatch MatchRecords(const CRecordRows& a, const CRecordRows& b);

enum class EChange
{
    Added,
    Removed,
    Changed,
};

// One record that differs between two scenarios.
struct CRecordChange
{
    ECsvKind kind = ECsvKind::Generals;
    EChange change = EChange::Changed;
    std::size_t nOld = NO_RECORD;       // its place in the old scenario's rows
    std::size_t nNew = NO_RECORD;       // and in the new one's
    std::vector<std::size_t> arrFields; // for a change, the fields that differ
};

// What changed from old to new, kind by kind in the file's order: within a kind
// the records of old in their order (changed or removed), then those new added,
// in new's order.
std::vector<CRecordChange> DiffScenarios(const CScenarioRows& old, const CScenarioRows& now);
// The same for one kind, appended to arrChanges.
void DiffRecords(const CRecordRows& old, const CRecordRows& now, std::vector<CRecordChange>& arrChanges);
// The fields of two records of one kind that differ.
std::vector<std::size_t> DifferingFields(const CRecordRows& a, std::size_t nA, const CRecordRows& b, std::size_t nB);
