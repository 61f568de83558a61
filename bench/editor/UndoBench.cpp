// Undo and redo on the stress scenario (1,000 cities, 20,000 generals), through the
// view's commands as the menu runs them. Each iteration makes one step, untimed,
// then times the undo of that step ("Undo"), or undoes it untimed and times the
// redo ("Redo"). The steps: a city dragged with a press, three moves and a
// release; and a city dialog's save that puts 15 generals from the next cities
// into the city's serving list, made by the record calls the dialog's "保存"
// makes. The counter "bytes_per_step" is the memory the history keeps per step.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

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

// Fills the city's serving list with 15 generals who serve in the cities after it.
void SaveCityDialog(std::size_t nCity)
{
    CCity& city = *g_Cities[nCity];
    std::vector<CGeneral*> arrGenerals;
    for (std::size_t i = nCity + 1; arrGenerals.size() < 15; ++i)
    {
        const CCity& other = *g_Cities[i % g_Cities.size()];
        for (int j = 0; j < other.m_nGenerals && arrGenerals.size() < 15; ++j)
            arrGenerals.push_back(other.m_apGenerals[j]);
    }
    const CUndoScope step("城池属性设置");
    g_UndoHistory.WillChange(&city);
    city.m_nPopulation += 1000;
    city.UpdateIconRect();
    city.StoreGenerals(arrGenerals);
}

void TimeUndoRedo(benchmark::State& state, const std::function<void(CRutmarkView&, std::size_t)>& fnStep,
                  bool bTimeRedo)
{
    CRutmarkView view;
    DeleteAllRecords();
    BuildStressScenario();
    std::size_t nStep = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        fnStep(view, nStep++ % g_Cities.size());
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

void DragStep(CRutmarkView& view, std::size_t nCity)
{
    DragCity(view, *g_Cities[nCity]);
}

void DialogStep(CRutmarkView&, std::size_t nCity)
{
    SaveCityDialog(nCity);
}

void BM_UndoCityDrag(benchmark::State& state)
{
    TimeUndoRedo(state, DragStep, false);
}
BENCHMARK(BM_UndoCityDrag)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_RedoCityDrag(benchmark::State& state)
{
    TimeUndoRedo(state, DragStep, true);
}
BENCHMARK(BM_RedoCityDrag)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_UndoCityDialog(benchmark::State& state)
{
    TimeUndoRedo(state, DialogStep, false);
}
BENCHMARK(BM_UndoCityDialog)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_RedoCityDialog(benchmark::State& state)
{
    TimeUndoRedo(state, DialogStep, true);
}
BENCHMARK(BM_RedoCityDialog)->Iterations(1000)->Unit(benchmark::kMicrosecond);
} // namespace
