#pragma once

#include <cstddef>
#include <vector>

#include "RecordRef.h"

// What an edit, an undo or a redo changed in the registries, so that each view
// updates only what shows those records: every record the step wrote, added,
// removed or selected. Or everything, when the registries were filled
// anew (a load, a recovery file) and no record is worth naming.
// The states kept here belong to the undo history: a change is read while it is
// announced, not kept.
class CScenarioChange
{
public:
    enum class EHow
    {
        Changed,  // written in place; pOther holds it as it was before
        Added,    // joined its registry
        Removed,  // left it (it lives on in the undo history)
        Selected, // only its selection changed (a city or a path)
    };
    struct CRecord
    {
        CRecordRef record;
        EHow how = EHow::Changed;
        // For a change in place: the record as it was before, the history's copy.
        CRecordRef other;
    };

    static CScenarioChange Everything();

    bool IsEverything() const { return m_bEverything; }
    const std::vector<CRecord>& Records() const { return m_arrRecords; }
    // A record of the step. One both added and changed in a step is named twice.
    void Add(const CRecord& record) { m_arrRecords.push_back(record); }
    void Reserve(std::size_t nRecords) { m_arrRecords.reserve(nRecords); }

    // Whether it may touch a record of the kind; always for everything.
    bool Touches(ERecordKind kind) const;
    // Whether a record of the kind joined or left its registry, so that a list of
    // them follows the registry again; always for everything.
    bool MovesRegistry(ERecordKind kind) const;
    // Whether the record's name may have changed: it was added, removed or renamed
    // (its name differs from its state before); always for everything.
    bool Renames(ERecordKind kind) const;

private:
    bool m_bEverything = false;
    std::vector<CRecord> m_arrRecords;
};
