#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "CityPropertyDlg.h"
#include "ComboBox.h"
#include "DataFolder.h"
#include "GeneralProperty.h"
#include "ListCtrl.h"
#include "ListRows.h"
#include "Global.h"
#include "MainFrm.h"
#include "MessageCatcher.h"
#include "ModalRun.h"
#include "NewGeneralDlg.h"
#include "NewKingDlg.h"
#include "Resource.h"
#include "RutmarkView.h"
#include "Text.h"
#include "UndoHistory.h"

namespace
{
// Map 400 x 300. Cities of size class 0 (22 x 18): P (160, 100) and Q (165, 104)
// overlap; R (300, 200); S (200, 250). Path 1 from R: (300, 200) (340, 200)
// (340, 260) (380, 260). Path 2 from P to Q. Path 3 from S over R's centre to
// (380, 100). General G1 lives in R and names it in POS.
const char SCENARIO[] = "[SYSTEM]\r\nTotalKing=0\r\nTotalGeneral=1\r\nTotalCity=4\r\n\r\n"
                        "[CITY01]\r\nNAME=P\r\nPOS=160 100\r\nRATE=3\r\n\r\n"
                        "[CITY02]\r\nNAME=Q\r\nPOS=165 104\r\nRATE=3\r\n\r\n"
                        "[CITY03]\r\nNAME=R\r\nPOS=300 200\r\nRATE=3\r\n\r\n"
                        "[CITY04]\r\nNAME=S\r\nPOS=200 250\r\nRATE=3\r\n\r\n"
                        "[PATH001]\r\nStart=R\r\nEnd=\r\nLength=0\r\nPoint=300,200 340,200 340,260 380,260 \r\n"
                        "[PATH002]\r\nStart=P\r\nEnd=Q\r\nLength=0\r\nPoint=160,100 165,104 \r\n"
                        "[PATH003]\r\nStart=S\r\nEnd=\r\nLength=0\r\nPoint=200,250 300,200 380,100 \r\n"
                        "[GENERAL]\r\nNAME=G1\r\nPOS=R R\r\nCITY=R\r\nStatus=\xB5\x6E\r\n\r\n";

// The first and second new city: "新城池1" and "新城池2" in Big5.
const char NEW_CITY_1[] = "\xB7\x73\xAB\xB0\xA6\xC0" "1";
const char NEW_CITY_2[] = "\xB7\x73\xAB\xB0\xA6\xC0" "2";

std::string ReadFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class EditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.WriteBitmap("chinamap.bmp", SolidImage(400, 300, MAP_GREY));
        m_folder.Write("Times1.ini", SCENARIO);
        m_pView = m_frame.GetView();
        m_pView->OnInitialUpdate();
        m_frame.resize(320, 260);
        m_frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
        QApplication::setActiveWindow(&m_frame);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_frame));
        // Every position below is a map position; the events carry it scrolled.
        m_pView->horizontalScrollBar()->setValue(30);
        m_pView->verticalScrollBar()->setValue(20);
        ASSERT_EQ(m_pView->ScrollOffset(), QPoint(30, 20));
    }

    QPoint Client(int x, int y) const { return QPoint(x, y) - m_pView->ScrollOffset(); }

    void Send(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget* pViewport = m_pView->viewport();
        const QPointF pt(Client(x, y));
        QMouseEvent event(type, pt, pViewport->mapToGlobal(pt), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(pViewport, &event);
    }
    void Click(int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        Send(QEvent::MouseButtonPress, x, y, button, button);
        Send(QEvent::MouseButtonRelease, x, y, button, Qt::NoButton);
    }
    // The events of a left double click, as the window system sends them.
    void DoubleClick(int x, int y)
    {
        Click(x, y);
        Send(QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
    }
    void Drag(int x, int y) { Send(QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_pView->viewport(), key, modifiers);
    }
    void PathMode()
    {
        Key(Qt::Key_P, Qt::ControlModifier);
        ASSERT_EQ(m_pView->m_bShowPaths, 1);
    }

    CDataFolder m_folder;
    CMainFrame m_frame;
    CRutmarkView* m_pView = nullptr;
    CMessageCatcher m_messages;
};
} // namespace

TEST_F(EditTest, ClickSelectsOverlappingCitiesAndDragMovesTheEarlier)
{
    CCity& p = *FindCity("P");
    CCity& q = *FindCity("Q");
    Click(160, 104);
    EXPECT_EQ(p.m_bSelected, 1);
    EXPECT_EQ(q.m_bSelected, 1);
    EXPECT_EQ(FindCity("R")->m_bSelected, 0);

    Send(QEvent::MouseButtonPress, 160, 104, Qt::LeftButton, Qt::LeftButton);
    Drag(161, 104);
    EXPECT_EQ(p.m_nX, 161); // the centre jumps under the cursor
    EXPECT_EQ(p.m_nY, 104);
    Drag(220, 150);
    Send(QEvent::MouseButtonRelease, 220, 150, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(p.m_nX, 220);
    EXPECT_EQ(p.m_nY, 150);
    EXPECT_EQ(p.m_rcIcon, CRect(209, 141, 231, 159));
    EXPECT_EQ(q.m_nX, 165);
    // Path 2 starts on P's icon: its first point goes along; its end in Q stays.
    EXPECT_EQ(g_Paths[1]->m_arrPoints, (std::vector<CPoint>{{220, 150}, {165, 104}}));

    // A move without the button shows the position and the current city.
    Send(QEvent::MouseMove, 221, 151, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(m_frame.GetPaneText(1), QStringLiteral("221, 151  当前选中城池: P"));
    EXPECT_EQ(p.m_nX, 220);

    Click(5, 290); // open ground
    EXPECT_EQ(p.m_bSelected, 0);
    EXPECT_EQ(q.m_bSelected, 0);
    EXPECT_EQ(m_frame.GetPaneText(1), QStringLiteral("221, 151 "));
}

// Counts the paints of a widget.
class CPaintCounter : public QObject
{
public:
    explicit CPaintCounter(QWidget* pWidget) { pWidget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        m_nPaints += pEvent->type() == QEvent::Paint;
        return false;
    }
    int m_nPaints = 0;
};

TEST_F(EditTest, DoubleClickOpensTheCityDialogAndRepaintsAfterSaveOnly)
{
    // Activation changes repaint a window whose palette differs between active and
    // inactive; this one's does not, so that only the view's own repaints count.
    QPalette palette = m_frame.palette();
    for (int nRole = 0; nRole < QPalette::NColorRoles; ++nRole)
    {
        const auto role = static_cast<QPalette::ColorRole>(nRole);
        palette.setBrush(QPalette::Inactive, role, palette.brush(QPalette::Active, role));
    }
    m_frame.setPalette(palette);
    Click(162, 102); // P and Q
    CPaintCounter paints(m_pView->viewport());

    for (const bool bSave : {false, true})
    {
        QTest::qWait(50);
        paints.m_nPaints = 0;
        const CCity* pShown = nullptr;
        WhenModal<CCityPropertyDlg>([&](CCityPropertyDlg& dlg) {
            pShown = dlg.m_pCity;
            dlg.Item<QLineEdit>(CCityPropertyDlg::IDC_POPULATION)->setText(QStringLiteral("40000"));
            if (bSave)
                QTest::mouseClick(dlg.Item<QPushButton>(IDOK), Qt::LeftButton);
            else
                QTest::keyClick(&dlg, Qt::Key_Escape);
        });
        DoubleClick(162, 102);
        QTest::qWait(50);

        EXPECT_EQ(pShown, FindCity("P"));
        EXPECT_EQ(FindCity("P")->m_nPopulation, bSave ? 40000 : 0);
        EXPECT_EQ(paints.m_nPaints > 0, bSave) << paints.m_nPaints;
    }

    // On open ground nothing opens.
    bool bOpened = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* pModal = QApplication::activeModalWidget())
        {
            bOpened = true;
            pModal->close();
        }
    });
    Click(5, 290);
    Send(QEvent::MouseButtonDblClick, 5, 290, Qt::LeftButton, Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_FALSE(bOpened);
}

TEST_F(EditTest, PathPointsHitWithinTenAtTheEndsAndFiveInside)
{
    PathMode();
    CPath& path = *g_Paths[0];
    const struct
    {
        int x, y;
        int bSelected, nPoint;
    } CASES[] = {
        {309, 200, 1, 0}, // 9 from the first point
        {300, 210, 0, 0}, // 10 from it
        {340, 204, 1, 1}, // 4 from an inner point
        {349, 200, 0, 0}, // 9 from it
        {340, 205, 0, 0}, // 5 from it
        {371, 260, 1, 3}, // 9 from the last point
    };
    for (const auto& c : CASES)
    {
        Click(c.x, c.y);
        EXPECT_EQ(path.m_bSelected, c.bSelected) << c.x << "," << c.y;
        EXPECT_EQ(path.m_nSelPoint, c.nPoint) << c.x << "," << c.y;
    }

    // Dragging moves the selected point, and the length with it:
    // 46.1 + 70.2 + 40.
    Click(340, 200);
    Send(QEvent::MouseButtonPress, 340, 200, Qt::LeftButton, Qt::LeftButton);
    Drag(345, 190);
    EXPECT_EQ(path.m_arrPoints[1], CPoint(345, 190));
    EXPECT_EQ(path.m_nLength, 156);
}

TEST_F(EditTest, RightClicksDrawAPathBetweenCities)
{
    PathMode();
    Click(200, 252, Qt::RightButton); // inside S
    ASSERT_EQ(g_Paths.size(), 4u);
    CPath& path = *g_Paths[3];
    EXPECT_EQ(path.m_pStart, FindCity("S"));
    EXPECT_EQ(path.m_pEnd, nullptr);
    EXPECT_EQ(path.m_arrPoints, std::vector<CPoint>{CPoint(200, 252)});
    EXPECT_EQ(path.m_bSelected, 1);
    EXPECT_EQ(path.m_nSelPoint, 0);

    Click(200, 160, Qt::RightButton); // open ground
    EXPECT_EQ(path.m_pEnd, nullptr);
    EXPECT_EQ(path.m_nLength, 92);
    EXPECT_EQ(path.m_nSelPoint, 1);
    Click(295, 195, Qt::RightButton); // inside R
    EXPECT_EQ(path.m_pEnd, FindCity("R"));
    Click(330, 120, Qt::RightButton); // open ground again: the end is kept
    EXPECT_EQ(path.m_pEnd, FindCity("R"));
    Click(162, 102, Qt::RightButton); // inside P and Q: the first of them
    EXPECT_EQ(path.m_pEnd, FindCity("P"));
    EXPECT_EQ(path.m_arrPoints.size(), 5u);
    EXPECT_EQ(path.m_nSelPoint, 4);
    EXPECT_EQ(g_Paths.size(), 4u);

    // No current path and no city under the click: nothing is made.
    Click(20, 290); // the left click misses every path
    Click(20, 290, Qt::RightButton);
    EXPECT_EQ(g_Paths.size(), 4u);

    // City mode takes no right clicks.
    Key(Qt::Key_P, Qt::ControlModifier);
    Click(200, 252, Qt::RightButton);
    EXPECT_EQ(g_Paths.size(), 4u);
}

TEST_F(EditTest, QuickSecondRightClickAddsNoPoint)
{
    PathMode();
    Click(300, 200); // selects path 1 at its first point
    ASSERT_EQ(g_Paths[0]->m_bSelected, 1);
    const QPoint ptWindow = m_pView->viewport()->mapTo(&m_frame, Client(200, 150));
    QTest::mouseDClick(m_frame.windowHandle(), Qt::RightButton, Qt::NoModifier, ptWindow);
    EXPECT_EQ(g_Paths[0]->m_arrPoints.size(), 5u);
    EXPECT_EQ(g_Paths[0]->m_arrPoints.back(), CPoint(200, 150));
}

TEST_F(EditTest, DeleteRemovesPointsThenTheWholePath)
{
    PathMode();
    CPath* pPath = g_Paths[0].get();
    Click(340, 200); // point 1
    Key(Qt::Key_Delete);
    EXPECT_EQ(pPath->m_arrPoints, (std::vector<CPoint>{{300, 200}, {340, 260}, {380, 260}}));
    Key(Qt::Key_Delete); // the point that followed
    EXPECT_EQ(pPath->m_arrPoints, (std::vector<CPoint>{{300, 200}, {380, 260}}));
    Key(Qt::Key_Delete);
    EXPECT_EQ(pPath->m_arrPoints, (std::vector<CPoint>{{300, 200}}));
    Key(Qt::Key_Delete); // the index is past the end: nothing goes
    EXPECT_EQ(pPath->m_arrPoints.size(), 1u);
    EXPECT_EQ(pPath->m_nLength, 0); // measured again at every point gone
    EXPECT_EQ(g_Paths.size(), 3u);

    Click(301, 201); // the first point: Delete takes the whole path
    ASSERT_EQ(pPath->m_nSelPoint, 0);
    Key(Qt::Key_Delete);
    ASSERT_EQ(g_Paths.size(), 2u);
    EXPECT_NE(g_Paths[0].get(), pPath);
    Key(Qt::Key_Delete); // no current path: nothing
    EXPECT_EQ(g_Paths.size(), 2u);
}

TEST_F(EditTest, DeletingACityTakesItsPathsAndReferences)
{
    Click(305, 205);
    ASSERT_EQ(FindCity("R")->m_bSelected, 1);
    CGeneral& general = *g_Generals[0];
    m_messages.m_nAnswer = IDYES;
    Key(Qt::Key_Delete);
    EXPECT_EQ(FindCity("R"), nullptr);
    EXPECT_EQ(g_Cities.size(), 3u);
    // Path 1 started in R; path 3 only passes over it and stays.
    ASSERT_EQ(g_Paths.size(), 2u);
    EXPECT_EQ(g_Paths[0]->m_pStart, FindCity("P"));
    EXPECT_EQ(g_Paths[1]->m_pStart, FindCity("S"));
    EXPECT_EQ(general.m_pCity, nullptr);
    EXPECT_EQ(general.m_apPos[0], nullptr);
    EXPECT_EQ(general.m_apPos[1], nullptr);
    EXPECT_EQ(general.m_nStatus, STATUS_UNSET);
    m_pView->RenderMap(); // still drawable

    Key(Qt::Key_Delete); // nothing selected any more
    EXPECT_EQ(g_Cities.size(), 3u);
}

TEST_F(EditTest, NewCitiesAreNamedFreelyAndLieAtOneHundred)
{
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(g_Cities.size(), 6u);
    const CCity& first = *g_Cities[4];
    const CCity& second = *g_Cities[5];
    EXPECT_STREQ(first.m_szName, NEW_CITY_1);
    EXPECT_STREQ(second.m_szName, NEW_CITY_2);
    for (const CCity* pCity : {&first, &second})
    {
        EXPECT_EQ(pCity->m_nX, 100);
        EXPECT_EQ(pCity->m_nY, 100);
        EXPECT_EQ(pCity->m_nRate, 3);
        EXPECT_EQ(pCity->m_rcIcon, CRect(89, 91, 111, 109));
        EXPECT_EQ(pCity->m_pKing, nullptr);
    }
    // The newest city alone is selected.
    EXPECT_EQ(first.m_bSelected, 0);
    EXPECT_EQ(second.m_bSelected, 1);
    Click(100, 100);
    EXPECT_EQ(first.m_bSelected, 1);
    EXPECT_EQ(second.m_bSelected, 1);
    Send(QEvent::MouseButtonPress, 100, 100, Qt::LeftButton, Qt::LeftButton);
    Drag(130, 140);
    EXPECT_EQ(first.m_nX, 130);
    EXPECT_EQ(second.m_nX, 100);
}

TEST_F(EditTest, ToggleDeselectsOnlyTheCurrentCityOrPath)
{
    Click(162, 102);
    ASSERT_EQ(FindCity("P")->m_bSelected + FindCity("Q")->m_bSelected, 2);
    PathMode();
    EXPECT_EQ(FindCity("P")->m_bSelected, 0);
    EXPECT_EQ(FindCity("Q")->m_bSelected, 1);

    Click(300, 200); // the first point of path 1 and an inner point of path 3
    ASSERT_EQ(g_Paths[0]->m_bSelected + g_Paths[2]->m_bSelected, 2);
    Key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(m_pView->m_bShowPaths, 0);
    EXPECT_EQ(g_Paths[0]->m_bSelected, 0);
    EXPECT_EQ(g_Paths[2]->m_bSelected, 1);
    EXPECT_FALSE(m_frame.FindAction(ID_TOGGLE_PATHS)->isChecked());
}

TEST_F(EditTest, SaveWritesTheScenarioAndSaysWhyWhenItCannot)
{
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(m_messages.m_texts.isEmpty());
    const std::string strSaved = ReadFile("Times1.ini");
    EXPECT_NE(strSaved.find(std::string("NAME=") + NEW_CITY_1 + "\r\n"), std::string::npos);

#ifndef _WIN32
    // A file size limit stands in for a full disk: the write fails whoever runs the test.
    Key(Qt::Key_C, Qt::ControlModifier);
    struct rlimit limitOld;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limitOld), 0);
    struct rlimit limitSmall = limitOld;
    limitSmall.rlim_cur = 64;
    const auto pfnOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limitSmall), 0);
    Key(Qt::Key_S, Qt::ControlModifier);
    ::setrlimit(RLIMIT_FSIZE, &limitOld);
    std::signal(SIGXFSZ, pfnOldHandler);

    ASSERT_EQ(m_messages.m_texts.size(), 1);
    EXPECT_EQ(m_messages.m_captions[0], QStringLiteral("错误"));
    const QString strMessage = m_messages.m_texts[0];
    EXPECT_TRUE(strMessage.contains(QStringLiteral("Times1.ini"))) << strMessage.toStdString();
    EXPECT_TRUE(strMessage.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << strMessage.toStdString();
    EXPECT_EQ(ReadFile("Times1.ini"), strSaved);
#endif
}

namespace
{
std::string SavedBytes()
{
    EXPECT_TRUE(SaveScenario("check.ini"));
    return ReadFile("check.ini");
}

// The selected cities by name and the selected paths by index with their points.
std::string SelectionText()
{
    std::string strText;
    for (const auto& pCity : g_Cities)
    {
        if (pCity->m_bSelected)
            strText += std::string(pCity->m_szName) + ' ';
    }
    for (std::size_t i = 0; i < g_Paths.size(); ++i)
    {
        if (g_Paths[i]->m_bSelected)
            strText += "path" + std::to_string(i) + ':' + std::to_string(g_Paths[i]->m_nSelPoint) + ' ';
    }
    return strText;
}
} // namespace

TEST_F(EditTest, EachEditIsOneStepThatUndoAndRedoPutBackByteForByte)
{
    m_messages.m_nAnswer = IDYES; // the city is deleted when asked
    auto press = [this](int x, int y) { Send(QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton); };
    auto release = [this](int x, int y) { Send(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton); };
    const struct
    {
        const char* pszStep;
        std::function<void()> fnSelect; // what the user does before the step
        std::function<void()> fnEdit;   // the step itself
    } CASES[] = {
        {"移动城池", [&] { Click(300, 200); },
         [&] {
             press(300, 200);
             for (int i = 1; i <= 6; ++i)
                 Drag(300 + 5 * i, 200 + 5 * i);
             release(330, 230);
         }},
        {"新建城市", [] {}, [&] { Key(Qt::Key_C, Qt::ControlModifier); }},
        {"删除城池", [&] { Click(330, 230); }, [&] { Key(Qt::Key_Delete); }},
        {"移动路径点",
         [&] {
             PathMode();
             Click(300, 200); // the inner point of S's path
         },
         [&] {
             press(300, 200);
             Drag(310, 190);
             Drag(320, 180);
             release(320, 180);
         }},
        {"添加路径点", [] {}, [&] { Click(350, 150, Qt::RightButton); }},
        {"删除路径点", [&] { Click(320, 180); }, [&] { Key(Qt::Key_Delete); }},
        {"新建路径", [&] { Click(20, 290); }, [&] { Click(205, 255, Qt::RightButton); }},
        {"删除路径", [&] { Click(205, 255); }, [&] { Key(Qt::Key_Delete); }},
    };

    QAction* pUndo = m_frame.FindAction(ID_EDIT_UNDO);
    QAction* pRedo = m_frame.FindAction(ID_EDIT_REDO);
    const std::string strFirst = SavedBytes();
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(c.pszStep);
        c.fnSelect();
        const std::string strBefore = SavedBytes();
        const std::string strSelectedBefore = SelectionText();
        const std::size_t nSteps = g_UndoHistory.StepCount();
        c.fnEdit();
        EXPECT_EQ(g_UndoHistory.StepCount(), nSteps + 1);
        EXPECT_EQ(pUndo->toolTip(), QStringLiteral("撤销 ") + QString::fromUtf8(c.pszStep));
        const std::string strAfter = SavedBytes();
        const std::string strSelectedAfter = SelectionText();
        ASSERT_NE(strAfter, strBefore);

        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(SavedBytes(), strBefore);
        EXPECT_EQ(SelectionText(), strSelectedBefore);
        EXPECT_EQ(pRedo->statusTip(), QStringLiteral("重做 ") + QString::fromUtf8(c.pszStep));
        Key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(SavedBytes(), strAfter);
        EXPECT_EQ(SelectionText(), strSelectedAfter);
        Key(Qt::Key_Z, Qt::ControlModifier);
        Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(SavedBytes(), strAfter);
        EXPECT_FALSE(pRedo->isEnabled());
    }

    // The whole chain back to the loaded scenario and forward again.
    const std::string strLast = SavedBytes();
    while (pUndo->isEnabled())
        Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(SavedBytes(), strFirst);
    while (pRedo->isEnabled())
        Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(SavedBytes(), strLast);
}

// Each dialog run is one step, whatever it changed along the way: the city dialog
// with its searchable-list button and a general dialog saved from it, closed by
// "保存" (on P) or by Esc (on Q), and with its fields only (on S); a new lord; a
// new general with his attributes saved before OK.
TEST_F(EditTest, EachDialogRunIsOneStepThatUndoAndRedoPutBackByteForByte)
{
    using C = CCityPropertyDlg;
    auto cityDialog = [this](bool bSearch, bool bSave, int x, int y) {
        return [this, bSearch, bSave, x, y] {
            WhenModal<C>([bSearch, bSave](C& dlg) {
                CListCtrl* pAll = dlg.Item<CListCtrl>(C::IDC_ALL_GENERALS);
                if (bSearch)
                {
                    ClickRow(pAll, 0); // G1, the only general
                    QTest::mouseClick(dlg.Item<QPushButton>(C::IDC_SEARCH_IN), Qt::LeftButton);
                    WhenModal<CGeneralProperty>([](CGeneralProperty& general) {
                        general.Item<QLineEdit>(CGeneralProperty::IDC_STR)->setText(QStringLiteral("77"));
                        QTest::mouseClick(general.Item<QPushButton>(CGeneralProperty::IDC_SAVE_GENERAL),
                                          Qt::LeftButton);
                        general.close();
                    });
                    DoubleClickRow(dlg.Item<CListCtrl>(C::IDC_FREE_GENERALS), 0);
                }
                if (!bSave)
                {
                    QTest::keyClick(&dlg, Qt::Key_Escape);
                    return;
                }
                if (bSearch)
                {
                    ClickRow(pAll, 0);
                    QTest::mouseClick(dlg.Item<QPushButton>(C::IDC_MOVE_IN), Qt::LeftButton);
                }
                dlg.Item<QLineEdit>(C::IDC_POPULATION)->setText(QStringLiteral("40000"));
                QTest::mouseClick(dlg.Item<QPushButton>(IDOK), Qt::LeftButton);
            });
            DoubleClick(x, y);
        };
    };
    const struct
    {
        const char* pszStep;
        std::function<void()> fnRun;
    } CASES[] = {
        {"城池属性设置", cityDialog(true, true, 150, 92)},   // P alone
        {"城池属性设置", cityDialog(true, false, 175, 112)}, // Q alone
        {"城池属性设置", cityDialog(false, true, 200, 250)}, // S
        {"新建君主",
         [this] {
             WhenModal<CNewKingDlg>([](CNewKingDlg& dlg) {
                 dlg.Item<CComboBox>(CNewKingDlg::IDC_GENERAL)->SetCurSel(0);
                 dlg.Item<QLineEdit>(CNewKingDlg::IDC_FLAG_NUM)->setText(QStringLiteral("5"));
                 QTest::mouseClick(dlg.Item<QPushButton>(IDOK), Qt::LeftButton);
             });
             Key(Qt::Key_K, Qt::ControlModifier);
         }},
        {"新建武将",
         [this] {
             WhenModal<CNewGeneralDlg>([](CNewGeneralDlg& dlg) {
                 dlg.Item<QLineEdit>(CNewGeneralDlg::IDC_NAME)->setText(QStringLiteral("NEW"));
                 WhenModal<CGeneralProperty>([](CGeneralProperty& general) {
                     general.Item<QLineEdit>(CGeneralProperty::IDC_STR)->setText(QStringLiteral("99"));
                     QTest::mouseClick(general.Item<QPushButton>(CGeneralProperty::IDC_SAVE_GENERAL), Qt::LeftButton);
                     general.close();
                 });
                 QTest::mouseClick(dlg.Item<QPushButton>(CNewGeneralDlg::IDC_ATTRIBUTES), Qt::LeftButton);
                 QTest::mouseClick(dlg.Item<QPushButton>(IDOK), Qt::LeftButton);
             });
             Key(Qt::Key_G, Qt::ControlModifier);
         }},
    };

    QAction* pUndo = m_frame.FindAction(ID_EDIT_UNDO);
    QAction* pRedo = m_frame.FindAction(ID_EDIT_REDO);
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(c.pszStep);
        const std::string strBefore = SavedBytes();
        const std::size_t nSteps = g_UndoHistory.StepCount();
        c.fnRun();
        // The offscreen platform does not give the focus back to the main window.
        QApplication::setActiveWindow(&m_frame);
        // The map is drawn again before the user can save: a city that has just
        // got a lord takes its flag position from that drawing.
        QApplication::processEvents();
        EXPECT_EQ(g_UndoHistory.StepCount(), nSteps + 1);
        EXPECT_EQ(pUndo->toolTip(), QStringLiteral("撤销 ") + QString::fromUtf8(c.pszStep));
        const std::string strAfter = SavedBytes();
        ASSERT_NE(strAfter, strBefore);

        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(SavedBytes(), strBefore);
        EXPECT_EQ(pRedo->toolTip(), QStringLiteral("重做 ") + QString::fromUtf8(c.pszStep));
        Key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(SavedBytes(), strAfter);
    }
    // The first run saved: G1 serves in P with his new 武力, and P's population is 40000.
    for (int i = 0; i < 4; ++i)
        Key(Qt::Key_Z, Qt::ControlModifier);
    const CGeneral& g1 = *g_Generals[0];
    EXPECT_EQ(g1.m_pCity, FindCity("P"));
    EXPECT_EQ(g1.m_nStr, 77);
    EXPECT_EQ(FindCity("P")->m_nPopulation, 40000);
    ASSERT_EQ(FindCity("P")->m_nGenerals, 1);
    EXPECT_EQ(FindCity("R")->m_nGenerals + FindCity("R")->m_arrFreeGenerals.size(), 0u);
}

// "保存" on a city without generals or lord writes what it holds; Esc writes nothing.
TEST_F(EditTest, ACityDialogRunThatChangesNothingMakesNoStep)
{
    const struct
    {
        bool bSave;
        int x, y;
    } CASES[] = {{true, 150, 92}, {false, 300, 200}}; // P alone; R, with G1
    for (const auto& [bSave, x, y] : CASES)
    {
        WhenModal<CCityPropertyDlg>([bSave](CCityPropertyDlg& dlg) {
            if (bSave)
                QTest::mouseClick(dlg.Item<QPushButton>(IDOK), Qt::LeftButton);
            else
                QTest::keyClick(&dlg, Qt::Key_Escape);
        });
        DoubleClick(x, y);
        QApplication::setActiveWindow(&m_frame);
    }
    EXPECT_EQ(g_UndoHistory.StepCount(), 0u);
    EXPECT_FALSE(m_frame.FindAction(ID_EDIT_UNDO)->isEnabled());
}

TEST_F(EditTest, ClicksAndMovesWithoutAChangeMakeNoStep)
{
    Click(300, 200);                                             // selects R
    Send(QEvent::MouseMove, 310, 210, Qt::NoButton, Qt::NoButton); // no button held
    Click(5, 290);                                               // open ground
    PathMode();
    Click(20, 290, Qt::RightButton); // nothing to make
    Key(Qt::Key_Delete);             // nothing selected
    EXPECT_EQ(g_UndoHistory.StepCount(), 0u);
    EXPECT_FALSE(m_frame.FindAction(ID_EDIT_UNDO)->isEnabled());
}

TEST_F(EditTest, SavingKeepsTheHistoryAndClosingWritesTheUndoneState)
{
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_S, Qt::ControlModifier);
    const std::string strSaved = ReadFile("Times1.ini");
    EXPECT_NE(strSaved.find(std::string("NAME=") + NEW_CITY_1 + "\r\n"), std::string::npos);
    ASSERT_TRUE(m_frame.FindAction(ID_EDIT_UNDO)->isEnabled());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(g_Cities.size(), 4u);
    EXPECT_TRUE(m_frame.close());
    EXPECT_EQ(ReadFile("Temp.ini").find(std::string("NAME=") + NEW_CITY_1 + "\r\n"), std::string::npos);
    EXPECT_EQ(ReadFile("Times1.ini"), strSaved);
    EXPECT_FALSE(g_UndoHistory.CanRedo()); // the records are gone, and their steps with them
}

TEST_F(EditTest, NewGeneralJoinsTheChainOnOkOnly)
{
    auto newGeneral = [this](std::function<void(CNewGeneralDlg&)> fnUser) {
        WhenModal<CNewGeneralDlg>(fnUser);
        Key(Qt::Key_G, Qt::ControlModifier);
        // The offscreen platform does not give the focus back to the main window.
        QApplication::setActiveWindow(&m_frame);
    };

    // OK: the general is appended after G1 and linked to him.
    newGeneral([](CNewGeneralDlg& dlg) {
        dlg.Item<QLineEdit>(CNewGeneralDlg::IDC_NAME)->setText(QStringLiteral("NEW"));
        QTest::mouseClick(dlg.Item<QPushButton>(IDOK), Qt::LeftButton);
    });
    ASSERT_EQ(g_Generals.size(), 2u);
    CGeneral* pFirst = g_Generals[0].get();
    CGeneral* pNew = g_Generals[1].get();
    EXPECT_STREQ(pNew->m_szName, "NEW");
    EXPECT_EQ(pFirst->m_pNext, pNew);
    EXPECT_EQ(pNew->m_pPrev, pFirst);
    EXPECT_EQ(pNew->m_pNext, nullptr);

    // Changes saved in the general dialog, then Cancel: nothing is added. Esc the same.
    newGeneral([](CNewGeneralDlg& dlg) {
        WhenModal<CGeneralProperty>([](CGeneralProperty& general) {
            general.Item<QLineEdit>(CGeneralProperty::IDC_STR)->setText(QStringLiteral("99"));
            QTest::mouseClick(general.Item<QPushButton>(CGeneralProperty::IDC_SAVE_GENERAL), Qt::LeftButton);
            QTest::mouseClick(general.Item<QPushButton>(IDCANCEL), Qt::LeftButton);
        });
        QTest::mouseClick(dlg.Item<QPushButton>(CNewGeneralDlg::IDC_ATTRIBUTES), Qt::LeftButton);
        QTest::mouseClick(dlg.Item<QPushButton>(IDCANCEL), Qt::LeftButton);
    });
    newGeneral([](CNewGeneralDlg& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); });
    ASSERT_EQ(g_Generals.size(), 2u);
    EXPECT_EQ(pNew->m_pNext, nullptr);
}

TEST_F(EditTest, NewLordTakesHisCityWhoseFlagShowsWhenItsPictureExists)
{
    m_folder.WriteBitmap("Flag/Flag0501.bmp", SolidImage(18, 19, FLAG_MAGENTA));
    auto newLord = [this](const char* pszGeneral, const char* pszFlag) {
        WhenModal<CNewKingDlg>([pszGeneral, pszFlag](CNewKingDlg& dlg) {
            CComboBox* pBox = dlg.Item<CComboBox>(CNewKingDlg::IDC_GENERAL);
            pBox->SetCurSel(pBox->findText(QString::fromLatin1(pszGeneral)));
            dlg.Item<QLineEdit>(CNewKingDlg::IDC_FLAG_NUM)->setText(QString::fromLatin1(pszFlag));
            QTest::mouseClick(dlg.Item<QPushButton>(IDOK), Qt::LeftButton);
        });
        Key(Qt::Key_K, Qt::ControlModifier);
        // The offscreen platform does not give the focus back to the main window.
        QApplication::setActiveWindow(&m_frame);
    };

    newLord("G1", "5");
    ASSERT_EQ(g_Kings.size(), 1u);
    const CCity& city = *FindCity("R");
    EXPECT_EQ(city.m_pKing, g_Kings[0].get());
    QImage image = m_pView->RenderMap();
    // A city of size class 0 carries its flag 1 right and 5 up of its centre.
    EXPECT_EQ(Pixel(image, city.m_nX + 1 + 9, city.m_nY - 5 - 9), FLAG_MAGENTA);

    // A flag number without a picture is taken; the map draws no flag for it.
    auto pGeneral = std::make_unique<CGeneral>();
    StoreName(pGeneral->m_szName, "G2");
    pGeneral->m_pCity = FindCity("S");
    AppendGeneral(std::move(pGeneral));
    newLord("G2", "9");
    ASSERT_EQ(g_Kings.size(), 2u);
    EXPECT_EQ(g_Kings[1]->m_nFlagNum, 9);
    const CCity& other = *FindCity("S");
    EXPECT_EQ(other.m_pKing, g_Kings[1].get());
    image = m_pView->RenderMap();
    EXPECT_FALSE(ColourNear(image, other.m_nX + 10, other.m_nY - 14, FLAG_MAGENTA, 10));
    EXPECT_EQ(Pixel(image, city.m_nX + 1 + 9, city.m_nY - 5 - 9), FLAG_MAGENTA);
}

// The view keeps the mouse while the button is held: a drag far beyond any edge
// leaves the city, or the path point, on the map picture (400 x 300).
TEST_F(EditTest, DragFarBeyondEveryEdgeEndsOnTheMap)
{
    const struct
    {
        int x, y;
        CPoint ptOnMap;
    } CASES[] = {{-5000, -5000, {0, 0}},      {100000, -40, {399, 0}}, {100000, 100000, {399, 299}},
                 {-300, 100000, {0, 299}},    {-1, 150, {0, 150}},     {400, 300, {399, 299}},
                 {INT_MIN / 2, INT_MAX / 2, {0, 299}}};
    CCity& p = *FindCity("P");
    Send(QEvent::MouseButtonPress, 160, 100, Qt::LeftButton, Qt::LeftButton);
    for (const auto& c : CASES)
    {
        Drag(c.x, c.y);
        EXPECT_EQ(CPoint(p.m_nX, p.m_nY), c.ptOnMap) << c.x << "," << c.y;
    }
    Send(QEvent::MouseButtonRelease, 0, 0, Qt::LeftButton, Qt::NoButton);

    PathMode();
    CPath& path = *g_Paths[0];
    Send(QEvent::MouseButtonPress, 340, 200, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(path.m_nSelPoint, 1);
    for (const auto& c : CASES)
    {
        Drag(c.x, c.y);
        EXPECT_EQ(path.m_arrPoints[1], c.ptOnMap) << c.x << "," << c.y;
    }
    Send(QEvent::MouseButtonRelease, 0, 0, Qt::LeftButton, Qt::NoButton);
}

// Held beyond an edge, the cursor scrolls the view, and the city goes along to
// the far parts of the map; back inside, the scrolling stops.
TEST_F(EditTest, DragBeyondTheEdgeScrollsTheView)
{
    CCity& p = *FindCity("P");
    QScrollBar* pHorizontal = m_pView->horizontalScrollBar();
    QScrollBar* pVertical = m_pView->verticalScrollBar();
    ASSERT_GT(pHorizontal->maximum(), 30);
    ASSERT_GT(pVertical->maximum(), 20);
    const QSize size = m_pView->viewport()->size();
    const QPoint ptClientPress = Client(160, 100);
    ASSERT_TRUE(m_pView->viewport()->rect().contains(ptClientPress));

    auto moveTo = [&](QPoint ptClient) {
        const QPoint pt = ptClient + m_pView->ScrollOffset();
        Drag(pt.x(), pt.y());
    };
    Send(QEvent::MouseButtonPress, 160, 100, Qt::LeftButton, Qt::LeftButton);
    moveTo(QPoint(size.width() + 20, size.height() + 20));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_pView->ScrollOffset() == QPoint(pHorizontal->maximum(), pVertical->maximum()); }));
    EXPECT_EQ(CPoint(p.m_nX, p.m_nY), CPoint(399, 299));

    moveTo(QPoint(-30, -30));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_pView->ScrollOffset() == QPoint(0, 0); }));
    EXPECT_EQ(CPoint(p.m_nX, p.m_nY), CPoint(0, 0));

    // Back inside the view: the city follows the cursor, the view stays.
    const int nScrollX = 10;
    pHorizontal->setValue(nScrollX);
    moveTo(QPoint(50, 40));
    QTest::qWait(100);
    EXPECT_EQ(m_pView->ScrollOffset(), QPoint(nScrollX, 0));
    EXPECT_EQ(CPoint(p.m_nX, p.m_nY), CPoint(50 + nScrollX, 40));

    // Released beyond the edge: no more scrolling.
    moveTo(QPoint(size.width() + 20, 40));
    Send(QEvent::MouseButtonRelease, 0, 0, Qt::LeftButton, Qt::NoButton);
    const QPoint ptReleased = m_pView->ScrollOffset();
    QTest::qWait(100);
    EXPECT_EQ(m_pView->ScrollOffset(), ptReleased);
}

// In path mode a left click on R selects path 1 at its first point and path 3 at
// its inner point there. Back in city mode path 3 stays selected, hidden: a drag
// of R moves R alone.
TEST_F(EditTest, DragWithPathsHiddenMovesTheCityOnly)
{
    PathMode();
    Click(300, 200);
    Key(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(g_Paths[2]->m_bSelected, 1);
    ASSERT_EQ(g_Paths[2]->m_nSelPoint, 1);
    Send(QEvent::MouseButtonPress, 300, 200, Qt::LeftButton, Qt::LeftButton);
    Drag(320, 180);
    Send(QEvent::MouseButtonRelease, 320, 180, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(CPoint(FindCity("R")->m_nX, FindCity("R")->m_nY), CPoint(320, 180));
    EXPECT_EQ(g_Paths[2]->m_arrPoints, (std::vector<CPoint>{{200, 250}, {300, 200}, {380, 100}}));
}

// A right click that would make the Point line longer than the reader reads back
// (1,023 bytes), or the length reach 30000, is refused with a note; what was
// drawn is saved and loads back with every point.
TEST_F(EditTest, PathsStopAtWhatTheFileCarriesBack)
{
    const QString NOTE = QStringLiteral("路径点过多，无法保存");
    const struct
    {
        const char* pszLimit;
        CPoint ptA, ptB; // right clicks alternate between these
    } CASES[] = {{"line", {150, 150}, {151, 150}}, {"length", {10, 10}, {390, 290}}};
    for (const auto& c : CASES)
    {
        if (!m_pView->m_bShowPaths)
            PathMode();
        Click(20, 290); // no path current
        Click(200, 250, Qt::RightButton); // a new path from S
        CPath& path = *g_Paths.back();
        std::size_t nPoints = 0;
        for (int i = 0; i < 400 && path.m_arrPoints.size() > nPoints; ++i)
        {
            nPoints = path.m_arrPoints.size();
            const CPoint pt = i % 2 ? c.ptB : c.ptA;
            Click(pt.x, pt.y, Qt::RightButton);
        }
        EXPECT_EQ(m_frame.GetPaneText(0), NOTE) << c.pszLimit;
        ASSERT_EQ(path.m_arrPoints.size(), nPoints) << c.pszLimit;
        EXPECT_TRUE(path.FitsInFile()) << c.pszLimit;
        if (std::string(c.pszLimit) == "line")
            EXPECT_GT(std::strlen("Point=") + path.FormatPoints().size(), 1023u - 8u);
        else
            EXPECT_GT(path.m_nLength, 30000 - 475);

        Key(Qt::Key_S, Qt::ControlModifier);
        const std::vector<CPoint> arrDrawn = path.m_arrPoints;
        DeleteAllRecords();
        LoadScenario("Times1.ini");
        ASSERT_EQ(g_Paths.size(), std::string(c.pszLimit) == "line" ? 4u : 5u);
        EXPECT_EQ(g_Paths.back()->m_arrPoints, arrDrawn) << c.pszLimit;
    }
    EXPECT_TRUE(m_messages.m_texts.isEmpty());
}

// A drag that would take a path to the length limit is refused as well; the
// point stays where the last allowed step put it.
TEST_F(EditTest, DragsStopAtThePathLengthLimit)
{
    // 78 segments of 380 pixels and a last one of 355: 29995 in all.
    CPath& path = *g_Paths[1];
    path.m_arrPoints.clear();
    for (int i = 0; i < 79; ++i)
        path.m_arrPoints.push_back(CPoint(i % 2 ? 390 : 10, 150));
    path.m_arrPoints.push_back(CPoint(365, 150));
    path.ComputeLength();
    ASSERT_EQ(path.m_nLength, 29995);
    PathMode();
    Click(365, 150);
    ASSERT_EQ(path.m_nSelPoint, 79);
    Send(QEvent::MouseButtonPress, 365, 150, Qt::LeftButton, Qt::LeftButton);
    Drag(369, 150); // 29999
    EXPECT_EQ(path.m_arrPoints.back(), CPoint(369, 150));
    EXPECT_NE(m_frame.GetPaneText(0), QStringLiteral("路径点过多，无法保存"));
    Drag(371, 150); // 30001
    EXPECT_EQ(path.m_arrPoints.back(), CPoint(369, 150));
    EXPECT_EQ(m_frame.GetPaneText(0), QStringLiteral("路径点过多，无法保存"));
    Drag(368, 150); // allowed again: the note goes
    EXPECT_EQ(path.m_arrPoints.back(), CPoint(368, 150));
    EXPECT_EQ(m_frame.GetPaneText(0), QStringLiteral("就绪"));
    Send(QEvent::MouseButtonRelease, 368, 150, Qt::LeftButton, Qt::NoButton);
}

namespace
{
// The line of a section's key in the saved file, e.g. the POS of [CITY03].
std::string SavedLine(const std::string& strFile, const std::string& strSection, const std::string& strKey)
{
    const std::string strText = ReadFile(strFile);
    const std::size_t nSection = strText.find("[" + strSection + "]\r\n");
    if (nSection == std::string::npos)
        return {};
    const std::size_t nKey = strText.find("\r\n" + strKey + "=", nSection);
    if (nKey == std::string::npos)
        return {};
    const std::size_t nEnd = strText.find("\r\n", nKey + 2);
    return strText.substr(nKey + 2, nEnd - nKey - 2);
}
} // namespace

// The caption marks changes not saved; closing with them asks: 取消 keeps the
// window and writes nothing, 保存 saves and closes. Save says so in the message line.
TEST_F(EditTest, CloseAsksBeforeChangesAreLostAndCancelKeepsTheWindow)
{
    QWindow* pWindow = m_frame.windowHandle();
    EXPECT_EQ(pWindow->title(), QStringLiteral("无标题 - Hanlu2Editor V0.32"));
    const std::string strLoaded = ReadFile("Times1.ini");
    Click(300, 200);
    Send(QEvent::MouseButtonPress, 300, 200, Qt::LeftButton, Qt::LeftButton);
    Drag(320, 210);
    Send(QEvent::MouseButtonRelease, 320, 210, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(m_frame.isWindowModified());
    EXPECT_EQ(pWindow->title(), QStringLiteral("无标题* - Hanlu2Editor V0.32"));

    // Undone back to the file it is clean, and done again it is not.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(m_frame.isWindowModified());
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(m_frame.isWindowModified());

    m_messages.m_nAnswer = IDCANCEL;
    EXPECT_FALSE(m_frame.close());
    ASSERT_EQ(m_messages.m_texts.size(), 1);
    EXPECT_EQ(m_messages.m_texts[0], QStringLiteral("是否保存对 Times1.ini 的更改？"));
    EXPECT_EQ(m_messages.m_types[0], MB_SAVECHANGES);
    EXPECT_TRUE(m_frame.isVisible());
    EXPECT_EQ(g_Cities.size(), 4u);
    EXPECT_EQ(ReadFile("Times1.ini"), strLoaded);
    EXPECT_FALSE(std::filesystem::exists("Temp.ini"));

    EXPECT_EQ(m_frame.GetPaneText(0), QStringLiteral("就绪"));
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(m_frame.isWindowModified());
    EXPECT_EQ(SavedLine("Times1.ini", "CITY03", "POS"), "POS=320 210");
    const QString strSaved = m_frame.GetPaneText(0);
    EXPECT_TRUE(strSaved.startsWith(QStringLiteral("已保存 Times1.ini（"))) << strSaved.toStdString();
    EXPECT_TRUE(strSaved.contains(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d")))) << strSaved.toStdString();

    // 保存 at close writes the second move to both files.
    Click(320, 210);
    Send(QEvent::MouseButtonPress, 320, 210, Qt::LeftButton, Qt::LeftButton);
    Drag(330, 220);
    Send(QEvent::MouseButtonRelease, 330, 220, Qt::LeftButton, Qt::NoButton);
    m_messages.m_nAnswer = IDYES;
    EXPECT_TRUE(m_frame.close());
    EXPECT_EQ(m_messages.m_texts.size(), 2);
    EXPECT_EQ(SavedLine("Times1.ini", "CITY03", "POS"), "POS=330 220");
    EXPECT_EQ(ReadFile("Temp.ini"), ReadFile("Times1.ini"));
}

// 不保存 closes with "Times1.ini" as it was; "Temp.ini" has the edit.
TEST_F(EditTest, CloseWithoutSavingKeepsTheEditInTempIniOnly)
{
    const std::string strLoaded = ReadFile("Times1.ini");
    Click(300, 200);
    Send(QEvent::MouseButtonPress, 300, 200, Qt::LeftButton, Qt::LeftButton);
    Drag(320, 210);
    Send(QEvent::MouseButtonRelease, 320, 210, Qt::LeftButton, Qt::NoButton);
    m_messages.m_nAnswer = IDNO;
    EXPECT_TRUE(m_frame.close());
    EXPECT_EQ(m_messages.m_texts.size(), 1);
    EXPECT_EQ(ReadFile("Times1.ini"), strLoaded);
    EXPECT_EQ(SavedLine("Temp.ini", "CITY03", "POS"), "POS=320 210");
}

// Every change to a path's points measures it again: the label and the saved
// Length match the points, and undo puts back both.
TEST_F(EditTest, PathLengthFollowsEveryChangeOfItsPoints)
{
    PathMode();
    CPath& path = *g_Paths[0]; // (300, 200) (340, 200) (340, 260) (380, 260): 40 + 60 + 40
    ASSERT_EQ(path.m_nLength, 140);
    Click(340, 200);
    Send(QEvent::MouseButtonPress, 340, 200, Qt::LeftButton, Qt::LeftButton);
    Drag(340, 230); // 50 + 30 + 40
    Send(QEvent::MouseButtonRelease, 340, 230, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(path.m_nLength, 120);
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(SavedLine("Times1.ini", "PATH001", "Length"), "Length=120");

    Key(Qt::Key_Delete); // (300, 200) (340, 260) (380, 260): 72.1 + 40
    EXPECT_EQ(path.m_nLength, 112);
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(SavedLine("Times1.ini", "PATH001", "Length"), "Length=112");

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(path.m_arrPoints.size(), 4u);
    EXPECT_EQ(path.m_nLength, 120);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(path.m_arrPoints[1], CPoint(340, 200));
    EXPECT_EQ(path.m_nLength, 140);
}

// A city takes along the first point of the paths that start in it and the last
// point of those that end in it, when that point lay on its icon: one step.
TEST_F(EditTest, DraggedCityTakesTheEndsOfItsPathsAlong)
{
    const std::string strBefore = SavedBytes();
    Click(300, 200); // R: path 1 starts at its centre, path 3 passes over it
    Send(QEvent::MouseButtonPress, 300, 200, Qt::LeftButton, Qt::LeftButton);
    Drag(310, 190);
    Drag(320, 180);
    Send(QEvent::MouseButtonRelease, 320, 180, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(g_Paths[0]->m_arrPoints, (std::vector<CPoint>{{320, 180}, {340, 200}, {340, 260}, {380, 260}}));
    EXPECT_EQ(g_Paths[0]->m_nLength, 28 + 60 + 40);
    EXPECT_EQ(g_Paths[2]->m_arrPoints, (std::vector<CPoint>{{200, 250}, {300, 200}, {380, 100}}));
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(SavedLine("Times1.ini", "PATH001", "Point"), "Point=320,180 340,200 340,260 380,260 ");
    EXPECT_EQ(SavedLine("Times1.ini", "PATH001", "Length"), "Length=128");

    // Q, where path 2 ends, clicked clear of P.
    Click(174, 111);
    ASSERT_EQ(FindCity("P")->m_bSelected, 0);
    Send(QEvent::MouseButtonPress, 174, 111, Qt::LeftButton, Qt::LeftButton);
    Drag(200, 150);
    Send(QEvent::MouseButtonRelease, 200, 150, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(g_Paths[1]->m_arrPoints, (std::vector<CPoint>{{160, 100}, {200, 150}}));

    // An end dragged off the icon stays where it was put.
    PathMode();
    Click(200, 150);
    ASSERT_EQ(g_Paths[1]->m_nSelPoint, 1);
    Send(QEvent::MouseButtonPress, 200, 150, Qt::LeftButton, Qt::LeftButton);
    Drag(240, 150);
    Send(QEvent::MouseButtonRelease, 240, 150, Qt::LeftButton, Qt::NoButton);
    Key(Qt::Key_P, Qt::ControlModifier);
    Click(200, 150);
    Send(QEvent::MouseButtonPress, 200, 150, Qt::LeftButton, Qt::LeftButton);
    Drag(210, 160);
    Send(QEvent::MouseButtonRelease, 210, 160, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(CPoint(FindCity("Q")->m_nX, FindCity("Q")->m_nY), CPoint(210, 160));
    EXPECT_EQ(g_Paths[1]->m_arrPoints, (std::vector<CPoint>{{160, 100}, {240, 150}}));

    for (int i = 0; i < 4; ++i)
        Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(SavedBytes(), strBefore);
}

// Delete asks first, naming what goes with the city; the city's generals are left
// unplaced, as the file writes a general without a city; one undo brings all back.
TEST_F(EditTest, DeletingACityAsksAndLeavesItsGeneralsUnplaced)
{
    // His LoyalKing named no lord when the file was read.
    g_Generals[0]->m_unresolved.Set(CGeneral::REF_LOYAL_KING, "Nobody");
    const std::string strBefore = SavedBytes();
    ASSERT_NE(strBefore.find("LoyalKing=Nobody\r\n"), std::string::npos);
    Click(305, 205);
    ASSERT_TRUE(m_frame.GetPaneText(1).contains(QStringLiteral("当前选中城池: R")));
    m_messages.m_nAnswer = IDNO;
    Key(Qt::Key_Delete);
    ASSERT_EQ(m_messages.m_texts.size(), 1);
    EXPECT_EQ(m_messages.m_texts[0], QStringLiteral("删除 R？它的 1 条路径一并删除，1 名武将不再属于任何城池。"));
    EXPECT_EQ(m_messages.m_types[0], MB_YESNO);
    EXPECT_EQ(SavedBytes(), strBefore);

    m_messages.m_nAnswer = IDYES;
    Key(Qt::Key_Delete);
    ASSERT_EQ(FindCity("R"), nullptr);
    const CGeneral& general = *g_Generals[0];
    EXPECT_EQ(general.m_pCity, nullptr);
    EXPECT_EQ(general.m_pLoyalKing, nullptr);
    EXPECT_EQ(general.m_nStatus, STATUS_UNSET);
    EXPECT_FALSE(m_frame.GetPaneText(1).contains(QStringLiteral("当前选中城池"))) << m_frame.GetPaneText(1).toStdString();
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(SavedLine("Times1.ini", "GENERAL", "CITY"), "CITY=");
    EXPECT_EQ(SavedLine("Times1.ini", "GENERAL", "Status"), "Status=\xA5\xBC");
    EXPECT_EQ(SavedLine("Times1.ini", "GENERAL", "POS"), "POS=\xA5\xBC \xA5\xBC \xA5\xBC \xA5\xBC \xA5\xBC");
    EXPECT_EQ(SavedLine("Times1.ini", "GENERAL", "LoyalKing"), "LoyalKing=");

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(SavedBytes(), strBefore);
    EXPECT_EQ(general.m_pCity, FindCity("R"));

    // A city with nothing attached is named alone.
    Click(205, 255); // S: path 3 starts there
    Key(Qt::Key_Delete);
    EXPECT_EQ(m_messages.m_texts.back(), QStringLiteral("删除 S？它的 1 条路径一并删除。"));
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    EXPECT_EQ(m_messages.m_texts.back(),
              QStringLiteral("删除 ") + QString::fromUtf8("新城池1") + QStringLiteral("？"));
}

// A new city has a name no city has, is selected, and shows in the view.
TEST_F(EditTest, NewCityGetsAFreeNameAndIsSelectedInSight)
{
    m_pView->ScrollTo(QPoint(1000, 1000)); // as far as the map goes, away from (100, 100)
    const QPoint ptFar = m_pView->ScrollOffset();
    ASSERT_GT(ptFar.x(), 89);
    Click(300, 200);
    Key(Qt::Key_C, Qt::ControlModifier);
    CCity& city = *g_Cities.back();
    EXPECT_STREQ(city.m_szName, NEW_CITY_1);
    EXPECT_EQ(city.m_bSelected, 1);
    EXPECT_EQ(FindCity("R")->m_bSelected, 0);
    const QRect rcVisible(m_pView->ScrollOffset(), m_pView->viewport()->size());
    EXPECT_TRUE(rcVisible.contains(QRect(89, 91, 22, 18))) << rcVisible.x() << "," << rcVisible.y();
    EXPECT_TRUE(m_frame.GetPaneText(1).contains(QString::fromUtf8("新城池1")));

    // Deleted, its name is free again; a rename frees the number it had.
    m_messages.m_nAnswer = IDYES;
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_STREQ(g_Cities.back()->m_szName, NEW_CITY_2);
    Key(Qt::Key_Delete);
    StoreName(g_Cities.back()->m_szName, "P2");
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_STREQ(g_Cities.back()->m_szName, NEW_CITY_1);
    for (std::size_t i = 0; i < g_Cities.size(); ++i)
        for (std::size_t j = i + 1; j < g_Cities.size(); ++j)
            EXPECT_STRNE(g_Cities[i]->m_szName, g_Cities[j]->m_szName);
}

// The file numbers paths up to PATH512: a 513th is refused with a note.
TEST_F(EditTest, TheFiveHundredThirteenthPathIsRefused)
{
    while (g_Paths.size() < static_cast<std::size_t>(MAX_LOADED_PATHS))
    {
        auto pPath = std::make_unique<CPath>(*g_Paths[1]);
        g_Paths.push_back(std::move(pPath));
    }
    PathMode();
    Click(20, 290); // no path current
    Click(205, 255, Qt::RightButton);
    EXPECT_EQ(g_Paths.size(), 512u);
    EXPECT_EQ(m_frame.GetPaneText(0), QStringLiteral("路径已达 512 条，无法保存更多路径"));
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadFile("Times1.ini").find("[PATH513]"), std::string::npos);
    EXPECT_NE(ReadFile("Times1.ini").find("[PATH512]"), std::string::npos);

    // Refused again after the save; with one path gone, one can be drawn again,
    // and the note goes.
    Click(20, 290);
    Click(205, 255, Qt::RightButton);
    EXPECT_EQ(g_Paths.size(), 512u);
    EXPECT_EQ(m_frame.GetPaneText(0), QStringLiteral("路径已达 512 条，无法保存更多路径"));
    Click(301, 201);
    Key(Qt::Key_Delete);
    ASSERT_EQ(g_Paths.size(), 511u);
    Click(20, 290);
    Click(205, 255, Qt::RightButton);
    EXPECT_EQ(g_Paths.size(), 512u);
    EXPECT_EQ(m_frame.GetPaneText(0), QStringLiteral("就绪"));
}
