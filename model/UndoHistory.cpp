#include "UndoHistory.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Global.h"

thread_local CUndoHistory g_UndoHistory;

namespace
{
template <typename T>
std::vector<std::unique_ptr<T>>& Registry()
{
    // The last branch is meant for CKing: another type would fail to compile there, as g_Kings
    // does not match the return type.
    if constexpr (std::is_same_v<T, CCity>)
        return g_Cities;
    else if constexpr (std::is_same_v<T, CGeneral>)
        return g_Generals;
    else if constexpr (std::is_same_v<T, CPath>)
        return g_Paths;
    else
        return g_Kings;
}

template <typename T>
std::ptrdiff_t IndexOf(const T* pRecord)
{
    const auto& registry = Registry<T>();
    auto it = std::find_if(registry.begin(), registry.end(), [pRecord](const auto& p) { return p.get() == pRecord; });
    return it == registry.end() ? -1 : it - registry.begin();
}

// Memory a record holds beyond its own size.
std::size_t HeapBytes(const std::string& str)
{
    // A capacity no larger than an empty string's means the text lies inside the object itself;
    // otherwise the block also holds the terminator, so a capacity of 30 counts as 31.
    return str.capacity() > std::string().capacity() ? str.capacity() + 1 : 0;
}
template <typename T>
std::size_t HeapBytes(const std::vector<T>& arr)
{
    // Counts the array block alone; memory that the elements hold in turn is added by the caller.
    return arr.capacity() * sizeof(T);
}
std::size_t HeapBytes(const CCity& city)
{
    return HeapBytes(city.m_arrFreeGenerals) + HeapBytes(city.m_strMajor) + HeapBytes(city.m_strWise) +
           city.m_unresolved.HeapBytes();
}
std::size_t HeapBytes(const CGeneral& general)
{
    std::size_t n =
        HeapBytes(general.m_arrSkills) + HeapBytes(general.m_arrWiseSkills) + general.m_unresolved.HeapBytes();
    for (const std::string* p : {&general.m_strWeapon, &general.m_strHorse, &general.m_strThing,
                                 &general.m_strBattleArray, &general.m_strUseBattleArray, &general.m_strForce,
                                 &general.m_strUseForce, &general.m_strBlood})
        n += HeapBytes(*p);
    return n;
}
std::size_t HeapBytes(const CPath& path)
{
    return HeapBytes(path.m_arrPoints) + path.m_unresolved.HeapBytes();
}
std::size_t HeapBytes(const CKing&)
{
    return 0;
}

// What one step did to the records of one registry.
template <typename T>
class CRecordChanges
{
public:
    bool IsEmpty() const { return m_arrChanged.empty() && m_arrMoved.empty(); }

    void WillChange(T* pRecord)
    {
        if (!m_pLookup)
            m_pLookup = std::make_unique<CLookup>();
        if (m_pLookup->setChanged.contains(pRecord) || !IsRecorded(pRecord))
            return;
        m_pLookup->setChanged.insert(pRecord);
        m_arrChanged.push_back(CChanged{pRecord, *pRecord});
    }

    void Append(std::unique_ptr<T> pRecord)
    {
        auto& registry = Registry<T>();
        T* p = pRecord.get();
        registry.push_back(std::move(pRecord));
        m_arrMoved.push_back(CMoved{registry.size() - 1, p, true, nullptr});
        if (m_pLookup && m_pLookup->bIndexed)
            m_pLookup->setRecorded.insert(p);
    }

    void Remove(std::size_t nIndex)
    {
        auto& registry = Registry<T>();
        std::unique_ptr<T> pKept = std::move(registry[nIndex]);
        // Later records shift down by one, so nIndex holds only for the registry as it was at this
        // moment; Undo and Redo rely on replaying moves in sequence.
        registry.erase(registry.begin() + static_cast<std::ptrdiff_t>(nIndex));
        T* p = pKept.get();
        m_arrMoved.push_back(CMoved{nIndex, p, false, std::move(pKept)});
    }

    // Once the step is closed: what ended as it began is no change.
    void Close()
    {
        std::erase_if(m_arrChanged, [](const CChanged& changed) { return *changed.pRecord == changed.other; });
        m_arrChanged.shrink_to_fit();
        m_pLookup.reset();
        m_arrMoved.shrink_to_fit();
    }

    void Undo()
    {
        // Backwards, because an index fits the registry as it was at that move. From A B C,
        // removing index 2 and then index 0 leaves B; undo puts A back at 0, then C at 2. In
        // forward order, C would go to index 2 of a one-record registry, past its end.
        for (auto it = m_arrMoved.rbegin(); it != m_arrMoved.rend(); ++it)
            Move(*it, !it->bAdded);
        SwapChanged();
    }

    void Redo()
    {
        for (CMoved& moved : m_arrMoved)
            Move(moved, moved.bAdded);
        SwapChanged();
    }

    // The records, each with its state on the other side of the step: before it
    // while it is done, and after it while it is undone, which is the state before
    // the undo.
    std::size_t RecordCount() const { return m_arrChanged.size() + m_arrMoved.size(); }

    void Name(CScenarioChange& change) const
    {
        for (const CMoved& moved : m_arrMoved)
        {
            // Whether it is in its registry now: an undo takes an added record out.
            const bool bIn = !moved.pKept;
            change.Add({moved.pRecord, bIn ? CScenarioChange::EHow::Added : CScenarioChange::EHow::Removed, {}});
        }
        // The copies are only read by those told of the change.
        for (const CChanged& changed : m_arrChanged)
            change.Add({changed.pRecord, CScenarioChange::EHow::Changed, const_cast<T*>(&changed.other)});
    }

    std::size_t Bytes() const
    {
        // The array block already includes the copies themselves, so the loop below adds just
        // their heap memory.
        std::size_t n = HeapBytes(m_arrChanged) + HeapBytes(m_arrMoved);
        for (const CChanged& changed : m_arrChanged)
            n += HeapBytes(changed.other);
        for (const CMoved& moved : m_arrMoved)
        {
            // A record in the registry is not charged to the step, so the size changes with undo
            // and redo.
            if (moved.pKept)
                n += sizeof(T) + HeapBytes(*moved.pKept);
        }
        return n;
    }

private:
    // A changed record, and the state of it that is not the live one: the state
    // before the step while the step is done, after it while it is undone.
    struct CChanged
    {
        T* pRecord;
        T other;
    };
    // A record that joined (bAdded) or left its registry at nIndex. While it is out
    // of the registry, the step keeps it.
    struct CMoved
    {
        std::size_t nIndex;
        T* pRecord;
        bool bAdded;
        std::unique_ptr<T> pKept;
    };

    // Puts the record into its registry (bInsert) or takes it out, at its index.
    static void Move(CMoved& moved, bool bInsert)
    {
        auto& registry = Registry<T>();
        const auto itAt = registry.begin() + static_cast<std::ptrdiff_t>(moved.nIndex);
        if (bInsert)
            registry.insert(itAt, std::move(moved.pKept));
        else
        {
            // Taken out first, since erase would otherwise destroy the record along with its slot.
            moved.pKept = std::move(*itAt);
            registry.erase(itAt);
        }
    }

    void SwapChanged()
    {
        // Contents are exchanged in place, so the same call serves undo and redo, and pointers to
        // the live record stay good.
        for (CChanged& changed : m_arrChanged)
            std::swap(*changed.pRecord, changed.other);
    }

    // Whether a change of the record is recorded: it is in its registry, or the
    // step keeps it. The first few records are looked for in the registry; a step
    // that asks about more (an import of a whole table) indexes it once, so that
    // changing every record costs a pass over them, not one for each.
    bool IsRecorded(const T* pRecord)
    {
        CLookup& lookup = *m_pLookup;
        if (!lookup.bIndexed && lookup.nLookups < LOOKUPS_BEFORE_INDEX)
        {
            ++lookup.nLookups;
            return IndexOf(pRecord) >= 0 ||
                   std::any_of(m_arrMoved.begin(), m_arrMoved.end(),
                               [pRecord](const CMoved& moved) { return moved.pKept.get() == pRecord; });
        }
        if (!lookup.bIndexed)
        {
            const auto& registry = Registry<T>();
            lookup.setRecorded.reserve(registry.size() + m_arrMoved.size());
            for (const auto& p : registry)
                lookup.setRecorded.insert(p.get());
            // Removed in the step, they stay recorded.
            for (const CMoved& moved : m_arrMoved)
            {
                if (moved.pKept)
                    lookup.setRecorded.insert(moved.pKept.get());
            }
            lookup.bIndexed = true;
        }
        return lookup.setRecorded.contains(pRecord);
    }

    static constexpr int LOOKUPS_BEFORE_INDEX = 16;

    std::vector<CChanged> m_arrChanged;
    std::vector<CMoved> m_arrMoved;
    // What the open step finds records by; a closed step needs none of it.
    struct CLookup
    {
        std::unordered_set<const T*> setChanged; // the records of m_arrChanged
        std::unordered_set<const T*> setRecorded; // once indexed: those IsRecorded
        bool bIndexed = false;
        int nLookups = 0;
    };
    std::unique_ptr<CLookup> m_pLookup;
};

// The selected cities, and the selected paths with their selected points.
struct CSelection
{
    std::vector<CCity*> arrCities;
    std::vector<std::pair<CPath*, int>> arrPaths;

    // The pointers do not own the records. Apply needs them alive, which holds once the registries
    // are back in the state captured here.
    static CSelection Capture()
    {
        CSelection selection;
        for (const auto& pCity : g_Cities)
        {
            if (pCity->m_bSelected)
                selection.arrCities.push_back(pCity.get());
        }
        for (const auto& pPath : g_Paths)
        {
            if (pPath->m_bSelected)
                selection.arrPaths.emplace_back(pPath.get(), pPath->m_nSelPoint);
        }
        selection.arrCities.shrink_to_fit();
        selection.arrPaths.shrink_to_fit();
        return selection;
    }

    void Apply() const
    {
        // Flags are cleared first, so a record selected since the capture does not stay selected.
        // A path left unselected keeps its m_nSelPoint.
        for (const auto& pCity : g_Cities)
            pCity->m_bSelected = 0;
        for (CCity* pCity : arrCities)
            pCity->m_bSelected = 1;
        for (const auto& pPath : g_Paths)
            pPath->m_bSelected = 0;
        for (const auto& [pPath, nPoint] : arrPaths)
        {
            pPath->m_bSelected = 1;
            pPath->m_nSelPoint = nPoint;
        }
    }

    std::size_t Bytes() const { return HeapBytes(arrCities) + HeapBytes(arrPaths); }
    std::size_t RecordCount() const { return arrCities.size() + arrPaths.size(); }

    void Name(CScenarioChange& change) const
    {
        for (CCity* pCity : arrCities)
            change.Add({pCity, CScenarioChange::EHow::Selected, {}});
        for (const auto& [pPath, nPoint] : arrPaths)
            change.Add({pPath, CScenarioChange::EHow::Selected, {}});
    }
};
} // namespace

class CUndoStep
{
public:
    template <typename T>
    CRecordChanges<T>& Changes()
    {
        return std::get<CRecordChanges<T>>(m_changes);
    }

    // Selection is not looked at, so a step that changed nothing else counts as empty.
    bool IsEmpty() const
    {
        return std::apply([](const auto&... changes) { return (changes.IsEmpty() && ...); }, m_changes);
    }

    void Close()
    {
        std::apply([](auto&... changes) { (changes.Close(), ...); }, m_changes);
        m_selectionAfter = CSelection::Capture();
    }

    void Undo()
    {
        std::apply([](auto&... changes) { (changes.Undo(), ...); }, m_changes);
        // Comes after the records are back, because it writes through their pointers and the
        // swapped contents can bring selection flags of their own.
        m_selectionBefore.Apply();
    }

    void Redo()
    {
        std::apply([](auto&... changes) { (changes.Redo(), ...); }, m_changes);
        m_selectionAfter.Apply();
    }

    // What it changed, and the selection on both sides of it: what was selected
    // before may be drawn unselected now, and the other way round. An open step
    // has no selection after it yet.
    CScenarioChange Change() const
    {
        CScenarioChange change;
        change.Reserve(std::apply([](const auto&... changes) { return (changes.RecordCount() + ...); }, m_changes) +
                       m_selectionBefore.RecordCount() + m_selectionAfter.RecordCount());
        std::apply([&change](const auto&... changes) { (changes.Name(change), ...); }, m_changes);
        m_selectionBefore.Name(change);
        m_selectionAfter.Name(change);
        return change;
    }

    std::size_t Bytes() const
    {
        return sizeof(CUndoStep) + m_selectionBefore.Bytes() + m_selectionAfter.Bytes() +
               std::apply([](const auto&... changes) { return (changes.Bytes() + ...); }, m_changes);
    }

    // Just the pointer is stored, so the text must outlive the step, as a string literal does.
    const char* m_pszName = "";
    std::uint64_t m_nState = 0; // the records' State once it is done
    CSelection m_selectionBefore;
    CSelection m_selectionAfter;

private:
    // The registries are independent of one another: each is put back on its own.
    std::tuple<CRecordChanges<CCity>, CRecordChanges<CGeneral>, CRecordChanges<CPath>, CRecordChanges<CKing>>
        m_changes;
};

CUndoHistory::CUndoHistory() = default;
CUndoHistory::~CUndoHistory() = default;

void CUndoHistory::BeginStep(const char* pszName)
{
    if (m_nOpen++ > 0)
        return;
    m_pLast = nullptr;
    m_pOpen = std::make_unique<CUndoStep>();
    m_pOpen->m_pszName = pszName;
    m_pOpen->m_selectionBefore = CSelection::Capture();
}

void CUndoHistory::EndStep()
{
    if (m_nOpen == 0 || --m_nOpen > 0)
        return;
    std::unique_ptr<CUndoStep> pStep = std::move(m_pOpen);
    pStep->Close();
    if (pStep->IsEmpty())
        return;
    while (m_steps.size() > m_nDone)
    {
        m_nBytes -= m_steps.back()->Bytes();
        m_steps.pop_back();
    }
    m_nBytes += pStep->Bytes();
    pStep->m_nState = ++m_nLastState;
    m_pLast = pStep.get();
    m_steps.push_back(std::move(pStep));
    m_nDone = m_steps.size();
    Trim();
    Changed();
}

template <typename T>
void CUndoHistory::WillChange(T* pRecord)
{
    if (m_pOpen && pRecord)
        m_pOpen->Changes<T>().WillChange(pRecord);
}

template <typename T>
void CUndoHistory::Append(std::unique_ptr<T> pRecord)
{
    // With no step open the record joins unrecorded, and indices in stored steps are not adjusted.
    if (m_pOpen)
        m_pOpen->Changes<T>().Append(std::move(pRecord));
    else
        Registry<T>().push_back(std::move(pRecord));
}

template <typename T>
void CUndoHistory::Remove(T* pRecord)
{
    const std::ptrdiff_t nIndex = IndexOf(pRecord);
    if (nIndex < 0)
        return;
    // An open step keeps the record alive for undo; without one, erase destroys it and pRecord
    // dangles.
    if (m_pOpen)
        m_pOpen->Changes<T>().Remove(static_cast<std::size_t>(nIndex));
    else
        Registry<T>().erase(Registry<T>().begin() + nIndex);
}

// The template bodies are in this source file, so other files link to these instances. A new
// record type needs its lines here, a Registry branch, a HeapBytes overload and an entry in the
// CUndoStep tuple.
template void CUndoHistory::WillChange(CCity*);
template void CUndoHistory::WillChange(CGeneral*);
template void CUndoHistory::WillChange(CPath*);
template void CUndoHistory::WillChange(CKing*);
template void CUndoHistory::Append(std::unique_ptr<CCity>);
template void CUndoHistory::Append(std::unique_ptr<CGeneral>);
template void CUndoHistory::Append(std::unique_ptr<CPath>);
template void CUndoHistory::Append(std::unique_ptr<CKing>);
template void CUndoHistory::Remove(CCity*);
template void CUndoHistory::Remove(CGeneral*);
template void CUndoHistory::Remove(CPath*);
template void CUndoHistory::Remove(CKing*);

bool CUndoHistory::CanUndo() const
{
    return m_nDone > 0;
}

bool CUndoHistory::CanRedo() const
{
    return m_nDone < m_steps.size();
}

const char* CUndoHistory::UndoName() const
{
    return CanUndo() ? m_steps[m_nDone - 1]->m_pszName : nullptr;
}

const char* CUndoHistory::RedoName() const
{
    return CanRedo() ? m_steps[m_nDone]->m_pszName : nullptr;
}

void CUndoHistory::Undo()
{
    if (IsStepOpen())
        return;
    m_pLast = nullptr;
    if (!CanUndo())
        return;
    CUndoStep& step = *m_steps[--m_nDone];
    m_pLast = &step;
    m_nBytes -= step.Bytes();
    step.Undo();
    m_nBytes += step.Bytes();
    Changed();
}

void CUndoHistory::Redo()
{
    if (IsStepOpen())
        return;
    m_pLast = nullptr;
    if (!CanRedo())
        return;
    CUndoStep& step = *m_steps[m_nDone++];
    m_pLast = &step;
    m_nBytes -= step.Bytes();
    step.Redo();
    m_nBytes += step.Bytes();
    Changed();
}

CScenarioChange CUndoHistory::LastChange() const
{
    if (m_pOpen)
        return m_pOpen->Change();
    return m_pLast ? m_pLast->Change() : CScenarioChange();
}

void CUndoHistory::Clear()
{
    m_pLast = nullptr;
    m_pOpen.reset();
    m_nOpen = 0;
    m_steps.clear();
    m_nDone = 0;
    m_nBytes = 0;
    m_nBaseState = ++m_nLastState;
    Changed();
}

std::uint64_t CUndoHistory::State() const
{
    return m_nDone > 0 ? m_steps[m_nDone - 1]->m_nState : m_nBaseState;
}

void CUndoHistory::SetBudget(std::size_t nBytes)
{
    m_nBudget = nBytes;
    Trim();
}

void CUndoHistory::SetChangeHandler(std::function<void()> fnChanged)
{
    m_fnChanged = std::move(fnChanged);
}

void CUndoHistory::Changed()
{
    if (m_fnChanged)
        m_fnChanged();
}

void CUndoHistory::Trim()
{
    // Only done steps go, oldest first: a done step may keep a record that an older
    // step still names, never the other way round.
    while (m_nBytes > m_nBudget && m_nDone > 1)
    {
        m_nBytes -= m_steps.front()->Bytes();
        // Undoing what remains now ends where the dropped step left the records. With states 1, 2
        // and 3 done, dropping the first makes 1 the base, which State returns once 3 and 2 are
        // undone.
        m_nBaseState = m_steps.front()->m_nState;
        m_steps.pop_front();
        --m_nDone;
    }
}
