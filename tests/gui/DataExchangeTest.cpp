/*
 * Checks the exchange between a dialog's member variables and its controls. ParseInt is tested on
 * its own with a table of texts; the other tests go through UpdateData, where false writes the
 * members into the controls and true reads them back. The reading stops at an edit that holds no
 * integer, so a failure leaves the members partly updated.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "MessageCatcher.h"
#include "TestDialog.h"

TEST(DataExchangeTest, IntegersTakeASignDigitsAndBlanks)
{
    // Blanks are taken around the number but not inside it, and leading zeros do not make it
    // octal. The smallest int is written as -2147483647 - 1 because 2147483648 does not fit a
    // 32-bit int, even with a minus before it.
    const struct
    {
        const char* pszText;
        bool bInteger;
        int nValue;
    } CASES[] = {
        {"12", true, 12},
        {" -7 ", true, -7},
        {"+3", true, 3},
        {"\t42\t", true, 42},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"", false, 0},
        {"  ", false, 0},
        {"-", false, 0},
        {"+-1", false, 0},
        {"- 1", false, 0},
        {"1 2", false, 0},
        {"12a", false, 0},
        {"abc", false, 0},
        {"1.5", false, 0},
        {"0x10", false, 0},
        {"１２", false, 0}, // full-width digits
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const auto& test : CASES)
    {
        // -99 is no result in the table, so it shows that a refused text leaves the output
        // untouched.
        int nValue = -99;
        EXPECT_EQ(ParseInt(QString::fromUtf8(test.pszText), nValue), test.bInteger) << test.pszText;
        EXPECT_EQ(nValue, test.bInteger ? test.nValue : -99) << test.pszText;
    }
}

TEST(DataExchangeTest, ValuesGoIntoTheControlsAndBack)
{
    CTestDlg dlg;
    dlg.m_nFlag = 1;
    dlg.m_nCount = -15;
    dlg.m_strName = QStringLiteral("张飞");
    dlg.m_nRadio = 1;
    dlg.m_nBareRadio = -1;
    dlg.m_nLast = 2147483647;
    dlg.UpdateData(false);
    EXPECT_TRUE(dlg.Item<QCheckBox>(IDC_FLAG)->isChecked());
    EXPECT_EQ(dlg.Item<QLineEdit>(IDC_COUNT)->text(), QStringLiteral("-15"));
    EXPECT_EQ(dlg.Item<QLineEdit>(IDC_NAME)->text(), QStringLiteral("张飞"));
    EXPECT_FALSE(dlg.Item<QRadioButton>(IDC_FIRST_RADIO)->isChecked());
    EXPECT_TRUE(dlg.Item<QRadioButton>(IDC_SECOND_RADIO)->isChecked());
    EXPECT_FALSE(dlg.Item<QRadioButton>(IDC_BARE_RADIO)->isChecked());
    EXPECT_EQ(dlg.Item<QLineEdit>(IDC_LAST)->text(), QStringLiteral("2147483647"));

    // -1 clears a group that had a button checked; the two groups are apart.
    dlg.Item<QRadioButton>(IDC_BARE_RADIO)->setChecked(true);
    EXPECT_TRUE(dlg.Item<QRadioButton>(IDC_SECOND_RADIO)->isChecked());
    dlg.m_nRadio = -1;
    // m_nBareRadio is still -1, so this call also clears the button checked above; the read
    // further down therefore gives -1.
    dlg.UpdateData(false);
    EXPECT_FALSE(dlg.Item<QRadioButton>(IDC_SECOND_RADIO)->isChecked());

    dlg.Item<QRadioButton>(IDC_FIRST_RADIO)->setChecked(true);
    dlg.Item<QCheckBox>(IDC_FLAG)->setChecked(false);
    dlg.Item<QLineEdit>(IDC_NAME)->setText(QStringLiteral("关羽"));
    ASSERT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(dlg.m_nFlag, 0);
    // This edit was not touched after the write, so its text "-15" must turn back into the number.
    EXPECT_EQ(dlg.m_nCount, -15);
    EXPECT_EQ(dlg.m_strName, QStringLiteral("关羽"));
    EXPECT_EQ(dlg.m_nRadio, 0);
    EXPECT_EQ(dlg.m_nBareRadio, -1);
    EXPECT_EQ(dlg.m_nLast, 2147483647);
}

TEST(DataExchangeTest, ANonIntegerStopsTheExchangeAtItsEdit)
{
    CMessageCatcher catcher;
    CTestDlg dlg;
    dlg.m_strName = QStringLiteral("旧");
    dlg.m_nLast = 9;
    dlg.ShowActive();
    dlg.Item<QCheckBox>(IDC_FLAG)->setChecked(true);
    dlg.Item<QLineEdit>(IDC_COUNT)->setText(QStringLiteral("12x"));
    dlg.Item<QLineEdit>(IDC_NAME)->setText(QStringLiteral("新"));
    dlg.Item<QRadioButton>(IDC_SECOND_RADIO)->setChecked(true);
    dlg.Item<QLineEdit>(IDC_LAST)->setText(QStringLiteral("10"));
    // The focus starts on a later edit, so finding it on IDC_COUNT afterwards shows that the
    // failure moved it.
    dlg.Item<QLineEdit>(IDC_LAST)->setFocus();

    EXPECT_FALSE(dlg.UpdateData(true));
    EXPECT_EQ(catcher.m_texts, QStringList{QStringLiteral("请键入一个整数。")});
    EXPECT_EQ(catcher.m_captions, QStringList{QStringLiteral("Rutmark")});
    // The focus is on the failing edit, all of its text selected.
    QLineEdit* pCount = dlg.Item<QLineEdit>(IDC_COUNT);
    EXPECT_EQ(dlg.focusWidget(), pCount);
    EXPECT_EQ(pCount->selectedText(), QStringLiteral("12x"));
    // Exchanged before it: read; it and after it: the former values.
    EXPECT_EQ(dlg.m_nFlag, 1);
    // 0 here and -1 for m_nRadio are what the members held before the read. The checked second
    // button and the valid "10" in IDC_LAST are not taken over, because they come after the
    // failing edit.
    EXPECT_EQ(dlg.m_nCount, 0);
    EXPECT_EQ(dlg.m_strName, QStringLiteral("旧"));
    EXPECT_EQ(dlg.m_nRadio, -1);
    EXPECT_EQ(dlg.m_nLast, 9);
}
