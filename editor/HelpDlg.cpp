/*
 * Builds two separate dialogs from one class, depending on the constructor: a two-column list of
 * shortcuts, or a page of HTML. Each sets only its own widget, so the accessor for the other
 * returns null. Both install a layout first and then call AddCloseButton, which relies on it.
 */
#include "HelpDlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

CHelpDlg::CHelpDlg(const std::vector<CShortcut>& arrShortcuts, QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle(tr("快捷键一览"));
    m_pList = new QTreeWidget(this);
    m_pList->setAccessibleName(tr("快捷键"));
    m_pList->setColumnCount(2);
    m_pList->setHeaderLabels({tr("按键"), tr("作用")});
    m_pList->setRootIsDecorated(false);
    m_pList->setAlternatingRowColors(true);
    for (const auto& [strKeys, strAction] : arrShortcuts)
        m_pList->addTopLevelItem(new QTreeWidgetItem(QStringList{strKeys, strAction}));
    m_pList->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_pList->setCurrentItem(m_pList->topLevelItem(0));
    // A layout created with the dialog as parent installs itself, which is why layout() can be
    // used right after.
    new QVBoxLayout(this);
    layout()->addWidget(m_pList);
    AddCloseButton();
    resize(520, 460);
}

CHelpDlg::CHelpDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle(tr("如何编辑"));
    m_pPage = new QTextBrowser(this);
    m_pPage->setAccessibleName(tr("如何编辑"));
    m_pPage->setHtml(EditingPage());
    new QVBoxLayout(this);
    layout()->addWidget(m_pPage);
    AddCloseButton();
    resize(560, 480);
}

// Appends to the dialog's layout, so it must run after the content was added for the button to sit
// below it.
void CHelpDlg::AddCloseButton()
{
    auto* pButtons = new QDialogButtonBox(this);
    // A button with RejectRole makes the box emit rejected, so a click ends in the same reject()
    // as Esc.
    QPushButton* pClose = pButtons->addButton(tr("关闭"), QDialogButtonBox::RejectRole);
    pClose->setDefault(true);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout()->addWidget(pButtons);
}

QString CHelpDlg::EditingPage()
{
    // Keys and menu titles are written out here and not taken from the shortcut list, so a changed
    // shortcut must be changed in this text too.
    return tr("<h3>选择和拖动</h3>"
              "<p>单击城池选中它，按住左键拖动可移动城池；与它相连的路径端点随之移动。"
              "按住中键拖动可平移地图，Ctrl+滚轮缩放。</p>"
              "<h3>路径</h3>"
              "<p>先用“查看 → 显示路径”(Ctrl+P) 打开路径显示。在城池上单击右键开始一条新路径，"
              "之后每次右键单击添加一个路径点，最后一点落在哪座城池上，路径就通到哪里。"
              "左键拖动路径点可移动它；Delete 删除选中的路径点，选中第一个点时删除整条路径。</p>"
              "<h3>对话框</h3>"
              "<p>双击城池打开“城池属性”：人口、金钱、君主、太守、军师和在城武将。"
              "在其中双击武将打开“武将属性”。“保存”写入修改，整个对话框的修改是一步撤销。</p>"
              "<h3>查找</h3>"
              "<p>Ctrl+F 按名字查找城池、君主、武将、技能或物品，选中结果即转到它。</p>"
              "<h3>武将一览</h3>"
              "<p>Ctrl+T 打开所有武将的表格：单击表头排序，在筛选框中输入文字筛选，"
              "按 F2 或直接输入即可修改单元格（君主、城池和状态也可以），"
              "Ctrl+C / Ctrl+V 与电子表格交换数据。双击一行或按 Enter 打开该武将的对话框。</p>"
              "<h3>问题</h3>"
              "<p>F7 检查剧本，“问题”窗格列出保存后会丢失或找不到的数据；双击一行转到相关的记录。</p>"
              "<h3>保存</h3>"
              "<p>Ctrl+S 把剧本写回数据文件夹中的 Times1.ini。“文件 → 打开文件夹”(Ctrl+O) 编辑另一个游戏文件夹。</p>");
}
