#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DataFolder.h"
#include "Global.h"
#include "ImageUtil.h"
#include "MainFrm.h"
#include "Resource.h"
#include "MapRenderer.h"
#include "RutmarkView.h"

namespace
{
// The drawing fixture (map 300 x 220, cities A to E, three paths) in the main
// window, with a view smaller than the map.
class ZoomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.WriteFixture();
        LoadCityIcons();
        m_pView = m_frame.GetView();
        m_pView->OnInitialUpdate();
        m_frame.resize(360, 300);
        m_frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
        m_pView->setFocus();
    }

    void Send(QEvent::Type type, QPoint ptClient, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget* pViewport = m_pView->viewport();
        const QPointF pt(ptClient);
        QMouseEvent event(type, pt, pViewport->mapToGlobal(pt), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(pViewport, &event);
    }
    void Click(QPoint ptClient, Qt::MouseButton button = Qt::LeftButton)
    {
        Send(QEvent::MouseButtonPress, ptClient, button, button);
        Send(QEvent::MouseButtonRelease, ptClient, button, Qt::NoButton);
    }
    void Wheel(QPoint ptClient, int nDelta)
    {
        QWidget* pViewport = m_pView->viewport();
        const QPointF pt(ptClient);
        QWheelEvent event(pt, pViewport->mapToGlobal(pt), QPoint(), QPoint(0, nDelta), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pViewport, &event);
    }
    void Key(int nKey, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(m_pView->viewport(), static_cast<Qt::Key>(nKey), modifiers);
    }
    // The client pixel that shows the map pixel pt at the view's zoom.
    QPoint ClientOf(CPoint pt) const
    {
        const qreal s = m_pView->Scale();
        return QPoint(static_cast<int>(std::floor((pt.x + 0.5) * s)), static_cast<int>(std::floor((pt.y + 0.5) * s))) -
               m_pView->ScrollOffset();
    }
    // Zooms and scrolls so that the map pixel pt shows in the middle of the view.
    void ShowAt(int nZoom, CPoint pt)
    {
        m_pView->ZoomTo(nZoom, QPoint(0, 0));
        ASSERT_EQ(m_pView->m_nZoom, nZoom);
        const QPoint ptView = ClientOf(pt) + m_pView->ScrollOffset();
        m_pView->ScrollTo(ptView - m_pView->viewport()->rect().center());
    }

    CDataFolder m_folder;
    CMainFrame m_frame;
    CRutmarkView* m_pView = nullptr;
};
} // namespace

TEST_F(ZoomTest, AClickAtEachZoomSelectsWhatIsDrawnUnderIt)
{
    CCity& e = *FindCity("E");
    const CRect rc = e.m_rcIcon;
    // The icon's corners and a point of its body; E has no lord, so no flag covers it.
    const CPoint BODY(rc.left + 6, rc.top + 5);
    const CPoint POINTS[] = {BODY, {rc.left, rc.top}, {rc.right - 1, rc.bottom - 1}};
    // The map at 100 %, with E and without E selected.
    const QImage actual = m_pView->RenderMap();
    e.m_bSelected = 1;
    const QImage selected = m_pView->RenderMap();
    e.m_bSelected = 0;
    for (const int nZoom : {25, 33, 50, 67, 100, 150, 200, 300, 400})
    {
        for (const CPoint& pt : POINTS)
        {
            ShowAt(nZoom, pt);
            const QPoint ptClient = ClientOf(pt);
            Click(ptClient);
            // The click goes to the map pixel that the view shows there: when
            // zoomed out a view pixel shows one of several.
            const CPoint ptHit = m_pView->MapPoint(ptClient);
            EXPECT_LE(std::abs(ptHit.x - pt.x) * nZoom, 200) << nZoom << "%";
            EXPECT_LE(std::abs(ptHit.y - pt.y) * nZoom, 200) << nZoom << "%";
            const bool bHit = rc.PtInRect(ptHit);
            EXPECT_TRUE(bHit || pt != BODY) << nZoom << "%";
            EXPECT_EQ(e.m_bSelected, bHit ? 1 : 0) << nZoom << "% at " << ptHit.x << ", " << ptHit.y;
            for (const auto& pCity : g_Cities)
                EXPECT_TRUE(pCity.get() == &e || !pCity->m_bSelected) << nZoom << "%";
            // Zoomed in, the pixel shows exactly that map pixel. (Zoomed out, a line
            // one map pixel wide, as the selection frame, still takes a whole pixel.)
            const QImage shown = m_pView->RenderMap();
            const QPoint ptShown = ptClient + m_pView->ScrollOffset();
            if (nZoom >= 100)
            {
                EXPECT_EQ(Pixel(shown, ptShown.x(), ptShown.y()), Pixel(bHit ? selected : actual, ptHit.x, ptHit.y))
                    << nZoom << "% at " << ptHit.x << ", " << ptHit.y;
            }
        }
        // Beside the icon, nothing is hit.
        Click(ClientOf(CPoint(rc.left - 6, rc.top)));
        EXPECT_EQ(e.m_bSelected, 0) << nZoom << "%";
        EXPECT_EQ(m_frame.GetPaneText(CMainFrame::ZOOM_PANE), QString::number(nZoom) + QLatin1Char('%'));
    }
}

TEST_F(ZoomTest, EditsMoveByTheMapDistanceAtEveryZoom)
{
    CCity& e = *FindCity("E");
    for (const int nZoom : {200, 50})
    {
        const CPoint ptStart(e.m_nX, e.m_nY);
        ShowAt(nZoom, ptStart);
        const QPoint ptPress = ClientOf(ptStart);
        Send(QEvent::MouseButtonPress, ptPress, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, ptPress + QPoint(40, 20), Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, ptPress + QPoint(40, 20), Qt::LeftButton, Qt::NoButton);
        // 40 by 20 pixels of the screen are 20 by 10 of the map at 200 %, 80 by 40
        // at 50 %, from the map pixel shown where the button went down.
        const int nFactor = nZoom == 200 ? 1 : 4;
        const CPoint ptPressed = m_pView->MapPoint(ptPress);
        if (nZoom == 200)
        {
            EXPECT_EQ(ptPressed, ptStart);
        }
        EXPECT_EQ(e.m_nX, ptPressed.x + 20 * nFactor) << nZoom;
        EXPECT_EQ(e.m_nY, ptPressed.y + 10 * nFactor) << nZoom;
    }

    // A right click on a selected path adds the map point under the cursor.
    m_pView->OnTogglePaths();
    CPath& path = *g_Paths[0];
    const CPoint ptLast = path.m_arrPoints.back();
    ShowAt(200, ptLast);
    Click(ClientOf(ptLast));
    ASSERT_EQ(path.m_bSelected, 1);
    const std::size_t nPoints = path.m_arrPoints.size();
    Click(ClientOf(CPoint(ptLast.x + 7, ptLast.y + 3)), Qt::RightButton);
    ASSERT_EQ(path.m_arrPoints.size(), nPoints + 1);
    EXPECT_EQ(path.m_arrPoints.back(), CPoint(ptLast.x + 7, ptLast.y + 3));
}

TEST_F(ZoomTest, CtrlWheelZoomsAroundTheCursorAndKeysStepWithinTheLimits)
{
    const QPoint ptCursor(100, 70);
    const CPoint ptUnder = m_pView->MapPoint(ptCursor);
    Wheel(ptCursor, 120);
    EXPECT_EQ(m_pView->m_nZoom, 150);
    Wheel(ptCursor, 60);
    Wheel(ptCursor, 60); // two half notches are one step
    EXPECT_EQ(m_pView->m_nZoom, 200);
    EXPECT_EQ(m_pView->MapPoint(ptCursor), ptUnder);
    Wheel(ptCursor, -240);
    EXPECT_EQ(m_pView->m_nZoom, 100);
    EXPECT_EQ(m_pView->MapPoint(ptCursor), ptUnder);

    for (int i = 0; i < 10; ++i)
        Key(Qt::Key_Plus);
    EXPECT_EQ(m_pView->m_nZoom, 400);
    Key(Qt::Key_Minus);
    EXPECT_EQ(m_pView->m_nZoom, 300);
    for (int i = 0; i < 10; ++i)
        Key(Qt::Key_Minus);
    EXPECT_EQ(m_pView->m_nZoom, 25);
    Key(Qt::Key_Equal);
    EXPECT_EQ(m_pView->m_nZoom, 33);
    EXPECT_EQ(m_frame.GetPaneText(CMainFrame::ZOOM_PANE), QStringLiteral("33%"));

    // "适合窗口": the whole map in the window, no scroll bar needed.
    m_frame.FindAction(ID_VIEW_ZOOM_FIT)->trigger();
    const QSize sizeRoom = m_pView->contentsRect().size();
    EXPECT_EQ(m_pView->m_nZoom, std::min(100 * sizeRoom.width() / 300, 100 * sizeRoom.height() / 220));
    EXPECT_EQ(m_pView->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(m_pView->verticalScrollBar()->maximum(), 0);
    Key(Qt::Key_Plus); // on to the next step above
    EXPECT_GT(m_pView->m_nZoom, 100 * sizeRoom.width() / 300);
}

TEST_F(ZoomTest, CtrlZeroGivesBackThePixelsOfOneHundredPerCent)
{
    m_pView->OnTogglePaths();
    const QImage actual = m_pView->RenderMap();
    m_pView->ScrollTo(QPoint(20, 10));
    const QPoint ptOffset = m_pView->ScrollOffset();
    const QImage screen = m_pView->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    Wheel(QPoint(50, 40), 360);
    ASSERT_EQ(m_pView->m_nZoom, 300);
    EXPECT_FALSE(m_pView->RenderMap() == actual);
    Key(Qt::Key_0);
    EXPECT_EQ(m_pView->m_nZoom, 100);
    EXPECT_TRUE(m_pView->RenderMap() == actual);
    m_pView->ScrollTo(ptOffset);
    EXPECT_TRUE(m_pView->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32) == screen);
}

TEST_F(ZoomTest, NamesAndLabelsAreDrawnForTheScreenNotEnlarged)
{
    // At 200 % every name, label, line and circle is drawn at the finer pixels,
    // exactly as a screen of twice the pixels shows the map at 100 %.
    m_pView->OnTogglePaths();
    const QImage fine = m_pView->RenderMap(2.0);
    m_pView->ZoomTo(200, QPoint(0, 0));
    const QImage zoomed = m_pView->RenderMap();
    ASSERT_EQ(zoomed.size(), fine.size());
    EXPECT_TRUE(zoomed == fine.convertToFormat(zoomed.format()));
}

TEST_F(ZoomTest, APixelThatTheMapEdgeCutsOnAFinerScreenIsGround)
{
    // At 33 % the fixture's map is 72.6 pixels high, 90.75 at 1.25 screen pixels
    // each: the picture's last row is 91 pixels down, and its centre lies past
    // everything drawn. Nothing of the scene is near the bottom edge.
    m_pView->ZoomTo(33, QPoint(0, 0));
    for (int i = 0; i < 3; ++i)
    {
        const QImage image = m_pView->RenderMap(1.25);
        ASSERT_EQ(image.height(), 92);
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(Pixel(image, x, 91), WHITE) << x;
    }
}

TEST_F(ZoomTest, DragStepsAtEveryZoomDrawWhatAWholePaintDraws)
{
    m_pView->OnTogglePaths();
    CCity& d = *FindCity("D");
    CPath& path = *g_Paths[1];
    for (const int nZoom : {50, 67, 150, 200})
    {
        m_pView->ZoomTo(nZoom, QPoint(0, 0));
        for (const bool bCity : {true, false})
        {
            for (auto& pCity : g_Cities)
                pCity->m_bSelected = bCity && pCity.get() == &d;
            for (auto& pPath : g_Paths)
                pPath->m_bSelected = !bCity && pPath.get() == &path;
            path.m_nSelPoint = 1; // the middle point, with the length label
            m_pView->RenderMap();
            for (const CPoint& pt : {CPoint(240, 62), CPoint(140, 125), CPoint(33, 51)})
            {
                m_pView->OnMouseMove(pt, true);
                CRutmarkView fresh;
                fresh.m_nMapWidth = m_pView->m_nMapWidth;
                fresh.m_nMapHeight = m_pView->m_nMapHeight;
                fresh.m_bShowPaths = 1;
                fresh.m_nZoom = nZoom;
                ASSERT_TRUE(m_pView->RenderMap() == fresh.RenderMap())
                    << nZoom << "% " << (bCity ? "city" : "point") << " to " << pt.x << ", " << pt.y;
            }
            m_pView->OnLButtonUp();
        }
    }
}
