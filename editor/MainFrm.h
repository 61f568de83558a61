#pragma once

#include <QKeySequence>
#include <QMainWindow>

#include <map>
#include <utility>
#include <vector>

#include "HelpDlg.h"

class CDiffDock;
class CEditorCommands;
class CFindIndex;
class CGeneralsDock;
class CFindPopup;
class CPath;
class CProblemsDock;
class CRecoveryFile;
class CRutmarkDoc;
class CRutmarkView;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;
class QToolButton;

// The program's icon, drawn at start: a red flag on a map square.
QPixmap DrawAppIcon(int nSize);

// The main window: menu, accelerators, toolbar, status bar, the map view and the
// table of generals, the problems list and the compare list beside it.
class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    explicit CMainFrame(QWidget* pParent = nullptr);
    ~CMainFrame() override;

    CRutmarkDoc* GetDocument() const { return m_pDocument; }
    CRutmarkView* GetView() const { return m_pView; }
    CEditorCommands* GetCommands() const { return m_pCommands; }
    CGeneralsDock* GetGeneralsDock() const { return m_pGenerals; }
    CFindPopup* GetFindPopup() const { return m_pFindPopup; }
    CProblemsDock* GetProblemsDock() const { return m_pProblems; }
    CRecoveryFile* GetRecoveryFile() const { return m_pRecovery; }
    CDiffDock* GetDiffDock() const { return m_pDiff; }

    // The action of a command reachable from the enabled menus and the toolbar.
    QAction* FindAction(int nId) const;

    // Status bar panes: 0 the message line, 1 the view's text, 2 to 4 the key
    // indicators, 5 the zoom (shown after pane 1).
    static constexpr int ZOOM_PANE = 5;
    void SetPaneText(int nIndex, const QString& strText);
    QString GetPaneText(int nIndex) const;

    // The caption shows the document's name before the program's title.
    void SetDocumentTitle(const QString& strTitle);

    // Loads the data folder, the current directory: its map and scenario. The
    // caption names the folder ("三国 - Times1.ini"), which becomes the first of
    // the recent folders. Once the window is up, a recovery file the folder holds
    // is offered.
    void LoadFolder();
    // Makes another folder the data folder and loads it, once the changes are saved
    // or given up as the user says. False when the user cancels or the folder
    // cannot be entered (the scenario of the folder before is then read again).
    bool OpenFolder(const QString& strFolder);
    // Reads the data folder again from disk, giving up the changes once the user agrees.
    void ReloadFolder();
    // The data folders opened last, the newest first.
    static QStringList RecentFolders();
    static QString DataFolder();
    // The language chosen in 查看 > 语言 ("zh_CN", "zh_TW", "en"), empty for the
    // system's; it applies from the next start.
    static QString LanguageChoice();
    // Every key and mouse action of the window, for the shortcut list.
    std::vector<CHelpDlg::CShortcut> Shortcuts() const;

    // Before the first show: the size and place of the last run or, the first time,
    // room for the whole map, centred; within the available area of the screen
    // (or within rcAvailable) either way. Needs the map size.
    void RestoreWindowPlacement();
    void RestoreWindowPlacement(const QRect& rcAvailable);
    // At close: kept for the next run, with the places of the toolbar and the dock.
    void SaveWindowPlacement();

    QToolBar* m_pToolBar = nullptr;

protected:
    void closeEvent(QCloseEvent* pEvent) override;

private:
    QAction* AddCommand(int nId, const QString& strText, const QString& strPrompt = {},
                        const QString& strTip = {});
    void CreateMenus();
    // 查看 > 语言.
    void CreateLanguageMenu(QMenu* pView);
    void CreateAccelerators();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateDocks();
    void ConnectCommands();
    // Undo and redo are enabled while there is a step to take, and name it.
    void UpdateUndoCommands();
    // A path a list leads to, with the paths shown.
    void ShowPath(CPath* pPath);
    // Saves or gives up the changes, as the user says; false when he cancels.
    bool MaySaveChanges();
    void OnFileOpenFolder();
    // Compares the scenario with another file the user picks.
    void OnFileCompare();
    // The pictures of the data folder and then the folder.
    void ReloadData();
    void UpdateRecentFolders();

    CRutmarkDoc* m_pDocument = nullptr;
    CRutmarkView* m_pView = nullptr;
    CEditorCommands* m_pCommands = nullptr;
    CGeneralsDock* m_pGenerals = nullptr;
    CFindIndex* m_pFindIndex = nullptr;
    CFindPopup* m_pFindPopup = nullptr;
    CProblemsDock* m_pProblems = nullptr;
    CRecoveryFile* m_pRecovery = nullptr;
    CDiffDock* m_pDiff = nullptr;
    std::map<int, QAction*> m_actions;
    std::vector<std::pair<QKeySequence, int>> m_arrAccelerators;
    QMenu* m_pRecentMenu = nullptr;
    QLabel* m_apPanes[5] = {};
    QToolButton* m_pZoomButton = nullptr;
    // Shown while a save waits for its check.
    QProgressBar* m_pSaveProgress = nullptr;
    QString m_strBeforeWait;
};
