/*
 * Drives a real, shown main frame on a fixture data folder through its actions, keys and mouse
 * clicks, then checks what the user sees and what the global records hold. The records (g_Cities,
 * g_Paths, g_Kings) are shared by the frame, the loader and the tests, so a check on their sizes
 * tells which scenario is loaded. A modal dialog or message box would block the test, so its
 * handler or message catcher is set up before the command that opens it. Tests of folder switching
 * use a second, smaller folder with its own map size.
 */
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "DataFolder.h"
#include "EditorCommands.h"
#include "Global.h"
#include "LordPropertyDlg.h"
#include "MainFrm.h"
#include "MessageCatcher.h"
#include "ModalRun.h"
#include "Platform.h"
#include "Resource.h"
#include "RutmarkView.h"
#include "UndoHistory.h"
#include "../UniqueFolder.h"

namespace
{
// The members' order matters: the folder is made before the frame and outlives it, so the frame
// still has its data folder while it is destroyed.
class FrameTest : public ::testing::Test
{
protected:
    // The files must be on disk before the view's initial update, which the tests rely on for a
    // loaded scenario. The frame must also be exposed and active before a test sends keys, since
    // shortcuts work only in an active window. A failed ASSERT here keeps the test body from
    // running.
    void SetUp() override
    {
        m_folder.WriteFixture();
        LoadCityIcons();
        m_frame.GetView()->OnInitialUpdate();
        m_frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
        QApplication::setActiveWindow(&m_frame);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_frame));
    }

    CDataFolder m_folder;
    CMainFrame m_frame;
};

// Flattens a menu into one string per action, in order, with "-" for a separator, so a whole menu
// compares in one step. The texts keep their & mnemonics and the key after the tab. The menu must
// not be null.
QStringList MenuTexts(const QMenu* pMenu)
{
    QStringList texts;
    for (const QAction* pAction : pMenu->actions())
        texts << (pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
    return texts;
}
} // namespace

TEST_F(FrameTest, MenuBarHasFivePopupsWithTheLastDisabled)
{
    const QList<QAction*> popups = m_frame.menuBar()->actions();
    // Fatal, because the loop below indexes five popups.
    ASSERT_EQ(popups.size(), 5);
    // The first and last titles are the same, so the popups are told apart by position.
    const QStringList TITLES = {"文件(&F)", "编辑(&E)", "查看(&V)", "帮助(&H)", "文件(&F)"};
    const QList<QStringList> ITEMS = {
        {"打开文件夹...\tCtrl+O", "最近的文件夹(&R)", "重新载入", "比较(&D)...", "-", "保存(&S)\tCtrl+S"},
        {"新建城市\tCtrl+C", "新建君主\tCtrl+K", "新建武将\tCtrl+G", "删除(&D)", "复制武将", "删除武将", "君主属性...", "查找(&F)...\tCtrl+F", "-",
         "撤销(&U)\tCtrl+Z", "重做(&R)\tCtrl+Y"},
        {"工具栏(&T)", "状态栏(&S)", "显示路径(&P)", "武将一览(&T)\tCtrl+T", "检查(&C)\tF7", "-", "放大\tCtrl++",
         "缩小\tCtrl+-", "实际大小\tCtrl+0", "适合窗口", "-", "语言(&L)"},
        {"快捷键一览", "如何编辑", "-", "关于 Rutmark(&A)..."},
        {"新建(&N)\tCtrl+N", "打开(&O)...\tCtrl+O", "保存(&S)\tCtrl+S", "另存为(&A)...", "-", "打印(&P)...\tCtrl+P",
         "打印预览(&V)", "打印设置(&R)...", "-", "最近文件", "-", "退出(&X)"},
    };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(popups[i]->text(), TITLES[i]);
        EXPECT_EQ(MenuTexts(popups[i]->menu()), ITEMS[i]) << i;
        // Only index 4, the second 文件 menu, is disabled.
        EXPECT_EQ(popups[i]->isEnabled(), i != 4) << i;
    }
    // The action carries its command ID as data.
    EXPECT_EQ(m_frame.FindAction(ID_NEW_CITY)->data().toInt(), ID_NEW_CITY);
    // The caption as the window system shows it, with the mark of changes resolved.
    EXPECT_EQ(m_frame.windowHandle()->title(), QStringLiteral("无标题 - Hanlu2Editor V0.32"));
}

TEST_F(FrameTest, EachAcceleratorReachesItsCommand)
{
    const struct
    {
        QKeyCombination key;
        int nId;
    } CASES[] = {{Qt::CTRL | Qt::Key_C, ID_NEW_CITY},  {Qt::CTRL | Qt::Key_G, ID_NEW_GENERAL},
                 {Qt::CTRL | Qt::Key_K, ID_NEW_LORD},  {Qt::CTRL | Qt::Key_P, ID_TOGGLE_PATHS},
                 {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE}, {QKeyCombination(Qt::Key_Delete), ID_DELETE_SELECTION},
                 {QKeyCombination(Qt::Key_F7), ID_CHECK_SCENARIO}};
    for (const auto& c : CASES)
    {
        // The dialog commands open their dialog, which Esc closes.
        if (c.nId == ID_NEW_LORD || c.nId == ID_NEW_GENERAL)
            WhenModal<QDialog>([](QDialog& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); });
        // The spy is made anew for each key, so its count covers that key alone. Exactly 1 also
        // rules out a clash: when two enabled actions share a key, Qt triggers neither and the
        // count stays 0.
        QSignalSpy spy(m_frame.FindAction(c.nId), &QAction::triggered);
        QTest::keyClick(m_frame.GetView()->viewport(), c.key.key(), c.key.keyboardModifiers());
        EXPECT_EQ(spy.count(), 1) << c.nId;
        // The offscreen platform does not give the focus back after a dialog.
        QApplication::setActiveWindow(&m_frame);
    }
    // Ctrl+P was one of them: path display is on, and shows so.
    EXPECT_EQ(m_frame.GetView()->m_bShowPaths, 1);
}

TEST_F(FrameTest, ToolbarButtonTogglesPathsAndShowsPressed)
{
    QAction* pPaths = m_frame.FindAction(ID_TOGGLE_PATHS);
    // widgetForAction gives the button the toolbar made for this action; the cast yields null if
    // the widget is of another kind, hence the check before it is clicked.
    auto* pButton = qobject_cast<QToolButton*>(m_frame.m_pToolBar->widgetForAction(pPaths));
    ASSERT_NE(pButton, nullptr);
    const QList<QAction*> buttons = m_frame.m_pToolBar->actions();
    ASSERT_EQ(buttons.size(), 5);
    EXPECT_EQ(buttons[0], pPaths);
    EXPECT_EQ(buttons[1], m_frame.FindAction(ID_APP_ABOUT));
    EXPECT_TRUE(buttons[2]->isSeparator());
    EXPECT_EQ(buttons[3], m_frame.FindAction(ID_EDIT_UNDO));
    EXPECT_EQ(buttons[4], m_frame.FindAction(ID_EDIT_REDO));
    // Paths start hidden, so three clicks show both directions: on, off, on again. Button and menu
    // item share one action, so their states must agree after each click.
    for (int nExpected : {1, 0, 1})
    {
        QTest::mouseClick(pButton, Qt::LeftButton);
        EXPECT_EQ(m_frame.GetView()->m_bShowPaths, nExpected);
        EXPECT_EQ(pButton->isChecked(), nExpected == 1);
        EXPECT_EQ(pPaths->isChecked(), nExpected == 1); // the menu item's check mark
    }
}

TEST_F(FrameTest, StatusBarPanes)
{
    EXPECT_EQ(m_frame.GetPaneText(0), QStringLiteral("就绪"));
    m_frame.SetPaneText(1, QStringLiteral("10, 20 "));
    EXPECT_EQ(m_frame.GetPaneText(1), QStringLiteral("10, 20 "));
    // GetPaneText alone would not show that the text reaches the screen, so a visible label with
    // the same text is looked for too.
    const QList<QLabel*> labels = m_frame.statusBar()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel* p) { return p->text() == QStringLiteral("10, 20 ") && p->isVisible(); }));
    EXPECT_EQ(m_frame.GetPaneText(2), QStringLiteral("大写"));
    EXPECT_EQ(m_frame.GetPaneText(3), QStringLiteral("数字"));
    EXPECT_EQ(m_frame.GetPaneText(4), QStringLiteral("滚动"));

    // The View menu hides and shows the bars.
    m_frame.FindAction(ID_VIEW_STATUS_BAR)->trigger();
    // isVisible() is also false for a child of a hidden window; the frame is shown in SetUp, so
    // here it speaks of the bar itself.
    EXPECT_FALSE(m_frame.statusBar()->isVisible());
    m_frame.FindAction(ID_VIEW_TOOLBAR)->trigger();
    EXPECT_FALSE(m_frame.m_pToolBar->isVisible());
    m_frame.FindAction(ID_VIEW_TOOLBAR)->trigger();
    EXPECT_TRUE(m_frame.m_pToolBar->isVisible());
    EXPECT_TRUE(m_frame.FindAction(ID_VIEW_TOOLBAR)->isChecked());
}

TEST_F(FrameTest, AboutBoxShowsItsTexts)
{
    QStringList texts;
    QString strCaption;
    QSize size, expected;
    // trigger() below does not return while the dialog is open, so this is queued first and runs
    // inside the dialog's own event loop. The locals captured by reference outlive it, as
    // trigger() returns only after the dialog has closed.
    QTimer::singleShot(0, [&] {
        QWidget* pDialog = QApplication::activeModalWidget();
        ASSERT_NE(pDialog, nullptr);
        strCaption = pDialog->windowTitle();
        // 235 by 55 dialog units in the dialog's font.
        const QFontMetrics metrics(pDialog->font());
        // The average width of the 52 letters, rounded: dividing by 26 gives twice the average,
        // and (n + 1) / 2 halves it rounding up. An advance of 364 gives 14, then 15 / 2 = 7. With
        // a font height of 14 the dialog is 235 * 7 / 4 = 411 by 55 * 14 / 8 = 96 pixels.
        const int nBaseX = (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
        expected = QSize(235 * nBaseX / 4, 55 * metrics.height() / 8);
        size = pDialog->size();
        for (const QLabel* pLabel : pDialog->findChildren<QLabel*>())
            texts << pLabel->text();
        for (const QAbstractButton* pButton : pDialog->findChildren<QAbstractButton*>())
            texts << pButton->text();
        // Ends the dialog's event loop; without it trigger() would not return.
        qobject_cast<QDialog*>(pDialog)->accept();
    });
    m_frame.FindAction(ID_APP_ABOUT)->trigger();
    EXPECT_EQ(strCaption, QStringLiteral("关于 Rutmark"));
    EXPECT_EQ(size, expected);
    // Bounds the font as well as the formula: a base width of 7 gives 411, but 8 gives 470 and
    // fails.
    EXPECT_LT(size.width(), 450);
    EXPECT_TRUE(texts.contains(QStringLiteral("Rutmark 1.0 版")));
    EXPECT_TRUE(texts.contains(QStringLiteral("确定")));
}

TEST_F(FrameTest, ClosingWritesTempIniAndReleasesRecords)
{
    m_frame.GetView()->RenderMap(); // the first paint sets the flag positions
    ASSERT_EQ(g_Cities.size(), 5u);
    EXPECT_TRUE(m_frame.close());
    // The records must be gone before the file is loaded below, so that what is checked then comes
    // from Temp.ini and not from memory.
    EXPECT_TRUE(g_Cities.empty());
    EXPECT_TRUE(g_Paths.empty());
    EXPECT_TRUE(g_Kings.empty());
    CDataFolder check; // an empty folder to load the written file back from
    LoadScenario((m_folder.Path() + "/Temp.ini").c_str());
    // Fatal, so that FindCity("A") is not dereferenced after a load that failed.
    ASSERT_EQ(g_Cities.size(), 5u);
    EXPECT_EQ(FindCity("A")->m_nFlagX, 40);
    EXPECT_EQ(g_Paths.size(), 3u);
}

TEST_F(FrameTest, UndoAndRedoAreEnabledWhileThereIsAStepAndNameIt)
{
    QAction* pUndo = m_frame.FindAction(ID_EDIT_UNDO);
    QAction* pRedo = m_frame.FindAction(ID_EDIT_REDO);
    auto* pUndoButton = qobject_cast<QToolButton*>(m_frame.m_pToolBar->widgetForAction(pUndo));
    auto* pRedoButton = qobject_cast<QToolButton*>(m_frame.m_pToolBar->widgetForAction(pRedo));
    ASSERT_NE(pUndoButton, nullptr);
    ASSERT_NE(pRedoButton, nullptr);
    EXPECT_FALSE(pUndoButton->icon().isNull());
    EXPECT_FALSE(pRedoButton->icon().isNull());
    // Checks action and button together, and both tips. With no step to take, the tip is the bare
    // verb; otherwise the name of the step follows it, as in "撤销 新建城市".
    auto expectState = [&](bool bUndo, const QString& strUndo, bool bRedo, const QString& strRedo) {
        EXPECT_EQ(pUndo->isEnabled(), bUndo);
        EXPECT_EQ(pUndoButton->isEnabled(), bUndo);
        EXPECT_EQ(pUndo->statusTip(), strUndo);
        EXPECT_EQ(pUndo->toolTip(), strUndo);
        EXPECT_EQ(pRedo->isEnabled(), bRedo);
        EXPECT_EQ(pRedoButton->isEnabled(), bRedo);
        EXPECT_EQ(pRedo->statusTip(), strRedo);
        EXPECT_EQ(pRedo->toolTip(), strRedo);
    };
    expectState(false, QStringLiteral("撤销"), false, QStringLiteral("重做"));

    // Counts are compared with this start value: a new city gives nCities + 1, its undo nCities,
    // its redo nCities + 1 again.
    const std::size_t nCities = g_Cities.size();
    m_frame.FindAction(ID_NEW_CITY)->trigger();
    expectState(true, QStringLiteral("撤销 新建城市"), false, QStringLiteral("重做"));
    QTest::mouseClick(pUndoButton, Qt::LeftButton);
    EXPECT_EQ(g_Cities.size(), nCities);
    expectState(false, QStringLiteral("撤销"), true, QStringLiteral("重做 新建城市"));
    QTest::mouseClick(pRedoButton, Qt::LeftButton);
    EXPECT_EQ(g_Cities.size(), nCities + 1);
    expectState(true, QStringLiteral("撤销 新建城市"), false, QStringLiteral("重做"));

    // The keys, and a new action after an undo, which drops what could be redone.
    QWidget* pViewport = m_frame.GetView()->viewport();
    QTest::keyClick(pViewport, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(g_Cities.size(), nCities);
    // Ctrl+Shift+Z is a second key for redo, beside Ctrl+Y.
    QTest::keyClick(pViewport, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(g_Cities.size(), nCities + 1);
    QTest::keyClick(pViewport, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(pViewport, Qt::Key_C, Qt::ControlModifier);
    expectState(true, QStringLiteral("撤销 新建城市"), false, QStringLiteral("重做"));
    // Nothing is left to redo, so the key changes nothing. Had the new city not dropped the undone
    // one, the count would be nCities + 2.
    QTest::keyClick(pViewport, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(g_Cities.size(), nCities + 1);
}

namespace
{
// A second game folder beside the fixture's: one city named Z in a map of 200 x 100.
class COtherFolder
{
public:
    COtherFolder()
    {
        m_strPath = FileNameOf(MakeUniqueFolder("rutmark-other-"));
        // The totals match the sections that follow: no lord, no general, one city whose KING is
        // left empty.
        const std::string strIni = "[SYSTEM]\r\nTotalKing=0\r\nTotalGeneral=0\r\nTotalCity=1\r\n\r\n"
                                   "[CITY01]\r\nNAME=Z\r\nKING=\r\nMAJOR=\r\nWISE=\r\nPOPULATION=0\r\nDEFENSE=0\r\n"
                                   "MONEY=0\r\nPOS=50 50\r\nFLAGPOS=0 0\r\nRATE=3\r\nFLAGS=4\r\n\r\n";
        // Binary mode keeps the CRLF line ends as written. The unnamed stream is closed at the end
        // of the statement, so the file is complete before anything reads it.
        std::ofstream(m_strPath + "/Times1.ini", std::ios::binary) << strIni;
        // 200 wide against the fixture's 300, so the view's map width tells which folder's map is
        // loaded.
        SolidImage(200, 100, MAP_GREY).save(QString::fromStdString(m_strPath + "/chinamap.bmp"), "BMP");
    }
    ~COtherFolder()
    {
        std::error_code ec;
        // The overload with an error code does not throw on a file system error, which matters in
        // a destructor; a folder that cannot be removed is left behind.
        std::filesystem::remove_all(FileSystemPath(m_strPath), ec);
    }
    QString Path() const { return QString::fromStdString(m_strPath); }

private:
    std::string m_strPath;
};

// Reads the title from the native window, where the placeholder for the mark of changes is already
// resolved; windowTitle() would still contain it. The frame must have been shown, or there is no
// window handle.
QString Title(const CMainFrame& frame)
{
    return frame.windowHandle()->title();
}
} // namespace

TEST_F(FrameTest, OpenFolderAsksToSaveLoadsTheOtherAndListsBothAsRecent)
{
    const QString strFixture = QString::fromStdString(m_folder.Path());
    m_frame.LoadFolder();
    EXPECT_EQ(Title(m_frame), QDir(strFixture).dirName() + QStringLiteral(" - Times1.ini - Hanlu2Editor V0.32"));
    // value(0) gives an empty string for an empty list, so a missing entry fails the comparison
    // instead of stopping the program.
    EXPECT_EQ(CMainFrame::RecentFolders().value(0), strFixture);

    // An edit not saved: the question, and "不保存" goes on without writing Times1.ini.
    m_frame.GetDocument()->NewCity();
    COtherFolder other;
    {
        CMessageCatcher messages;
        messages.m_nAnswer = IDNO;
        EXPECT_TRUE(m_frame.OpenFolder(other.Path()));
        // Exactly one question, and fatal because the next line indexes it.
        ASSERT_EQ(messages.m_types.size(), 1);
        EXPECT_EQ(messages.m_types[0], MB_SAVECHANGES);
    }
    ASSERT_EQ(g_Cities.size(), 1u);
    EXPECT_STREQ(g_Cities[0]->m_szName, "Z");
    EXPECT_EQ(m_frame.GetView()->m_nMapWidth, 200);
    EXPECT_FALSE(m_frame.GetDocument()->IsModified());
    EXPECT_FALSE(m_frame.FindAction(ID_EDIT_UNDO)->isEnabled());
    EXPECT_EQ(Title(m_frame), QDir(other.Path()).dirName() + QStringLiteral(" - Times1.ini - Hanlu2Editor V0.32"));
    // The folder left got the edits in its Temp.ini; its Times1.ini is as it was.
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path() + "/Temp.ini"));
    // Only the first two entries are compared: the list is kept in the settings and can hold older
    // folders behind them.
    EXPECT_EQ(CMainFrame::RecentFolders().mid(0, 2), QStringList({other.Path(), strFixture}));

    // Back through the recent list's second entry, from the File menu.
    QAction* pRecent = m_frame.FindAction(ID_FILE_RECENT_FOLDER1 + 1);
    ASSERT_TRUE(pRecent->isVisible());
    EXPECT_EQ(pRecent->text(), QStringLiteral("&2 ") + strFixture);
    pRecent->trigger();
    // Five and not six: the city added before the switch was not saved to Times1.ini.
    EXPECT_EQ(g_Cities.size(), 5u);
    EXPECT_EQ(m_frame.GetView()->m_nMapWidth, 300);
    EXPECT_EQ(CMainFrame::DataFolder(), strFixture);
    // The reopened folder moves to the front and is not listed twice.
    EXPECT_EQ(CMainFrame::RecentFolders().mid(0, 2), QStringList({strFixture, other.Path()}));
}

TEST_F(FrameTest, OpenFolderCancelledOrMissingKeepsTheScenario)
{
    m_frame.GetDocument()->NewCity();
    COtherFolder other;
    {
        CMessageCatcher messages;
        messages.m_nAnswer = IDCANCEL;
        EXPECT_FALSE(m_frame.OpenFolder(other.Path()));
    }
    // A recent folder that is gone says so and leaves the list.
    const QString strGone = other.Path() + QStringLiteral("/gone");
    // Writes the list straight to the settings that RecentFolders() reads. The missing folder is
    // its only entry, so an empty list afterwards proves its removal.
    QSettings(QStringLiteral("Local AppWizard-Generated Applications"), QStringLiteral("Rutmark"))
        .setValue(QStringLiteral("RecentFolders"), QStringList({strGone}));
    {
        CMessageCatcher messages;
        EXPECT_FALSE(m_frame.OpenFolder(strGone));
        EXPECT_TRUE(CMainFrame::RecentFolders().isEmpty());
        // One message although the document is still modified: the missing folder is reported
        // without a question about saving.
        ASSERT_EQ(messages.m_texts.size(), 1);
        EXPECT_TRUE(messages.m_texts[0].startsWith(QStringLiteral("无法打开文件夹"))) << messages.m_texts[0].toStdString();
    }
    // The fixture's five cities and the new one: neither the cancelled switch nor the failed one
    // touched the records.
    EXPECT_EQ(g_Cities.size(), 6u);
    EXPECT_TRUE(m_frame.GetDocument()->IsModified());
    EXPECT_EQ(CMainFrame::DataFolder(), QString::fromStdString(m_folder.Path()));
}

TEST_F(FrameTest, ReloadReadsTheFileAgainOnceTheUserGivesUpTheChanges)
{
    m_frame.GetDocument()->NewCity();
    {
        CMessageCatcher messages;
        messages.m_nAnswer = IDNO;
        m_frame.FindAction(ID_FILE_RELOAD)->trigger();
        // value(0) yields 0 when no message came, so that case fails here without an index out of
        // range.
        EXPECT_EQ(messages.m_types.value(0), MB_YESNO);
    }
    EXPECT_EQ(g_Cities.size(), 6u);
    {
        CMessageCatcher messages;
        messages.m_nAnswer = IDYES;
        m_frame.FindAction(ID_FILE_RELOAD)->trigger();
    }
    // The added city is gone: 6 back to the 5 in the file.
    EXPECT_EQ(g_Cities.size(), 5u);
    EXPECT_FALSE(m_frame.GetDocument()->IsModified());
    // Unchanged, it reads the file again without a question: what another program wrote.
    m_folder.Write("Times1.ini", "[SYSTEM]\r\nTotalCity=0\r\n");
    m_frame.FindAction(ID_FILE_RELOAD)->trigger();
    EXPECT_TRUE(g_Cities.empty());
}

TEST_F(FrameTest, HelpListsEveryShortcutAndExplainsEditing)
{
    const std::vector<CHelpDlg::CShortcut> arrShortcuts = m_frame.Shortcuts();
    // Looks for the exact pair of keys and action. The action's name is expected without the
    // mnemonic and the tab part of the menu text: "保存(&S)\tCtrl+S" is listed as "保存" with
    // "Ctrl+S".
    const auto has = [&](const QString& strKeys, const QString& strAction) {
        return std::find(arrShortcuts.begin(), arrShortcuts.end(), CHelpDlg::CShortcut(strKeys, strAction)) !=
               arrShortcuts.end();
    };
    EXPECT_TRUE(has(QStringLiteral("Ctrl+O"), QStringLiteral("打开文件夹...")));
    EXPECT_TRUE(has(QStringLiteral("Ctrl+S"), QStringLiteral("保存")));
    EXPECT_TRUE(has(QStringLiteral("F7"), QStringLiteral("检查")));
    EXPECT_TRUE(has(QStringLiteral("Ctrl+C"), QStringLiteral("新建城市")));
    EXPECT_TRUE(has(QStringLiteral("右键单击"), QStringLiteral("路径显示时：在城池上开始新路径，或给选中的路径添加一点")));

    // Starts at -1, which no row count equals, so a dialog that did not open fails the comparison
    // below.
    int nRows = -1;
    WhenModal<CHelpDlg>([&](CHelpDlg& dlg) {
        ASSERT_NE(dlg.ShortcutList(), nullptr);
        nRows = dlg.ShortcutList()->topLevelItemCount();
        EXPECT_EQ(dlg.ShortcutList()->accessibleName(), QStringLiteral("快捷键"));
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    m_frame.FindAction(ID_HELP_SHORTCUTS)->trigger();
    EXPECT_EQ(nRows, static_cast<int>(arrShortcuts.size()));

    QString strPage;
    WhenModal<CHelpDlg>([&](CHelpDlg& dlg) {
        ASSERT_NE(dlg.Page(), nullptr);
        // Copied out because the dialog is gone by the time the topics are checked.
        strPage = dlg.Page()->toPlainText();
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    m_frame.FindAction(ID_HELP_EDITING)->trigger();
    for (const char* pszTopic : {"选择和拖动", "路径", "右键", "对话框", "查找", "武将一览", "问题"})
        EXPECT_TRUE(strPage.contains(QString::fromUtf8(pszTopic))) << pszTopic;
}

// 君主属性 opens on the lord of the city selected on the map.
TEST_F(FrameTest, LordPropertiesOpenOnTheSelectedCitysLord)
{
    {
        // Nothing selected: the message line says what to select.
        m_frame.FindAction(ID_LORD_PROPERTIES)->trigger();
        // The hint goes to pane 0 of the status bar. No dialog handler is set for this call, as no
        // dialog is expected.
        EXPECT_TRUE(m_frame.GetPaneText(0).startsWith(QStringLiteral("请先在地图上选中")));
    }
    // Selects the city on the map, which is what the command goes by.
    m_frame.GetCommands()->ShowCity(*FindCity("A"));
    QString strName;
    WhenModal<CLordPropertyDlg>([&strName](CLordPropertyDlg& dlg) {
        strName = dlg.NameEdit()->text();
        dlg.reject();
    });
    m_frame.FindAction(ID_LORD_PROPERTIES)->trigger();
    // The dialog's name field holds the lord of city A, taken from the selection with no name
    // passed to the command.
    EXPECT_EQ(strName, QStringLiteral("LORD"));
}
