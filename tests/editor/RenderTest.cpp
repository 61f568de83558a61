/*
 * Starts the built editor as a child process, checks the picture, exit code and error text it
 * leaves, and compares its pictures with what the view draws inside the test process. RunEditor
 * does each child run and returns a CRun; PaintView makes the picture to compare with, and
 * ExpectRenderMatchesPaint joins the two for one data folder. The child loads its own data, while
 * a view made here uses records global to the test process, so code that makes one calls
 * DeleteAllRecords at its end. Relative names depend on the current folder, which for the child is
 * the one given to RunEditor.
 */
#include <QApplication>
#include <QProcess>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "DataFolder.h"
#include "Global.h"
#include "ImageUtil.h"
#include "MapRenderer.h"
#include "Platform.h"
#include "RutmarkView.h"

namespace
{
struct CRun
{
    // The editor's own exit code, or -1 when it did not start, ran past the time limit or crashed,
    // so a test expecting 0, 1 or 2 fails in those cases.
    int nExit;
    QString strError;
};

// Runs the editor from the folder strFrom, without a display unless one is named.
CRun RunEditor(const QStringList& arguments, const std::string& strFrom, const QString& strDisplay = {})
{
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(strFrom));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The test program may itself run with a platform or display set. The child must not inherit
    // them, or the result would depend on the machine and the start without a display could not be
    // tested.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // An empty strDisplay leaves DISPLAY unset, which is not the same as setting it to an empty
    // text.
    if (!strDisplay.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), strDisplay);
    process.setProcessEnvironment(environment);
#ifdef _WIN32
    // The editor beside the test program (the build's path is a Linux one).
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/Rutmark.exe"), arguments);
#else
    process.start(QStringLiteral(RUTMARK_BINARY), arguments);
#endif
    // A run that did not start, did not end or crashed says so after what it wrote.
    const bool bFinished = process.waitForFinished(60000);
    // A process that never started, or still runs, also reports NormalExit here, so this first
    // value holds only if bFinished is true; the branch below replaces it with -1.
    CRun run{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
             QString::fromLocal8Bit(process.readAllStandardError())};
    if (!bFinished)
    {
        run.nExit = -1;
        // NotRunning after a failed wait tells a failed start from a run that is too long. A child
        // still running is killed when process is destroyed at the return.
        run.strError += process.state() == QProcess::NotRunning
                            ? QStringLiteral("[the editor did not start: %1]").arg(process.errorString())
                            : QStringLiteral("[the editor had not ended after 60 s]");
    }
    else if (process.exitStatus() != QProcess::NormalExit)
        run.strError += QStringLiteral("[the editor crashed: %1]").arg(process.errorString());
    return run;
}

// Where two pictures of the same size differ: how many pixels, and the first of them.
std::string PixelsThatDiffer(const QImage& a, const QImage& b)
{
    int nDiffer = 0;
    QPoint first;
    // Both pictures must have the same size, since b is read at a's coordinates. The count goes up
    // only where the pixels differ, so its old value is 0 once, at the topmost row's leftmost
    // difference, and first is set there.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && nDiffer++ == 0)
                first = QPoint(x, y);
    if (nDiffer == 0)
        return "no pixel differs";
    // The words fix the order of the arguments: a is the rendered picture, b the painted one.
    // Colours are in hex with alpha first, so opaque red reads ffff0000.
    return std::to_string(nDiffer) + " pixels differ, the first at (" + std::to_string(first.x()) + ", " +
           std::to_string(first.y()) + "): " + QString::number(a.pixel(first), 16).toStdString() + " rendered, " +
           QString::number(b.pixel(first), 16).toStdString() + " painted";
}

// The view of the data folder strFolder painted on screen, the whole map at once.
QImage PaintView(const std::string& strFolder, bool bPaths)
{
    const std::string strPrevious = std::filesystem::current_path().string();
    // Neither LoadCityIcons nor the view is given a path, so the data folder has to be current
    // before both. The previous folder is put back at the end for the caller's relative names.
    std::filesystem::current_path(strFolder);
    LoadCityIcons();
    QImage image;
    {
        // The inner block destroys the view before DeleteAllRecords runs, so no view is left that
        // could paint records already deleted; image is declared outside to outlive it.
        CRutmarkView view;
        // Scroll bars and a frame would take room from the viewport, and the grab would then be
        // smaller than the map and not match the rendered size.
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setFrameShape(QFrame::NoFrame);
        view.OnInitialUpdate();
        if (bPaths)
            view.OnTogglePaths();
        view.resize(view.m_nMapWidth, view.m_nMapHeight);
        // Pictures in different formats never compare equal, so both sides are brought to RGB32
        // before the comparison.
        image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    DeleteAllRecords();
    std::filesystem::current_path(strPrevious);
    return image;
}

void ExpectRenderMatchesPaint(const std::string& strFolder)
{
    // The editor runs in a folder apart from the data, so the relative picture name must be
    // resolved from where it was started, not from the data folder it is told to open.
    CDataFolder out;
    for (bool bPaths : {false, true})
    {
        QStringList arguments = {QStringLiteral("--render"), QStringLiteral("pic/map.png")};
        if (bPaths)
            arguments << QStringLiteral("--paths");
        arguments << QString::fromStdString(strFolder);
        // On the second pass the folder is already there; create_directory then returns false and
        // does not throw.
        std::filesystem::create_directory(out.Path() + "/pic");
        const CRun run = RunEditor(arguments, out.Path());
        ASSERT_EQ(run.nExit, 0) << run.strError.toStdString();
        const QImage rendered = QImage(QString::fromStdString(out.Path() + "/pic/map.png")).convertToFormat(QImage::Format_RGB32);
        const QImage painted = PaintView(strFolder, bPaths);
        ASSERT_FALSE(rendered.isNull()) << "no picture read from pic/map.png; the editor said: " << run.strError.toStdString();
        // Checked before the pixels, because PixelsThatDiffer relies on equal sizes.
        ASSERT_EQ(rendered.size(), painted.size());
        EXPECT_TRUE(rendered == painted) << "paths " << bPaths << ": " << PixelsThatDiffer(rendered, painted);
    }
    // A nonzero result means the file is not there. Both the child and PaintView have used
    // strFolder by now, so the check covers the two of them.
    struct stat st;
    EXPECT_NE(::stat((strFolder + "/Temp.ini").c_str(), &st), 0) << "a picture writes no Temp.ini";
}
} // namespace

TEST(Render, MatchesThePaintOfTheView)
{
    CDataFolder folder;
    folder.WriteFixture();
    const std::string strFolder = folder.Path();
    ExpectRenderMatchesPaint(strFolder);
}

#ifdef SAMPLE_DIR
TEST(Render, MatchesThePaintOfTheViewOnTheSample)
{
    // A copy, so that nothing can touch the built sample.
    CDataFolder folder;
    // The target exists already, so the contents of SAMPLE_DIR land directly in it and
    // "Times1.ini" is expected at its top.
    std::filesystem::copy(SAMPLE_DIR, folder.Path(), std::filesystem::copy_options::recursive);
    ASSERT_TRUE(std::filesystem::exists(folder.Path() + "/Times1.ini"));
    ExpectRenderMatchesPaint(folder.Path());
}
#endif

TEST(Render, BadCommandLinesFailWithAReason)
{
    CDataFolder folder;
    // Exit code 1 stands for a well-formed command that could not be carried out, 2 for a command
    // line refused with the usage text. In the third case "Times1.ini" is a directory: the name
    // exists, but even an account that ignores file permissions cannot read text from it.
    const struct
    {
        QStringList arguments;
        int nExit;
        const char* pszSays;
    } CASES[] = {
        {{"--render", "x.png", "no-such-folder"}, 1, "no-such-folder"},
        {{"--render", "missing/x.png"}, 1, "cannot write"},
        {{"--render", "x.png", "unreadable"}, 1, "cannot read \"Times1.ini\""},
        {{"--paths"}, 2, "Usage"},
        {{"--bogus"}, 2, "Usage"},
        {{"one", "two"}, 2, "Usage"},
    };
    // A scenario that cannot be read is no empty map.
    std::filesystem::create_directories(folder.Path() + "/unreadable/Times1.ini");
    for (const auto& c : CASES)
    {
        const CRun run = RunEditor(c.arguments, folder.Path());
        EXPECT_EQ(run.nExit, c.nExit) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.strError.contains(QString::fromUtf8(c.pszSays))) << run.strError.toStdString();
    }
    struct stat st;
    EXPECT_NE(::stat("Temp.ini", &st), 0);
}

TEST(Render, FileNamedInsteadOfAFolderKeepsTheCurrentFolder)
{
    CDataFolder folder;
    folder.WriteFixture();
    folder.Write("notes.txt", "anything");
    const CRun run = RunEditor({"--render", "map.png", "notes.txt"}, folder.Path());
    ASSERT_EQ(run.nExit, 0) << run.strError.toStdString();
    // 300 by 220 is the size of the fixture's map at full scale, so the data came from the working
    // folder although a file was named.
    EXPECT_EQ(QImage(QString::fromStdString(folder.Path() + "/map.png")).size(), QSize(300, 220));

#ifndef _WIN32
    // A FIFO is no document: it is refused at once instead of waited on.
    ASSERT_EQ(::mkfifo("pipe.txt", 0644), 0);
    // Opening a FIFO for reading normally blocks until somebody writes. Nobody does here, so an
    // editor that waited would reach RunEditor's limit of 60 s and give -1, not 1.
    const CRun fifo = RunEditor({"--render", "map2.png", "pipe.txt"}, folder.Path());
    EXPECT_EQ(fifo.nExit, 1);
    EXPECT_TRUE(fifo.strError.contains(QStringLiteral("cannot open \"pipe.txt\""))) << fifo.strError.toStdString();
#endif
}

// A data folder and a picture named in any language (on Windows the command line comes
// as UTF-16 and the names go to the system so): the folder opens and the picture is written.
TEST(Render, NamesInAnyLanguageOpenAndWrite)
{
    CDataFolder folder;
    folder.WriteFixture();
    // On Windows a path made straight from a narrow string is read in the system's code page,
    // which may lack these characters, hence the conversion through FileSystemPath.
    const std::filesystem::path scenario = FileSystemPath("三國 劇本");
    std::filesystem::create_directory(scenario);
    for (const auto& entry : std::filesystem::directory_iterator("."))
    {
        // The new folder is itself an entry of the current one and must be skipped, or it would be
        // copied into itself.
        if (entry.path().filename() != scenario)
            std::filesystem::copy(entry.path(), scenario / entry.path().filename(),
                                  std::filesystem::copy_options::recursive);
    }
    const CRun run = RunEditor({QStringLiteral("--render"), QStringLiteral("地圖 一.png"), QStringLiteral("三國 劇本")},
                               folder.Path());
    ASSERT_EQ(run.nExit, 0) << run.strError.toStdString();
    EXPECT_EQ(QImage(QString::fromStdString(folder.Path()) + QStringLiteral("/地圖 一.png")).size(), QSize(300, 220));
}

#ifndef _WIN32 // X and Wayland displays
TEST(Startup, WithoutADisplaySaysSoInOneLine)
{
    CDataFolder folder;
    folder.WriteFixture();
    const std::string strFolder = folder.Path();
    const struct
    {
        QString strDisplay;
        const char* pszSays;
    } CASES[] = {
        {{}, "DISPLAY is not set"},
        {QStringLiteral(":9876"), "\":9876\" cannot be opened"}, // no X server there
    };
    for (const auto& c : CASES)
    {
        // Started from "/", so the folder in the suggested command has to come from the argument
        // and cannot be the working folder by chance.
        const CRun run = RunEditor({QString::fromStdString(strFolder)}, "/", c.strDisplay);
        EXPECT_EQ(run.nExit, 1) << run.strError.toStdString();
        // One line break in all, and it stands at the end: together these two checks prove a
        // single complete line, with no further output around it.
        EXPECT_EQ(run.strError.count(QLatin1Char('\n')), 1) << run.strError.toStdString();
        EXPECT_TRUE(run.strError.endsWith(QLatin1Char('\n')));
        EXPECT_TRUE(run.strError.contains(QString::fromUtf8(c.pszSays))) << run.strError.toStdString();
        // The way to a picture instead, for the same folder.
        EXPECT_TRUE(run.strError.contains(QStringLiteral(" --render map.png --paths ") + QString::fromStdString(strFolder)))
            << run.strError.toStdString();
    }
    struct stat st;
    EXPECT_NE(::stat((strFolder + "/Temp.ini").c_str(), &st), 0) << "nothing was loaded, nothing is written";
}
#endif

TEST(Render, ScaleDrawsThePictureAsTheViewShowsItAtThatZoom)
{
    CDataFolder folder;
    folder.WriteFixture();
    const CRun run = RunEditor({"--render", "map.png", "--paths", "--scale", "1.5"}, folder.Path());
    ASSERT_EQ(run.nExit, 0) << run.strError.toStdString();
    const QImage rendered = QImage(QString::fromStdString(folder.Path() + "/map.png")).convertToFormat(QImage::Format_RGB32);
    // 300 x 1.5 = 450 and 220 x 1.5 = 330.
    EXPECT_EQ(rendered.size(), QSize(450, 330));
    LoadCityIcons();
    {
        CRutmarkView view;
        view.OnInitialUpdate();
        view.OnTogglePaths();
        // The view takes its zoom in percent, so 150 here is the 1.5 of the command line.
        view.ZoomTo(150, QPoint(0, 0));
        EXPECT_TRUE(rendered == view.RenderMap().convertToFormat(QImage::Format_RGB32));
    }
    DeleteAllRecords();

    // "0.2" and "5" are proper numbers outside the accepted range; "2x" shows that the whole text
    // must be a number, not just its beginning.
    for (const char* pszScale : {"0.2", "5", "x", "2x", ""})
    {
        const CRun bad = RunEditor({"--render", "map2.png", "--scale", pszScale}, folder.Path());
        EXPECT_EQ(bad.nExit, 2) << pszScale;
        EXPECT_TRUE(bad.strError.contains(QStringLiteral("Usage"))) << pszScale;
    }
    const CRun alone = RunEditor({"--scale", "2"}, folder.Path());
    EXPECT_EQ(alone.nExit, 2);
}

TEST(Render, AWindowScrolledPartByPartShowsWhatTheWholeMapShows)
{
    // The kept map is drawn where paints first show it: pieces drawn at different
    // scroll positions and zooms must join as one picture of the whole map does.
    CDataFolder folder;
    folder.WriteFixture();
    LoadCityIcons();
    CRutmarkView view;
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.OnInitialUpdate();
    view.OnTogglePaths();
    // Much smaller than the map, so each stop shows a part of it and the rest has to be drawn at
    // later stops.
    view.resize(97, 71);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The same view serves both zooms, so anything it kept at 100 must not show up at 150.
    for (const int nZoom : {100, 150})
    {
        view.ZoomTo(nZoom, QPoint(0, 0));
        view.ScrollTo(QPoint(0, 0));
        QApplication::processEvents();
        // A picture of the whole map from a renderer of its own.
        CMapRenderer whole;
        // This renderer loads nothing itself: it draws the records the view has loaded and needs
        // the map's size from the view.
        whole.m_nMapWidth = view.m_nMapWidth;
        whole.m_nMapHeight = view.m_nMapHeight;
        whole.m_bShowPaths = true;
        // Dividing by 100.0 keeps the fraction: 150 gives 1.5, where whole numbers would give 1.
        whole.m_dScale = nZoom / 100.0;
        const QImage expected = whole.Render().convertToFormat(QImage::Format_RGB32);
        // Some stops overlap, so old and new pieces meet in one window. At zoom 100, (203, 149) is
        // the bottom right corner, as 300 - 97 = 203 and 220 - 71 = 149. The last stop returns to
        // a part already shown.
        for (const QPoint pt : {QPoint(0, 0), QPoint(40, 30), QPoint(150, 20), QPoint(203, 149), QPoint(10, 140),
                                QPoint(120, 90), QPoint(0, 0)})
        {
            view.ScrollTo(pt);
            QApplication::processEvents();
            // The offset is read back from the view, so the comparison uses the place it really
            // stands at, even if that is not pt.
            const QPoint ptOffset = view.ScrollOffset();
            const QImage shown = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_TRUE(shown == expected.copy(QRect(ptOffset, shown.size())))
                << "zoom " << nZoom << " at " << ptOffset.x() << "," << ptOffset.y();
        }
    }
    DeleteAllRecords();
}
