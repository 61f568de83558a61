#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "ScenarioChange.h"

class CUndoStep;

// The edits of the scenario, kept so that each user action can be taken back and
// done again. One action is one step: it is opened before the first record changes
// and closed when the action is over. In between, the code that changes records
// says so:
// - WillChange before it writes a record of a registry (a city, general, path or
//   lord), which keeps a copy of the record as it was;
// - Append and Remove for records that join or leave their registry; a removed
//   record stays alive in the step, so that every pointer to it keeps meaning it.
// A step thus holds what its action changed, never the whole scenario; undo swaps
// the copies back and puts the registries back in order, redo does the reverse.
// The selection (selected cities, paths and path point) is kept as it stood before
// and after each step. Without an open step nothing is recorded.
class CUndoHistory
{
public:
    CUndoHistory();
    ~CUndoHistory();
    CUndoHistory(const CUndoHistory&) = delete;
    CUndoHistory& operator=(const CUndoHistory&) = delete;

    // Steps opened while one is open are part of it: the city dialog's step takes
    // in what the general dialogs opened from it save. The name is a static UTF-8
    // text shown with the undo and redo commands.
    void BeginStep(const char* pszName);
    // Closes the outermost step. A step that changed nothing is dropped; any other
    // becomes the step to undo and drops the steps that could be redone.
    void EndStep();
    bool IsStepOpen() const { return m_nOpen > 0; }

    // T is one of CCity, CGeneral, CPath, CKing. Records outside their registry
    // (a general still being made in its dialog) are not recorded.
    template <typename T>
    void WillChange(T* pRecord);
    // Adds the record at the end of its registry.
    template <typename T>
    void Append(std::unique_ptr<T> pRecord);
    // Takes the record out of its registry; outside a step it is deleted.
    template <typename T>
    void Remove(T* pRecord);

    bool CanUndo() const;
    bool CanRedo() const;
    // The name of the step that undo or redo would take, or none.
    const char* UndoName() const;
    const char* RedoName() const;
    // Nothing happens while a step is open (a dialog is running).
    void Undo();
    void Redo();

    // What the open step has changed so far, or else the step last closed, undone
    // or redone: its records, with their states before; nothing when the last
    // call changed nothing (an empty step, an undo with none to undo). Read it
    // before the next step begins.
    CScenarioChange LastChange() const;

    // Forgets every step, for when the records themselves go.
    void Clear();

    // A number for the records as they stand after the last step done: it comes
    // back when undo and redo come back to the same point, and a new step, or
    // Clear, gives a number never given before.
    std::uint64_t State() const;

    // The memory the steps keep, and the most they may keep: beyond it the oldest
    // steps are dropped. The newest step is kept whatever its size.
    std::size_t SizeInBytes() const { return m_nBytes; }
    std::size_t StepCount() const { return m_steps.size(); }
    void SetBudget(std::size_t nBytes);

    // Called whenever what undo and redo would do changes.
    void SetChangeHandler(std::function<void()> fnChanged);

private:
    void Changed();
    void Trim();

    std::deque<std::unique_ptr<CUndoStep>> m_steps;
    // Steps [0, m_nDone) are done, the rest undone, the oldest first.
    std::size_t m_nDone = 0;
    // The State of the records before the oldest step kept, and the last number given.
    std::uint64_t m_nBaseState = 0;
    std::uint64_t m_nLastState = 0;
    std::unique_ptr<CUndoStep> m_pOpen;
    // The step LastChange tells of when none is open.
    const CUndoStep* m_pLast = nullptr;
    int m_nOpen = 0;
    std::size_t m_nBytes = 0;
    std::size_t m_nBudget = 64u << 20;
    std::function<void()> m_fnChanged;
};

// Each thread's own, as its registries (see Global.h) are.
extern thread_local CUndoHistory g_UndoHistory;

// A step of g_UndoHistory for the lifetime of the object.
class CUndoScope
{
public:
    explicit CUndoScope(const char* pszName) { g_UndoHistory.BeginStep(pszName); }
    ~CUndoScope() { g_UndoHistory.EndStep(); }
    CUndoScope(const CUndoScope&) = delete;
    CUndoScope& operator=(const CUndoScope&) = delete;
};
