#include <QApplication>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>

#include "DataFolder.h"
#include "EditorCommands.h"
#include "Global.h"
#include "ImageUtil.h"
#include "RutmarkView.h"
#include "UndoHistory.h"

namespace
{
class DrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.WriteFixture();
        LoadCityIcons();
        m_view.OnInitialUpdate();
    }

    CCity& City(const char* pszName) { return *FindCity(pszName); }

    CDataFolder m_folder;
    CRutmarkView m_view;
};
} // namespace

TEST_F(DrawTest, MapSizeComesFromTheBitmapHeader)
{
    EXPECT_EQ(m_view.m_nMapWidth, 300);
    EXPECT_EQ(m_view.m_nMapHeight, 220);
    ASSERT_EQ(g_Cities.size(), 5u);
    EXPECT_EQ(m_view.RenderMap().size(), QSize(300, 220));
}

TEST_F(DrawTest, IconsAreKeyedAndSelectedCitiesFramed)
{
    City("E").m_bSelected = 1;
    const QImage image = m_view.RenderMap();
    const CRect rcA = City("A").m_rcIcon;
    EXPECT_EQ(Pixel(image, rcA.left + 1, rcA.top + 1), MAP_GREY); // black edge keyed out
    EXPECT_EQ(Pixel(image, rcA.left + 5, rcA.top + 5), ICON_GREEN);
    EXPECT_EQ(Pixel(image, rcA.left, rcA.top + 6), MAP_GREY); // not selected: no frame

    // E is 22 x 18 with its white pixel at (11, 9).
    const CRect rcE = City("E").m_rcIcon;
    EXPECT_EQ(Pixel(image, rcE.left, rcE.top + 6), YELLOW);
    EXPECT_EQ(Pixel(image, rcE.right - 1, rcE.top + 6), YELLOW);
    EXPECT_EQ(Pixel(image, rcE.left + 6, rcE.bottom - 1), YELLOW);
    EXPECT_EQ(Pixel(image, rcE.left + 1, rcE.top + 6), MAP_GREY);
    EXPECT_EQ(Pixel(image, rcE.left + 11, rcE.top + 9), WHITE);
    EXPECT_EQ(Pixel(image, rcE.left + 10, rcE.top + 9), YELLOW);
    EXPECT_EQ(Pixel(image, rcE.left + 11, rcE.top + 8), YELLOW);
    EXPECT_EQ(Pixel(image, rcE.left + 12, rcE.top + 9), YELLOW);
    EXPECT_EQ(Pixel(image, rcE.left + 11, rcE.top + 10), YELLOW);
}

TEST_F(DrawTest, FlagStandsOnTheAnchorOfEachSizeClass)
{
    const struct
    {
        const char* pszCity;
        int nClass, dx, dy;
    } CASES[] = {{"A", 0, 1, -5}, {"B", 1, -12, -1}, {"C", 2, -16, -2}, {"D", 3, -20, -2}};
    const QImage image = m_view.RenderMap();
    for (const auto& c : CASES)
    {
        const CCity& city = City(c.pszCity);
        ASSERT_EQ(city.GetSizeClass(), c.nClass);
        const int x = city.m_nX + c.dx;
        const int y = city.m_nY + c.dy;
        EXPECT_EQ(Pixel(image, x, y - 18), FLAG_MAGENTA) << c.pszCity;
        EXPECT_EQ(Pixel(image, x + 17, y), FLAG_MAGENTA) << c.pszCity;
        // Only the flag's top-left 18 x 19 pixels are drawn.
        EXPECT_FALSE(ColourNear(image, x + 9, y + 1, FLAG_CYAN, 8)) << c.pszCity;
        EXPECT_NE(Pixel(image, x + 18, y - 9), FLAG_MAGENTA) << c.pszCity;
        EXPECT_NE(Pixel(image, x - 1, y - 9), FLAG_MAGENTA) << c.pszCity;
    }
}

TEST_F(DrawTest, PaintSetsFlagPositionOnlyForCitiesWithALord)
{
    EXPECT_EQ(City("A").m_nFlagX, 7);
    m_view.RenderMap();
    EXPECT_EQ(City("A").m_nFlagX, 40);
    EXPECT_EQ(City("A").m_nFlagY, 60);
    EXPECT_EQ(City("D").m_nFlagX, 250);
    EXPECT_EQ(City("E").m_nFlagX, 7);
    EXPECT_EQ(City("E").m_nFlagY, 8);
}

TEST_F(DrawTest, PathPensAndSelectedPoint)
{
    CPath& path2 = *g_Paths[1];
    path2.m_bSelected = 1;
    path2.m_nSelPoint = 1;
    m_view.m_bShowPaths = 1;
    const QImage image = m_view.RenderMap();

    EXPECT_TRUE(ColourNear(image, 80, 120, BLUE));
    EXPECT_TRUE(ColourNear(image, 130, 150, BLUE));
    EXPECT_TRUE(ColourNear(image, 20, 120, BLUE)); // ring of the first point
    EXPECT_EQ(Pixel(image, 130, 180), WHITE);      // circles are filled over the segment's end
    EXPECT_FALSE(ColourNear(image, 80, 120, RED, 3));

    EXPECT_TRUE(ColourNear(image, 210, 120, YELLOW));
    EXPECT_TRUE(ColourNear(image, 245, 120, RED));    // ring of the selected point
    EXPECT_FALSE(ColourNear(image, 160, 120, RED, 2)); // first point is not the selected one
    EXPECT_TRUE(ColourNear(image, 160, 120, YELLOW));
    EXPECT_TRUE(ColourNear(image, 250, 185, YELLOW));
}

TEST_F(DrawTest, LabelsWithoutPathsAndLongPathsOnlyLabelled)
{
    for (int nShow = 0; nShow <= 1; ++nShow)
    {
        m_view.m_bShowPaths = nShow;
        const QImage image = m_view.RenderMap();
        // Path 1 is shown only with path display on; its label "3.20" always.
        EXPECT_EQ(ColourNear(image, 80, 120, BLUE), nShow == 1);
        EXPECT_TRUE(ColourNear(image, 140, 126, BLACK, 6)) << nShow;
        // Path 3 (10180 pixels) is never drawn, but its label at (200, 200) is.
        EXPECT_FALSE(ColourNear(image, 100, 200, BLUE, 3)) << nShow;
        EXPECT_FALSE(ColourNear(image, 20, 200, WHITE, 3)) << nShow;
        EXPECT_TRUE(ColourNear(image, 210, 206, BLACK, 6)) << nShow;
    }
}

TEST_F(DrawTest, LabelShowsLengthInGameUnits)
{
    // The label of path 1 (160 pixels) is "3.20"; drawn alone in the font of the view.
    QImage expected = SolidImage(60, 20, MAP_GREY);
    {
        QPainter dc(&expected);
        dc.setFont(m_view.font());
        dc.setPen(Qt::black);
        dc.drawText(QPoint(0, dc.fontMetrics().ascent()), QStringLiteral("3.20"));
    }
    const QImage image = m_view.RenderMap();
    EXPECT_EQ(g_Paths[0]->m_nLength, 160);
    EXPECT_EQ(image.copy(130, 120, 40, 14), expected.copy(0, 0, 40, 14));
}

TEST_F(DrawTest, PaintFollowsTheScrollOffset)
{
    m_view.resize(120, 100);
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    m_view.horizontalScrollBar()->setValue(100);
    m_view.verticalScrollBar()->setValue(50);
    ASSERT_EQ(m_view.ScrollOffset(), QPoint(100, 50));
    const QImage whole = m_view.RenderMap();
    const QImage shown = m_view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, whole.copy(QRect(QPoint(100, 50), shown.size())));
}

TEST(DrawBadInput, MissingOrDamagedPicturesDrawTheRest)
{
    const std::string MAPS[] = {"", std::string("BM\x10\0\0\0 damaged header", 22)};
    for (const std::string& strMap : MAPS)
    {
        CDataFolder folder;
        folder.WriteFixture();
        ::unlink("City01.bmp");
        folder.Write("flag/FLAG0301.BMP", "BM broken");
        if (!strMap.empty())
            folder.Write("chinamap.bmp", strMap);
        else
            ::unlink("chinamap.bmp");
        LoadCityIcons();
        CRutmarkView view;
        view.OnInitialUpdate();
        EXPECT_EQ(view.m_nMapWidth, 1280);
        EXPECT_EQ(view.m_nMapHeight, 960);
        view.m_bShowPaths = 1;
        const QImage image = view.RenderMap();
        EXPECT_EQ(Pixel(image, 5, 5), WHITE);
        const CRect rcA = FindCity("A")->m_rcIcon;
        EXPECT_FALSE(ColourNear(image, rcA.left + 10, rcA.top + 8, ICON_GREEN, 6)); // no icon file
        EXPECT_TRUE(ColourNear(image, FindCity("B")->m_nX, 60, ICON_GREEN));
        EXPECT_TRUE(ColourNear(image, 80, 120, BLUE));
        EXPECT_FALSE(ColourNear(image, FindCity("D")->m_nX - 12, 50, FLAG_MAGENTA, 5));
    }
}

#ifndef _WIN32 // FIFOs and /dev are POSIX
// Pictures and the scenario are read from regular files only: a FIFO under their
// names would keep the editor waiting for a writer, a link to a device would be
// read without end. The map keeps its default size and nothing else is lost.
TEST(DrawBadInput, FifosAndDevicesAreNotRead)
{
    CDataFolder folder;
    folder.WriteFixture();
    for (const char* pszName : {"chinamap.bmp", "City02.bmp", "flag/FLAG0301.BMP"})
    {
        ::unlink(pszName);
        ASSERT_EQ(::mkfifo(pszName, 0644), 0) << pszName;
    }
    ::unlink("City01.bmp");
    ASSERT_EQ(::symlink("/dev/zero", "City01.bmp"), 0);
    LoadCityIcons();
    EXPECT_TRUE(g_CityIcons[0].bitmap.isNull() && g_CityIcons[1].bitmap.isNull());
    EXPECT_FALSE(g_CityIcons[2].bitmap.isNull());
    CRutmarkView view;
    view.OnInitialUpdate();
    EXPECT_EQ(view.m_nMapWidth, 1280);
    EXPECT_EQ(g_Cities.size(), 5u);
    const QImage image = view.RenderMap();
    EXPECT_EQ(Pixel(image, 5, 5), WHITE);
    EXPECT_FALSE(ColourNear(image, FindCity("D")->m_nX - 12, 50, FLAG_MAGENTA, 5));

    DeleteAllRecords();
    ::unlink("Times1.ini");
    ASSERT_EQ(::mkfifo("Times1.ini", 0644), 0);
    CRutmarkView empty;
    empty.OnInitialUpdate();
    EXPECT_TRUE(g_Cities.empty());
}
#endif

TEST_F(DrawTest, EveryChangeShowsAtTheNextPaint)
{
    // Each edit is followed by a paint of this view, which keeps its last picture,
    // and compared with a view that draws from scratch.
    const std::function<void()> EDITS[] = {
        [] { FindCity("A")->m_bSelected = 1; },
        [] {
            CCity& city = *FindCity("B");
            city.m_nX += 3;
            city.UpdateIconRect();
        },
        [] { std::strcpy(FindCity("C")->m_szName, "Renamed"); },
        [] { FindCity("D")->m_pKing = nullptr; },
        [] { g_Paths[0]->m_arrPoints[1].y += 4; },
        [] { g_Paths[1]->m_bSelected = 1; },
        [] { g_Paths[1]->m_nSelPoint = 2; },
        [] { g_Paths[2]->m_nLength = 100; },
        [] { g_Kings[0]->m_nFlagNum = 4; }, // no such flag file
        [this] { m_view.m_bShowPaths = 1; },
        [this] {
            QImage flag = SolidImage(18, 19, 0xFF123456);
            m_folder.WriteBitmap("flag/FLAG0401.BMP", flag);
        },
        [] { g_Cities.pop_back(); },
    };
    m_view.RenderMap();
    for (std::size_t i = 0; i < std::size(EDITS); ++i)
    {
        EDITS[i]();
        const QImage painted = m_view.RenderMap();
        CRutmarkView fresh;
        fresh.m_nMapWidth = m_view.m_nMapWidth;
        fresh.m_nMapHeight = m_view.m_nMapHeight;
        fresh.m_bShowPaths = m_view.m_bShowPaths;
        EXPECT_TRUE(painted == fresh.RenderMap()) << "edit " << i;
    }
    EXPECT_TRUE(ColourNear(m_view.RenderMap(), 41, 40, 0xFF123456, 0)); // the new flag of A
}

namespace
{
// A view that draws everything from scratch, for the records as they are now.
QImage PaintFromScratch(const CRutmarkView& view, qreal dRatio = 1.0)
{
    CRutmarkView fresh;
    fresh.m_nMapWidth = view.m_nMapWidth;
    fresh.m_nMapHeight = view.m_nMapHeight;
    fresh.m_bShowPaths = view.m_bShowPaths;
    return fresh.RenderMap(dRatio);
}

void SelectOnly(CCity* pCity, CPath* pPath, int nPoint)
{
    for (auto& pOther : g_Cities)
        pOther->m_bSelected = pOther.get() == pCity;
    for (auto& pOther : g_Paths)
        pOther->m_bSelected = pOther.get() == pPath;
    if (pPath)
        pPath->m_nSelPoint = nPoint;
}
} // namespace

TEST_F(DrawTest, DragStepsDrawWhatAWholePaintDraws)
{
    // A drag step draws again only what it moves; each step is compared with a
    // view that draws everything. The cases cover what a city and a point carry
    // along: a flag, a selection frame, neighbouring segments, the length label.
    struct CCase
    {
        const char* pszCity;
        int nPath; // with the point, when no city
        int nPoint;
        std::vector<CPoint> arrSteps;
    };
    const CCase CASES[] = {
        {"D", -1, 0, {{240, 62}, {185, 70}, {140, 125}, {400, -50}}}, // with a flag, onto C, a label, off the map
        {"E", -1, 0, {{62, 150}, {45, 115}}},                          // no lord, over path 1
        {nullptr, 1, 1, {{251, 121}, {200, 150}, {110, 70}}},          // the middle point: the label goes along
        {nullptr, 0, 0, {{35, 118}, {60, 140}}},                       // the first point, the large circle
        {nullptr, 1, 2, {{250, 200}, {299, 219}}},                     // the last point, to the corner
        {nullptr, 2, 1, {{150, 100}}},                                 // a path too long to draw: only its label
    };
    m_view.m_bShowPaths = 1;
    for (const qreal dRatio : {1.0, 2.0})
    {
        for (const CCase& c : CASES)
        {
            SelectOnly(c.pszCity ? &City(c.pszCity) : nullptr, c.pszCity ? nullptr : g_Paths[c.nPath].get(),
                       c.nPoint);
            m_view.RenderMap(dRatio);
            for (const CPoint& pt : c.arrSteps)
            {
                m_view.OnMouseMove(pt, true);
                ASSERT_TRUE(m_view.RenderMap(dRatio) == PaintFromScratch(m_view, dRatio))
                    << (c.pszCity ? c.pszCity : "path") << " " << c.nPath << " to " << pt.x << ", " << pt.y
                    << " at " << dRatio;
            }
            m_view.OnLButtonUp();
        }
    }

    // A change the drag did not make, made before the step and not yet painted,
    // is drawn as well.
    SelectOnly(&City("A"), nullptr, 0);
    m_view.RenderMap();
    std::strcpy(City("C").m_szName, "Renamed");
    m_view.OnMouseMove(CPoint(45, 65), true);
    EXPECT_TRUE(m_view.RenderMap() == PaintFromScratch(m_view));
    m_view.OnLButtonUp();
}

namespace
{
// The areas a widget is asked to paint.
class CPaintRecorder : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            m_rgnPainted += static_cast<QPaintEvent*>(pEvent)->region();
        return false;
    }

    QRegion m_rgnPainted;
};
} // namespace

TEST_F(DrawTest, DragStepPaintsOnlyWhatItMoves)
{
    m_view.m_bShowPaths = 1;
    SelectOnly(nullptr, g_Paths[1].get(), 2);
    m_view.resize(m_view.sizeHint());
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    QCoreApplication::processEvents();
    ASSERT_EQ(m_view.viewport()->size(), QSize(300, 220));
    CPaintRecorder recorder;
    m_view.viewport()->installEventFilter(&recorder);

    // The last point of path 2, from (250, 180) to (240, 190): its circle and the
    // segment from (250, 120), with room for the circles, and the length label at
    // the middle point, which changes with it; nothing else.
    m_view.OnMouseMove(CPoint(240, 190), true);
    QCoreApplication::processEvents();
#ifdef _WIN32
    // The label's width follows the font, which is another there.
    EXPECT_TRUE(recorder.m_rgnPainted.boundingRect().contains(QRect(QPoint(157, 107), QPoint(273, 202))));
    EXPECT_LE(recorder.m_rgnPainted.boundingRect().width(), 117 + 4);
#else
    EXPECT_EQ(recorder.m_rgnPainted.boundingRect(), QRect(QPoint(157, 107), QPoint(273, 202)));
#endif
    EXPECT_EQ(m_view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32), PaintFromScratch(m_view));

    // With another change not yet painted, the whole view is painted.
    recorder.m_rgnPainted = QRegion();
    std::strcpy(City("A").m_szName, "Renamed");
    m_view.OnMouseMove(CPoint(245, 185), true);
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.m_rgnPainted, QRegion(m_view.viewport()->rect()));
    m_view.OnLButtonUp();
}

namespace
{
QRect IconRect(const CCity& city)
{
    return QRect(QPoint(city.m_rcIcon.left, city.m_rcIcon.top), QPoint(city.m_rcIcon.right - 1, city.m_rcIcon.bottom - 1));
}
} // namespace

TEST_F(DrawTest, AChangeOfTheDocumentPaintsOnlyItsRecords)
{
    m_view.m_bShowPaths = 1;
    m_view.resize(m_view.sizeHint());
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    QCoreApplication::processEvents();
    CPaintRecorder recorder;
    m_view.viewport()->installEventFilter(&recorder);
    CRutmarkDoc& doc = *m_view.GetDocument();
    CCity& city = City("E");
    const QRect rcBefore = IconRect(city);

    // E, a city of no path, from (60, 150) to (80, 160), by the document (as a
    // dialog or the compare dock moves it): its name, icon and flag where it was
    // and where it is; far from the other cities and the paths' labels.
    doc.MoveCity(city, CPoint(80, 160));
    doc.EndDrag();
    QCoreApplication::processEvents();
    const QRect rcAfter = IconRect(city);
    const QRect rcPainted = recorder.m_rgnPainted.boundingRect();
    EXPECT_TRUE(rcPainted.contains(rcBefore | rcAfter)) << rcPainted.x() << ' ' << rcPainted.y();
    EXPECT_TRUE(QRect(0, 100, 160, 120).contains(rcPainted))
        << rcPainted.x() << ' ' << rcPainted.y() << ' ' << rcPainted.width() << ' ' << rcPainted.height();
    EXPECT_EQ(m_view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32), PaintFromScratch(m_view));

    // Its undo paints the same.
    recorder.m_rgnPainted = QRegion();
    doc.Undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.m_rgnPainted.boundingRect(), rcPainted);
    EXPECT_EQ(m_view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32), PaintFromScratch(m_view));

    // A selection of the view's own not yet painted when a change comes: all of it.
    SelectOnly(nullptr, g_Paths[1].get(), 1);
    m_view.Repaint();
    QCoreApplication::processEvents();
    recorder.m_rgnPainted = QRegion();
    SelectOnly(nullptr, nullptr, 0);
    m_view.Repaint();
    doc.MoveCity(city, CPoint(70, 160));
    doc.EndDrag();
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.m_rgnPainted, QRegion(m_view.viewport()->rect()));
    EXPECT_EQ(m_view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32), PaintFromScratch(m_view));

    // A lord's flag shows over all his cities: all of it.
    recorder.m_rgnPainted = QRegion();
    {
        const CRutmarkDoc::CEdit edit(doc, "君主属性");
        g_UndoHistory.WillChange(g_Kings[0].get());
        g_Kings[0]->m_nFlagNum = 4;
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.m_rgnPainted, QRegion(m_view.viewport()->rect()));
}

TEST(DrawBadInput, PositionsAtTheEndsOfTheNumberRangeAreDrawable)
{
    CDataFolder folder;
    folder.WriteFixture();
    // Cities and path points at the far ends of what a file can say.
    folder.Write("Times1.ini",
                 "[SYSTEM]\r\nTotalKing=1\r\nTotalCity=3\r\n[KING01]\r\nNAME=LORD\r\nFLAGNUM=-2147483648\r\n"
                 "[CITY01]\r\nNAME=A\r\nKING=LORD\r\nPOS=2147483647 2147483647\r\nPOPULATION=2147483647\r\nRATE=3\r\n"
                 "[CITY02]\r\nNAME=B\r\nKING=LORD\r\nPOS=-2147483648 -2147483648\r\nRATE=3\r\n"
                 "[CITY03]\r\nNAME=C\r\nKING=LORD\r\nPOS=-2147483648 100\r\nPOPULATION=2147483647\r\nRATE=3\r\n"
                 "[PATH001]\r\nStart=A\r\nPoint=2147483647,2147483647 -2147483648,-2147483648 \r\n"
                 "[PATH002]\r\nStart=A\r\nPoint=-2147483648,100 -2147483648,100 2147483647,100 \r\n"
                 "[PATH003]\r\nStart=A\r\nPoint=10,10 20,-2147483648 \r\n");
    LoadCityIcons();
    CRutmarkView view;
    view.OnInitialUpdate();
    ASSERT_EQ(g_Cities.size(), 3u);
    ASSERT_EQ(g_Paths.size(), 3u);
    for (auto& pPath : g_Paths)
        pPath->m_nLength = 5; // drawn whatever their real length
    view.m_bShowPaths = 1;
    g_Cities[0]->m_bSelected = 1;
    g_Paths[1]->m_bSelected = 1;
    const QImage image = view.RenderMap();
    EXPECT_EQ(Pixel(image, 299, 219), MAP_GREY);
}

TEST(DrawBadInput, MapTooLargeToKeepIsDrawnStraightAway)
{
    CDataFolder folder;
    folder.WriteFixture();
    // Only the header of a 5000 x 4000 picture: the size counts, the picture is missing.
    std::string strHeader(54, '\0');
    strHeader[0] = 'B';
    strHeader[1] = 'M';
    const auto put32 = [&](int nAt, std::uint32_t n) {
        for (int i = 0; i < 4; ++i)
            strHeader[nAt + i] = static_cast<char>(n >> (8 * i));
    };
    put32(14, 40);
    put32(18, 5000);
    put32(22, 4000);
    folder.Write("chinamap.bmp", strHeader);
    folder.Write("Times1.ini", "[SYSTEM]\r\nTotalCity=1\r\n[CITY01]\r\nNAME=FAR\r\nPOS=4100 3100\r\nRATE=3\r\n");
    LoadCityIcons();
    CRutmarkView view;
    view.OnInitialUpdate();
    ASSERT_EQ(view.m_nMapWidth, 5000);
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.horizontalScrollBar()->setValue(4000);
    view.verticalScrollBar()->setValue(3000);
    const QImage shown = view.viewport()->grab().toImage();
    const CRect rc = FindCity("FAR")->m_rcIcon;
    EXPECT_EQ(Pixel(shown, rc.left - 4000 + 5, rc.top - 3000 + 5), ICON_GREEN);
    EXPECT_EQ(Pixel(shown, 5, 5), WHITE);
}

namespace
{
// The bounding box of the dark pixels of a picture within rc (picture pixels).
QRect InkBox(const QImage& image, const QRect& rc)
{
    QRect rcInk;
    for (int y = rc.top(); y <= rc.bottom(); ++y)
        for (int x = rc.left(); x <= rc.right(); ++x)
            if (qGray(image.pixel(x, y)) < 80)
                rcInk |= QRect(x, y, 1, 1);
    return rcInk;
}

// How many 2 x 2 blocks of a picture drawn at ratio 2 within the logical rc are not
// of one colour: detail finer than a logical pixel.
int FineBlocks(const QImage& image, const QRect& rc)
{
    int nFine = 0;
    for (int y = rc.top(); y <= rc.bottom(); ++y)
        for (int x = rc.left(); x <= rc.right(); ++x)
        {
            const QRgb cr = image.pixel(2 * x, 2 * y);
            if (image.pixel(2 * x + 1, 2 * y) != cr || image.pixel(2 * x, 2 * y + 1) != cr ||
                image.pixel(2 * x + 1, 2 * y + 1) != cr)
                ++nFine;
        }
    return nFine;
}
} // namespace

TEST_F(DrawTest, NamesAndLabelsAreSharpAtDevicePixelRatioTwo)
{
    City("E").m_bSelected = 1;
    m_view.m_bShowPaths = 1;
    const QImage image = m_view.RenderMap();
    const QImage sharp = m_view.RenderMap(2.0);
    ASSERT_EQ(sharp.size(), QSize(600, 440));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);

    // Icons, flags and the selection frame keep their map pixels where they were,
    // each now a block of 2 x 2.
    for (const char* pszCity : {"A", "B", "C", "D", "E"})
    {
        CCity& city = City(pszCity);
        const CRect& rc = city.m_rcIcon;
        std::vector<QRect> arrPictures = {QRect(rc.left, rc.top, rc.Width(), rc.Height())};
        if (city.m_pKing)
        {
            const CPoint ptAnchor = city.GetFlagAnchor();
            arrPictures.emplace_back(ptAnchor.x, ptAnchor.y - 18, 18, 19);
        }
        for (const QRect& rcPicture : arrPictures)
        {
            EXPECT_EQ(FineBlocks(sharp, rcPicture), 0) << pszCity;
            for (int y = rcPicture.top(); y <= rcPicture.bottom(); ++y)
                for (int x = rcPicture.left(); x <= rcPicture.right(); ++x)
                    ASSERT_EQ(sharp.pixel(2 * x, 2 * y), image.pixel(x, y)) << pszCity << " " << x << ", " << y;
        }
    }

    // A name and a label: drawn with the finer pixels, at the same place.
    const CRect& rcE = City("E").m_rcIcon;
    const QRect TEXTS[] = {
        QRect(rcE.left - 32, rcE.top - 16, rcE.Width() + 64, 16), // the name "E"
        QRect(128, 118, 40, 16),                                   // the label "3.20" of path 1
    };
    for (const QRect& rcText : TEXTS)
    {
        EXPECT_GE(FineBlocks(sharp, rcText), 4) << rcText.x();
        const QRect rcInk = InkBox(image, rcText);
        const QRect rcSharpInk = InkBox(sharp, QRect(rcText.topLeft() * 2, rcText.size() * 2));
        ASSERT_FALSE(rcInk.isEmpty());
        EXPECT_LE(std::abs(rcSharpInk.left() / 2 - rcInk.left()), 1) << rcText.x();
        EXPECT_LE(std::abs(rcSharpInk.top() / 2 - rcInk.top()), 1) << rcText.x();
        EXPECT_LE(std::abs(rcSharpInk.right() / 2 - rcInk.right()), 1) << rcText.x();
        EXPECT_LE(std::abs(rcSharpInk.bottom() / 2 - rcInk.bottom()), 1) << rcText.x();
    }
}

// Hovering over a city names it, its lord, population and generals; elsewhere no tip.
TEST_F(DrawTest, HoveringOverACityShowsWhatItHolds)
{
    for (const char* pszName : {"G1", "G2", "G3"})
    {
        auto pGeneral = std::make_unique<CGeneral>();
        std::strcpy(pGeneral->m_szName, pszName);
        pGeneral->SetCity(&City("B"));
        pGeneral->m_nStatus = pszName[1] == '3' ? STATUS_WILD : STATUS_ENLISTED;
        g_Generals.push_back(std::move(pGeneral));
    }
    EXPECT_EQ(CRutmarkView::CityTip(City("B")),
              QStringLiteral("B\n君主：LORD\n人口：100000\n武将：2 人，G1、G2\n在野：1 人"));
    EXPECT_EQ(CRutmarkView::CityTip(City("E")), QStringLiteral("E\n君主：（无）\n人口：0\n武将：0 人"));

    m_view.resize(300, 220);
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    const auto hover = [this](QPoint pt) {
        QHelpEvent event(QEvent::ToolTip, pt, m_view.viewport()->mapToGlobal(pt));
        QApplication::sendEvent(m_view.viewport(), &event);
    };
    hover(QPoint(110, 60));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("B\n"))) << QToolTip::text().toStdString();
    // The tip goes after a moment, as tips do.
    hover(QPoint(150, 200));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
}

// The view tells the status bar what to show by signal, in any window.
TEST_F(DrawTest, StatusTextsGoOutBySignal)
{
    QSignalSpy status(&m_view, &CRutmarkView::StatusText);
    CEditorCommands commands(m_view.GetDocument(), &m_view);
    QSignalSpy messages(&commands, &CEditorCommands::Message);
    City("A").m_bSelected = 1;
    m_view.UpdateStatusText();
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(status.at(0).at(0).toString(), QStringLiteral("0, 0  当前选中城池: A"));

    ASSERT_TRUE(commands.Save());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.at(0).at(0).toString().startsWith(QStringLiteral("已保存 Times1.ini（")))
        << messages.at(0).at(0).toString().toStdString();
}
