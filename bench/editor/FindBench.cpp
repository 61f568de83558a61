// The locate box on 200,000 generals in 20,000 cities, loaded by the editor from
// the stress scenario with its catalogs (110 skills, 67 strategist skills, 15 items).
//
// "Keystroke" times what a user waits for: from the key event of the last character
// of a query (the box already showing the query without it) to the list shown again
// with its first rows painted. Queries of 1, 2 and 4 characters: "赵" (simplified, a
// surname of one general in 16, the traditional form found through OpenCC), the
// first two characters of a general named 趙, and a four-character name.
// "KeystrokeAfterEdit" types "s" (every skill and strategist skill, with the count
// of their generals) as the first key after an edit of the document, so that the
// index is built again: after a city moved (general:0), and after a general's
// dialog saved (general:1), which has the generals' skills and items counted again.
// The key comes a tenth of a second after the edit, as a user's comes at the
// soonest; idle_cpu_ms is what the window's thread did meanwhile (the count of the
// skills and items, a slice at a time).
//
// The time is the wall clock; cpu_ms is this thread's processor time for the same
// span (with search_cpu_ms of it before the paint), which is what the work costs
// where other programs do not share the processor.
//
// "IndexFirstBuild" is the index built on first use, "IndexAfterEdit" its rebuild
// once an edit has made it stale.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "FindIndex.h"
#include "FindPopup.h"
#include "GbkText.h"
#include "Global.h"
#include "MainFrm.h"
#include "Resource.h"
#include "RutmarkDoc.h"
#include "RutmarkView.h"
#include "StressScenario.h"
#include "Traditional.h"
#include "UndoHistory.h"

namespace
{
// The processor time of this thread: what the work costs when other programs
// share the processor.
double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The stress scenario at 200,000 generals saved in a folder of its own with what
// it refers to, and loaded by an editor window shown with its locate box open.
class CFindScene
{
public:
    explicit CFindScene(benchmark::State& state)
    {
        m_strHome = std::filesystem::current_path().string();
        std::string strDir = (std::filesystem::temp_directory_path() / "rutmark-bench-XXXXXX").string();
        if (!::mkdtemp(strDir.data()))
        {
            state.SkipWithError("cannot make a temporary folder");
            return;
        }
        m_strDir = strDir;
        std::filesystem::current_path(m_strDir);
        std::string strError;
        DeleteAllRecords();
        BuildStressScenario({.nCities = 20000, .nPaths = 0, .nGenerals = 200000});
        int nError = 0;
        if (!WriteStressDataFolder(strError) || !SaveScenario("Times1.ini", &nError))
        {
            state.SkipWithError("cannot write the data folder");
            return;
        }
        DeleteAllRecords();
        m_pFrame = std::make_unique<CMainFrame>();
        m_pFrame->GetView()->OnInitialUpdate();
        m_pFrame->resize(1024, 768);
        m_pFrame->show();
        QApplication::processEvents();
        if (g_Generals.size() != 200000 || g_Cities.size() != 20000)
            state.SkipWithError("the scenario did not load");
        // OpenCC reads its dictionaries once, at the first conversion.
        TraditionalForms(QStringLiteral("赵"));
    }

    ~CFindScene()
    {
        m_pFrame.reset();
        DeleteAllRecords();
        std::error_code ec;
        std::filesystem::current_path(m_strHome, ec);
        if (!m_strDir.empty())
            std::filesystem::remove_all(m_strDir, ec);
    }

    CMainFrame& Frame() { return *m_pFrame; }
    CFindPopup& Popup() { return *m_pFrame->GetFindPopup(); }

    // The first n characters of the first general's name on screen that has at
    // least that many and begins with the text.
    static QString GeneralNamePart(const QString& strBegin, int n)
    {
        for (const auto& pGeneral : g_Generals)
        {
            const QString strName = NameToScreen(pGeneral->m_szName);
            if (strName.size() >= n && strName.startsWith(strBegin))
                return strName.left(n);
        }
        return {};
    }

    // Types the last character of the query into the open box, the rest already
    // there; the time until the list is painted again.
    double TypeLast(const QString& strQuery)
    {
        QLineEdit* pEdit = Popup().Edit();
        pEdit->setText(strQuery.chopped(1));
        QApplication::processEvents();
        const QString strKey = strQuery.right(1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, strKey);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, strKey);
        QElapsedTimer timer;
        timer.start();
        const double dCpuStart = ThreadCpuSeconds();
        QApplication::sendEvent(pEdit, &press);
        QApplication::sendEvent(pEdit, &release);
        m_dKeySeconds += ThreadCpuSeconds() - dCpuStart;
        Popup().List()->viewport()->repaint();
        m_dCpuSeconds += ThreadCpuSeconds() - dCpuStart;
        ++m_nKeys;
        return static_cast<double>(timer.nsecsElapsed()) / 1e9;
    }

    // An edit of the document: a city moved by a pixel, as a drag does; or a
    // general's strength changed, as his dialog's "保存" does, which has his
    // skills and items counted again.
    void Edit(bool bGeneral)
    {
        CRutmarkDoc& doc = *m_pFrame->GetDocument();
        ++m_nEdits;
        if (bGeneral)
        {
            CGeneral* pGeneral = g_Generals[static_cast<std::size_t>(m_nEdits) % g_Generals.size()].get();
            const CRutmarkDoc::CEdit edit(doc, "武将属性");
            g_UndoHistory.WillChange(pGeneral);
            ++pGeneral->m_nStr;
            return;
        }
        CCity& city = *g_Cities.front();
        doc.MoveCity(city, CPoint(city.m_nX + (m_nEdits % 2 ? 1 : -1), city.m_nY));
        doc.EndDrag();
    }

private:
    std::string m_strHome;
    std::string m_strDir;
    std::unique_ptr<CMainFrame> m_pFrame;
    int m_nEdits = 0;

public:
    double m_dCpuSeconds = 0;
    double m_dKeySeconds = 0;
    int m_nKeys = 0;
};

void ReportMatches(benchmark::State& state, CFindScene& scene)
{
    const QAbstractItemModel* pModel = scene.Popup().List()->model();
    state.counters["shown"] = pModel->rowCount();
    state.SetLabel(scene.Popup().CountLabel()->text().toStdString());
    if (scene.m_nKeys > 0)
    {
        state.counters["cpu_ms"] = 1000 * scene.m_dCpuSeconds / scene.m_nKeys;
        state.counters["search_cpu_ms"] = 1000 * scene.m_dKeySeconds / scene.m_nKeys;
    }
}

void BM_FindKeystroke(benchmark::State& state)
{
    CFindScene scene(state);
    const int nChars = static_cast<int>(state.range(0));
    QString strQuery = QStringLiteral("赵");
    if (nChars == 2)
        strQuery = CFindScene::GeneralNamePart(QStringLiteral("趙"), 2);
    else if (nChars == 4)
        strQuery = CFindScene::GeneralNamePart(QString(), 4);
    if (strQuery.size() != nChars)
        state.SkipWithError("no such name");
    scene.Frame().FindAction(ID_EDIT_FIND)->trigger();
    for (auto _ : state)
        state.SetIterationTime(scene.TypeLast(strQuery));
    ReportMatches(state, scene);
}
BENCHMARK(BM_FindKeystroke)->ArgName("chars")->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Iterations(200)->Unit(
    benchmark::kMillisecond);

void BM_FindKeystrokeAfterEdit(benchmark::State& state)
{
    CFindScene scene(state);
    scene.Frame().FindAction(ID_EDIT_FIND)->trigger();
    double dIdleCpu = 0;
    for (auto _ : state)
    {
        scene.Edit(state.range(0) != 0);
        // A user's next key comes a tenth of a second after the edit at the
        // soonest: the window is idle meanwhile, and does what it does when idle.
        const double dIdleStart = ThreadCpuSeconds();
        QEventLoop idle;
        QTimer::singleShot(100, &idle, &QEventLoop::quit);
        idle.exec();
        dIdleCpu += ThreadCpuSeconds() - dIdleStart;
        state.SetIterationTime(scene.TypeLast(QStringLiteral("s")));
    }
    ReportMatches(state, scene);
    state.counters["idle_cpu_ms"] = 1000 * dIdleCpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindKeystrokeAfterEdit)->ArgName("general")->Arg(0)->Arg(1)->UseManualTime()->Iterations(50)->Unit(
    benchmark::kMillisecond);

void BM_FindIndexFirstBuild(benchmark::State& state)
{
    CFindScene scene(state);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto pIndex = std::make_unique<CFindIndex>(scene.Frame().GetDocument());
        state.ResumeTiming();
        pIndex->Update();
        state.PauseTiming();
        state.counters["names"] = pIndex->EntryCount();
        pIndex.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FindIndexFirstBuild)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_FindIndexAfterEdit(benchmark::State& state)
{
    CFindScene scene(state);
    CFindIndex index(scene.Frame().GetDocument());
    index.Update();
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.Edit(false);
        state.ResumeTiming();
        index.Update();
    }
}
BENCHMARK(BM_FindIndexAfterEdit)->Iterations(50)->Unit(benchmark::kMillisecond);
} // namespace
