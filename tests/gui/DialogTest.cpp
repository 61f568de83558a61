/*
 * Checks how a dialog is laid out from its table, and how it is run and closed. The layout tests
 * recompute the expected pixels from the dialog's font with BaseUnits and ToPixels; others look at
 * ids, accessible names and tab order. The later tests send key events or start a modal run, then
 * check whether the dialog is visible, what its result is and whether the members were read.
 * Accepting reads the controls, cancelling does not.
 */
#include <QAccessible>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include "ComboBox.h"
#include "ListCtrl.h"
#include "MessageCatcher.h"
#include "Picture.h"
#include "TestDialog.h"

namespace
{
// The Windows dialog manager's base units for a font.
QSize BaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int nLetters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The width is the average of the 52 letters, rounded to the nearest pixel: 312 pixels give
    // 312 / 26 = 12, and (12 + 1) / 2 = 6.
    return QSize((nLetters / 26 + 1) / 2, metrics.height());
}

QRect ToPixels(QSize base, int x, int y, int cx, int cy)
{
    // A dialog unit is a quarter of the base width across and an eighth of the base height down.
    // Each number is cut to whole pixels by itself: with a base width of 6, x = 7 gives 42 / 4 =
    // 10 and cx = 80 gives 120.
    return QRect(x * base.width() / 4, y * base.height() / 8, cx * base.width() / 4, cy * base.height() / 8);
}

QString Id(int nId)
{
    return QString::number(nId);
}

// A dialog whose initialisation ends it, as a dialog without its record does.
class CEndingDlg : public CTestDlg
{
public:
    bool OnInitDialog() override
    {
        CTestDlg::OnInitDialog();
        // 0 differs from IDOK and IDCANCEL, so the answer of DoModal can be traced to this call.
        EndDialog(0);
        return true;
    }
};
} // namespace

TEST(DialogTest, SizesFollowTheDialogFontMetrics)
{
    CTestDlg dlg;
    // Measured from the font the dialog really got, so the test does not depend on which font is
    // installed.
    const QSize base = BaseUnits(dlg.font());
    EXPECT_EQ(dlg.size(), ToPixels(base, 0, 0, 200, 150).size());
    EXPECT_EQ(dlg.Units().m_nBaseX, base.width());
    EXPECT_EQ(dlg.Units().m_nBaseY, base.height());
    EXPECT_EQ(dlg.GetDlgItem(IDC_COUNT)->geometry(), ToPixels(base, 40, 10, 40, 12));
    EXPECT_EQ(dlg.GetDlgItem(IDC_FIRST_RADIO)->geometry(), ToPixels(base, 110, 25, 30, 10));
    EXPECT_EQ(dlg.GetDlgItem(IDC_REPORT)->geometry(), ToPixels(base, 7, 84, 100, 60));
    // A drop list's table height counts the open list; closed it is no higher.
    const QRect rcList = dlg.GetDlgItem(IDC_LIST)->geometry();
    const QRect rcTable = ToPixels(base, 7, 66, 80, 50);
    EXPECT_EQ(rcList.topLeft(), rcTable.topLeft());
    EXPECT_EQ(rcList.width(), rcTable.width());
    EXPECT_LE(rcList.height(), rcTable.height());
}

TEST(DialogTest, SongFaceGivesTheWindowsBaseUnits)
{
    // At 96 dpi, 9 points are 9 * 96 / 72 = 12 pixels; another font or resolution would not give
    // the fixed numbers below.
    if (!QFontDatabase::hasFamily(QStringLiteral("AR PL UMing CN")) ||
        QApplication::primaryScreen()->logicalDotsPerInchY() != 96)
        GTEST_SKIP() << "needs fonts-arphic-uming and 96 dpi";
    CTestDlg dlg;
    // "宋体" 9 pt is not installed here; the Song face of fonts-arphic-uming stands in
    // with the same metrics: letters 6 pixels wide on average, 12 pixels high.
    EXPECT_EQ(QFontInfo(dlg.font()).family(), QStringLiteral("AR PL UMing CN"));
    EXPECT_EQ(dlg.Units().m_nBaseX, 6);
    EXPECT_EQ(dlg.Units().m_nBaseY, 12);
    // 200 * 6 / 4 = 300 and 150 * 12 / 8 = 225.
    EXPECT_EQ(dlg.size(), QSize(300, 225));
}

TEST(DialogTest, ControlsAreFoundByIdAndNamedByTheirLabels)
{
    CTestDlg dlg;
    // The object name is the id in decimal, so findChild and GetDlgItem must reach the same
    // widget.
    for (int nId : {IDC_COUNT, IDC_NAME, IDC_FLAG, IDC_FIRST_RADIO, IDC_LIST, IDC_BUTTON, IDC_REPORT, IDC_PICTURE})
        EXPECT_EQ(dlg.findChild<QWidget*>(Id(nId)), dlg.GetDlgItem(nId)) << nId;
    EXPECT_NE(dlg.Item<QLineEdit>(IDC_COUNT), nullptr);
    // Asking for the wrong type gives null, even though the id exists.
    EXPECT_EQ(dlg.Item<QCheckBox>(IDC_COUNT), nullptr);
    EXPECT_NE(dlg.Item<CComboBox>(IDC_LIST), nullptr);
    EXPECT_NE(dlg.Item<CListCtrl>(IDC_REPORT), nullptr);
    EXPECT_NE(dlg.Item<CPicture>(IDC_PICTURE), nullptr);
    EXPECT_EQ(dlg.GetDlgItem(999), nullptr);
    EXPECT_FALSE(dlg.Item<QLineEdit>(IDC_NAME)->isEnabled());

    // A label is the buddy of the control after it, which carries its text.
    const struct
    {
        int nId;
        const char* pszName;
    } NAMES[] = {{IDC_COUNT, "数量:"}, {IDC_NAME, "名称:"}, {IDC_LAST, "最后:"}, {IDC_FLAG, "标记"},
                 {IDC_FIRST_RADIO, "一"},  {IDC_BARE_RADIO, "第二组"}, {IDC_LIST, "列表"}, {IDC_BUTTON, "按钮"},
                 {IDC_REPORT, "报表"}, {IDC_PICTURE, "图片"}};
    for (const auto& name : NAMES)
    {
        QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(dlg.GetDlgItem(name.nId));
        ASSERT_NE(pAccessible, nullptr);
        EXPECT_EQ(pAccessible->text(QAccessible::Name), QString::fromUtf8(name.pszName)) << name.nId;
    }
    // Labels share IDC_STATIC, so the id cannot single one out; the first one found is the label
    // of IDC_COUNT.
    const QList<QLabel*> labels = dlg.findChildren<QLabel*>(Id(IDC_STATIC));
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels[0]->text(), QStringLiteral("数量:"));
    EXPECT_EQ(labels[0]->buddy(), dlg.GetDlgItem(IDC_COUNT));
}

TEST(DialogTest, TabOrderFollowsTheTable)
{
    CTestDlg dlg;
    QStringList order;
    // The focus chain is a ring, so the walk ends when it comes back to the dialog.
    for (QWidget* pWidget = dlg.nextInFocusChain(); pWidget != &dlg; pWidget = pWidget->nextInFocusChain())
    {
        // Leaves out disabled controls, such as IDC_NAME, and the inner widgets of compound
        // controls, whose parent is not the dialog.
        if ((pWidget->focusPolicy() & Qt::TabFocus) && pWidget->isEnabled() && pWidget->parentWidget() == &dlg)
            order << pWidget->objectName();
    }
    EXPECT_EQ(order, QStringList({Id(IDC_COUNT), Id(IDC_FLAG), Id(IDC_FIRST_RADIO), Id(IDC_SECOND_RADIO),
                                  Id(IDC_BARE_RADIO), Id(IDC_LAST), Id(IDC_LIST), Id(IDC_BUTTON),
                                  Id(IDC_REPORT)}));
}

TEST(DialogTest, EnterWithoutDefaultButtonReadsTheControlsAndCloses)
{
    CTestDlg dlg;
    dlg.ShowActive();
    dlg.Item<QLineEdit>(IDC_COUNT)->setText(QStringLiteral(" 42 "));
    dlg.Item<QRadioButton>(IDC_SECOND_RADIO)->setChecked(true);
    QTest::keyClick(dlg.Item<QLineEdit>(IDC_COUNT), Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_EQ(dlg.m_nCount, 42);
    EXPECT_EQ(dlg.m_nRadio, 1);
}

TEST(DialogTest, EnterKeepsTheDialogOpenOnANonInteger)
{
    CMessageCatcher catcher;
    CTestDlg dlg;
    dlg.ShowActive();
    dlg.Item<QLineEdit>(IDC_LAST)->setText(QStringLiteral("x"));
    // The keypad's Enter is a key of its own in Qt, apart from Key_Return. It is pressed in
    // IDC_COUNT while the bad text is in IDC_LAST, so more than the focused edit has to be read.
    QTest::keyClick(dlg.Item<QLineEdit>(IDC_COUNT), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(catcher.m_texts, QStringList{QStringLiteral("请键入一个整数。")});
}

TEST(DialogTest, EnterPressesTheDefaultButton)
{
    CTestDlg dlg(DlgItemKind::DefPushButton);
    int nClicks = 0;
    QObject::connect(dlg.Item<QPushButton>(IDC_BUTTON), &QPushButton::clicked, [&] { ++nClicks; });
    dlg.ShowActive();
    QTest::keyClick(dlg.Item<QLineEdit>(IDC_COUNT), Qt::Key_Return);
    EXPECT_EQ(nClicks, 1);
    // The click takes the place of closing: with a default button, Enter does not accept the
    // dialog by itself.
    EXPECT_TRUE(dlg.isVisible());
}

TEST(DialogTest, EnterPressesTheButtonThatHasTheFocus)
{
    CTestDlg dlg;
    int nClicks = 0;
    QObject::connect(dlg.Item<QPushButton>(IDC_BUTTON), &QPushButton::clicked, [&] { ++nClicks; });
    dlg.ShowActive();
    dlg.Item<QPushButton>(IDC_BUTTON)->setFocus();
    // The button is not the default one here; having the focus is enough for Enter to press it.
    QTest::keyClick(dlg.Item<QPushButton>(IDC_BUTTON), Qt::Key_Return);
    EXPECT_EQ(nClicks, 1);
    EXPECT_TRUE(dlg.isVisible());
}

TEST(DialogTest, EscapeCancels)
{
    CTestDlg dlg;
    dlg.ShowActive();
    dlg.Item<QLineEdit>(IDC_COUNT)->setText(QStringLiteral("5"));
    QTest::keyClick(dlg.Item<QLineEdit>(IDC_COUNT), Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), IDCANCEL);
    // The 5 was typed, but cancelling leaves the member at its former value.
    EXPECT_EQ(dlg.m_nCount, 0);
}

TEST(DialogTest, ModalRunIsAnsweredThroughTheEventLoop)
{
    CTestDlg dlg;
    dlg.m_nCount = 7;
    QString strShown;
    // Queued before DoModal, which does not return until the dialog ends; the timer fires once the
    // modal event loop runs.
    QTimer::singleShot(0, [&] {
        CTestDlg* pDlg = dynamic_cast<CTestDlg*>(QApplication::activeModalWidget());
        ASSERT_EQ(pDlg, &dlg);
        // The initialisation pushed the values into the controls before the run.
        strShown = pDlg->Item<QLineEdit>(IDC_COUNT)->text();
        pDlg->Item<QLineEdit>(IDC_COUNT)->setText(QStringLiteral("-3"));
        pDlg->accept();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(strShown, QStringLiteral("7"));
    EXPECT_EQ(dlg.m_nCount, -3);
}

TEST(DialogTest, InitialisationCanEndTheDialogBeforeItShows)
{
    CEndingDlg dlg;
    EXPECT_EQ(dlg.DoModal(), 0);
    EXPECT_FALSE(dlg.isVisible());
    // Even a later show() must not bring up a dialog that has already ended.
    dlg.show();
    EXPECT_FALSE(dlg.isVisible());
}
