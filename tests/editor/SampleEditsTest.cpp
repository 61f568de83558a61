// Every edit the map offers leaves the sample scenario as whole as it was: saved
// after the edit, the checker finds nothing it did not find before.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DataFolder.h"
#include "EditorCommands.h"
#include "Global.h"
#include "ImageUtil.h"
#include "MainFrm.h"
#include "MessageCatcher.h"
#include "RutmarkView.h"
#include "ScenarioCheck.h"

#ifdef SAMPLE_DIR

namespace fs = std::filesystem;

namespace
{
const char LUOYANG[] = "\xAC\xA5\xB6\xA7";  // 洛陽
const char CHANGAN[] = "\xAA\xF8\xA6\x77";  // 長安

// What the checker reports on "Times1.ini", each problem with how often it comes,
// without line numbers: an edit moves the lines after it.
std::map<std::string, int> Problems()
{
    std::vector<CProblem> arrProblems;
    std::string strError;
    // EXPECT rather than ASSERT, because a fatal assertion can only return from a void function.
    // After a failure the map is built from whatever problems were collected.
    EXPECT_TRUE(CheckScenario("Times1.ini", arrProblems, strError)) << strError;
    std::map<std::string, int> mapProblems;
    // File, kind and text form the key, so the same problem on two different lines becomes one
    // entry with count 2.
    for (const CProblem& problem : arrProblems)
        ++mapProblems[problem.strFile + ": " + std::to_string(static_cast<int>(problem.kind)) + " " + problem.Text()];
    return mapProblems;
}

// The user at the map: mouse events at map positions, keys.
struct CUser
{
    // Not owned: the view belongs to the frame, which must outlive this object.
    CRutmarkView* pView;

    void Send(QEvent::Type type, CPoint pt, Qt::MouseButton button, Qt::MouseButtons buttons) const
    {
        QWidget* pViewport = pView->viewport();
        // Map positions become viewport positions by subtracting the current scroll: map (500,
        // 300) scrolled by (200, 100) lands at (300, 200). The offset is read for each event, so
        // scrolling between two events is allowed for.
        const QPointF ptClient(QPoint(pt.x, pt.y) - pView->ScrollOffset());
        QMouseEvent event(type, ptClient, pViewport->mapToGlobal(ptClient), button, buttons, Qt::NoModifier);
        // sendEvent delivers before it returns, so the event can live on the stack and its effects
        // are there for the next step.
        QApplication::sendEvent(pViewport, &event);
    }
    void Click(CPoint pt, Qt::MouseButton button = Qt::LeftButton) const
    {
        Send(QEvent::MouseButtonPress, pt, button, button);
        // Qt's held buttons describe the state after the event, so a release of the only button
        // reports none held.
        Send(QEvent::MouseButtonRelease, pt, button, Qt::NoButton);
    }
    void Drag(CPoint ptFrom, CPoint ptTo) const
    {
        // A full click comes first, then a second press starts the drag itself.
        Click(ptFrom);
        Send(QEvent::MouseButtonPress, ptFrom, Qt::LeftButton, Qt::LeftButton);
        const CPoint ptHalf((ptFrom.x + ptTo.x) / 2, (ptFrom.y + ptTo.y) / 2);
        // Moves name no button as their cause but keep the left one as held. Passing through the
        // halfway point gives the view two moves: a drag by (14, 22) stops near (7, 11) first.
        Send(QEvent::MouseMove, ptHalf, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseMove, ptTo, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, ptTo, Qt::LeftButton, Qt::NoButton);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(pView->viewport(), key, modifiers);
    }
    void PathMode() const
    {
        Key(Qt::Key_P, Qt::ControlModifier);
        // A failure here returns from PathMode only; the calling edit still runs its remaining
        // steps.
        ASSERT_EQ(pView->m_bShowPaths, 1);
    }
};

CPoint CentreOf(const char* pszCity)
{
    const CCity* pCity = FindCity(pszCity);
    EXPECT_NE(pCity, nullptr);
    // An unknown city fails the test without stopping it, and the edit goes on at the default
    // point.
    return pCity ? CPoint(pCity->m_nX, pCity->m_nY) : CPoint();
}

CPoint PointOf(int nPath, int nPoint)
{
    // Both indices count from 0 and are not checked, so the loaded scenario must have that path
    // and point.
    return g_Paths[static_cast<std::size_t>(nPath)]->m_arrPoints[static_cast<std::size_t>(nPoint)];
}

CPoint Offset(CPoint pt, int dx, int dy)
{
    return CPoint(pt.x + dx, pt.y + dy);
}
} // namespace

TEST(SampleEdits, NoEditOfTheMapLeavesAProblemBehind)
{
    const CPoint OPEN_GROUND(3, 3);
    // The edits are functions so that positions are looked up when they run, after the scenario is
    // loaded. The table itself is built before that.
    const struct
    {
        const char* pszEdit;
        std::function<void(const CUser&)> fnEdit;
    } CASES[] = {
        {"drag city", [](const CUser& user) { user.Drag(CentreOf(LUOYANG), Offset(CentreOf(LUOYANG), 14, 22)); }},
        {"drag point",
         [](const CUser& user) {
             user.PathMode();
             user.Drag(PointOf(0, 1), Offset(PointOf(0, 1), 9, 12));
         }},
        {"add point",
         [](const CUser& user) {
             user.PathMode();
             user.Click(PointOf(0, 3));
             user.Click(Offset(PointOf(0, 3), 30, 10), Qt::RightButton);
         }},
        {"new path",
         [&](const CUser& user) {
             user.PathMode();
             // Unlike "add point", which first clicks an existing path point, this starts from a
             // click at a bare position, then right-clicks city, point between, city.
             user.Click(OPEN_GROUND);
             user.Click(CentreOf(LUOYANG), Qt::RightButton);
             user.Click(Offset(CentreOf(LUOYANG), -60, 5), Qt::RightButton);
             user.Click(CentreOf(CHANGAN), Qt::RightButton);
         }},
        {"delete point",
         [](const CUser& user) {
             user.PathMode();
             user.Click(PointOf(0, 1));
             user.Key(Qt::Key_Delete);
         }},
        {"delete path",
         [](const CUser& user) {
             user.PathMode();
             // The same steps as "delete point", but on point 0, the path's first, instead of
             // point 1.
             user.Click(PointOf(0, 0));
             user.Key(Qt::Key_Delete);
         }},
        {"new city", [](const CUser& user) { user.Key(Qt::Key_C, Qt::ControlModifier); }},
        {"delete city",
         [](const CUser& user) {
             user.Click(CentreOf(LUOYANG));
             user.Key(Qt::Key_Delete);
         }},
    };
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(c.pszEdit);
        // A fresh copy for each case, so no edit sees the result of an earlier one.
        CDataFolder folder;
        fs::copy(SAMPLE_DIR, folder.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The baseline comes from the untouched copy, so problems the sample already has are not
        // blamed on the edit.
        const std::map<std::string, int> mapBefore = Problems();
        {
            // Declared before the frame and so destroyed after it: the catcher is still there
            // while the frame closes.
            CMessageCatcher messages;
            messages.m_nAnswer = IDYES;
            CMainFrame frame;
            LoadCityIcons();
            frame.GetView()->OnInitialUpdate();
            frame.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
            ASSERT_FALSE(g_Cities.empty());
            const CUser user{frame.GetView()};
            c.fnEdit(user);
            // An edit that missed its target would change nothing and pass the comparison below,
            // so it must have marked the document as modified.
            ASSERT_TRUE(frame.isWindowModified());
            user.Key(Qt::Key_S, Qt::ControlModifier);
            EXPECT_FALSE(frame.isWindowModified());
            EXPECT_TRUE(frame.close());
        }
        const std::map<std::string, int> mapAfter = Problems();
        // Only increases fail: a problem counted 2 before may come twice or less, and one not seen
        // before may not come at all. Problems that the edit removes are accepted.
        for (const auto& [strProblem, nCount] : mapAfter)
        {
            auto it = mapBefore.find(strProblem);
            EXPECT_LE(nCount, it == mapBefore.end() ? 0 : it->second) << "new: " << strProblem;
        }
    }
}

#endif

#ifdef SAMPLE_DIR
#include <QPushButton>

#include <fstream>
#include <sstream>

#include "CityPropertyDlg.h"
#include "ModalRun.h"
#include "UndoHistory.h"

namespace
{
std::string Bytes(const std::string& strPath)
{
    // Binary mode keeps line ends as they are on disk. A file that can't be opened gives an empty
    // string.
    std::ifstream file(strPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
} // namespace

// Each city of the sample opened from the map and saved without a change changes
// nothing: no undo step, the same bytes after Ctrl+S (新野 and the other cities with
// a lord and no strategist keep none).
TEST(SampleEdits, ACityDialogSavedWithoutAChangeChangesNothing)
{
    CDataFolder folder;
    fs::copy(SAMPLE_DIR, folder.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    {
        CMainFrame frame;
        LoadCityIcons();
        frame.GetView()->OnInitialUpdate();
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        const CUser user{frame.GetView()};
        int nWithoutStrategist = 0;
        // The loop walks its own list of pointers, so it holds no iterator into g_Cities while
        // dialogs run. The cities stay owned by g_Cities.
        std::vector<CCity*> arrCities;
        for (const auto& pCity : g_Cities)
            arrCities.push_back(pCity.get());
        for (CCity* pCity : arrCities)
        {
            nWithoutStrategist += pCity->m_pKing && pCity->m_nGenerals > 0 && !pCity->m_pWise ? 1 : 0;
            bool bOpened = false;
            // Set up before the double-click, since a modal dialog holds up Send until it is
            // closed. bOpened stays false if no dialog came or it showed another city.
            WhenModal<CCityPropertyDlg>([&](CCityPropertyDlg& dlg) {
                bOpened = dlg.m_pCity == pCity;
                QTest::mouseClick(dlg.Item<QPushButton>(IDOK), Qt::LeftButton);
            });
            // Called before Send, which works out the click from the scroll offset at that moment.
            frame.GetCommands()->ShowCity(*pCity);
            user.Send(QEvent::MouseButtonDblClick, CPoint(pCity->m_nX, pCity->m_nY), Qt::LeftButton, Qt::LeftButton);
            EXPECT_TRUE(bOpened) << pCity->m_szName;
        }
        // Makes sure the sample really exercises the case without a strategist: at least 6 such
        // cities must have been counted.
        EXPECT_GT(nWithoutStrategist, 5);
        EXPECT_FALSE(g_UndoHistory.CanUndo());
        EXPECT_FALSE(frame.isWindowModified());
        user.Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(frame.close());
    }
    EXPECT_EQ(Bytes("Times1.ini"), Bytes(std::string(SAMPLE_DIR) + "/Times1.ini"));
}
#endif

#ifdef SAMPLE_DIR
#include "GeneralProperty.h"

// The same for each general's dialog: 保存 without a change records nothing.
TEST(SampleEdits, AGeneralDialogSavedWithoutAChangeChangesNothing)
{
    CDataFolder folder;
    fs::copy(SAMPLE_DIR, folder.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_TRUE(LoadScenario("Times1.ini"));
    std::string strBefore, strAfter;
    ScenarioText(strBefore);
    for (const auto& pGeneral : g_Generals)
    {
        CGeneralProperty dlg;
        dlg.m_pGeneral = pGeneral.get();
        // Shown without a modal loop, so the click can follow directly, with no WhenModal.
        dlg.show();
        QTest::mouseClick(dlg.Item<QPushButton>(CGeneralProperty::IDC_SAVE_GENERAL), Qt::LeftButton);
    }
    ScenarioText(strAfter);
    EXPECT_EQ(strAfter, strBefore);
    // Equal text alone would not reveal a recorded step that changed nothing.
    EXPECT_FALSE(g_UndoHistory.CanUndo());
    // No frame is closed in this test, so the global records are cleared by hand.
    DeleteAllRecords();
}
#endif
