// Undo and redo on the stress scenario (1,000 cities, 20,000 generals), through the
// editor's commands as the menu runs them. Each iteration makes one step, untimed,
// then times the undo of that step ("Undo"), or undoes it untimed and times the
// redo ("Redo"). The steps: a city dragged with a press, three moves and a
// release; and a city dialog opened by a double click on the city, whose serving
// list is emptied and filled with 15 generals from the next cities before "保存"
// (the dialog lists all 20,000 generals, so these steps run 100 times, not 1,000).
// The counter "bytes_per_step" is the memory the history keeps per step.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "CityPropertyDlg.h"
#include "EditorCommands.h"
#include "Global.h"
#include "ListCtrl.h"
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

// The 15 generals who serve first in the cities after the city.
std::vector<CGeneral*> GeneralsOfNextCities(std::size_t nCity)
{
    std::vector<CGeneral*> arrGenerals;
    for (std::size_t i = nCity + 1; arrGenerals.size() < 15; ++i)
    {
        const CCity& other = *g_Cities[i % g_Cities.size()];
        for (int j = 0; j < other.m_nGenerals && arrGenerals.size() < 15; ++j)
            arrGenerals.push_back(other.m_apGenerals[j]);
    }
    return arrGenerals;
}

void PressButton(CCityPropertyDlg& dlg, int nId)
{
    dlg.Item<QPushButton>(nId)->click();
}

// What the user does in the city dialog: every serving general moved out, the
// generals moved in from the list of all generals, a new population, "保存".
void FillCityDialog(CCityPropertyDlg& dlg, const std::vector<CGeneral*>& arrGenerals)
{
    CListCtrl* pServing = dlg.Item<CListCtrl>(CCityPropertyDlg::IDC_CITY_GENERALS);
    while (pServing->GetItemCount() > 0)
    {
        pServing->SelectRow(0);
        PressButton(dlg, CCityPropertyDlg::IDC_MOVE_OUT);
    }
    CListCtrl* pAll = dlg.Item<CListCtrl>(CCityPropertyDlg::IDC_ALL_GENERALS);
    for (int i = 0; i < pAll->GetItemCount(); ++i)
    {
        if (std::ranges::find(arrGenerals, pAll->GetItemDataPtr<CGeneral>(i)) == arrGenerals.end())
            continue;
        pAll->SelectRow(i);
        PressButton(dlg, CCityPropertyDlg::IDC_MOVE_IN);
    }
    auto* pPopulation = dlg.Item<QLineEdit>(CCityPropertyDlg::IDC_POPULATION);
    pPopulation->setText(QString::number(pPopulation->text().toInt() + 1000));
    PressButton(dlg, IDOK);
}

// Opens the dialog by a double click on the city, as the user does; true once the
// city the dialog showed (the first of the cities under the click) serves the
// 15 generals.
bool SaveCityDialog(CRutmarkView& view, std::size_t nCity)
{
    const std::vector<CGeneral*> arrGenerals = GeneralsOfNextCities(nCity);
    const CCity* pShown = nullptr;
    QTimer::singleShot(0, [&arrGenerals, &pShown] {
        if (auto* pDlg = dynamic_cast<CCityPropertyDlg*>(QApplication::activeModalWidget()))
        {
            pShown = pDlg->m_pCity;
            FillCityDialog(*pDlg, arrGenerals);
        }
    });
    const CPoint pt(g_Cities[nCity]->m_nX, g_Cities[nCity]->m_nY);
    view.OnLButtonDown(pt);
    view.OnLButtonUp();
    view.OnLButtonDblClk(pt);
    return pShown && pShown->m_nGenerals == 15 &&
           std::is_permutation(arrGenerals.begin(), arrGenerals.end(), pShown->m_apGenerals);
}

void TimeUndoRedo(benchmark::State& state, const std::function<bool(CRutmarkView&, std::size_t)>& fnStep,
                  bool bTimeRedo)
{
    CRutmarkView view;
    CEditorCommands commands(view.GetDocument(), &view);
    DeleteAllRecords();
    BuildStressScenario();
    std::size_t nStep = 0;
    bool bEveryStepMade = true;
    for (auto _ : state)
    {
        state.PauseTiming();
        bEveryStepMade = fnStep(view, nStep++ % g_Cities.size()) && bEveryStepMade;
        if (bTimeRedo)
        {
            commands.OnEditUndo();
            state.ResumeTiming();
            commands.OnEditRedo();
        }
        else
        {
            state.ResumeTiming();
            commands.OnEditUndo();
            state.PauseTiming();
            commands.OnEditRedo();
            state.ResumeTiming();
        }
    }
    if (g_UndoHistory.StepCount() == 0 || !bEveryStepMade)
        state.SkipWithError("a step was not made");
    else
        state.counters["bytes_per_step"] =
            static_cast<double>(g_UndoHistory.SizeInBytes()) / static_cast<double>(g_UndoHistory.StepCount());
    DeleteAllRecords();
}

bool DragStep(CRutmarkView& view, std::size_t nCity)
{
    DragCity(view, *g_Cities[nCity]);
    return true;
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
    TimeUndoRedo(state, SaveCityDialog, false);
}
BENCHMARK(BM_UndoCityDialog)->Iterations(100)->Unit(benchmark::kMicrosecond);

void BM_RedoCityDialog(benchmark::State& state)
{
    TimeUndoRedo(state, SaveCityDialog, true);
}
BENCHMARK(BM_RedoCityDialog)->Iterations(100)->Unit(benchmark::kMicrosecond);
} // namespace
