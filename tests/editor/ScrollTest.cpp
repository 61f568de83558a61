/*
 * Checks how the map view scrolls by sending it key, wheel, scroll bar and mouse input and
 * comparing the offset it ends at. The fixture shows a real window over a map larger than it, so
 * that there is room to scroll in all four directions. Key, wheel and mouse events go to the
 * viewport, while scroll bar actions are triggered on the bars themselves.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

#include "DataFolder.h"
#include "Global.h"
#include "ImageUtil.h"
#include "RutmarkView.h"

namespace
{
// The view of a map as large as the sample's, 1280 x 960, in a 400 x 300 window.
class ScrollTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.WriteFixture();
        // Comes after WriteFixture, so that this picture is the map in the folder, and before
        // OnInitialUpdate, which takes the map's size from it.
        m_folder.WriteBitmap("chinamap.bmp", SolidImage(1280, 960, MAP_GREY));
        LoadCityIcons();
        m_view.OnInitialUpdate();
        ASSERT_EQ(m_view.m_nMapWidth, 1280);
        m_view.resize(400, 300);
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
        m_view.ScrollTo(QPoint(500, 400));
        // A failed assertion here skips the test body, so each test can count on starting at (500,
        // 400).
        ASSERT_EQ(m_view.ScrollOffset(), QPoint(500, 400));
    }

    void Wheel(QPoint ptAngle, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF pt(100, 100);
        // Only the angle is given, in Qt's eighths of a degree: 120 is one notch. The pixel
        // distance stays null.
        QWheelEvent event(pt, m_view.viewport()->mapToGlobal(pt), QPoint(), ptAngle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        // sendEvent returns after the event is handled, so the offset can be read at once and the
        // event can live on the stack.
        QApplication::sendEvent(m_view.viewport(), &event);
    }

    // As in Qt, button is the one that caused the event and buttons are those held after it: a
    // move passes NoButton as the first, a release leaves its button out of the second.
    void Mouse(QEvent::Type type, QPoint pt, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(pt), m_view.viewport()->mapToGlobal(QPointF(pt)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(m_view.viewport(), &event);
    }

    // Where one input leaves the view, from (500, 400).
    QPoint After(const std::function<void()>& input)
    {
        // Only the offset is put back between inputs. Wheel angles should therefore add up to
        // whole lines within a case, lest a remainder reach the next one.
        m_view.ScrollTo(QPoint(500, 400));
        input();
        return m_view.ScrollOffset();
    }

    CDataFolder m_folder;
    CRutmarkView m_view;
};
} // namespace

TEST_F(ScrollTest, PageIsATenthOfTheMapAndALineATenthOfAPage)
{
    // Whole-number division drops the remainder: 1280 / 10 = 128 and 128 / 10 = 12; 960 / 10 = 96
    // and 96 / 10 = 9.
    EXPECT_EQ(m_view.PageSize(), QSize(128, 96));
    EXPECT_EQ(m_view.LineSize(), QSize(12, 9));
    QWidget* pViewport = m_view.viewport();
    QScrollBar* pHorizontal = m_view.horizontalScrollBar();
    QScrollBar* pVertical = m_view.verticalScrollBar();
    const struct
    {
        std::function<void()> input;
        QPoint ptExpected;
    } CASES[] = {
        {[&] { QTest::keyClick(pViewport, Qt::Key_Down); }, {500, 409}},
        {[&] { QTest::keyClick(pViewport, Qt::Key_Left); }, {488, 400}},
        {[&] { QTest::keyClick(pViewport, Qt::Key_PageDown); }, {500, 496}},
        {[&] { QTest::keyClick(pViewport, Qt::Key_PageUp); }, {500, 304}},
        // The bars' arrows and the clicks beside their thumbs.
        {[&] { pHorizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, {512, 400}},
        {[&] { pVertical->triggerAction(QAbstractSlider::SliderSingleStepSub); }, {500, 391}},
        {[&] { pHorizontal->triggerAction(QAbstractSlider::SliderPageStepAdd); }, {628, 400}},
        {[&] { pVertical->triggerAction(QAbstractSlider::SliderPageStepSub); }, {500, 304}},
        // A wheel notch is three lines; Shift and the sideways wheel scroll across.
        {[&] { Wheel(QPoint(0, -120)); }, {500, 427}},
        {[&] { Wheel(QPoint(0, 120)); }, {500, 373}},
        {[&] { Wheel(QPoint(0, -120), Qt::ShiftModifier); }, {536, 400}},
        {[&] { Wheel(QPoint(-120, 0)); }, {536, 400}},
        {[&] { Wheel(QPoint(120, 0)); }, {464, 400}},
        // Fine wheels send parts of a notch; they add up to whole lines.
        {[&] { Wheel(QPoint(0, -40)); }, {500, 409}},
        {[&] { Wheel(QPoint(0, -60)); Wheel(QPoint(0, -60)); }, {500, 427}},
    };
    for (std::size_t i = 0; i < std::size(CASES); ++i)
        EXPECT_EQ(After(CASES[i].input), CASES[i].ptExpected) << "case " << i;
    // The thumbs still show how much of the map is in view.
    EXPECT_EQ(pHorizontal->pageStep(), pViewport->width());
    // The largest offset puts the map's last row at the viewport's bottom.
    EXPECT_EQ(pVertical->maximum(), 960 - pViewport->height());
}

TEST_F(ScrollTest, HomeAndEndGoToTheEdges)
{
    QWidget* pViewport = m_view.viewport();
    const QPoint ptEnd(m_view.horizontalScrollBar()->maximum(), m_view.verticalScrollBar()->maximum());
    // Taken from the viewport, not from 400 x 300, since the scroll bars take room from the
    // window.
    ASSERT_EQ(ptEnd, QPoint(1280 - pViewport->width(), 960 - pViewport->height()));
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QPoint ptExpected;
    } CASES[] = {
        {Qt::Key_Home, Qt::NoModifier, {0, 400}},
        {Qt::Key_End, Qt::NoModifier, {ptEnd.x(), 400}},
        {Qt::Key_Home, Qt::ControlModifier, {0, 0}},
        {Qt::Key_End, Qt::ControlModifier, ptEnd},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(After([&] { QTest::keyClick(pViewport, c.key, c.modifiers); }), c.ptExpected) << c.key;
    // Nothing scrolls past the map.
    m_view.ScrollTo(ptEnd);
    // Starting in the far corner, both inputs push outwards, the wheel on both axes at once.
    QTest::keyClick(pViewport, Qt::Key_PageDown);
    Wheel(QPoint(-120, -120));
    EXPECT_EQ(m_view.ScrollOffset(), ptEnd);
}

TEST_F(ScrollTest, MiddleButtonDragsTheMap)
{
    CCity& city = *FindCity("A");
    const int x = city.m_nX;
    Mouse(QEvent::MouseButtonPress, {200, 150}, Qt::MiddleButton, Qt::MiddleButton);
    // The press took hold of map point (500 + 200, 400 + 150) = (700, 550), so the offset becomes
    // (700 - 150, 550 - 120) = (550, 430).
    Mouse(QEvent::MouseMove, {150, 120}, Qt::NoButton, Qt::MiddleButton);
    // The map point under the cursor stays under it.
    EXPECT_EQ(m_view.ScrollOffset(), QPoint(550, 430));
    EXPECT_EQ(m_view.m_ptMouse, CPoint(700, 550));
    Mouse(QEvent::MouseMove, {260, 200}, Qt::NoButton, Qt::MiddleButton);
    // Still the point held since the press: (700 - 260, 550 - 200).
    EXPECT_EQ(m_view.ScrollOffset(), QPoint(440, 350));
    Mouse(QEvent::MouseButtonRelease, {260, 200}, Qt::MiddleButton, Qt::NoButton);
    // With the button up, a move must not scroll; a drag still running would go to (690, 540).
    Mouse(QEvent::MouseMove, {10, 10}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(m_view.ScrollOffset(), QPoint(440, 350));
    // A drag past the map's edge stops at it; no city moved.
    Mouse(QEvent::MouseButtonPress, {10, 10}, Qt::MiddleButton, Qt::MiddleButton);
    Mouse(QEvent::MouseMove, {390, 290}, Qt::NoButton, Qt::MiddleButton);
    Mouse(QEvent::MouseButtonRelease, {390, 290}, Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(m_view.ScrollOffset(), QPoint(60, 70));
    EXPECT_EQ(city.m_nX, x);
}
