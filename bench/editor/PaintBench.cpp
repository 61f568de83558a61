// Full repaints of the map view on a large scenario: 1,000 cities with lords and
// their flags, 512 paths of 10 points, path display on, into an image of the whole
// 1280 x 960 map. "Cached" is the view as it runs: pictures kept between paints,
// and an unchanged scene copied from the last paint. "AfterEdit" moves a city by
// a pixel before each paint, as a drag does, so that the whole scene is drawn
// again from the kept pictures. "Uncached" decodes the map and every flag again
// at each paint, and so draws the whole scene too.
//
// The drag steps run the view as a user does, in a shown window as large as the
// map: a mouse move with a city or a path point held, then the paint the view asks
// for. "Whole" makes the same move as a plain edit, which paints the whole map
// again, as every drag step did before steps drew only what they changed.
// "Zoom50" and "Zoom200" drag at those zooms. "ZoomStep" turns the wheel with
// Ctrl a notch in and out around a point of the view, with the paint that follows.
#include <QApplication>
#include <QPainter>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "Global.h"
#include "ImageUtil.h"
#include "MapRenderer.h"
#include "RutmarkView.h"
#include "StressScenario.h"

namespace
{
void SaveBitmap(const std::string& strPath, const QImage& image)
{
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
    image.save(QString::fromStdString(strPath), "BMP");
}

// A data folder with a textured map, the four icons and the 20 flags the stress
// scenario's lords use.
std::string MakeDataFolder()
{
    char szTemplate[] = "/tmp/rutmark-bench-XXXXXX";
    const std::string strFolder = ::mkdtemp(szTemplate);
    QImage map(1280, 960, QImage::Format_RGB32);
    for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x)
            map.setPixel(x, y, qRgb(120 + x % 97, 140 + y % 83, 90 + (x + y) % 61));
    SaveBitmap(strFolder + "/chinamap.bmp", map);
    const int SIZES[4][2] = {{22, 18}, {33, 24}, {40, 28}, {49, 35}};
    for (int i = 0; i < 4; ++i)
    {
        QImage icon(SIZES[i][0], SIZES[i][1], QImage::Format_RGB32);
        icon.fill(Qt::black);
        QPainter dc(&icon);
        dc.fillRect(icon.rect().adjusted(3, 3, -3, -3), QColor(180, 60, 40));
        dc.end();
        SaveBitmap(strFolder + "/City0" + std::to_string(i + 1) + ".bmp", icon);
    }
    for (int i = 1; i <= 20; ++i)
    {
        QImage flag(18, 19, QImage::Format_RGB32);
        flag.fill(Qt::black);
        QPainter dc(&flag);
        dc.fillRect(1, 1, 15, 10, QColor::fromHsv(i * 17, 200, 220));
        dc.fillRect(0, 0, 1, 19, QColor(90, 60, 30));
        dc.end();
        char szName[40];
        std::snprintf(szName, sizeof(szName), "/Flag/Flag%.2d01.bmp", i);
        SaveBitmap(strFolder + szName, flag);
    }
    return strFolder;
}

// The stress scenario in a view with paths shown, run in a data folder of its own
// that is removed afterwards.
class CStressView
{
public:
    CStressView() : m_strFolder(MakeDataFolder()), m_pathPrevious(std::filesystem::current_path())
    {
        std::filesystem::current_path(m_strFolder);
        LoadCityIcons();
        m_view.emplace();
        m_view->OnInitialUpdate();
        DeleteAllRecords();
        BuildStressScenario();
        m_view->m_bShowPaths = 1;
    }
    ~CStressView()
    {
        m_view.reset();
        DeleteAllRecords();
        std::filesystem::current_path(m_pathPrevious);
        std::filesystem::remove_all(m_strFolder);
    }
    CRutmarkView& View() { return *m_view; }

private:
    const std::string m_strFolder;
    const std::filesystem::path m_pathPrevious;
    std::optional<CRutmarkView> m_view;
};

enum class Mode
{
    Cached,
    AfterEdit,
    Uncached
};

void PaintStressScenario(benchmark::State& state, Mode mode)
{
    CStressView stress;
    CMapRenderer& renderer = stress.View().Renderer();
    QImage image(renderer.ViewSize(), QImage::Format_RGB32);
    {
        QPainter dc(&image);
        renderer.Draw(dc, image.rect()); // the first paint of a run is never cached
    }
    for (auto _ : state)
    {
        if (mode == Mode::Uncached)
            renderer.m_bitmapCache.Clear();
        if (mode == Mode::AfterEdit)
        {
            CCity& city = *g_Cities[500];
            city.m_nX += (state.iterations() & 1) ? 1 : -1;
            city.UpdateIconRect();
        }
        QPainter dc(&image);
        renderer.Draw(dc, image.rect());
    }
    benchmark::DoNotOptimize(image.constBits());
}

// Counts the paints of a widget, to show that each step is painted.
class CPaintCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            ++m_nPaints;
        return false;
    }

    long long m_nPaints = 0;
};

enum class Dragged
{
    City,
    PathPoint
};

void BM_Drag(benchmark::State& state, Dragged dragged, bool bWhole, int nZoom = 100)
{
    CStressView stress;
    CRutmarkView& view = stress.View();
    view.resize(view.sizeHint());
    view.show();
    view.ZoomTo(nZoom, QPoint(0, 0));
    QApplication::processEvents();
    CCity& city = *g_Cities[500];
    // The path's middle point: its length label moves with it.
    CPath& path = *g_Paths[100];
    path.m_nSelPoint = static_cast<int>(path.m_arrPoints.size() / 2);
    if (dragged == Dragged::City)
        city.m_bSelected = 1;
    else
        path.m_bSelected = 1;
    const CPoint ptStart = dragged == Dragged::City ? CPoint(city.m_nX, city.m_nY)
                                                    : path.m_arrPoints[static_cast<std::size_t>(path.m_nSelPoint)];
    // The dragged city in the middle of the view.
    view.ScrollTo(QPoint(qRound(ptStart.x * view.Scale()), qRound(ptStart.y * view.Scale())) -
                  view.viewport()->rect().center());
    view.viewport()->update();
    QApplication::processEvents();
    CPaintCounter counter;
    view.viewport()->installEventFilter(&counter);
    int nStep = 0;
    for (auto _ : state)
    {
        const CPoint pt(ptStart.x + (++nStep & 1), ptStart.y);
        if (!bWhole)
            view.OnMouseMove(pt, true);
        else
        {
            if (dragged == Dragged::City)
            {
                city.m_nX = pt.x;
                city.m_nY = pt.y;
                city.UpdateIconRect();
            }
            else
                path.m_arrPoints[static_cast<std::size_t>(path.m_nSelPoint)] = pt;
            view.viewport()->update();
        }
        QApplication::processEvents();
    }
    state.counters["paints_per_step"] =
        benchmark::Counter(static_cast<double>(counter.m_nPaints), benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(BM_Drag, City, Dragged::City, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Drag, CityWhole, Dragged::City, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Drag, PathPoint, Dragged::PathPoint, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Drag, PathPointWhole, Dragged::PathPoint, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Drag, CityZoom50, Dragged::City, false, 50)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Drag, CityZoom200, Dragged::City, false, 200)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Drag, PathPointZoom200, Dragged::PathPoint, false, 200)->Unit(benchmark::kMicrosecond);

void BM_ZoomStep(benchmark::State& state)
{
    CStressView stress;
    CRutmarkView& view = stress.View();
    view.resize(view.sizeHint());
    view.show();
    QApplication::processEvents();
    QWidget* pViewport = view.viewport();
    const QPointF ptCursor(pViewport->width() / 3, pViewport->height() / 3);
    CPaintCounter counter;
    pViewport->installEventFilter(&counter);
    int nStep = 0;
    for (auto _ : state)
    {
        const int nDelta = (nStep++ & 1) ? -120 : 120;
        QWheelEvent event(ptCursor, pViewport->mapToGlobal(ptCursor), QPoint(), QPoint(0, nDelta), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pViewport, &event);
        QApplication::processEvents();
    }
    state.counters["paints_per_step"] =
        benchmark::Counter(static_cast<double>(counter.m_nPaints), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);

void BM_PaintCached(benchmark::State& state)
{
    PaintStressScenario(state, Mode::Cached);
}
BENCHMARK(BM_PaintCached)->Unit(benchmark::kMillisecond);

void BM_PaintAfterEdit(benchmark::State& state)
{
    PaintStressScenario(state, Mode::AfterEdit);
}
BENCHMARK(BM_PaintAfterEdit)->Unit(benchmark::kMillisecond);

void BM_PaintUncached(benchmark::State& state)
{
    PaintStressScenario(state, Mode::Uncached);
}
BENCHMARK(BM_PaintUncached)->Unit(benchmark::kMillisecond);
} // namespace
