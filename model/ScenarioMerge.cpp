/*
 * Merges two scenarios that grew from a common base, then builds the result in the global
 * registries. The constructor pairs the records of each kind by key and settles which side each
 * record, or each field of it, comes from, collecting conflicts on the way. Build then makes the
 * records, stores their names and reads the other fields through the CSV columns, which can add
 * conflicts over references. Only the addresses of the three row sets are kept, so they must
 * outlive the merge.
 */
#include "ScenarioMerge.h"

#include <unordered_map>
#include <unordered_set>

#include "Global.h"
#include "MessageCatalog.h"
#include "ScenarioDiff.h"
#include "StringMap.h"
#include "Text.h"

namespace
{
// The field count is taken from a, so both records must be of the same kind.
bool SameRecord(const CRecordRows& a, std::size_t nA, const CRecordRows& b, std::size_t nB)
{
    for (std::size_t nField = 0; nField < a.FieldCount(); ++nField)
    {
        if (a.Field(nA, nField) != b.Field(nB, nField))
            return false;
    }
    return true;
}
} // namespace

// The addresses stand in the order of BASE, OURS and THEIRS, which index m_apSides and every
// anRecord alike.
CScenarioMerge::CScenarioMerge(const CScenarioRows& base, const CScenarioRows& ours, const CScenarioRows& theirs,
                               EPrefer prefer)
    : m_apSides{&base, &ours, &theirs}, m_prefer(prefer)
{
    for (const ECsvKind kind : CSV_KINDS)
        MergeKind(kind);
}

// Copies the texts out of the rows, so that a conflict can be shown without them. nField is read
// for EConflict::Field only; other kinds pass 0.
void CScenarioMerge::AddConflict(ECsvKind kind, const std::array<std::size_t, 3>& anRecord, EConflict conflict,
                                 std::size_t nField)
{
    CConflict c;
    c.kind = kind;
    c.conflict = conflict;
    c.bInBase = anRecord[BASE] != NO_RECORD;
    // The base's name wins where the record has one there; otherwise ours, then theirs.
    for (std::uint8_t nSide : {BASE, OURS, THEIRS})
    {
        if (anRecord[nSide] != NO_RECORD && c.strRecord.empty())
            c.strRecord = (*m_apSides[nSide])[kind].Name(anRecord[nSide]);
    }
    if (conflict == EConflict::Field)
    {
        // A record added on both sides has no place in the base, and NO_RECORD must not reach
        // Field, so its base value is left empty.
        const auto value = [&](std::uint8_t nSide) {
            return anRecord[nSide] == NO_RECORD ? std::string()
                                                : std::string((*m_apSides[nSide])[kind].Field(anRecord[nSide], nField));
        };
        c.strField = (*m_apSides[OURS])[kind].FieldName(nField);
        c.strBase = value(BASE);
        c.strOurs = value(OURS);
        c.strTheirs = value(THEIRS);
    }
    m_arrConflicts.push_back(std::move(c));
}

// Needs the record on both ours and theirs. bInBase says whether anRecord[BASE] is a real place;
// when it is false the base must not be read, and any difference between the sides is a conflict.
void CScenarioMerge::MergeFields(ECsvKind kind, CKindMerge& merge, std::array<std::size_t, 3> anRecord, bool bInBase)
{
    const CRecordRows& base = (*m_apSides[BASE])[kind];
    const CRecordRows& ours = (*m_apSides[OURS])[kind];
    const CRecordRows& theirs = (*m_apSides[THEIRS])[kind];
    const std::size_t nOurs = anRecord[OURS], nTheirs = anRecord[THEIRS];
    // Most records are changed on one side at most.
    if (bInBase && SameRecord(base, anRecord[BASE], ours, nOurs))
    {
        merge.arrRecords.push_back({anRecord, THEIRS});
        return;
    }
    // Theirs is untouched, or both sides made the same change: either way ours holds the result
    // whole.
    if ((bInBase && SameRecord(base, anRecord[BASE], theirs, nTheirs)) || SameRecord(ours, nOurs, theirs, nTheirs))
    {
        merge.arrRecords.push_back({anRecord, OURS});
        return;
    }
    // The list's size before this record's sides are added is where they begin. With 10 fields a
    // record, the second mixed record starts at 10 and the side of its field 3 is at 13, so the
    // loop must add exactly one side per field.
    merge.arrRecords.push_back({anRecord, MIXED, merge.arrFieldSides.size()});
    for (std::size_t nField = 0; nField < ours.FieldCount(); ++nField)
    {
        // With base 78, ours 80 and theirs 78 the field becomes 80; with ours 78 and theirs 85 it
        // becomes 85. With ours 80 and theirs 85 both changed it, and m_prefer decides: Theirs
        // gives 85, Ours leaves nSide at OURS, and None does too but records a conflict.
        const std::string_view o = ours.Field(nOurs, nField), t = theirs.Field(nTheirs, nField);
        std::uint8_t nSide = OURS;
        if (o == t)
            nSide = OURS;
        else if (bInBase && o == base.Field(anRecord[BASE], nField))
            nSide = THEIRS;
        else if (bInBase && t == base.Field(anRecord[BASE], nField))
            nSide = OURS;
        else if (m_prefer == EPrefer::Theirs)
            nSide = THEIRS;
        else if (m_prefer == EPrefer::None)
            AddConflict(kind, anRecord, EConflict::Field, nField);
        merge.arrFieldSides.push_back(nSide);
    }
}

// The result keeps the base's order for records the base holds, then come those ours added, in its
// order, and last those only theirs added.
void CScenarioMerge::MergeKind(ECsvKind kind)
{
    const CRecordRows& base = (*m_apSides[BASE])[kind];
    const CRecordRows& ours = (*m_apSides[OURS])[kind];
    const CRecordRows& theirs = (*m_apSides[THEIRS])[kind];
    CKindMerge& merge = m_arrKinds[static_cast<std::size_t>(kind)];
    const CRecordMatch matchOurs = MatchRecords(base, ours);
    const CRecordMatch matchTheirs = MatchRecords(base, theirs);
    // Just a first guess at the size: additions on both sides can take the list past it.
    merge.arrRecords.reserve(std::max(ours.Count(), theirs.Count()));
    for (std::size_t nBase = 0; nBase < base.Count(); ++nBase)
    {
        const std::array<std::size_t, 3> anRecord = {nBase, matchOurs.arrBOfA[nBase], matchTheirs.arrBOfA[nBase]};
        if (anRecord[OURS] != NO_RECORD && anRecord[THEIRS] != NO_RECORD)
        {
            MergeFields(kind, merge, anRecord, true);
            continue;
        }
        // Removed on one side (or both): kept only when the other side changed it
        // and that side is preferred.
        const std::uint8_t nKept = anRecord[OURS] != NO_RECORD ? OURS : THEIRS;
        // When both sides removed the record, nKept is THEIRS with NO_RECORD, so this test must
        // come before SameRecord reads that place. A record the remaining side left unchanged goes
        // too, without a conflict.
        if (anRecord[nKept] == NO_RECORD || SameRecord(base, nBase, nKept == OURS ? ours : theirs, anRecord[nKept]))
            continue;
        // Without a preference the record is reported and left out of the result. Otherwise it
        // stays only if the preferred side is the one that still has it: both comparisons true for
        // ours, both false for theirs.
        if (m_prefer == EPrefer::None)
            AddConflict(kind, anRecord, nKept == OURS ? EConflict::RemovedByTheirs : EConflict::RemovedByOurs, 0);
        else if ((m_prefer == EPrefer::Ours) == (nKept == OURS))
            merge.arrRecords.push_back({anRecord, nKept});
    }
    // Records added on both sides pair by key, the n-th of a key with the n-th.
    std::unordered_map<std::string_view, std::vector<std::size_t>> mapTheirsAdded;
    for (std::size_t nTheirs = 0; nTheirs < theirs.Count(); ++nTheirs)
    {
        if (matchTheirs.arrAOfB[nTheirs] == NO_RECORD)
            mapTheirsAdded[theirs.Key(nTheirs)].push_back(nTheirs);
    }
    std::unordered_map<std::string_view, std::size_t> mapTaken;
    std::unordered_set<std::size_t> setPaired;
    for (std::size_t nOurs = 0; nOurs < ours.Count(); ++nOurs)
    {
        if (matchOurs.arrAOfB[nOurs] != NO_RECORD)
            continue;
        std::array<std::size_t, 3> anRecord = {NO_RECORD, nOurs, NO_RECORD};
        const auto it = mapTheirsAdded.find(ours.Key(nOurs));
        // Counts how many of theirs' additions with this key are already paired, starting at 0. If
        // ours added a key twice and theirs once, the first pairs and raises the count to 1; the
        // second finds 1 not below 1 and stands alone.
        std::size_t& nTaken = mapTaken[ours.Key(nOurs)];
        if (it != mapTheirsAdded.end() && nTaken < it->second.size())
        {
            anRecord[THEIRS] = it->second[nTaken++];
            // Remembered so that the last loop does not add the same record a second time.
            setPaired.insert(anRecord[THEIRS]);
            MergeFields(kind, merge, anRecord, false);
        }
        else
            merge.arrRecords.push_back({anRecord, OURS});
    }
    for (std::size_t nTheirs = 0; nTheirs < theirs.Count(); ++nTheirs)
    {
        if (matchTheirs.arrAOfB[nTheirs] == NO_RECORD && !setPaired.count(nTheirs))
            merge.arrRecords.push_back({{NO_RECORD, NO_RECORD, nTheirs}, THEIRS});
    }
}

// MIXED is a mark, not a side, and must not be used to index m_apSides; it sends the lookup to the
// field's own entry.
std::uint8_t CScenarioMerge::SideOf(ECsvKind kind, const CMerged& record, std::size_t nField) const
{
    if (record.nSide != MIXED)
        return record.nSide;
    return m_arrKinds[static_cast<std::size_t>(kind)].arrFieldSides[record.nFirstSide + nField];
}

// The chosen side holds the record: a whole side is chosen only where it has a place, and MIXED
// only where ours and theirs both do.
std::string_view CScenarioMerge::Field(ECsvKind kind, const CMerged& record, std::size_t nField) const
{
    const std::uint8_t nSide = SideOf(kind, record, nField);
    return (*m_apSides[nSide])[kind].Field(record.anRecord[nSide], nField);
}

// Fills the fields from nFromField up to but not including nToField. The registry must hold one
// record for each merged record, in the same order, because the two are matched by place.
template <typename T>
bool CScenarioMerge::ReadRecords(ECsvKind kind, std::vector<std::unique_ptr<T>>& registry, std::size_t nFromField,
                                 std::size_t nToField, CCsvLookups& lookups, std::string& strError)
{
    const std::vector<CCsvColumn<T>>& arrColumns = CsvColumns<T>();
    // If the columns outnumber the fields by one, field 0 is read by column 1.
    const CRecordRows& baseRows = (*m_apSides[BASE])[kind];
    // A path's number is no field.
    const std::size_t nFirstColumn = arrColumns.size() - baseRows.FieldCount();
    nToField = std::min(nToField, baseRows.FieldCount());
    const CKindMerge& merge = m_arrKinds[static_cast<std::size_t>(kind)];
    std::vector<std::pair<ECsvKind, std::string>> arrKept;
    // lookups outlives this call but arrKept does not, so the pointer is taken back before each
    // return.
    lookups.KeepUnknownNames(&arrKept);
    for (std::size_t nRecord = 0; nRecord < registry.size(); ++nRecord)
    {
        const CMerged& merged = merge.arrRecords[nRecord];
        for (std::size_t nField = nFromField; nField < nToField; ++nField)
        {
            const std::string_view field = Field(kind, merged, nField);
            if (!arrColumns[nField + nFirstColumn].Read(*registry[nRecord], field, lookups, strError))
            {
                // The error names the record as the side that supplied the value calls it.
                const std::uint8_t nSide = SideOf(kind, merged, nField);
                strError = (*m_apSides[nSide])[kind].Name(merged.anRecord[nSide]) + ": " + baseRows.FieldName(nField) +
                           ": " + strError;
                lookups.KeepUnknownNames(nullptr);
                return false;
            }
            // A name that names nothing now, though it named a record on the side
            // the value comes from: the merge removed that record.
            const std::uint8_t nSide = SideOf(kind, merged, nField);
            for (const auto& [keptKind, strName] : arrKept)
            {
                // A name that was already unknown on its own side is no conflict: the merge did
                // not cause it.
                if (!SideHasName(nSide, keptKind, strName))
                    continue;
                // Added whatever m_prefer is, so the conflicts are complete only after Build.
                CConflict c;
                c.kind = kind;
                c.strRecord = (*m_apSides[nSide])[kind].Name(merged.anRecord[nSide]);
                c.conflict = EConflict::Reference;
                c.strField = baseRows.FieldName(nField);
                c.strOurs = c.strTheirs = std::string(field);
                m_arrConflicts.push_back(std::move(c));
            }
            // Emptied after each field, so that a name is reported only for the field that held
            // it.
            arrKept.clear();
        }
    }
    lookups.KeepUnknownNames(nullptr);
    return true;
}

// The set of a side's keys is made at the first question about that side and kind, then reused.
// Keys are compared folded, so the name is folded before the lookup.
bool CScenarioMerge::SideHasName(std::uint8_t nSide, ECsvKind kind, const std::string& strBig5)
{
    std::unordered_set<std::string_view>& setNames = m_aSideNames[nSide][static_cast<std::size_t>(kind)];
    const CRecordRows& rows = (*m_apSides[nSide])[kind];
    if (setNames.empty() && rows.Count() > 0)
    {
        setNames.reserve(rows.Count());
        for (std::size_t i = 0; i < rows.Count(); ++i)
            setNames.insert(rows.Key(i));
    }
    return setNames.count(FoldName(strBig5)) > 0;
}

// The registries must be empty on entry, since records are appended but matched to the merged ones
// from place 0. On false the records made so far stay in them.
bool CScenarioMerge::Build(std::string& strError)
{
    const auto make = [this](ECsvKind kind, auto& registry) {
        using T = typename std::decay_t<decltype(registry)>::value_type::element_type;
        const std::size_t nCount = m_arrKinds[static_cast<std::size_t>(kind)].arrRecords.size();
        registry.reserve(nCount);
        for (std::size_t i = 0; i < nCount; ++i)
            registry.push_back(std::make_unique<T>());
    };
    make(ECsvKind::Lords, g_Kings);
    make(ECsvKind::Cities, g_Cities);
    make(ECsvKind::Paths, g_Paths);
    make(ECsvKind::Generals, g_Generals);
    // Links the generals in registry order; with none or one there is nothing to link.
    for (std::size_t i = 1; i < g_Generals.size(); ++i)
    {
        g_Generals[i - 1]->m_pNext = g_Generals[i].get();
        g_Generals[i]->m_pPrev = g_Generals[i - 1].get();
    }
    // The names first, so that the references find the records they name. They are
    // names a scenario file held, which its load took as they were.
    const auto storeNames = [this](ECsvKind kind, auto& registry) {
        // Field 0 is the name in the three kinds this is called for.
        const CKindMerge& merge = m_arrKinds[static_cast<std::size_t>(kind)];
        std::string strBig5;
        for (std::size_t i = 0; i < registry.size(); ++i)
        {
            if (!Utf8ToBig5(Field(kind, merge.arrRecords[i], 0), strBig5))
                return false;
            StoreName(registry[i]->m_szName, strBig5);
        }
        return true;
    };
    if (!storeNames(ECsvKind::Lords, g_Kings) || !storeNames(ECsvKind::Cities, g_Cities) ||
        !storeNames(ECsvKind::Generals, g_Generals))
    {
        strError = Say(EMessage::MergeNameNotBig5);
        return false;
    }
    CCsvLookups lookups;
    // Reading starts at field 1 where the name is already stored; paths had none stored, so theirs
    // starts at 0.
    if (!ReadRecords(ECsvKind::Lords, g_Kings, 1, SIZE_MAX, lookups, strError) ||
        !ReadRecords(ECsvKind::Cities, g_Cities, 1, SIZE_MAX, lookups, strError) ||
        !ReadRecords(ECsvKind::Paths, g_Paths, 0, SIZE_MAX, lookups, strError) ||
        !ReadRecords(ECsvKind::Generals, g_Generals, 1, SIZE_MAX, lookups, strError))
        return false;
    // Left to the end, when no field remains to be read that could change a city or general.
    for (const auto& pCity : g_Cities)
        pCity->UpdateIconRect();
    CollectCityGenerals();
    return true;
}
