// Undo and redo on the stress scenario (1,000 cities, 20,000 generals), through the
// view's commands as the menu runs them. Each iteration drags the next city with
// a press, three moves and a release, which is one step, then times the undo of
// that step ("Undo") or its undo and redo ("Redo" times the redo alone). The
// counter "bytes_per_step" is the memory the history keeps per step.
#include <benchmark/benchmark.h>

#include "Global.h"
#include "RutmarkView.h"
#include "StressScenario.h"
#include "UndoHistory.h"

namespace
{
void DragCity(CRutmarkView& view, const CCity& city)
{
    const CPoint pt(city.m_nX, city.m_nY);
    view.OnLButtonDown(pt);
    for (int i = 1; i <= 3; ++i)
        view.OnMouseMove(CPoint(pt.x + 4 * i, pt.y + 3 * i), true);
    view.OnLButtonUp();
}

void UndoRedoDrags(benchmark::State& state, bool bTimeRedo)
{
    CRutmarkView view;
    DeleteAllRecords();
    BuildStressScenario();
    std::size_t nCity = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        DragCity(view, *g_Cities[nCity++ % g_Cities.size()]);
        if (bTimeRedo)
        {
            view.OnEditUndo();
            state.ResumeTiming();
            view.OnEditRedo();
        }
        else
        {
            state.ResumeTiming();
            view.OnEditUndo();
            state.PauseTiming();
            view.OnEditRedo();
            state.ResumeTiming();
        }
    }
    if (g_UndoHistory.StepCount() == 0)
        state.SkipWithError("no step was recorded");
    else
        state.counters["bytes_per_step"] =
            static_cast<double>(g_UndoHistory.SizeInBytes()) / static_cast<double>(g_UndoHistory.StepCount());
    DeleteAllRecords();
}

void BM_UndoCityDrag(benchmark::State& state)
{
    UndoRedoDrags(state, false);
}
BENCHMARK(BM_UndoCityDrag)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_RedoCityDrag(benchmark::State& state)
{
    UndoRedoDrags(state, true);
}
BENCHMARK(BM_RedoCityDrag)->Iterations(1000)->Unit(benchmark::kMicrosecond);
} // namespace
