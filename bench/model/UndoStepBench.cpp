// One undo step that changes or adds as many generals as the scenario holds, as a
// paste or a CSV import of a whole table makes: the step should cost in proportion
// to the generals it touches. The argument is the scenario's generals (the stress
// scenario, one city for ten generals). Timed: the step, from its opening to its end
// through the model's doors; its undo, untimed, puts the scenario back for the next
// iteration.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Edit.h"
#include "Fields.h"
#include "Global.h"
#include "StressScenario.h"
#include "UndoHistory.h"

namespace
{
void BuildScenario(const benchmark::State& state)
{
    DeleteAllRecords();
    g_UndoHistory.Clear();
    StressOptions options;
    options.nGenerals = static_cast<int>(state.range(0));
    options.nCities = options.nGenerals / 10;
    options.nPaths = 0;
    BuildStressScenario(options);
}

void EndBench(benchmark::State& state, std::size_t nExpected)
{
    if (g_Generals.size() != nExpected || g_UndoHistory.CanRedo() == false)
        state.SkipWithError("the step was not made or not undone");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    g_UndoHistory.Clear();
    DeleteAllRecords();
}

// Every general's strength set in one step, as an import of a changed table does.
void BM_StepChangesEveryGeneral(benchmark::State& state)
{
    BuildScenario(state);
    const CField<CGeneral>& strength = *FieldOfColumn<CGeneral>("str");
    for (auto _ : state)
    {
        {
            const CUndoScope step("导入");
            for (const auto& pGeneral : g_Generals)
                SetNumber(*pGeneral, strength, pGeneral->m_nStr % 100 + 1);
        }
        state.PauseTiming();
        g_UndoHistory.Undo();
        state.ResumeTiming();
    }
    EndBench(state, static_cast<std::size_t>(state.range(0)));
}
BENCHMARK(BM_StepChangesEveryGeneral)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// As many new generals as there are, added in one step, as an import of new rows
// does (their names checked by the caller). They serve in no city yet: a city that
// gains a general collects its list anew, which is not the history's cost.
void BM_StepAddsGenerals(benchmark::State& state)
{
    BuildScenario(state);
    const auto nGenerals = static_cast<std::size_t>(state.range(0));
    for (auto _ : state)
    {
        {
            const CUndoScope step("粘贴");
            for (std::size_t i = 0; i < nGenerals; ++i)
            {
                auto pGeneral = std::make_unique<CGeneral>(*g_Generals[i]);
                pGeneral->m_pPrev = pGeneral->m_pNext = nullptr;
                pGeneral->m_pCity = nullptr;
                const std::string strName = "N" + std::to_string(i);
                strName.copy(pGeneral->m_szName, sizeof(pGeneral->m_szName) - 1);
                pGeneral->m_szName[strName.size()] = '\0';
                AddGeneral(std::move(pGeneral), nullptr, ENamesake::Checked);
            }
        }
        state.PauseTiming();
        g_UndoHistory.Undo();
        state.ResumeTiming();
    }
    EndBench(state, nGenerals);
}
BENCHMARK(BM_StepAddsGenerals)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
} // namespace
