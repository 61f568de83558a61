#pragma once

#include <QDialog>
#include <QString>

#include <utility>
#include <vector>

class QTextBrowser;
class QTreeWidget;

// The help pages of the 帮助 menu: the list of every shortcut, and a short page on
// how the editor edits a scenario. Modal, closed with 关闭 or Esc.
class CHelpDlg : public QDialog
{
    Q_OBJECT

public:
    // One row of the shortcut list: the keys or mouse action, and what it does.
    using CShortcut = std::pair<QString, QString>;

    // The list of shortcuts, in the order given.
    CHelpDlg(const std::vector<CShortcut>& arrShortcuts, QWidget* pParent);
    // The page on editing.
    explicit CHelpDlg(QWidget* pParent);

    QTreeWidget* ShortcutList() const { return m_pList; }
    QTextBrowser* Page() const { return m_pPage; }

    // The text of the page on editing, as HTML.
    static QString EditingPage();

private:
    void AddCloseButton();

    QTreeWidget* m_pList = nullptr;
    QTextBrowser* m_pPage = nullptr;
};
