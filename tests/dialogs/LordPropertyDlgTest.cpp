/*
 * Runs CLordPropertyDlg on a small scenario built from global records: two lords with a city each,
 * and two generals. One accept() is refused, then a second one goes through inside an undo scope.
 * The scenario is saved before the dialog opens and again after Undo(), so comparing the two files
 * shows whether any part of the edit is left.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "GbkText.h"
#include "Global.h"
#include "LordPropertyDlg.h"
#include "MessageCatcher.h"
#include "Picture.h"
#include "TestPicture.h"
#include "TestSupport.h"
#include "UndoHistory.h"

// The lord's dialog shows his cities and flag, renames his own general with him, and
// its save is one step that undo takes back whole.
TEST(LordPropertyDlgTest, ShowsTheLordAndRenamesHisGeneralWithHim)
{
    CTempFolder folder;
    // Only flag 3 gets a bitmap, so the picture is null at LIU's own flag 2 and appears once the
    // box turns to 3.
    SaveBitmap(TestPicture(), "Flag/Flag0301.bmp");
    CKing* pLiu = AddKing("LIU", 2);
    CKing* pCao = AddKing("CAO", 1);
    CCity* pXiaopei = AddCity("XIAOPEI", 10, 10);
    AddCity("XUCHANG", 50, 50)->m_pKing = pCao;
    pXiaopei->m_pKing = pLiu;
    CGeneral* pOwn = AddGeneral("LIU", pXiaopei, STATUS_ENLISTED);
    pOwn->m_pLoyalKing = pLiu;
    AddGeneral("CAOREN", nullptr, STATUS_ENLISTED)->m_pLoyalKing = pCao;
    ASSERT_TRUE(SaveScenario("before.ini"));

    CLordPropertyDlg dlg(*pLiu);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("君主属性"));
    EXPECT_EQ(dlg.NameEdit()->text(), QStringLiteral("LIU"));
    EXPECT_EQ(dlg.FlagBox()->value(), 2);
    EXPECT_TRUE(dlg.FlagPicture()->GetBitmap().isNull());
    dlg.FlagBox()->setValue(3);
    EXPECT_EQ(dlg.FlagPicture()->GetBitmap().size(), TestPicture().size());
    EXPECT_EQ(dlg.CityList()->count(), 1);
    EXPECT_EQ(dlg.CityList()->item(0)->text(), QStringLiteral("XIAOPEI"));
    EXPECT_EQ(dlg.CityCount()->text(), QStringLiteral("所辖城池（1 座）(&C)："));
    EXPECT_EQ(dlg.CityList()->accessibleName(), QStringLiteral("所辖城池"));

    // The name of a general who serves another lord is refused, and nothing changes.
    {
        CMessageCatcher catcher;
        dlg.NameEdit()->setText(QStringLiteral("CAOREN"));
        dlg.accept();
        EXPECT_EQ(catcher.m_texts.size(), 1);
        EXPECT_TRUE(dlg.isVisible());
    }
    EXPECT_STREQ(pLiu->m_szName, "LIU");
    // The box already shows 3 while the record still holds 2: a refused accept stores no field at
    // all.
    EXPECT_EQ(pLiu->m_nFlagNum, 2);

    dlg.NameEdit()->setText(QStringLiteral("LIUBEI"));
    dlg.MusicBox()->setValue(7);
    {
        // The scope ends with this block, before Undo() below, so both names, the flag and the
        // music belong to one step.
        const CUndoScope step("君主属性");
        dlg.accept();
    }
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_STREQ(pLiu->m_szName, "LIUBEI");
    EXPECT_STREQ(pOwn->m_szName, "LIUBEI");
    EXPECT_EQ(pLiu->m_nFlagNum, 3);
    EXPECT_EQ(pLiu->m_nSelect, 7);
    g_UndoHistory.Undo();
    ASSERT_TRUE(SaveScenario("after.ini"));
    EXPECT_EQ(ReadFile("after.ini"), ReadFile("before.ini"));
}
