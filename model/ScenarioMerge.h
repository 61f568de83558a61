#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ScenarioRows.h"

// The side that a field changed differently on both sides takes, if any.
enum class EPrefer
{
    None,
    Ours,
    Theirs,
};

enum class EConflict
{
    Field,           // a field changed differently on both sides (or added so)
    RemovedByOurs,   // a record removed by ours and changed by theirs
    RemovedByTheirs, // and the other way round
    Reference,       // a field names a record that the merge removed
};

// Where two scenarios made from one cannot be merged field by field. Names and
// values are UTF-8, as `export` writes them.
struct CConflict
{
    ECsvKind kind = ECsvKind::Generals;
    std::string strRecord;
    EConflict conflict = EConflict::Field;
    std::string strField;
    std::string strBase; // for a field conflict; none when both sides added the record
    std::string strOurs;
    std::string strTheirs;
    bool bInBase = true;
};

// A three-way merge of two scenarios made from a base, field by field: a field
// changed on one side takes that side's value, changed alike on both that value;
// a record added on one side is added, and one removed on one side and left as it
// was on the other is removed. The merged records come in the base's order, then
// those ours added, then those theirs added. Records pair by key (see CRecordRows),
// so a rename is one record removed and another added.
class CScenarioMerge
{
public:
    // The rows must outlive the merge.
    CScenarioMerge(const CScenarioRows& base, const CScenarioRows& ours, const CScenarioRows& theirs, EPrefer prefer);

    // What could not be merged; with a preferred side only what Build finds.
    const std::vector<CConflict>& Conflicts() const { return m_arrConflicts; }

    // Fills the calling thread's registries, which must be empty, with the merged
    // scenario. A reference to a record the merge removed, though it was there on
    // the side the value comes from, is added to the conflicts (the name is kept,
    // as loading keeps a name that names nothing). False, with the reason in
    // strError, when a value cannot be read back (which a scenario that loaded
    // does not give).
    bool Build(std::string& strError);

private:
    static constexpr std::uint8_t BASE = 0, OURS = 1, THEIRS = 2, MIXED = 3;
    // A merged record: its place on each side, and the side its fields come from,
    // or for MIXED each field's side in m_arrFieldSides from nFirstSide on.
    struct CMerged
    {
        std::array<std::size_t, 3> anRecord;
        std::uint8_t nSide;
        std::size_t nFirstSide = 0;
    };
    struct CKindMerge
    {
        std::vector<CMerged> arrRecords;
        std::vector<std::uint8_t> arrFieldSides;
    };

    void MergeKind(ECsvKind kind);
    void MergeFields(ECsvKind kind, CKindMerge& merge, std::array<std::size_t, 3> anRecord, bool bInBase);
    void AddConflict(ECsvKind kind, const std::array<std::size_t, 3>& anRecord, EConflict conflict, std::size_t nField);
    std::uint8_t SideOf(ECsvKind kind, const CMerged& record, std::size_t nField) const;
    std::string_view Field(ECsvKind kind, const CMerged& record, std::size_t nField) const;
    template <typename T>
    bool ReadRecords(ECsvKind kind, std::vector<std::unique_ptr<T>>& registry, std::size_t nFromField,
                     std::size_t nToField, CCsvLookups& lookups, std::string& strError);
    // Whether the side holds a record of the kind by that name (Big5).
    bool SideHasName(std::uint8_t nSide, ECsvKind kind, const std::string& strBig5);

    std::array<const CScenarioRows*, 3> m_apSides;
    EPrefer m_prefer;
    std::array<CKindMerge, CSV_KIND_COUNT> m_arrKinds;
    std::vector<CConflict> m_arrConflicts;
    // The keys of each side's records, made when first asked.
    std::array<std::array<std::unordered_set<std::string_view>, CSV_KIND_COUNT>, 3> m_aSideNames;
};
