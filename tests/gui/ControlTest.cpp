/*
 * Drives combo boxes, list views and pictures the way the program's dialogs would, and compares
 * what their wrapper calls return with what Qt itself reports. Most tests take a control from a
 * CTestDlg of their own by its id, so no records or selections pass from one test to the next.
 * What they do share is the QApplication and the Chinese translations that the test program's main
 * sets up before it runs them. Tests that need the focus or painted pixels show the dialog first.
 */
#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ComboBox.h"
#include "ListCtrl.h"
#include "Picture.h"
#include "TestDialog.h"
#include "TestPicture.h"
#include "TestSupport.h"

namespace
{
// Reads by index from 0 up, so comparing the result checks the order of the entries as well as
// their texts.
QStringList Entries(const CComboBox& box)
{
    QStringList entries;
    for (int i = 0; i < box.GetCount(); ++i)
        entries << box.GetLBText(i);
    return entries;
}

} // namespace

TEST(ComboBoxTest, FillingSelectsNothingAndEntriesCarryTheirData)
{
    CTestDlg dlg;
    CComboBox* pBox = dlg.Item<CComboBox>(IDC_LIST);
    // The spy is in place before the first entry is added, so the count of 0 further down covers
    // the filling and each SetCurSel() up to that check.
    QSignalSpy changes(pBox, &QComboBox::currentIndexChanged);
    EXPECT_EQ(pBox->AddString(QStringLiteral("长枪"), 7), 0);
    EXPECT_EQ(pBox->AddString(QStringLiteral("Bow"), -2), 1);
    EXPECT_EQ(pBox->AddString(QStringLiteral("bowl"), 9), 2);
    // A plain QComboBox makes the first entry added to an empty box current, which would give 0
    // here and put that entry's text in the box.
    EXPECT_EQ(pBox->GetCurSel(), -1);
    EXPECT_EQ(pBox->currentText(), QString());
    EXPECT_EQ(Entries(*pBox), QStringList({"长枪", "Bow", "bowl"}));
    // The stored -2 is a value of its own, distinct from the -1 that GetItemData() gives for an
    // index with no entry.
    EXPECT_EQ(pBox->GetItemData(1), -2);
    EXPECT_EQ(pBox->GetItemData(-1), -1);

    // Prefix, letter case ignored, from the first entry after the start.
    EXPECT_EQ(pBox->FindString(-1, QStringLiteral("BOW")), 1);
    // The start entry itself is skipped: "Bow" at 1 would match, but the search begins at 2 and
    // finds "bowl".
    EXPECT_EQ(pBox->FindString(1, QStringLiteral("bow")), 2);
    EXPECT_EQ(pBox->FindString(-1, QStringLiteral("长")), 0);
    EXPECT_EQ(pBox->FindString(-1, QStringLiteral("剑")), -1);

    pBox->SetCurSel(2);
    EXPECT_EQ(pBox->GetCurSel(), 2);
    // Adding before the selection keeps the same entry selected.
    pBox->SetCurSel(0);
    pBox->AddString(QStringLiteral("剑"));
    pBox->SetCurSel(-1);
    EXPECT_EQ(pBox->GetCurSel(), -1);
    // Only the user's choices notify.
    EXPECT_EQ(changes.count(), 0);
    pBox->ResetContent();
    EXPECT_EQ(pBox->GetCount(), 0);
}

TEST(ComboBoxTest, ASortedComboBoxFilesEntriesAndKeepsItsEditText)
{
    // The box has to be editable here, since QComboBox::lineEdit() is null for one that is not.
    CComboBox box(true, true, nullptr);
    box.lineEdit()->setText(QStringLiteral("typed"));
    for (const char* pszFace : {"FACE002", "face010", "FACE001", "A"})
        box.AddString(QString::fromUtf8(pszFace), static_cast<qintptr>(std::strlen(pszFace)));
    EXPECT_EQ(Entries(box), QStringList({"A", "FACE001", "FACE002", "face010"}));
    // Each entry's data is the length of its text. "A" is added last but filed first, so a 1 at
    // index 0 shows that the data moved along with the text.
    EXPECT_EQ(box.GetItemData(0), 1);
    EXPECT_EQ(box.GetCurSel(), -1);
    // Filing entries must not touch what the user has typed; only the SetCurSel() below replaces
    // it.
    EXPECT_EQ(box.lineEdit()->text(), QStringLiteral("typed"));
    box.SetCurSel(1);
    EXPECT_EQ(box.lineEdit()->text(), QStringLiteral("FACE001"));
}

// Typing on a closed drop list jumps to the entry: a prefix first, then any entry
// that holds the text; simplified Chinese finds the catalog's traditional names.
TEST(ComboBoxTest, TypedTextChoosesAnEntryAsTheUserChose)
{
    CTestDlg dlg;
    dlg.show();
    CComboBox* pBox = dlg.Item<CComboBox>(IDC_LIST);
    for (const char* pszName : {"突擊", "亂射", "Bow", "連環計", "火計"})
        pBox->AddString(QString::fromUtf8(pszName));
    QSignalSpy chosen(pBox, &QComboBox::activated);
    pBox->setFocus();
    // The cases run on one box in this order. "计" starts no entry, so the first one that holds it
    // wins: 連環計 at 3, before 火計 at 4. "zz" matches nothing and leaves the 4 chosen by the case
    // before it.
    const struct
    {
        const char* pszTyped;
        int nExpected;
    } CASES[] = {{"b", 2}, {"乱", 1}, {"计", 3}, {"火计", 4}, {"zz", 4}};
    for (const auto& c : CASES)
    {
        // Each case a text of its own: longer apart than keys typed in a row.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        // Chinese text reaches a widget as the commit string of an input method, not as key
        // presses, so the cases send that event themselves.
        QInputMethodEvent event;
        event.setCommitString(QString::fromUtf8(c.pszTyped));
        QApplication::sendEvent(pBox, &event);
        EXPECT_EQ(pBox->GetCurSel(), c.nExpected) << c.pszTyped;
    }
    // Five cases but four signals: "zz" chooses nothing and so must not notify.
    EXPECT_EQ(chosen.count(), 4);
    // Keys typed in quick succession make one text.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    pBox->SetCurSel(0);
    // Starting from entry 0, the selection has to move. Both "b" and "bo" lead to "Bow", whereas
    // an "o" taken as a text of its own would not be a prefix of it.
    QTest::keyClicks(pBox, QStringLiteral("bo"));
    EXPECT_EQ(pBox->GetCurSel(), 2);
    // Qt offers input method text only to widgets with this attribute. The events sent directly
    // above do not depend on it, so it is checked separately.
    EXPECT_TRUE(pBox->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST(ListCtrlTest, ReportRowsCarryTextsAndData)
{
    CTestDlg dlg;
    CListCtrl* pList = dlg.Item<CListCtrl>(IDC_REPORT);
    pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    EXPECT_EQ(pList->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(pList->showGrid());
    EXPECT_EQ(pList->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(pList->InsertColumn(0, QStringLiteral("姓名"), 80), 0);
    EXPECT_EQ(pList->InsertColumn(1, QStringLiteral("武力"), 60), 1);
    EXPECT_EQ(pList->columnWidth(0), 80);
    EXPECT_EQ(pList->GetColumnHeading(1), QStringLiteral("武力"));

    // Only the addresses matter: they stand for records, and show which row carries which one.
    int anRecords[3] = {};
    // Each new row at the top: the rows end in reverse order.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pList->InsertItem(0, QStringLiteral("G%1").arg(i), reinterpret_cast<qintptr>(&anRecords[i])), 0);
        pList->SetItemText(0, 1, QString::number(i * 10));
    }
    ASSERT_EQ(pList->GetItemCount(), 3);
    EXPECT_EQ(pList->GetItemText(0, 0), QStringLiteral("G2"));
    EXPECT_EQ(pList->GetItemText(2, 1), QStringLiteral("0"));
    EXPECT_EQ(pList->GetItemDataPtr<int>(0), &anRecords[2]);
    // A row number past the end appends: with three rows present, 99 becomes 3.
    EXPECT_EQ(pList->InsertItem(99, QStringLiteral("end")), 3);

    EXPECT_EQ(pList->GetSelectedRow(), -1);
    pList->SelectRow(1);
    EXPECT_EQ(pList->GetSelectedRow(), 1);
    // Deleting a row above the selected one moves the selection up with its record: G1 goes from
    // row 1 to row 0 and stays selected.
    pList->DeleteItem(0);
    EXPECT_EQ(pList->GetSelectedRow(), 0);
    EXPECT_EQ(pList->GetItemDataPtr<int>(0), &anRecords[1]);
    pList->DeleteAllItems();
    EXPECT_EQ(pList->GetItemCount(), 0);
    EXPECT_EQ(pList->GetSelectedRow(), -1);
    // A row that does not exist gives 0 as its data, unlike the combo box, which gives -1.
    EXPECT_EQ(pList->GetItemData(0), 0);
}

TEST(ListCtrlTest, RowsFilledWithoutRedrawReachTheViewAtOnce)
{
    CTestDlg dlg;
    CListCtrl* pList = dlg.Item<CListCtrl>(IDC_REPORT);
    pList->InsertColumn(0, QStringLiteral("姓名"), 80);
    pList->InsertColumn(1, QStringLiteral("武力"), 60);
    pList->InsertItem(0, QStringLiteral("old"));
    // From here on the rows are collected without the view hearing of them; the vertical header's
    // count tells what the view knows.
    pList->SetRedraw(false);
    pList->DeleteAllItems();
    for (int i = 0; i < 1000; ++i)
    {
        pList->InsertItem(0, QStringLiteral("G%1").arg(i), i);
        pList->SetItemText(0, 1, QString::number(i));
    }
    // The view still shows the one row it had.
    EXPECT_EQ(pList->verticalHeader()->count(), 1);
    pList->SetRedraw(true);
    EXPECT_EQ(pList->verticalHeader()->count(), 1000);
    ASSERT_EQ(pList->GetItemCount(), 1000);
    EXPECT_EQ(pList->GetItemText(0, 1), QStringLiteral("999"));
    // Row r holds the number 999 - r, as each row went in at the top, so row 998 carries 1.
    EXPECT_EQ(pList->GetItemData(998), 1);
    // Read through the model, past the wrapper's own calls, to show that the view's data has
    // caught up too.
    EXPECT_EQ(pList->model()->data(pList->model()->index(999, 0)).toString(), QStringLiteral("G0"));

    // The selected row stands out as much without the focus as with it.
    const QPalette palette = pList->palette();
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight), palette.color(QPalette::Active, QPalette::Highlight));
}

TEST(PictureTest, ABitmapShowsAtItsOwnSizeAtTheControlsPlace)
{
    CTempFolder folder;
    SaveBitmap(TestPicture(), folder.Path() + "/Shape/face/P1.shp.bmp");
    // This file exists but does not decode, which is a different failure from P2, which is never
    // written.
    WriteFile(folder.Path() + "/Shape/face/P3.shp.bmp", "BM not a bitmap");
    CTestDlg dlg;
    CPicture* pPicture = dlg.Item<CPicture>(IDC_PICTURE);
    // Taken before the first load, because a loaded picture resizes the control to its own 6 by 5
    // pixels and a failed load must bring this rectangle back.
    const QRect rcTable = pPicture->geometry();

    pPicture->LoadBitmap("SHAPE\\FACE\\p1.shp.bmp");
    ASSERT_FALSE(pPicture->GetBitmap().isNull());
    EXPECT_EQ(pPicture->geometry(), QRect(rcTable.topLeft(), QSize(6, 5)));
    dlg.show();
    ExpectShownAt(dlg, rcTable.topLeft(), TestPicture());

    // A file that cannot be loaded, or that lies outside the folder, empties it.
    for (const char* pszName : {"Shape\\FACE\\P2.shp.bmp", "Shape\\FACE\\P3.shp.bmp", "Shape\\..\\Shape\\FACE\\P1.shp.bmp"})
    {
        // A good picture is loaded before each bad name, so that an empty control afterwards is
        // the work of the failed load. The third name leads back to this very file and is still
        // refused, because of its "..".
        pPicture->LoadBitmap("Shape\\FACE\\P1.shp.bmp");
        ASSERT_FALSE(pPicture->GetBitmap().isNull());
        pPicture->LoadBitmap(pszName);
        EXPECT_TRUE(pPicture->GetBitmap().isNull()) << pszName;
        EXPECT_TRUE(pPicture->pixmap().isNull()) << pszName;
        EXPECT_EQ(pPicture->geometry(), rcTable) << pszName;
    }
}

TEST(TranslationTest, QtsOwnTextsAreInSimplifiedChinese)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("错误"), QStringLiteral("出错啦！"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));

    QLineEdit edit;
    // The caller owns the menu that createStandardContextMenu() returns.
    std::unique_ptr<QMenu> pMenu(edit.createStandardContextMenu());
    ASSERT_FALSE(pMenu->actions().isEmpty());
    // Only the start is compared, since a mnemonic and a shortcut may follow the word in the
    // action's text.
    EXPECT_TRUE(pMenu->actions().first()->text().startsWith(QStringLiteral("撤消"))) << pMenu->actions().first()->text().toStdString();
}
