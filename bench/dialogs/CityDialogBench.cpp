// The city property dialog on the stress scenario with 5,000, 10,000 and 20,000
// generals, all of whom the dialog lists: opening it on a city (built, filled and
// painted), pressing "<- 移进" of the searchable list once (which writes the
// records and shows the rows that change), pressing its "移出 ->" on the general
// moved in just before, and double-clicking a general in the list
// of all generals (the general dialog opens on him and is closed again).
#include <QApplication>
#include <QPushButton>
#include <QMouseEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "CityPropertyDlg.h"
#include "Global.h"
#include "ListCtrl.h"
#include "StressScenario.h"

namespace
{
// Catalogs as large as the game's, for the general dialog's lists.
void AddCatalogs()
{
    for (int i = 1; i <= 110; ++i)
    {
        auto pMagic = std::make_unique<CMagic>();
        pMagic->m_strName = "Magic" + std::to_string(i);
        pMagic->m_nSequence = i;
        g_Magics.push_back(std::move(pMagic));
    }
    for (int i = 1; i <= 67; ++i)
    {
        auto pWise = std::make_unique<CWise>();
        pWise->m_strName = "Wise" + std::to_string(i);
        pWise->m_nSequence = i;
        pWise->m_nLevel = i % 4;
        g_WiseSkills.push_back(std::move(pWise));
    }
    const int TYPES[] = {ITEM_WEAPON, ITEM_HORSE, ITEM_THING};
    for (int i = 1; i <= 60; ++i)
    {
        auto pItem = std::make_unique<CItem>();
        pItem->m_strName = "Item" + std::to_string(i);
        pItem->m_nSequence = i;
        pItem->m_nType = TYPES[i % 3];
        g_Items.push_back(std::move(pItem));
    }
}

void BuildScenario(const benchmark::State& state)
{
    DeleteAllRecords();
    StressOptions options;
    options.nGenerals = static_cast<int>(state.range(0));
    BuildStressScenario(options);
    AddCatalogs();
}

// A city of the stress scenario with serving and searchable generals.
CCity* BenchCity()
{
    return g_Cities[3].get();
}

std::unique_ptr<CCityPropertyDlg> OpenDialog()
{
    auto pDlg = std::make_unique<CCityPropertyDlg>();
    pDlg->m_pCity = BenchCity();
    pDlg->show();
    // Until the dialog and its lists are painted.
    QApplication::processEvents();
    return pDlg;
}

// Each benchmark at the three sizes, to show how its cost grows.
void AtEachSize(benchmark::internal::Benchmark* pBench)
{
    pBench->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

void BM_OpenCityDialog(benchmark::State& state)
{
    BuildScenario(state);
    for (auto _ : state)
    {
        auto pDlg = OpenDialog();
        benchmark::DoNotOptimize(pDlg.get());
        state.PauseTiming();
        pDlg.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    DeleteAllRecords();
}
BENCHMARK(BM_OpenCityDialog)->Apply(AtEachSize);

void BM_SearchInButton(benchmark::State& state)
{
    BuildScenario(state);
    auto pDlg = OpenDialog();
    CListCtrl* pAll = pDlg->Item<CListCtrl>(CCityPropertyDlg::IDC_ALL_GENERALS);
    QPushButton* pButton = pDlg->Item<QPushButton>(CCityPropertyDlg::IDC_SEARCH_IN);
    for (auto _ : state)
    {
        // The same general each time: he moves into this city's searchable list,
        // which he already is in after the first press.
        pAll->SelectRow(pAll->GetItemCount() / 2);
        pButton->click();
        QApplication::processEvents();
    }
    state.SetComplexityN(state.range(0));
    pDlg.reset();
    DeleteAllRecords();
}
BENCHMARK(BM_SearchInButton)->Apply(AtEachSize);

void BM_SearchOutButton(benchmark::State& state)
{
    BuildScenario(state);
    auto pDlg = OpenDialog();
    CListCtrl* pAll = pDlg->Item<CListCtrl>(CCityPropertyDlg::IDC_ALL_GENERALS);
    CListCtrl* pFree = pDlg->Item<CListCtrl>(CCityPropertyDlg::IDC_FREE_GENERALS);
    QPushButton* pIn = pDlg->Item<QPushButton>(CCityPropertyDlg::IDC_SEARCH_IN);
    QPushButton* pOut = pDlg->Item<QPushButton>(CCityPropertyDlg::IDC_SEARCH_OUT);
    for (auto _ : state)
    {
        // The same general each time: moved in untimed, then out again.
        state.PauseTiming();
        pAll->SelectRow(pAll->GetItemCount() / 2);
        pIn->click();
        QApplication::processEvents();
        pFree->SelectRow(pFree->GetItemCount() - 1);
        state.ResumeTiming();
        pOut->click();
        QApplication::processEvents();
    }
    state.SetComplexityN(state.range(0));
    pDlg.reset();
    DeleteAllRecords();
}
BENCHMARK(BM_SearchOutButton)->Apply(AtEachSize);

void BM_DoubleClickGeneral(benchmark::State& state)
{
    BuildScenario(state);
    auto pDlg = OpenDialog();
    CListCtrl* pAll = pDlg->Item<CListCtrl>(CCityPropertyDlg::IDC_ALL_GENERALS);
    QWidget* pViewport = pAll->viewport();
    const QPointF pt = pAll->visualRect(pAll->model()->index(0, 0)).center();
    long long nOpened = 0;
    for (auto _ : state)
    {
        // The general dialog is closed as soon as it runs and has painted.
        QTimer::singleShot(0, [&nOpened] {
            if (QWidget* pModal = QApplication::activeModalWidget())
            {
                ++nOpened;
                QTimer::singleShot(0, pModal, [pModal] { pModal->close(); });
            }
        });
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                QEvent::MouseButtonRelease})
        {
            QMouseEvent event(type, pt, pViewport->mapToGlobal(pt), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(pViewport, &event);
        }
    }
    if (nOpened != static_cast<long long>(state.iterations()))
        state.SkipWithError("the general dialog did not open at every double click");
    state.SetComplexityN(state.range(0));
    pDlg.reset();
    DeleteAllRecords();
}
BENCHMARK(BM_DoubleClickGeneral)->Apply(AtEachSize);
} // namespace
