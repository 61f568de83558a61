// The table of all generals on 200,000 generals: opening the dock with its first
// paint ("Open", with "bytes_per_general", the memory the model and the view keep
// beyond the registry), a header click on 武力 with the repaint ("SortNumber"), a
// keystroke in the filter line, typing or deleting the first character of a
// surname ("FilterKeystroke"), a page down with its paint ("ScrollPage") and one
// number typed into a cell, with its undo step ("CellEdit").
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

#include "GbkText.h"
#include "GeneralsDock.h"
#include "GeneralsModel.h"
#include "GeneralsTable.h"
#include "Global.h"
#include "RutmarkDoc.h"
#include "StressScenario.h"
#include "UndoHistory.h"

namespace
{
constexpr int GENERALS = 200000;

// The stress scenario with 200,000 generals, made once for all the benchmarks.
void EnsureScenario()
{
    if (g_Generals.size() == GENERALS)
        return;
    DeleteAllRecords();
    g_UndoHistory.Clear();
    StressOptions options;
    options.nGenerals = GENERALS;
    BuildStressScenario(options);
}

std::size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// What the table shows, painted as on the screen.
void Paint(CGeneralsTable& table)
{
    static QImage s_image;
    if (s_image.size() != table.viewport()->size())
        s_image = QImage(table.viewport()->size(), QImage::Format_RGB32);
    table.viewport()->render(&s_image);
}

// The dock as the window shows it, painted once.
std::unique_ptr<CGeneralsDock> OpenDock(CRutmarkDoc& doc)
{
    auto pDock = std::make_unique<CGeneralsDock>(&doc);
    pDock->resize(1000, 600);
    pDock->show();
    Paint(*pDock->Table());
    return pDock;
}

void BM_GeneralsTableOpen(benchmark::State& state)
{
    EnsureScenario();
    CRutmarkDoc doc;
    std::size_t nBytes = 0;
    for (auto _ : state)
    {
        const std::size_t nBefore = HeapInUse();
        auto pDock = OpenDock(doc);
        state.PauseTiming();
        QApplication::processEvents();
        nBytes = HeapInUse() - nBefore;
        pDock.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["bytes_per_general"] = static_cast<double>(nBytes) / GENERALS;
}
BENCHMARK(BM_GeneralsTableOpen)->Unit(benchmark::kMillisecond);

void BM_GeneralsTableSortNumber(benchmark::State& state)
{
    EnsureScenario();
    CRutmarkDoc doc;
    auto pDock = OpenDock(doc);
    CGeneralsTable* pTable = pDock->Table();
    int nTimes = 0;
    for (auto _ : state)
    {
        // A header click on 武力, each time from the order of another column.
        pTable->sortByColumn(CGeneralsModel::COL_STR, nTimes++ % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
        Paint(*pTable);
        state.PauseTiming();
        pTable->sortByColumn(CGeneralsModel::COL_BASE_EXP, Qt::AscendingOrder);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GeneralsTableSortNumber)->Unit(benchmark::kMillisecond);

void BM_GeneralsTableFilterKeystroke(benchmark::State& state)
{
    EnsureScenario();
    CRutmarkDoc doc;
    auto pDock = OpenDock(doc);
    const QString strSurname = NameToScreen(g_Generals[0]->m_szName).left(1);
    QLineEdit* pFilter = pDock->FilterEdit();
    int nShown = 0;
    for (auto _ : state)
    {
        pFilter->setText(pFilter->text().isEmpty() ? strSurname : QString());
        Paint(*pDock->Table());
        nShown = pDock->Model()->rowCount() < GENERALS ? pDock->Model()->rowCount() : nShown;
    }
    if (nShown == 0)
        state.SkipWithError("the filter kept no rows or all of them");
    state.counters["rows_kept"] = nShown;
}
BENCHMARK(BM_GeneralsTableFilterKeystroke)->Unit(benchmark::kMillisecond);

void BM_GeneralsTableScrollPage(benchmark::State& state)
{
    EnsureScenario();
    CRutmarkDoc doc;
    auto pDock = OpenDock(doc);
    QScrollBar* pBar = pDock->Table()->verticalScrollBar();
    for (auto _ : state)
    {
        if (pBar->value() == pBar->maximum())
            pBar->setValue(0);
        pBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        Paint(*pDock->Table());
    }
}
BENCHMARK(BM_GeneralsTableScrollPage)->Unit(benchmark::kMicrosecond);

void BM_GeneralsTableCellEdit(benchmark::State& state)
{
    EnsureScenario();
    CRutmarkDoc doc;
    auto pDock = OpenDock(doc);
    CGeneralsModel& model = *pDock->Model();
    int nRow = 0;
    int nValue = 0;
    for (auto _ : state)
    {
        // Rows all over the registry, each edit a new value.
        nRow = (nRow + 7919) % GENERALS;
        if (!model.setData(model.index(nRow, CGeneralsModel::COL_STR), QString::number(++nValue % 1000 + 1)))
            state.SkipWithError("the cell was refused");
    }
    g_UndoHistory.Clear();
}
BENCHMARK(BM_GeneralsTableCellEdit)->Unit(benchmark::kMicrosecond);
} // namespace
