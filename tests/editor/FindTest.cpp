#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "CityPropertyDlg.h"
#include "DataFolder.h"
#include "FindPopup.h"
#include "GbkText.h"
#include "GeneralProperty.h"
#include "Global.h"
#include "MainFrm.h"
#include "MessageCatcher.h"
#include "ModalRun.h"
#include "Resource.h"
#include "RutmarkView.h"
#include "UndoHistory.h"

namespace
{
// A scenario in traditional names (written here in UTF-8, stored in Big5) on a map
// larger than the window: 新長安 comes before 長安; 曹操 holds 許昌 and then 陳留;
// 袁術 holds nothing; 劉備 is nowhere; 虎牢關 is a pass.
const char SCENARIO[] = "[SYSTEM]\r\nTotalKing=4\r\nTotalGeneral=5\r\nTotalCity=7\r\n\r\n"
                        "[KING01]\r\nNAME=董卓\r\nFLAGNUM=01\r\n"
                        "[KING02]\r\nNAME=公孫瓚\r\nFLAGNUM=02\r\n"
                        "[KING03]\r\nNAME=曹操\r\nFLAGNUM=03\r\n"
                        "[KING04]\r\nNAME=袁術\r\nFLAGNUM=04\r\n"
                        "[CITY01]\r\nNAME=新長安\r\nPOS=100 100\r\nRATE=3\r\n"
                        "[CITY02]\r\nNAME=長安\r\nPOS=300 400\r\nRATE=3\r\nKING=董卓\r\n"
                        "[CITY03]\r\nNAME=北平\r\nPOS=1200 600\r\nRATE=3\r\nKING=公孫瓚\r\n"
                        "[CITY04]\r\nNAME=許昌\r\nPOS=900 700\r\nRATE=3\r\nKING=曹操\r\n"
                        "[CITY05]\r\nNAME=陳留\r\nPOS=1000 650\r\nRATE=3\r\nKING=曹操\r\n"
                        "[CITY06]\r\nNAME=虎牢關\r\nPOS=700 500\r\nRATE=0\r\n"
                        "[CITY07]\r\nNAME=Luoyang\r\nPOS=500 900\r\nRATE=3\r\n"
                        "[GENERAL]\r\nNAME=趙雲\r\nCITY=北平\r\nStatus=登\r\nLoyalKing=公孫瓚\r\nStr=90\r\n"
                        "Weapon=青釭劍\r\nSKILL=1, 1\r\n"
                        "[GENERAL]\r\nNAME=劉備\r\nStatus=未\r\nStr=70\r\nSKILL=2, 1\r\n"
                        "[GENERAL]\r\nNAME=董卓\r\nCITY=長安\r\nStatus=登\r\n"
                        "[GENERAL]\r\nNAME=曹操\r\nCITY=許昌\r\nStatus=登\r\nWISESKILL=1, 1\r\n"
                        "[GENERAL]\r\nNAME=ZhaoYun\r\nCITY=Luoyang\r\nStatus=野\r\n";
// 趙雲 has SKILL=1, 1 and 劉備 has SKILL=2, 1, and both are expected to count for 狂風斬, so the
// differing first numbers do not separate them. The WISESKILL line of 曹操 gives 火計 its one general.
const char MAGIC[] = "[MAGIC]\r\nSEQUENCE=1\r\nNAME=狂風斬\r\n\r\n[MAGIC]\r\nSEQUENCE=2\r\nNAME=落雷\r\n\r\n"
                     "[WISE]\r\nSEQUENCE=1\r\nNAME=火計\r\nWiseLevel=1\r\n\r\n";
// One item for each outcome of a search: 青釭劍 is named in the Weapon line of 趙雲 and counts one
// general, 赤兔馬 is carried by nobody but is still listed with 0, and 玉璽 must not be listed at all
// because of its type.
const char HANLU[] = "[ITEM]\r\nSEQUENCE=1\r\nNAME=青釭劍\r\nTYPE=JEWEL_WEAPON\r\n\r\n"
                     "[ITEM]\r\nSEQUENCE=2\r\nNAME=赤兔馬\r\nTYPE=JEWEL_HORSE\r\n\r\n"
                     "[ITEM]\r\nSEQUENCE=3\r\nNAME=玉璽\r\nTYPE=JEWEL_MISC\r\n\r\n";

// Needed for the fixture files and also for lookups by name: the loaded names are Big5, so a UTF-8
// literal passed directly to FindCity or FindGeneral would not match a Chinese name.
std::string Big5(const char* pszUtf8)
{
    return TextFromScreen(QString::fromUtf8(pszUtf8));
}

// gtest builds a new fixture for each test, so folder, frame and popup are not carried from one
// test to the next. Members are constructed in the order declared and destroyed in reverse, so the
// data folder exists before the frame and outlives it.
class FindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The bitmap and the three text files have to be in place before OnInitialUpdate, as the
        // view and the records depend on them.
        m_folder.WriteBitmap("chinamap.bmp", SolidImage(1600, 1200, MAP_GREY));
        m_folder.Write("Times1.ini", Big5(SCENARIO));
        m_folder.Write("Magic.ini", Big5(MAGIC));
        m_folder.Write("Hanlu.ini", Big5(HANLU));
        m_pView = m_frame.GetView();
        m_pView->OnInitialUpdate();
        // Small against the 1600 x 1200 map, so that going to a city has to scroll. The cities
        // that the tests centre lie at least half a window from each map edge: 長安 at x = 300 is
        // the nearest to the left, and half of 480 is 240. 新長安 at (100, 100) is too near the
        // corner to be used that way.
        m_frame.resize(480, 400);
        m_frame.show();
        // A fatal failure in SetUp makes gtest skip the test body, so no test sends keys to a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
        Activate();
        m_pPopup = m_frame.GetFindPopup();
    }

    // The offscreen platform does not give the focus back after a dialog.
    void Activate()
    {
        QApplication::setActiveWindow(&m_frame);
        // Activation may come later than the call. Without an active window
        // QApplication::focusWidget() is null, and the focus checks in the tests would fail.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_frame));
    }

    // Ctrl+F on the map, then the text typed key by key.
    void Type(const QString& strText)
    {
        // The shortcut is sent with the focus on the map, as a user would press it. This also lets
        // Type be called again while the popup is still open from the search before.
        m_pView->viewport()->setFocus();
        QTest::keyClick(m_pView->viewport(), Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(m_pPopup->isVisible());
        // Checked before typing, since the keys are sent straight to the edit and would arrive
        // there even without the focus. A failed ASSERT leaves only this helper; the calling test
        // goes on.
        ASSERT_EQ(QApplication::focusWidget(), m_pPopup->Edit());
        // The text of an earlier search must not be joined to the new one.
        m_pPopup->Edit()->clear();
        TypeKeys(m_pPopup->Edit(), strText);
    }

    // One key event for each character, as an input method gives them.
    static void TypeKeys(QWidget* pWidget, const QString& strText)
    {
        // Goes by UTF-16 units, so a character outside the basic plane would arrive as two events.
        // The names used here all fit in one unit.
        for (const QChar c : strText)
        {
            // QTest::keyClick with a char takes ASCII only. A Chinese character has no Qt key
            // code, so it travels as the text of an event with an unknown key.
            if (c.unicode() < 0x80)
                QTest::keyClick(pWidget, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, pWidget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Reads the model and not the painted list, so rows scrolled out of sight are included, in
    // list order.
    QStringList Rows() const
    {
        QStringList rows;
        const QAbstractItemModel* pModel = m_pPopup->List()->model();
        for (int i = 0; i < pModel->rowCount(); ++i)
            rows << pModel->index(i, 0).data().toString();
        return rows;
    }

    // With no current row the index is invalid and this gives an empty string, which equals
    // rows.value(0) of an empty expected list.
    QString CurrentRow() const { return m_pPopup->List()->currentIndex().data().toString(); }

    CCity* City(const char* pszUtf8) { return FindCity(Big5(pszUtf8).c_str()); }

    // The city is the only one selected, and in the middle of the view.
    void ExpectShown(const CCity* pCity)
    {
        // Returns before pCity is dereferenced below, so a failed lookup is reported and does not
        // crash.
        ASSERT_NE(pCity, nullptr);
        EXPECT_EQ(m_frame.GetDocument()->FindSelectedCity(), pCity);
        int nSelected = 0;
        // FindSelectedCity gives a single city, so the flags are added up to notice another one
        // left selected by an earlier jump.
        for (const auto& p : g_Cities)
            nSelected += p->m_bSelected;
        EXPECT_EQ(nSelected, 1);
        const QSize size = m_pView->viewport()->size();
        // The offset is the map point at the top left of the viewport. With a viewport of 460 x
        // 380, 北平 at (1200, 600) needs the offset (970, 410), since 970 + 230 = 1200 and 410 + 190
        // = 600.
        EXPECT_EQ(m_pView->ScrollOffset() + QPoint(size.width() / 2, size.height() / 2),
                  QPoint(pCity->m_nX, pCity->m_nY));
    }

    CDataFolder m_folder;
    CMainFrame m_frame;
    CRutmarkView* m_pView = nullptr;
    CFindPopup* m_pPopup = nullptr;
};
} // namespace

TEST_F(FindTest, FindsEveryKindByAnyPartOfItsTraditionalOrSimplifiedName)
{
    // The rows are compared whole and in order. A part that does not apply is left out of a row:
    // Luoyang has no lord and so no brackets, ZhaoYun shows a city but no lord, and 劉備 shows
    // neither.
    const struct
    {
        const char* pszTyped;
        QStringList rows;
        const char* pszCount;
    } CASES[] = {
        // A whole name comes before one that only contains it.
        {"長安", {"城池 長安 (董卓)", "城池 新長安"}, "共 2 项"},
        {"长安", {"城池 長安 (董卓)", "城池 新長安"}, "共 2 项"},
        {"北", {"城池 北平 (公孫瓚)"}, "共 1 项"},
        {"赵", {"武将 趙雲 · 公孫瓚 · 北平"}, "共 1 项"},
        {"刘备", {"武将 劉備"}, "共 1 项"},
        {"zhao", {"武将 ZhaoYun · Luoyang"}, "共 1 项"},
        {"ZHAOy", {"武将 ZhaoYun · Luoyang"}, "共 1 项"},
        {"LuoYANG", {"城池 Luoyang"}, "共 1 项"},
        {"虎牢", {"关卡 虎牢關"}, "共 1 项"},
        // Lords before generals; a lord serves himself.
        {"曹操", {"君主 曹操 · 2 城", "武将 曹操 · 曹操 · 許昌"}, "共 2 项"},
        {"袁术", {"君主 袁術 · 0 城"}, "共 1 项"},
        // A city is found by its own name, not by its lord's.
        {"卓", {"君主 董卓 · 1 城", "武将 董卓 · 董卓 · 長安"}, "共 2 项"},
        {"狂风", {"技能 狂風斬: 2 名武将"}, "共 1 项"},
        {"火计", {"军师技 火計(初): 1 名武将"}, "共 1 项"},
        {"釭", {"武器 青釭劍: 1 名武将"}, "共 1 项"},
        {"赤兔", {"马匹 赤兔馬: 0 名武将"}, "共 1 项"},
        // Miscellaneous items are no general's.
        {"玉玺", {}, "没有找到"},
        {"孫權", {}, "没有找到"},
    };
    // All cases run in one popup, so each also shows that nothing of the previous search stays in
    // the rows or the count.
    for (const auto& c : CASES)
    {
        Type(QString::fromUtf8(c.pszTyped));
        EXPECT_EQ(Rows(), c.rows) << c.pszTyped;
        EXPECT_EQ(m_pPopup->CountLabel()->text(), QString::fromUtf8(c.pszCount)) << c.pszTyped;
        // The first row is selected, ready for Enter.
        EXPECT_EQ(CurrentRow(), c.rows.value(0)) << c.pszTyped;
        QTest::keyClick(m_pPopup->Edit(), Qt::Key_Escape);
        EXPECT_FALSE(m_pPopup->isVisible());
    }
}

TEST_F(FindTest, MenuItemAndNamesReachTheBoxByKeyboard)
{
    QAction* pFind = m_frame.FindAction(ID_EDIT_FIND);
    ASSERT_NE(pFind, nullptr);
    EXPECT_EQ(pFind->text(), QStringLiteral("查找(&F)...\tCtrl+F"));
    EXPECT_EQ(m_pPopup->Edit()->accessibleName(), QStringLiteral("查找"));
    EXPECT_EQ(m_pPopup->List()->accessibleName(), QStringLiteral("查找结果"));

    // Up and Down move in the list from the line edit, which keeps the focus;
    // Tab reaches the list, and Esc there closes the box and gives the map back the keys.
    Type(QStringLiteral("曹"));
    // The lord and the general of that name. The steps below need exactly these two rows: Down
    // moves from the first to the second, Up moves back.
    ASSERT_EQ(Rows().size(), 2);
    QTest::keyClick(m_pPopup->Edit(), Qt::Key_Down);
    EXPECT_EQ(CurrentRow(), QStringLiteral("武将 曹操 · 曹操 · 許昌"));
    EXPECT_EQ(QApplication::focusWidget(), m_pPopup->Edit());
    QTest::keyClick(m_pPopup->Edit(), Qt::Key_Up);
    EXPECT_EQ(CurrentRow(), QStringLiteral("君主 曹操 · 2 城"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), m_pPopup->List());
    QTest::keyClick(m_pPopup->List(), Qt::Key_Escape);
    EXPECT_FALSE(m_pPopup->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), m_pView);
    // Moving through the rows and leaving with Esc must not select anything on the map.
    EXPECT_EQ(m_frame.GetDocument()->FindSelectedCity(), nullptr);
}

TEST_F(FindTest, GoesToACityOrALordsFirstCityInTheMiddleOfTheView)
{
    // Enter takes the first row, so the order of the results decides the target. 曹操 lists the lord
    // before the general and leads to 許昌, his first city in the file, and 長安 must not lead to 新長安,
    // which stands earlier in the file.
    const struct
    {
        const char* pszTyped;
        const char* pszCity;
    } CASES[] = {{"北平", "北平"}, {"曹操", "許昌"}, {"長安", "長安"}, {"虎牢", "虎牢關"}};
    for (const auto& c : CASES)
    {
        Type(QString::fromUtf8(c.pszTyped));
        QTest::keyClick(m_pPopup->Edit(), Qt::Key_Return);
        EXPECT_FALSE(m_pPopup->isVisible()) << c.pszTyped;
        ExpectShown(City(c.pszCity));
    }
    // Paths stay shown, and the city is selected all the same.
    m_frame.FindAction(ID_TOGGLE_PATHS)->trigger();
    Type(QStringLiteral("陈留"));
    // The keypad key, where the loop above used Return; both must work.
    QTest::keyClick(m_pPopup->Edit(), Qt::Key_Enter);
    EXPECT_EQ(m_pView->m_bShowPaths, 1);
    ExpectShown(City("陳留"));

    // A lord without a city: nothing moves, the message line says why.
    const QPoint ptOffset = m_pView->ScrollOffset();
    // The view still stands at 陳留, so an unwanted scroll would change the offset.
    Type(QStringLiteral("袁術"));
    QTest::keyClick(m_pPopup->Edit(), Qt::Key_Return);
    EXPECT_EQ(m_pView->ScrollOffset(), ptOffset);
    EXPECT_EQ(m_frame.GetPaneText(0), QStringLiteral("君主 袁術 没有城池"));
}

TEST_F(FindTest, GoingToAGeneralShowsHisCityAndOpensHisDialogWhoseSaveIsOneStep)
{
    CGeneral* pZhao = FindGeneral(Big5("趙雲").c_str());
    ASSERT_NE(pZhao, nullptr);
    QString strShown;
    bool bCityShown = false;
    // Set before Return is pressed: the dialog runs inside that key click, which comes back only
    // when the dialog has closed. The handler therefore stores what it sees in the captured
    // variables, and the checks follow afterwards.
    WhenModal<CGeneralProperty>([&](CGeneralProperty& dlg) {
        strShown = dlg.Item<QLineEdit>(CGeneralProperty::IDC_NAME)->text();
        // His city is selected and scrolled to before the dialog opens.
        const QSize size = m_pView->viewport()->size();
        bCityShown = m_frame.GetDocument()->FindSelectedCity() == City("北平") &&
                     m_pView->ScrollOffset() + QPoint(size.width() / 2, size.height() / 2) == QPoint(1200, 600);
        dlg.Item<QLineEdit>(CGeneralProperty::IDC_STR)->setText(QStringLiteral("95"));
        QTest::mouseClick(dlg.Item<QPushButton>(CGeneralProperty::IDC_SAVE_GENERAL), Qt::LeftButton);
        // Closes the dialog after the save. The strength of 95 checked below shows that Esc does
        // not take the saved change back.
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    Type(QStringLiteral("赵"));
    QTest::keyClick(m_pPopup->Edit(), Qt::Key_Return);
    Activate();
    EXPECT_EQ(strShown, QStringLiteral("趙雲"));
    EXPECT_TRUE(bCityShown);
    ExpectShown(City("北平"));
    EXPECT_EQ(pZhao->m_nStr, 95);
    EXPECT_TRUE(m_frame.GetDocument()->IsModified());
    // Stops the test on a null name before the string comparison.
    ASSERT_NE(g_UndoHistory.UndoName(), nullptr);
    EXPECT_STREQ(g_UndoHistory.UndoName(), "武将属性");
    m_frame.FindAction(ID_EDIT_UNDO)->trigger();
    EXPECT_EQ(pZhao->m_nStr, 90);
    // One undo empties the history and clears the modified state, so the save made a single step
    // and the jump to the city made none.
    EXPECT_EQ(g_UndoHistory.UndoName(), nullptr);
    EXPECT_FALSE(m_frame.GetDocument()->IsModified());
}

TEST_F(FindTest, AGeneralWithoutACityOpensOnlyHisDialog)
{
    // Gives the map a selection and a scrolled position first, so that the checks below can show
    // that both are left alone.
    Type(QStringLiteral("北平"));
    QTest::keyClick(m_pPopup->Edit(), Qt::Key_Return);
    const QPoint ptOffset = m_pView->ScrollOffset();
    QString strShown;
    WhenModal<CGeneralProperty>([&](CGeneralProperty& dlg) {
        strShown = dlg.Item<QLineEdit>(CGeneralProperty::IDC_NAME)->text();
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    Type(QStringLiteral("刘备"));
    QTest::keyClick(m_pPopup->Edit(), Qt::Key_Return);
    Activate();
    EXPECT_EQ(strShown, QStringLiteral("劉備"));
    EXPECT_EQ(m_pView->ScrollOffset(), ptOffset);
    EXPECT_EQ(m_frame.GetDocument()->FindSelectedCity(), City("北平"));
    // A dialog closed without a save is no step.
    EXPECT_FALSE(m_frame.GetDocument()->IsModified());
}

TEST_F(FindTest, ASkillListsItsGeneralsToGoOnToOneByDoubleClick)
{
    Type(QStringLiteral("狂风斩"));
    QTest::keyClick(m_pPopup->Edit(), Qt::Key_Return);
    // Enter on a skill goes one level down: the popup stays open and its rows are replaced by the
    // generals who have the skill, with the skill named in the count label.
    EXPECT_TRUE(m_pPopup->isVisible());
    EXPECT_EQ(Rows(), QStringList({"武将 趙雲 · 公孫瓚 · 北平", "武将 劉備"}));
    EXPECT_EQ(m_pPopup->CountLabel()->text(), QStringLiteral("技能 狂風斬，共 2 项"));

    QString strShown;
    // Set only now, because the Enter on the skill row opens no dialog.
    WhenModal<CGeneralProperty>([&](CGeneralProperty& dlg) {
        strShown = dlg.Item<QLineEdit>(CGeneralProperty::IDC_NAME)->text();
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    QListView* pList = m_pPopup->List();
    // The second row is 劉備. visualRect is in viewport coordinates, so the mouse events go to the
    // viewport and not to the list itself.
    const QRect rcRow = pList->visualRect(pList->model()->index(1, 0));
    // Qt's item views report a double click only on the item that was pressed before, so a plain
    // click on the row comes first.
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, rcRow.center());
    QTest::mouseDClick(pList->viewport(), Qt::LeftButton, {}, rcRow.center());
    Activate();
    EXPECT_EQ(strShown, QStringLiteral("劉備"));
    EXPECT_FALSE(m_pPopup->isVisible());
}

TEST_F(FindTest, TheIndexFollowsARenameInTheCityDialogAndItsUndo)
{
    Type(QStringLiteral("北平"));
    ASSERT_EQ(Rows(), QStringList({"城池 北平 (公孫瓚)"}));
    // Brings 北平 to the middle of the view, which is where the double click below has to hit it.
    QTest::keyClick(m_pPopup->Edit(), Qt::Key_Return);

    WhenModal<CCityPropertyDlg>([](CCityPropertyDlg& dlg) {
        dlg.Item<QLineEdit>(CCityPropertyDlg::IDC_NAME)->setText(QStringLiteral("幽州"));
        QTest::mouseClick(dlg.Item<QPushButton>(IDOK), Qt::LeftButton);
    });
    const QSize size = m_pView->viewport()->size();
    QTest::mouseDClick(m_pView->viewport(), Qt::LeftButton, {}, QPoint(size.width() / 2, size.height() / 2));
    Activate();
    ASSERT_NE(City("幽州"), nullptr);

    // Each table checks the new name, the old name and a general placed in the city. The row of 趙雲
    // contains the city's name, so it has to change although his own record was not edited.
    const struct
    {
        const char* pszTyped;
        QStringList rows;
    } AFTER_RENAME[] = {{"幽州", {"城池 幽州 (公孫瓚)"}},
                        {"北平", {}},
                        {"赵云", {"武将 趙雲 · 公孫瓚 · 幽州"}}},
      AFTER_UNDO[] = {{"幽州", {}}, {"北平", {"城池 北平 (公孫瓚)"}}, {"赵云", {"武将 趙雲 · 公孫瓚 · 北平"}}};
    for (const auto& c : AFTER_RENAME)
    {
        Type(QString::fromUtf8(c.pszTyped));
        EXPECT_EQ(Rows(), c.rows) << c.pszTyped;
        QTest::keyClick(m_pPopup->Edit(), Qt::Key_Escape);
    }
    // Sent to the map, since Esc in the last search has closed the popup.
    QTest::keyClick(m_pView->viewport(), Qt::Key_Z, Qt::ControlModifier);
    for (const auto& c : AFTER_UNDO)
    {
        Type(QString::fromUtf8(c.pszTyped));
        EXPECT_EQ(Rows(), c.rows) << c.pszTyped;
        QTest::keyClick(m_pPopup->Edit(), Qt::Key_Escape);
    }
}

TEST_F(FindTest, TheIndexFollowsNewAndDeletedRecords)
{
    m_frame.FindAction(ID_NEW_CITY)->trigger();
    Type(QStringLiteral("新城池"));
    // The new city gets its name from the program, and the typed text is only the first part of
    // it.
    EXPECT_EQ(Rows(), QStringList({"城池 新城池1"}));
    QTest::keyClick(m_pPopup->Edit(), Qt::Key_Escape);

    Type(QStringLiteral("长安"));
    // Selects 長安, which is what the delete below acts on. It is the first row, as a whole name
    // comes before 新長安.
    QTest::keyClick(m_pPopup->Edit(), Qt::Key_Return);
    // Has to exist before the delete is triggered, so that it can answer the question in place of
    // a user.
    CMessageCatcher messages;
    messages.m_nAnswer = IDYES; // the delete asks first
    m_frame.FindAction(ID_DELETE_SELECTION)->trigger();
    EXPECT_EQ(messages.m_texts.size(), 1);
    Type(QStringLiteral("长安"));
    EXPECT_EQ(Rows(), QStringList({"城池 新長安"}));
    // The general of the deleted city is unplaced now: no city, no lord.
    Type(QStringLiteral("董卓"));
    // 董卓 stays listed as lord with his count down from 1 to 0, because 長安 was his one city.
    EXPECT_EQ(Rows(), QStringList({"君主 董卓 · 0 城", "武将 董卓"}));
    QTest::keyClick(m_pPopup->Edit(), Qt::Key_Escape);

    m_frame.FindAction(ID_EDIT_UNDO)->trigger();
    Type(QStringLiteral("长安"));
    // One undo brings back the city together with its lord, and it takes its place before 新長安
    // again.
    EXPECT_EQ(Rows(), QStringList({"城池 長安 (董卓)", "城池 新長安"}));
}

// After an edit the counts of a skill's generals are counted again while the window
// is idle, a slice of the generals at a time; a search that comes first counts the
// rest at once. Each count tells what the generals hold when it ends.
TEST_F(FindTest, SkillCountsFollowEditsWhetherCountedWhileIdleOrAtOnce)
{
    Type(QStringLiteral("狂风"));
    ASSERT_EQ(Rows(), QStringList({"技能 狂風斬: 2 名武将"}));
    QTest::keyClick(m_pPopup->Edit(), Qt::Key_Escape);
    CRutmarkDoc& doc = *m_frame.GetDocument();
    // More generals than one slice counts, then an edit that has them counted.
    constexpr int ADDED = 20000;
    for (int i = 0; i < ADDED; ++i)
    {
        auto pGeneral = std::make_unique<CGeneral>();
        std::snprintf(pGeneral->m_szName, sizeof(pGeneral->m_szName), "g%d", i);
        pGeneral->m_arrSkills = {{1, 1}};
        AppendGeneral(std::move(pGeneral));
    }
    CGeneral& liu = *FindGeneral(Big5("劉備").c_str());
    {
        const CRutmarkDoc::CEdit edit(doc, "武将属性");
        g_UndoHistory.WillChange(&liu);
        ++liu.m_nStr;
    }
    // Part of the count is done when another general changes.
    QCoreApplication::processEvents();
    CGeneral& zhao = *FindGeneral(Big5("趙雲").c_str());
    {
        const CRutmarkDoc::CEdit edit(doc, "武将属性");
        g_UndoHistory.WillChange(&zhao);
        zhao.m_arrSkills.clear();
    }
    QCoreApplication::processEvents();
    Type(QStringLiteral("狂风"));
    EXPECT_EQ(Rows(), QStringList({QStringLiteral("技能 狂風斬: %1 名武将").arg(ADDED + 1)}));
    QTest::keyClick(m_pPopup->Edit(), Qt::Key_Escape);

    // An undo, and the window idle long enough for the whole count.
    m_frame.FindAction(ID_EDIT_UNDO)->trigger();
    QTest::qWait(200);
    Type(QStringLiteral("狂风"));
    EXPECT_EQ(Rows(), QStringList({QStringLiteral("技能 狂風斬: %1 名武将").arg(ADDED + 2)}));
}

// A rename changes one name of the index; the names after it, longer or shorter
// now, are all still found.
TEST_F(FindTest, RenamesOfOtherLengthsKeepEveryNameFound)
{
    Type(QStringLiteral("赵云"));
    ASSERT_EQ(Rows(), QStringList({"武将 趙雲 · 公孫瓚 · 北平"}));
    QTest::keyClick(m_pPopup->Edit(), Qt::Key_Escape);
    CRutmarkDoc& doc = *m_frame.GetDocument();
    {
        const CRutmarkDoc::CEdit edit(doc, "城池属性");
        ASSERT_EQ(RenameCity(*City("北平"), Big5("北平府城")), EEditRefusal::None);
    }
    {
        const CRutmarkDoc::CEdit edit(doc, "武将属性");
        ASSERT_EQ(RenameGeneral(*FindGeneral(Big5("劉備").c_str()), Big5("備")), EEditRefusal::None);
    }
    const struct
    {
        const char* pszTyped;
        QStringList rows;
    } CASES[] = {{"北平", {"城池 北平府城 (公孫瓚)"}},
                 {"赵云", {"武将 趙雲 · 公孫瓚 · 北平府城"}},
                 {"刘备", {}},
                 {"狂风", {"技能 狂風斬: 2 名武将"}}};
    for (const auto& c : CASES)
    {
        Type(QString::fromUtf8(c.pszTyped));
        EXPECT_EQ(Rows(), c.rows) << c.pszTyped;
        QTest::keyClick(m_pPopup->Edit(), Qt::Key_Escape);
    }
    // The undo of each, newest first.
    doc.Undo();
    doc.Undo();
    Type(QStringLiteral("北平"));
    EXPECT_EQ(Rows(), QStringList({"城池 北平 (公孫瓚)"}));
    Type(QStringLiteral("刘备"));
    EXPECT_EQ(Rows(), QStringList({"武将 劉備"}));
}
