/*
 * Builds the editor's main window and ties its menus, keys, toolbar, status bar and docks to the
 * document, the map view and the command object. A command is one QAction registered under a
 * number; later set-up steps look it up by that number, so the menus have to be built before them.
 * Messages from the other objects end in the panes of the status bar. Changing or rereading the
 * data folder asks about unsaved changes, closes the old scenario, then reloads scenario,
 * pictures, title and recent list. Window placement, recent folders and language are kept in
 * QSettings.
 */
#include "MainFrm.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "GeneralsDock.h"
#include "GeneralsModel.h"
#include "GeneralsTable.h"
#include "ImageUtil.h"
#include "MessageBox.h"
#include "FileName.h"
#include "FindPopup.h"
#include "GbkText.h"
#include "Global.h"
#include "Platform.h"
#include "DiffDock.h"
#include "EditorCommands.h"
#include "ProblemsDock.h"
#include "RecoveryFile.h"
#include "Resource.h"
#include "Rutmark.h"
#include "RutmarkDoc.h"
#include "RutmarkView.h"
#include "UndoHistory.h"

namespace
{
const QString PROGRAM_TITLE = QStringLiteral("Hanlu2Editor V0.32");

// The program's settings live where the framework keeps its own.
const QString SETTINGS_ORGANISATION = QStringLiteral("Local AppWizard-Generated Applications");
const QString SETTINGS_APPLICATION = QStringLiteral("Rutmark");
const QString KEY_WINDOW = QStringLiteral("MainFrame/Window");
const QString KEY_FRAME = QStringLiteral("MainFrame/Frame");
const QString KEY_MAXIMIZED = QStringLiteral("MainFrame/Maximized");
const QString KEY_DOCKS = QStringLiteral("MainFrame/Docks");
const QString KEY_RECENT_FOLDERS = QStringLiteral("RecentFolders");
const QString KEY_LANGUAGE = QStringLiteral("Language");

// The window of the last run: the inside of the window, and with the window
// manager's frame around it.
struct CWindowPlacement
{
    QRect rcWindow;
    QRect rcFrame;
    bool bMaximized = false;
};

// Fills the fields even when it returns false, so bMaximized holds the stored flag also where the
// rectangles are rejected. An entry that is absent reads as a null rectangle, which is not valid,
// and so gives false.
bool ReadWindowPlacement(CWindowPlacement& placement)
{
    const QSettings settings(SETTINGS_ORGANISATION, SETTINGS_APPLICATION);
    placement.rcWindow = settings.value(KEY_WINDOW).toRect();
    placement.rcFrame = settings.value(KEY_FRAME).toRect();
    placement.bMaximized = settings.value(KEY_MAXIMIZED).toBool();
    // Anything else is a damaged or hand-edited entry: the window opens as the first time.
    return placement.rcWindow.isValid() && placement.rcFrame.contains(placement.rcWindow);
}

// The two toolbar pictures, 16 by 15 pixels.
QIcon DrawPathsButton()
{
    QPixmap pixmap(16, 15);
    pixmap.fill(Qt::transparent);
    QPainter dc(&pixmap);
    dc.setPen(QPen(QColor(0, 0, 255), 2));
    dc.drawLine(3, 11, 8, 4);
    dc.drawLine(8, 4, 13, 10);
    // The circles come after the lines, so that their white filling covers the ends and the bend
    // of the line.
    dc.setBrush(Qt::white);
    dc.setPen(QPen(QColor(0, 0, 255), 1));
    dc.drawEllipse(QPoint(3, 11), 2, 2);
    dc.drawEllipse(QPoint(8, 4), 2, 2);
    dc.drawEllipse(QPoint(13, 10), 2, 2);
    return QIcon(pixmap);
}

// A curved arrow from right to left; mirrored, it points the other way.
QIcon DrawUndoButton(bool bMirrored)
{
    QPixmap pixmap(16, 15);
    pixmap.fill(Qt::transparent);
    QPainter dc(&pixmap);
    dc.setRenderHint(QPainter::Antialiasing);
    if (bMirrored)
    {
        // Together the two calls map x to 16 - x: the tip of the arrow at x = 1 lands at 15.
        // Without the shift the scaling alone would put the whole drawing at negative x, outside
        // the pixmap.
        dc.translate(16, 0);
        dc.scale(-1, 1);
    }
    const QColor crArrow(0, 96, 160);
    QPainterPath arc;
    arc.moveTo(4.5, 6.5);
    arc.cubicTo(9.0, 2.5, 15.5, 4.5, 13.5, 11.5);
    dc.setPen(QPen(crArrow, 2, Qt::SolidLine, Qt::RoundCap));
    dc.drawPath(arc);
    // The arrow head is filled without an outline; the 2-pixel pen of the arc would make it fatter
    // than its corner points say.
    dc.setPen(Qt::NoPen);
    dc.setBrush(crArrow);
    dc.drawPolygon(QPolygonF({QPointF(1, 7.5), QPointF(7.5, 2.5), QPointF(7.5, 10)}));
    return QIcon(pixmap);
}

QIcon DrawAboutButton()
{
    QPixmap pixmap(16, 15);
    pixmap.fill(Qt::transparent);
    QPainter dc(&pixmap);
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setBrush(QColor(255, 255, 200));
    dc.setPen(QColor(0, 0, 128));
    dc.drawEllipse(QRectF(1.5, 1, 13, 13));
    QFont font = dc.font();
    // A size in pixels, not points, keeps the mark inside the 15-pixel picture whatever the
    // resolution of the screen.
    font.setPixelSize(11);
    font.setBold(true);
    dc.setFont(font);
    dc.drawText(QRect(1, 1, 14, 13), Qt::AlignCenter, QStringLiteral("?"));
    return QIcon(pixmap);
}
} // namespace

// The drawing is laid out on a 32 by 32 grid and scaled to the size asked for. For nSize 64 the
// factor is 2, so the board at (2, 4) of 28 by 24 covers (4, 8) with 56 by 48 pixels. The divisor
// is 32.0 because a whole-number division would turn 16 / 32 into 0.
QPixmap DrawAppIcon(int nSize)
{
    QPixmap pixmap(nSize, nSize);
    pixmap.fill(Qt::transparent);
    QPainter dc(&pixmap);
    dc.setRenderHint(QPainter::Antialiasing);
    dc.scale(nSize / 32.0, nSize / 32.0);
    dc.setPen(QPen(QColor(90, 70, 30), 1.5));
    dc.setBrush(QColor(214, 190, 130));
    dc.drawRoundedRect(QRectF(2, 4, 28, 24), 3, 3);
    dc.setPen(QPen(QColor(0, 0, 255), 2));
    dc.drawLine(QPointF(6, 24), QPointF(14, 16));
    dc.drawLine(QPointF(14, 16), QPointF(26, 22));
    dc.setPen(QPen(QColor(60, 40, 20), 1.5));
    dc.drawLine(QPointF(14, 16), QPointF(14, 6));
    dc.setPen(Qt::NoPen);
    dc.setBrush(QColor(200, 0, 0));
    dc.drawPolygon(QPolygonF({QPointF(14.7, 6), QPointF(23, 8.5), QPointF(14.7, 11)}));
    return pixmap;
}

// The order matters. View, commands and find index are given the document, so it comes first.
// CreateMenus registers the commands that the five calls after it look up, and ConnectCommands
// also uses the docks, so it comes last of them.
CMainFrame::CMainFrame(QWidget* pParent) : QMainWindow(pParent)
{
    setWindowIcon(QIcon(DrawAppIcon(32)));
    m_pDocument = new CRutmarkDoc(this);
    m_pView = new CRutmarkView(this, m_pDocument);
    setCentralWidget(m_pView);
    m_pCommands = new CEditorCommands(m_pDocument, m_pView, this);
    m_pFindIndex = new CFindIndex(m_pDocument, this);
    // Over the viewport: a scroll area shows screen readers only its viewport and bars.
    m_pFindPopup = new CFindPopup(m_pFindIndex, m_pView->viewport());
    CreateMenus();
    CreateAccelerators();
    CreateToolBar();
    CreateStatusBar();
    CreateDocks();
    ConnectCommands();
    // The title brings the "[*]" mark that setWindowModified relies on, so it is set before the
    // document's signal is connected.
    SetDocumentTitle(tr("无标题"));
    connect(m_pDocument, &CRutmarkDoc::ModifiedChanged, this, &QWidget::setWindowModified);
    // Keys for scrolling go to the map from the start.
    m_pView->setFocus();
}

// Makes a command and files it under nId; the caller still has to put it in a menu. The part of
// strText after a tab is what the menu shows as the key and binds nothing: the keys themselves
// come from CreateAccelerators, so a change of key has to be made in both places. Empty prompts
// and tips are left unset, and QAction then makes its tooltip from the text.
QAction* CMainFrame::AddCommand(int nId, const QString& strText, const QString& strPrompt, const QString& strTip)
{
    // Two commands of one number would reach each other's handlers.
    Q_ASSERT(m_actions.count(nId) == 0);
    QAction* pAction = new QAction(strText, this);
    pAction->setData(nId);
    if (!strPrompt.isEmpty())
        pAction->setStatusTip(strPrompt);
    if (!strTip.isEmpty())
        pAction->setToolTip(strTip);
    m_actions[nId] = pAction;
    return pAction;
}

// Gives nullptr for a number that AddCommand has not seen. The callers in the set-up steps use the
// result without a test, so a number added to one of their tables needs its AddCommand call in the
// menus first.
QAction* CMainFrame::FindAction(int nId) const
{
    auto it = m_actions.find(nId);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::CreateMenus()
{
    QMenuBar* pMenuBar = menuBar();

    QMenu* pFile = pMenuBar->addMenu(tr("文件(&F)"));
    pFile->addAction(AddCommand(ID_FILE_OPEN_FOLDER, tr("打开文件夹...\tCtrl+O"),
                                tr("打开另一个游戏的数据文件夹，编辑其中的 Times1.ini")));
    m_pRecentMenu = pFile->addMenu(tr("最近的文件夹(&R)"));
    for (int i = 0; i < RECENT_FOLDER_COUNT; ++i)
    {
        // The items take RECENT_FOLDER_COUNT numbers in a row from ID_FILE_RECENT_FOLDER1 on, so
        // these must stay free of other commands. They start without text; UpdateRecentFolders
        // names them or hides them.
        QAction* pRecent = AddCommand(ID_FILE_RECENT_FOLDER1 + i, QString());
        // The folder is read from the tooltip when the item is chosen, not when it is connected,
        // as the list changes while the program runs. toolTip() returns a copy, so OpenFolder
        // keeps its argument even when it renames the items on the way.
        connect(pRecent, &QAction::triggered, this, [this, pRecent] { OpenFolder(pRecent->toolTip()); });
        m_pRecentMenu->addAction(pRecent);
    }
    pFile->addAction(AddCommand(ID_FILE_RELOAD, tr("重新载入"), tr("从磁盘重新读取数据文件夹中的剧本")));
    pFile->addAction(AddCommand(ID_FILE_COMPARE, tr("比较(&D)..."), tr("列出本剧本与另一剧本文件的差异")));
    pFile->addSeparator();
    pFile->addAction(AddCommand(ID_FILE_SAVE, tr("保存(&S)\tCtrl+S"), tr("保存活动文档"),
                                tr("保存")));

    QMenu* pEdit = pMenuBar->addMenu(tr("编辑(&E)"));
    pEdit->addAction(AddCommand(ID_NEW_CITY, tr("新建城市\tCtrl+C")));
    pEdit->addAction(AddCommand(ID_NEW_LORD, tr("新建君主\tCtrl+K")));
    pEdit->addAction(AddCommand(ID_NEW_GENERAL, tr("新建武将\tCtrl+G"), tr("新建武将"),
                                QStringLiteral("Ctrl+G")));
    pEdit->addAction(AddCommand(ID_DELETE_SELECTION, tr("删除(&D)")));
    pEdit->addAction(AddCommand(ID_COPY_GENERAL, tr("复制武将"), tr("复制武将一览中选中的武将")));
    pEdit->addAction(AddCommand(ID_DELETE_GENERAL, tr("删除武将"), tr("删除武将一览中选中的武将")));
    pEdit->addAction(AddCommand(ID_LORD_PROPERTIES, tr("君主属性..."),
                                tr("编辑选中城池的君主，或武将一览中选中武将的君主")));
    pEdit->addAction(AddCommand(ID_EDIT_FIND, tr("查找(&F)...\tCtrl+F"),
                                tr("按名字查找城池、君主、武将、技能或物品并转到它")));
    pEdit->addSeparator();
    pEdit->addAction(AddCommand(ID_EDIT_UNDO, tr("撤销(&U)\tCtrl+Z")));
    pEdit->addAction(AddCommand(ID_EDIT_REDO, tr("重做(&R)\tCtrl+Y")));

    QMenu* pView = pMenuBar->addMenu(tr("查看(&V)"));
    QAction* pToolBar = AddCommand(ID_VIEW_TOOLBAR, tr("工具栏(&T)"), tr("显示或隐藏工具栏"),
                                   tr("显隐工具栏"));
    pToolBar->setCheckable(true);
    pToolBar->setChecked(true);
    pView->addAction(pToolBar);
    QAction* pStatusBar = AddCommand(ID_VIEW_STATUS_BAR, tr("状态栏(&S)"),
                                     tr("显示或隐藏状态栏"), tr("显隐状态栏"));
    pStatusBar->setCheckable(true);
    pStatusBar->setChecked(true);
    pView->addAction(pStatusBar);
    QAction* pPaths = AddCommand(ID_TOGGLE_PATHS, tr("显示路径(&P)"), tr("切换路径显示"),
                                 tr("切换路径显示"));
    pPaths->setCheckable(true);
    pView->addAction(pPaths);
    QAction* pGenerals = AddCommand(ID_VIEW_GENERALS, tr("武将一览(&T)\tCtrl+T"),
                                    tr("显示或隐藏所有武将的表格"), tr("武将一览"));
    pGenerals->setCheckable(true);
    pView->addAction(pGenerals);
    pView->addAction(AddCommand(ID_CHECK_SCENARIO, tr("检查(&C)\tF7"),
                                tr("检查剧本，在“问题”窗格列出会丢失或找不到的数据")));

    // The zoom commands, also in the zoom pane of the status bar.
    pView->addSeparator();
    pView->addAction(AddCommand(ID_VIEW_ZOOM_IN, tr("放大\tCtrl++"), tr("放大地图")));
    pView->addAction(AddCommand(ID_VIEW_ZOOM_OUT, tr("缩小\tCtrl+-"), tr("缩小地图")));
    pView->addAction(
        AddCommand(ID_VIEW_ZOOM_ACTUAL, tr("实际大小\tCtrl+0"), tr("按 100% 显示地图")));
    pView->addAction(AddCommand(ID_VIEW_ZOOM_FIT, tr("适合窗口"), tr("在窗口中显示整个地图")));
    pView->addSeparator();
    CreateLanguageMenu(pView);

    QMenu* pHelp = pMenuBar->addMenu(tr("帮助(&H)"));
    pHelp->addAction(AddCommand(ID_HELP_SHORTCUTS, tr("快捷键一览"), tr("列出所有快捷键和鼠标操作")));
    pHelp->addAction(AddCommand(ID_HELP_EDITING, tr("如何编辑"), tr("简要说明如何选择、拖动、画路径和编辑记录")));
    pHelp->addSeparator();
    pHelp->addAction(AddCommand(ID_APP_ABOUT, tr("关于 Rutmark(&A)..."),
                                tr("显示程序信息，版本号和版权"), tr("关于")));

    // The file commands of a document program; the whole popup is disabled, so none
    // of them can be chosen.
    QMenu* pDisabled = pMenuBar->addMenu(tr("文件(&F)"));
    const struct
    {
        // A row with a null text stands for a separator. QT_TR_NOOP only marks the text for the
        // translators; tr() looks it up when the item is made.
        int nId;
        const char* pszText;
    } DISABLED_ITEMS[] = {
        {ID_FILE_NEW, QT_TR_NOOP("新建(&N)\tCtrl+N")},
        {ID_FILE_OPEN, QT_TR_NOOP("打开(&O)...\tCtrl+O")},
        {ID_FILE_SAVE, QT_TR_NOOP("保存(&S)\tCtrl+S")},
        {ID_FILE_SAVE_AS, QT_TR_NOOP("另存为(&A)...")},
        {0, nullptr},
        {ID_FILE_PRINT, QT_TR_NOOP("打印(&P)...\tCtrl+P")},
        {ID_FILE_PRINT_PREVIEW, QT_TR_NOOP("打印预览(&V)")},
        {ID_FILE_PRINT_SETUP, QT_TR_NOOP("打印设置(&R)...")},
        {0, nullptr},
        {ID_FILE_MRU_FILE1, QT_TR_NOOP("最近文件")},
        {0, nullptr},
        {ID_APP_EXIT, QT_TR_NOOP("退出(&X)")},
    };
    for (const auto& item : DISABLED_ITEMS)
    {
        if (!item.pszText)
        {
            pDisabled->addSeparator();
            continue;
        }
        // Made by the menu itself and not by AddCommand: ID_FILE_SAVE already has its working
        // command, and a second one under that number would break the rule of one action for a
        // number. FindAction therefore never returns these items.
        QAction* pAction = pDisabled->addAction(tr(item.pszText));
        pAction->setData(item.nId);
        if (item.nId == ID_FILE_MRU_FILE1)
            pAction->setEnabled(false);
    }
    pDisabled->menuAction()->setEnabled(false);
}

void CMainFrame::CreateLanguageMenu(QMenu* pView)
{
    QMenu* pLanguage = pView->addMenu(tr("语言(&L)"));
    // Each language is named in its own words, so that a user finds his own in any of them.
    const struct
    {
        int nId;
        QString strText;
        const char* pszChoice;
    } LANGUAGES[] = {
        {ID_VIEW_LANGUAGE_SYSTEM, tr("跟随系统"), ""},
        {ID_VIEW_LANGUAGE_SIMPLIFIED, QStringLiteral("简体中文"), "zh_CN"},
        {ID_VIEW_LANGUAGE_TRADITIONAL, QStringLiteral("繁體中文"), "zh_TW"},
        {ID_VIEW_LANGUAGE_ENGLISH, QStringLiteral("English"), "en"},
    };
    // An action group is exclusive unless told otherwise, so choosing one language takes the check
    // from the one before. A stored choice that matches no row leaves the whole group unchecked.
    QActionGroup* pGroup = new QActionGroup(this);
    const QString strChosen = LanguageChoice();
    for (const auto& language : LANGUAGES)
    {
        QAction* pAction = AddCommand(language.nId, language.strText, tr("界面语言，下次启动时生效"));
        pAction->setCheckable(true);
        pAction->setChecked(strChosen == QLatin1String(language.pszChoice));
        pGroup->addAction(pAction);
        pLanguage->addAction(pAction);
        const QString strChoice = QString::fromLatin1(language.pszChoice);
        // The choice and the name are captured by value, because the table is gone when the method
        // returns while the handler lives as long as the window. The handler stores the choice and
        // says so; the texts already on screen stay as they are.
        connect(pAction, &QAction::triggered, this, [this, strChoice, strName = language.strText] {
            QSettings(SETTINGS_ORGANISATION, SETTINGS_APPLICATION).setValue(KEY_LANGUAGE, strChoice);
            SetPaneText(0, tr("下次启动时界面语言为：%1").arg(strName));
        });
    }
}

QString CMainFrame::LanguageChoice()
{
    return QSettings(SETTINGS_ORGANISATION, SETTINGS_APPLICATION).value(KEY_LANGUAGE).toString();
}

// Binds the keys through separate QShortcut objects that trigger the command, which lets one
// command have several keys, such as Ctrl+Y and Ctrl+Shift+Z for redo. Triggering a disabled
// action does nothing, so a key follows the state of its menu item. A key must not stand here
// twice: Qt reports a doubled shortcut as ambiguous and does not send activated.
void CMainFrame::CreateAccelerators()
{
    const struct
    {
        QKeyCombination key;
        int nId;
    } ACCELERATORS[] = {
        {Qt::CTRL | Qt::Key_C, ID_NEW_CITY},       {Qt::CTRL | Qt::Key_G, ID_NEW_GENERAL},
        {Qt::CTRL | Qt::Key_K, ID_NEW_LORD},       {Qt::CTRL | Qt::Key_P, ID_TOGGLE_PATHS},
        {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},      {QKeyCombination(Qt::Key_Delete), ID_DELETE_SELECTION},
        {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO},      {Qt::CTRL | Qt::Key_Y, ID_EDIT_REDO},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, ID_EDIT_REDO},
        // Ctrl++ also as Ctrl+=, the same key without Shift on most keyboards.
        {Qt::CTRL | Qt::Key_Plus, ID_VIEW_ZOOM_IN},  {Qt::CTRL | Qt::Key_Equal, ID_VIEW_ZOOM_IN},
        {Qt::CTRL | Qt::Key_Minus, ID_VIEW_ZOOM_OUT},
        {Qt::CTRL | Qt::Key_0, ID_VIEW_ZOOM_ACTUAL}, {Qt::CTRL | Qt::Key_T, ID_VIEW_GENERALS},
        {Qt::CTRL | Qt::Key_F, ID_EDIT_FIND}, {QKeyCombination(Qt::Key_F7), ID_CHECK_SCENARIO},
        {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN_FOLDER},
    };
    for (const auto& accelerator : ACCELERATORS)
    {
        QAction* pAction = FindAction(accelerator.nId);
        QShortcut* pShortcut = new QShortcut(QKeySequence(accelerator.key), this);
        connect(pShortcut, &QShortcut::activated, pAction, &QAction::trigger);
        // Kept for Shortcuts(), so that the help list is made from the same table as the keys. A
        // command with two keys gives two lines there.
        m_arrAccelerators.emplace_back(QKeySequence(accelerator.key), accelerator.nId);
    }
}

// Lists the bound keys first, in the order of the accelerator table, then the mouse actions and
// keys that are no commands. The second group is written by hand and has to be kept in step with
// the view and the lists.
std::vector<CHelpDlg::CShortcut> CMainFrame::Shortcuts() const
{
    std::vector<CHelpDlg::CShortcut> arrShortcuts;
    for (const auto& [key, nId] : m_arrAccelerators)
    {
        // The command's name as its menu item shows it, without the key and the mnemonic.
        QString strName = FindAction(nId)->text().section(u'\t', 0, 0);
        // Takes out a mnemonic in brackets as a whole and a bare "&" by itself.
        // "查找(&F)...\tCtrl+F" is first cut at the tab to "查找(&F)..." and then becomes "查找...",
        // while "&Find" in a translation becomes "Find".
        strName.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
        arrShortcuts.emplace_back(key.toString(QKeySequence::NativeText), strName);
    }
    // What the map and the lists take besides the commands.
    const char* const OTHERS[][2] = {
        {QT_TR_NOOP("单击"), QT_TR_NOOP("选中城池，路径显示时选中路径点")},
        {QT_TR_NOOP("左键拖动"), QT_TR_NOOP("移动选中的城池或路径点")},
        {QT_TR_NOOP("双击城池"), QT_TR_NOOP("城池属性")},
        {QT_TR_NOOP("右键单击"), QT_TR_NOOP("路径显示时：在城池上开始新路径，或给选中的路径添加一点")},
        {QT_TR_NOOP("中键拖动"), QT_TR_NOOP("平移地图")},
        {QT_TR_NOOP("Ctrl+滚轮"), QT_TR_NOOP("缩放地图")},
        {QT_TR_NOOP("方向键、PgUp、PgDown"), QT_TR_NOOP("滚动地图")},
        {QT_TR_NOOP("Home、End"), QT_TR_NOOP("滚动到地图的左边、右边；加 Ctrl 到左上角、右下角")},
        {QT_TR_NOOP("武将一览中 Enter 或双击一行"), QT_TR_NOOP("武将属性")},
        {QT_TR_NOOP("武将一览中 F2 或直接输入"), QT_TR_NOOP("修改单元格")},
        {QT_TR_NOOP("武将一览中 Ctrl+C、Ctrl+V"), QT_TR_NOOP("复制选中的单元格、从当前单元格起粘贴")},
        {QT_TR_NOOP("Esc"), QT_TR_NOOP("关闭对话框或查找框")},
    };
    for (const auto& other : OTHERS)
        arrShortcuts.emplace_back(tr(other[0]), tr(other[1]));
    return arrShortcuts;
}

void CMainFrame::CreateToolBar()
{
    m_pToolBar = addToolBar(tr("工具栏"));
    // saveState and restoreState recognise a toolbar by its object name; without one its place
    // would not be kept between runs.
    m_pToolBar->setObjectName(QStringLiteral("ToolBar"));
    m_pToolBar->setIconSize(QSize(16, 15));
    // The toolbar takes the same QAction objects as the menu, so check marks, disabling and the
    // tips set by UpdateUndoCommands show in both places.
    QAction* pPaths = FindAction(ID_TOGGLE_PATHS);
    pPaths->setIcon(DrawPathsButton());
    m_pToolBar->addAction(pPaths);
    QAction* pAbout = FindAction(ID_APP_ABOUT);
    pAbout->setIcon(DrawAboutButton());
    m_pToolBar->addAction(pAbout);
    m_pToolBar->addSeparator();
    QAction* pUndo = FindAction(ID_EDIT_UNDO);
    pUndo->setIcon(DrawUndoButton(false));
    m_pToolBar->addAction(pUndo);
    QAction* pRedo = FindAction(ID_EDIT_REDO);
    pRedo->setIcon(DrawUndoButton(true));
    m_pToolBar->addAction(pRedo);

    // Menu item and toolbar follow each other in both directions. This does not go round in
    // circles, since setChecked sends toggled only when the state really changes.
    QAction* pShow = FindAction(ID_VIEW_TOOLBAR);
    connect(pShow, &QAction::toggled, m_pToolBar, &QToolBar::setVisible);
    connect(m_pToolBar, &QToolBar::visibilityChanged, pShow, [this, pShow](bool) {
        // Only a real hide counts, not the window being minimised or not yet shown.
        if (isVisible())
            pShow->setChecked(m_pToolBar->isVisible());
    });
}

// Panes 0 to 4 are labels in m_apPanes: the message text, the view's status text and three key
// indicators. The zoom sits between them as a button, outside the array, and is reached through
// ZOOM_PANE in SetPaneText and GetPaneText.
void CMainFrame::CreateStatusBar()
{
    QStatusBar* pBar = statusBar();
    // Pane 0 holds the idle text; menu prompts cover it while they show.
    m_apPanes[0] = new QLabel(tr("就绪"));
    pBar->addWidget(m_apPanes[0], 1);
    // A save that waits for its check says so, with a moving bar.
    m_pSaveProgress = new QProgressBar;
    m_pSaveProgress->setObjectName(QStringLiteral("SaveProgress"));
    m_pSaveProgress->setAccessibleName(tr("保存进度"));
    // Equal ends of the range put a QProgressBar in its busy state, which shows movement without
    // claiming a share of work done.
    m_pSaveProgress->setRange(0, 0);
    m_pSaveProgress->setTextVisible(false);
    m_pSaveProgress->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("长长长长长长长长")));
    m_pSaveProgress->hide();
    pBar->addWidget(m_pSaveProgress);
    // The text of pane 0 is put aside when the wait begins and brought back when it ends,
    // replacing what was written there meanwhile. The signal has to alternate: a second true in a
    // row would put aside the waiting text itself and leave it standing after the save.
    connect(&m_pDocument->Checker(), &CScenarioChecker::SaveWaiting, this, [this](bool bWaiting) {
        m_pSaveProgress->setVisible(bWaiting);
        if (bWaiting)
        {
            m_strBeforeWait = GetPaneText(0);
            SetPaneText(0, tr("正在检查下次读取时会丢失的数据，检查完毕即保存…"));
        }
        else
            SetPaneText(0, m_strBeforeWait);
    });
    m_apPanes[1] = new QLabel;
    // Asks for a quarter of the screen's width, for example 480 pixels on a screen of 1920, so
    // that the pane does not change its size with short texts. Without a known screen the label
    // keeps its own minimum.
    if (const QScreen* pScreen = screen())
        m_apPanes[1]->setMinimumWidth(pScreen->geometry().width() / 4);
    pBar->addPermanentWidget(m_apPanes[1]);
    // The zoom, as a button that opens the zoom commands.
    m_pZoomButton = new QToolButton;
    m_pZoomButton->setText(QStringLiteral("100%"));
    m_pZoomButton->setAccessibleName(tr("缩放"));
    m_pZoomButton->setToolTip(tr("缩放"));
    m_pZoomButton->setAutoRaise(true);
    // The button can be reached with Tab but takes no focus from a click, so that the scrolling
    // keys stay with the map.
    m_pZoomButton->setFocusPolicy(Qt::TabFocus);
    m_pZoomButton->setPopupMode(QToolButton::InstantPopup);
    QMenu* pZoomMenu = new QMenu(m_pZoomButton);
    for (const int nId : {ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_ACTUAL, ID_VIEW_ZOOM_FIT})
        pZoomMenu->addAction(FindAction(nId));
    m_pZoomButton->setMenu(pZoomMenu);
    pBar->addPermanentWidget(m_pZoomButton);
    const char* const INDICATORS[] = {QT_TR_NOOP("大写"), QT_TR_NOOP("数字"), QT_TR_NOOP("滚动")};
    for (int i = 0; i < 3; ++i)
    {
        m_apPanes[2 + i] = new QLabel(tr(INDICATORS[i]));
        // The lock keys' state is not available to a portable program: the
        // indicators show in grey, as they do with the keys off.
        m_apPanes[2 + i]->setEnabled(false);
        pBar->addPermanentWidget(m_apPanes[2 + i]);
    }

    connect(FindAction(ID_VIEW_STATUS_BAR), &QAction::toggled, pBar, &QStatusBar::setVisible);
}

// Creates the three docks hidden, as tabs in one place at the bottom. tabifyDockWidget needs its
// first dock to be in the window already, hence the order of generals, problems and compare list.
// The recovery object is made here as well, since its messages go to the same pane.
void CMainFrame::CreateDocks()
{
    m_pGenerals = new CGeneralsDock(m_pDocument, this);
    addDockWidget(Qt::BottomDockWidgetArea, m_pGenerals);
    m_pGenerals->hide();
    QAction* pShow = FindAction(ID_VIEW_GENERALS);
    // Being visible is not enough for a dock that shares its place with others: raise() brings its
    // tab to the front. The focus then goes to the table, so that it can be used from the keyboard
    // at once.
    connect(pShow, &QAction::toggled, this, [this](bool bShow) {
        m_pGenerals->setVisible(bShow);
        if (bShow)
        {
            m_pGenerals->raise();
            m_pGenerals->Table()->setFocus();
        }
    });
    // The signal also comes when another tab is brought to the front, and then its argument is
    // false although the dock is still open. So the argument is ignored and isHidden() asked,
    // which is true only for a dock that was really closed.
    connect(m_pGenerals, &QDockWidget::visibilityChanged, pShow, [this, pShow](bool) {
        // Only a real hide counts, not the window being minimised or not yet shown.
        if (isVisible())
            pShow->setChecked(!m_pGenerals->isHidden());
    });
    connect(m_pGenerals->Table(), &CGeneralsTable::Message, this,
            [this](const QString& strText) { SetPaneText(0, strText); });

    // The problems list, and where its rows lead.
    m_pRecovery = new CRecoveryFile(m_pDocument, this);
    connect(m_pRecovery, &CRecoveryFile::Message, this, [this](const QString& strText) { SetPaneText(0, strText); });

    m_pProblems = new CProblemsDock(m_pDocument, this);
    addDockWidget(Qt::BottomDockWidgetArea, m_pProblems);
    tabifyDockWidget(m_pGenerals, m_pProblems);
    m_pProblems->hide();

    // A path is shown with the paths on.
    const auto goTo = [this](CRecordRef record) {
        if (CPath* pPath = record.Get<CPath>())
            ShowPath(pPath);
        else
            m_pCommands->GoTo(record);
    };
    connect(m_pProblems, &CProblemsDock::RecordChosen, this, goTo);
    connect(m_pProblems, &CProblemsDock::FileNamed, this, [this](const QString& strFile, const QString& strText) {
        // Both texts go in with one arg() call, which replaces the two places in a single pass.
        // With two calls, a "%2" inside the file name would be taken for the place of the second
        // text.
        SetPaneText(0, tr("文件 %1：%2").arg(strFile, strText));
    });
    connect(m_pProblems, &CProblemsDock::Message, this, [this](const QString& strText) { SetPaneText(0, strText); });
    // A save held back for its losses shows them.
    connect(m_pCommands, &CEditorCommands::SaveHeldForLosses, m_pProblems, &CProblemsDock::CheckNow);

    // The compare list, beside the problems; its rows lead where theirs do.
    m_pDiff = new CDiffDock(m_pDocument, this);
    addDockWidget(Qt::BottomDockWidgetArea, m_pDiff);
    tabifyDockWidget(m_pProblems, m_pDiff);
    m_pDiff->hide();
    connect(m_pDiff, &CDiffDock::RecordChosen, this, goTo);
    connect(m_pDiff, &CDiffDock::Message, this, [this](const QString& strText) { SetPaneText(0, strText); });
}

// Connects the commands to their handlers. The two tables serve handlers without arguments, called
// directly on the command object or the view; the rest need a dialog, a choice or a check mark and
// are connected one by one. A new command for the document or the view needs a row here besides
// its AddCommand call.
void CMainFrame::ConnectCommands()
{
    const struct
    {
        int nId;
        void (CEditorCommands::*pfnHandler)();
    } DOCUMENT_COMMANDS[] = {
        {ID_NEW_CITY, &CEditorCommands::OnNewCity},
        {ID_NEW_LORD, &CEditorCommands::OnNewLord},
        {ID_DELETE_SELECTION, &CEditorCommands::OnDeleteSelection},
        {ID_FILE_SAVE, &CEditorCommands::OnFileSave},
        {ID_NEW_GENERAL, &CEditorCommands::OnNewGeneral},
        {ID_EDIT_UNDO, &CEditorCommands::OnEditUndo},
        {ID_EDIT_REDO, &CEditorCommands::OnEditRedo},
    };
    for (const auto& command : DOCUMENT_COMMANDS)
        connect(FindAction(command.nId), &QAction::triggered, m_pCommands, command.pfnHandler);
    connect(m_pCommands, &CEditorCommands::Message, this, [this](const QString& strText) { SetPaneText(0, strText); });
    const struct
    {
        int nId;
        void (CRutmarkView::*pfnHandler)();
    } VIEW_COMMANDS[] = {
        {ID_VIEW_ZOOM_IN, &CRutmarkView::OnZoomIn},
        {ID_VIEW_ZOOM_OUT, &CRutmarkView::OnZoomOut},
        {ID_VIEW_ZOOM_ACTUAL, &CRutmarkView::OnZoomActual},
        {ID_VIEW_ZOOM_FIT, &CRutmarkView::OnZoomFit},
    };
    for (const auto& command : VIEW_COMMANDS)
        connect(FindAction(command.nId), &QAction::triggered, m_pView, command.pfnHandler);

    connect(m_pView, &CRutmarkView::ZoomChanged, this,
            [this](int nZoom) { SetPaneText(ZOOM_PANE, QString::number(nZoom) + QLatin1Char('%')); });
    connect(m_pView, &CRutmarkView::Message, this, [this](const QString& strText) { SetPaneText(0, strText); });
    // A message is taken back only while it still stands in the pane; a newer one from elsewhere
    // is left alone.
    connect(m_pView, &CRutmarkView::MessageWithdrawn, this, [this](const QString& strText) {
        if (GetPaneText(0) == strText)
            SetPaneText(0, tr("就绪"));
    });
    connect(m_pView, &CRutmarkView::StatusText, this, [this](const QString& strText) { SetPaneText(1, strText); });

    QAction* pPaths = FindAction(ID_TOGGLE_PATHS);
    // The view's flag decides, and the check mark is set from it after the switch. The handler
    // hangs on triggered, which setChecked does not send, so correcting the mark cannot switch the
    // paths a second time.
    connect(pPaths, &QAction::triggered, this, [this, pPaths] {
        m_pView->OnTogglePaths();
        pPaths->setChecked(m_pView->m_bShowPaths != 0);
    });
    connect(FindAction(ID_APP_ABOUT), &QAction::triggered, this, [this] {
        CAboutDlg dlg(this);
        dlg.exec();
    });
    connect(FindAction(ID_HELP_SHORTCUTS), &QAction::triggered, this, [this] {
        CHelpDlg dlg(Shortcuts(), this);
        dlg.exec();
    });
    connect(FindAction(ID_HELP_EDITING), &QAction::triggered, this, [this] {
        CHelpDlg dlg(this);
        dlg.exec();
    });
    // The general commands act on the table's current row.
    const auto OnTableGeneral = [this](bool (CGeneralsTable::*pfnCommand)()) {
        // The table's command runs only while the dock is not hidden, so nothing is copied or
        // deleted in a closed list. When the dock is hidden or the command returns false, the list
        // is opened and the user is asked to select a general.
        if (!m_pGenerals->isHidden() && (m_pGenerals->Table()->*pfnCommand)())
            return;
        FindAction(ID_VIEW_GENERALS)->setChecked(true);
        SetPaneText(0, tr("请先在武将一览中选中一名武将。"));
    };
    connect(FindAction(ID_COPY_GENERAL), &QAction::triggered, this,
            [OnTableGeneral] { OnTableGeneral(&CGeneralsTable::CopyCurrentGeneral); });
    connect(FindAction(ID_DELETE_GENERAL), &QAction::triggered, this,
            [OnTableGeneral] { OnTableGeneral(&CGeneralsTable::DeleteCurrentGeneral); });
    connect(FindAction(ID_LORD_PROPERTIES), &QAction::triggered, this, [this] {
        // The lord of the city selected on the map, else of the table's general.
        CKing* pKing = nullptr;
        // A selected city settles the matter even when it has no lord: the table is then not
        // asked, and the user gets the message below instead of a lord he did not point at.
        if (const CCity* pCity = CRutmarkDoc::FindSelectedCity())
            pKing = pCity->m_pKing;
        else if (!m_pGenerals->isHidden())
        {
            const CGeneralsTable* pTable = m_pGenerals->Table();
            if (const CGeneral* pGeneral = m_pGenerals->Model()->GeneralAt(pTable->currentIndex().row()))
                pKing = pGeneral->m_pLoyalKing;
        }
        if (pKing)
            m_pCommands->EditLord(*pKing);
        else
            SetPaneText(0, tr("请先在地图上选中一座有君主的城池，或在武将一览中选中一名有君主的武将。"));
    });
    const auto editLord = [this](CKing* pKing) { m_pCommands->EditLord(*pKing); };
    connect(m_pFindPopup, &CFindPopup::LordOpened, this, editLord);
    connect(m_pGenerals->Table(), &CGeneralsTable::LordChosen, this, editLord);
    connect(m_pGenerals->Table(), &CGeneralsTable::GeneralChosen, this,
            [this](CGeneral* pGeneral) { m_pCommands->EditGeneral(*pGeneral); });
    connect(FindAction(ID_FILE_OPEN_FOLDER), &QAction::triggered, this, &CMainFrame::OnFileOpenFolder);
    connect(FindAction(ID_FILE_COMPARE), &QAction::triggered, this, &CMainFrame::OnFileCompare);
    connect(FindAction(ID_FILE_RELOAD), &QAction::triggered, this, &CMainFrame::ReloadFolder);
    // Gives the recent items their first texts from the settings; until now they are blank.
    UpdateRecentFolders();
    connect(FindAction(ID_EDIT_FIND), &QAction::triggered, m_pFindPopup, &CFindPopup::Open);
    connect(m_pFindPopup, &CFindPopup::Chosen, m_pCommands, &CEditorCommands::GoTo);

    connect(FindAction(ID_CHECK_SCENARIO), &QAction::triggered, m_pProblems, &CProblemsDock::CheckNow);

    g_UndoHistory.SetChangeHandler([this] { UpdateUndoCommands(); });
    // The handler runs on changes of the history only, so the state at the start is set by hand.
    UpdateUndoCommands();
}

CMainFrame::~CMainFrame()
{
    // The history is a global and outlives the window, while its handler holds a pointer to this
    // window. It is removed here, before the base class destroys the child objects, so that no
    // later change of the history can call into a window that is gone.
    g_UndoHistory.SetChangeHandler(nullptr);
}

// A null step name means that there is nothing to undo or redo: the command is disabled and its
// tip is the bare verb. Otherwise the name is translated in the context "CUndoStep" and put into
// the tip. The verb with its step is a text of its own, so that a translation may order the words
// differently.
void CMainFrame::UpdateUndoCommands()
{
    const struct
    {
        int nId;
        QString strVerb;
        QString strVerbStep; // the verb with the step it would take
        const char* pszStep;
    } COMMANDS[] = {
        {ID_EDIT_UNDO, tr("撤销"), tr("撤销 %1"), g_UndoHistory.UndoName()},
        {ID_EDIT_REDO, tr("重做"), tr("重做 %1"), g_UndoHistory.RedoName()},
    };
    for (const auto& command : COMMANDS)
    {
        // The tips name the step the command would take.
        const QString strTip = command.pszStep
                                   ? command.strVerbStep.arg(QCoreApplication::translate("CUndoStep", command.pszStep))
                                   : command.strVerb;
        QAction* pAction = FindAction(command.nId);
        pAction->setEnabled(command.pszStep != nullptr);
        pAction->setStatusTip(strTip);
        pAction->setToolTip(strTip);
    }
}

// The command switches the paths over rather than on, so it is triggered only while they are off;
// otherwise it would hide the path about to be shown. trigger() is used and not setChecked, as the
// handler listens to triggered.
void CMainFrame::ShowPath(CPath* pPath)
{
    if (!m_pView->m_bShowPaths)
        FindAction(ID_TOGGLE_PATHS)->trigger();
    m_pCommands->ShowPath(*pPath);
}

// ZOOM_PANE is tested before the range check because it is no index into m_apPanes. Other numbers
// outside the array are ignored.
void CMainFrame::SetPaneText(int nIndex, const QString& strText)
{
    if (nIndex == ZOOM_PANE)
    {
        m_pZoomButton->setText(strText);
        return;
    }
    if (nIndex < 0 || nIndex >= static_cast<int>(std::size(m_apPanes)))
        return;
    m_apPanes[nIndex]->setText(strText);
    // Paints at once instead of waiting for the event loop, so that a message is seen even when
    // its sender goes on with long work.
    m_apPanes[nIndex]->repaint();
}

// The counterpart of SetPaneText, with the same numbers; one outside the array gives an empty
// text. It returns the label's own text, also while a menu prompt covers it.
QString CMainFrame::GetPaneText(int nIndex) const
{
    if (nIndex == ZOOM_PANE)
        return m_pZoomButton->text();
    if (nIndex < 0 || nIndex >= static_cast<int>(std::size(m_apPanes)))
        return {};
    return m_apPanes[nIndex]->text();
}

// Qt shows the "[*]" as an asterisk while the window is marked as modified and leaves it out
// otherwise. The text passed in stands before it, as in "三国 - Times1.ini[*] - " and the program's
// title.
void CMainFrame::SetDocumentTitle(const QString& strTitle)
{
    // The mark shows while there are changes not saved.
    setWindowTitle(strTitle + QStringLiteral("[*] - ") + PROGRAM_TITLE);
}

void CMainFrame::closeEvent(QCloseEvent* pEvent)
{
    // Changes not saved are never lost without a question. "Temp.ini" gets the
    // scenario as it stands either way; only when that cannot be written may the
    // user keep the editor open as well.
    if (!MaySaveChanges() || !m_pCommands->Close())
    {
        pEvent->ignore();
        return;
    }
    // Reached only when both steps before have agreed, so a cancelled close stores nothing. A
    // Cancel in the question also skips Close(), because the condition stops at its first true
    // part.
    SaveWindowPlacement();
    pEvent->accept();
}

// True means that the caller may go on: nothing was changed, the user chose No, or he chose Yes
// and Save() reported success. Cancel gives false, and so does a save that did not go through,
// which keeps the changes in the editor.
bool CMainFrame::MaySaveChanges()
{
    if (!m_pDocument->IsModified())
        return true;
    const int nAnswer = MessageBox(this, tr("是否保存对 Times1.ini 的更改？"), APP_TITLE, MB_SAVECHANGES);
    return nAnswer == IDNO || (nAnswer == IDYES && m_pCommands->Save());
}

// The data folder is taken from the current folder each time and not from a field, so the result
// follows SetCurrentFolder without further steps.
QString CMainFrame::DataFolder()
{
    std::string strFolder;
    GetCurrentFolder(strFolder);
    return FileNameToScreen(strFolder);
}

// Reads the scenario of the current folder and then brings title and recent list up to date. The
// folder must have been entered before the call.
void CMainFrame::LoadFolder()
{
    m_pCommands->Load();
    // The zero timer puts the offer off until control is back in the event loop, when this method
    // has finished with the title and the list. With the window as context, the call is dropped if
    // the window is destroyed first.
    QTimer::singleShot(0, this, [this] { m_pRecovery->Offer(this); });
    // "三国 - Times1.ini": which game's scenario this is.
    const QString strFolder = DataFolder();
    SetDocumentTitle(QDir(strFolder).dirName() + QStringLiteral(" - Times1.ini"));
    QStringList arrFolders = RecentFolders();
    // Taking the folder out before putting it in front keeps it in the list once: with A, B, C
    // stored, opening C gives C, A, B. What goes beyond RECENT_FOLDER_COUNT is cut off at the end.
    arrFolders.removeAll(strFolder);
    arrFolders.prepend(strFolder);
    QSettings(SETTINGS_ORGANISATION, SETTINGS_APPLICATION)
        .setValue(KEY_RECENT_FOLDERS, QStringList(arrFolders.mid(0, RECENT_FOLDER_COUNT)));
    UpdateRecentFolders();
}

// Expects the old scenario to be closed and the new folder to be current. The picture cache is
// looked up by the game's file names, and the same name may stand for another picture in another
// folder, so it is emptied before the new scenario is loaded.
void CMainFrame::ReloadData()
{
    // The folder's own pictures replace those of the folder before.
    LoadCityIcons();
    m_pView->Renderer().m_bitmapCache.Clear();
    LoadFolder();
}

// Returns true only when the editor has moved to strFolder. The folder is checked before the
// question about changes, so a path that cannot be used costs the user one message and leaves the
// open scenario alone.
bool CMainFrame::OpenFolder(const QString& strFolder)
{
    const std::string strPath = FileNameFromScreen(strFolder);
    CFileStatus status;
    int nError = 0;
    if (!GetFileStatus(strPath, status, &nError) || status.kind != EFileKind::Folder)
    {
        // With an error number the system's reason is shown; without one the path could be
        // examined but is something other than a folder.
        const QString strReason = nError != 0 ? QString::fromLocal8Bit(std::strerror(nError)) : tr("这不是文件夹。");
        MessageBox(this, tr("无法打开文件夹 %1。\n%2").arg(strFolder, strReason), tr("错误"));
        // A folder that is gone leaves the recent list.
        QStringList arrFolders = RecentFolders();
        // removeAll returns how many entries it took out, so the settings and the menu are touched
        // only if the folder was in the list.
        if (arrFolders.removeAll(strFolder) > 0)
        {
            QSettings(SETTINGS_ORGANISATION, SETTINGS_APPLICATION).setValue(KEY_RECENT_FOLDERS, arrFolders);
            UpdateRecentFolders();
        }
        return false;
    }
    if (!MaySaveChanges() || !m_pCommands->Close())
        return false;
    // Closing went back into the old data folder; a folder that cannot be entered
    // leaves the editor there, with its scenario read again.
    const bool bEntered = SetCurrentFolder(strPath, &nError);
    if (!bEntered)
        MessageBox(this, tr("无法打开文件夹 %1。\n%2").arg(strFolder, QString::fromLocal8Bit(std::strerror(nError))),
                   tr("错误"));
    // Runs in both cases, because Close() has already ended the old scenario. A false result from
    // here on therefore still leaves a loaded scenario, that of the folder before.
    ReloadData();
    return bEntered;
}

void CMainFrame::OnFileOpenFolder()
{
    const QString strFolder = QFileDialog::getExistingDirectory(this, tr("打开游戏的数据文件夹"), DataFolder());
    if (!strFolder.isEmpty())
        OpenFolder(strFolder);
}

// Leaves the open scenario as it is and hands the chosen file to the compare dock. When Compare
// returns false, strReason carries the cause for the message; a cancelled dialog gives an empty
// name and ends the command.
void CMainFrame::OnFileCompare()
{
    const QString strFile = QFileDialog::getOpenFileName(this, tr("与哪个剧本文件比较"), DataFolder(),
                                                         tr("剧本文件 (*.ini);;所有文件 (*)"));
    if (strFile.isEmpty())
        return;
    QString strReason;
    if (!m_pDiff->Compare(strFile, strReason))
        MessageBox(this, tr("无法读取 %1。\n%2").arg(strFile, strReason), tr("错误"));
}

// Asks whether to discard the changes and does not offer to save them, as a save would overwrite
// the very file that is to be read back. An unchanged scenario is reloaded without a question. If
// Close() refuses, everything stays as it was.
void CMainFrame::ReloadFolder()
{
    if (m_pDocument->IsModified() &&
        MessageBox(this, tr("放弃对 Times1.ini 的更改，从磁盘重新载入吗？"), APP_TITLE, MB_YESNO) != IDYES)
        return;
    if (m_pCommands->Close())
        ReloadData();
}

QStringList CMainFrame::RecentFolders()
{
    return QSettings(SETTINGS_ORGANISATION, SETTINGS_APPLICATION).value(KEY_RECENT_FOLDERS).toStringList();
}

void CMainFrame::UpdateRecentFolders()
{
    const QStringList arrFolders = RecentFolders();
    for (int i = 0; i < RECENT_FOLDER_COUNT; ++i)
    {
        // The folder itself rides in the tooltip, the item shows it numbered.
        QAction* pRecent = FindAction(ID_FILE_RECENT_FOLDER1 + i);
        // Items beyond the end of the list are hidden, not removed, since their numbers and
        // connections are used again when the list grows.
        const bool bUsed = i < arrFolders.size();
        pRecent->setVisible(bUsed);
        if (!bUsed)
            continue;
        QString strShown = arrFolders[i];
        // A single "&" in a menu text marks the next letter as a mnemonic and is not shown; a
        // folder "R&D" has to be written "R&&D" to appear as "R&D".
        strShown.replace(u'&', QStringLiteral("&&"));
        // The number goes in before the folder. The other way round, a "%1" in a folder's name
        // could be taken for a place to fill. The "&" before the number makes the digit the item's
        // key in the open menu.
        pRecent->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(strShown));
        // This is the plain name, without the doubled "&", because choosing the item passes the
        // tooltip to OpenFolder.
        pRecent->setToolTip(arrFolders[i]);
        pRecent->setStatusTip(arrFolders[i]);
    }
    m_pRecentMenu->setEnabled(!arrFolders.isEmpty());
}

// Picks the screen and leaves the placing to the overload, which reads the settings again. The
// middle of the stored frame decides, so a window across two screens goes to the one with its
// centre. If no screen lies there now, the primary one is used; with no screen at all nothing is
// done.
void CMainFrame::RestoreWindowPlacement()
{
    // The screen the window was on, if it is still there.
    CWindowPlacement placement;
    const QScreen* pScreen = ReadWindowPlacement(placement) ? QGuiApplication::screenAt(placement.rcFrame.center())
                                                           : nullptr;
    if (!pScreen)
        pScreen = QGuiApplication::primaryScreen();
    if (pScreen)
        RestoreWindowPlacement(pScreen->availableGeometry());
}

void CMainFrame::RestoreWindowPlacement(const QRect& rcAvailable)
{
    CWindowPlacement placement;
    QRect rcWindow;
    QMargins margins;
    if (ReadWindowPlacement(placement))
    {
        rcWindow = placement.rcWindow;
        // The width of the frame on each side: with the window's left and top at 108 and 130 and
        // the frame's at 100 and 100, the margins are 8 and 30.
        margins = QMargins(placement.rcWindow.left() - placement.rcFrame.left(),
                           placement.rcWindow.top() - placement.rcFrame.top(),
                           placement.rcFrame.right() - placement.rcWindow.right(),
                           placement.rcFrame.bottom() - placement.rcWindow.bottom());
    }
    else
    {
        // The window manager's frame is not known before the first show: room for
        // a title bar and a border is left.
        const int nBorder = 2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
        const int nTitle = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this),
                                    2 * fontMetrics().height());
        // With a frame width of 4, a title bar of 24 and a font 15 high, nBorder is 8 and nTitle
        // the larger of 24 and 30, so the margins are 8, 38, 8 and 8.
        margins = QMargins(nBorder, nTitle + nBorder, nBorder, nBorder);
        // Where the map does not fit one way, its scroll bar needs room the other way.
        QSize size = sizeHint();
        const QSize sizeRoom = rcAvailable.size().shrunkBy(margins);
        // One scroll bar can call for the other. Take room of 1200 by 700 and bars of 15. A map of
        // 1195 by 800 is too tall, grows to 1210 wide and so needs the lower bar too. A map of
        // 1300 by 690 is too wide, grows to 705 high and so needs the side bar. bTall keeps the
        // side bar from being added twice.
        const bool bTall = size.height() > sizeRoom.height();
        if (bTall)
            size.rwidth() += m_pView->verticalScrollBar()->sizeHint().width();
        if (size.width() > sizeRoom.width())
        {
            size.rheight() += m_pView->horizontalScrollBar()->sizeHint().height();
            if (!bTall && size.height() > sizeRoom.height())
                size.rwidth() += m_pView->verticalScrollBar()->sizeHint().width();
        }
        rcWindow = QRect(QPoint(), size);
        rcWindow.moveCenter(rcAvailable.center());
    }

    // Never larger than the available area, and wholly inside it.
    QRect rcFrame = rcWindow.marginsAdded(margins);
    // The size is cut down before the position is limited: with a frame larger than the area, the
    // upper limit below would be less than the lower one, which std::clamp does not allow.
    rcFrame.setSize(rcFrame.size().boundedTo(rcAvailable.size()));
    // The + 1 is there because QRect::right() is left + width - 1. In an area from 0 to 1919 a
    // frame 800 wide may start at 1120 at most, and its last column is then 1919.
    rcFrame.moveLeft(std::clamp(rcFrame.left(), rcAvailable.left(), rcAvailable.right() + 1 - rcFrame.width()));
    rcFrame.moveTop(std::clamp(rcFrame.top(), rcAvailable.top(), rcAvailable.bottom() + 1 - rcFrame.height()));
    // setGeometry takes the inside of the window, so the frame's margins come off again.
    setGeometry(rcFrame.marginsRemoved(margins));
    // Set after the geometry, so that the window has a normal place to return to when it is no
    // longer maximised.
    if (placement.bMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    const QSettings settings(SETTINGS_ORGANISATION, SETTINGS_APPLICATION);
    // The dock comes back where it was; the toolbar shows at every start.
    restoreState(settings.value(KEY_DOCKS).toByteArray());
    // Has to follow restoreState, which also brings back the hidden state of a toolbar.
    m_pToolBar->show();
    // While the window is not visible, the dock's own handler leaves the menu item alone, so the
    // check mark is matched here to what restoreState has done. If the mark changes to checked,
    // the toggled handler also raises the dock and gives its table the focus.
    FindAction(ID_VIEW_GENERALS)->setChecked(!m_pGenerals->isHidden());
}

void CMainFrame::SaveWindowPlacement()
{
    // A maximised or minimised window comes back at its normal place.
    const QRect rcWindow = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    const QRect rcFrame = frameGeometry();
    // The margins come from the present geometry and frame, which belong together, and are then
    // added to the normal rectangle. If they are 8 on the left and the normal window starts at
    // 200, the stored frame starts at 192. The frame of a maximised window itself would not fit
    // around the normal rectangle, and ReadWindowPlacement rejects a frame that does not contain
    // the window.
    const QMargins margins(geometry().left() - rcFrame.left(), geometry().top() - rcFrame.top(),
                           rcFrame.right() - geometry().right(), rcFrame.bottom() - geometry().bottom());
    QSettings settings(SETTINGS_ORGANISATION, SETTINGS_APPLICATION);
    settings.setValue(KEY_WINDOW, rcWindow);
    settings.setValue(KEY_FRAME, rcWindow.marginsAdded(margins));
    settings.setValue(KEY_MAXIMIZED, isMaximized());
    settings.setValue(KEY_DOCKS, saveState());
}
