// "--render --paths" on the sample game data folder, as the command runs it: the
// scenario loaded, the whole map drawn from scratch and written as PNG. Argument 1
// writes the PNG as the editor does, 0 at zlib's default level; png_KB is the size
// of the file.
#include <QDir>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Global.h"
#include "ImageUtil.h"
#include "RutmarkView.h"

namespace
{
void BM_RenderSample(benchmark::State& state)
{
    const bool bFast = state.range(0) != 0;
    const std::filesystem::path pathPrevious = std::filesystem::current_path();
    std::filesystem::current_path(SAMPLE_DIR);
    const QString strOutput = QDir::temp().filePath(QStringLiteral("rutmark-bench-render.png"));
    LoadCityIcons();
    for (auto _ : state)
    {
        CRutmarkView view;
        view.m_bShowPaths = 1;
        view.OnInitialUpdate();
        const QImage image = view.RenderMap();
        DeleteAllRecords();
        const bool bSaved = bFast ? SavePng(image, strOutput) : image.save(strOutput, "PNG");
        if (!bSaved)
        {
            state.SkipWithError("cannot write the picture");
            break;
        }
    }
    state.counters["png_KB"] = static_cast<double>(QFileInfo(strOutput).size()) / 1024;
    QFile::remove(strOutput);
    std::filesystem::current_path(pathPrevious);
}
BENCHMARK(BM_RenderSample)->ArgName("fast")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
