/*
 * Drives the dialog that turns an existing general into a new lord, through the same widgets a
 * user would touch. The tests share the small scenario that SetUp builds in the global records,
 * and Open shows a dialog on it. Where a lord is to be made, Create picks the general, types the
 * numbers and presses OK. The outcome is then read from g_Kings, from the lord pointers of
 * generals and city, from the caught messages or from the saved scenario text.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ComboBox.h"
#include "Global.h"
#include "MessageCatcher.h"
#include "NewKingDlg.h"
#include "TestSupport.h"

namespace
{
using D = CNewKingDlg;

// Big5 bytes, the form in which the records hold names; the list shows the same name as Unicode.
const char ZHANGJIAO[] = "\xB1\x69\xA8\xA4"; // 張角

// Lord OLD holds city A, where OLD and S serve and W can be found; 張角 serves in
// A without a lord of his own; N has no city.
class NewKingDlgTest : public ::testing::Test
{
protected:
    // OLD is the first lord added, so a lord made by the dialog is found at g_Kings[1]. The three
    // generals whose m_pLoyalKing is not set here are the ones the dialog offers.
    void SetUp() override
    {
        m_pOld = AddKing("OLD", 3);
        m_pCity = AddCity("A", 100, 100);
        m_pCity->m_pKing = m_pOld;
        AddGeneral("OLD", m_pCity, STATUS_ENLISTED)->m_pLoyalKing = m_pOld;
        m_pServing = AddGeneral("S", m_pCity, STATUS_ENLISTED);
        m_pServing->m_pLoyalKing = m_pOld;
        m_pZhangJiao = AddGeneral(ZHANGJIAO, m_pCity, STATUS_ENLISTED);
        m_pWild = AddGeneral("W", m_pCity, STATUS_WILD);
        m_pNoCity = AddGeneral("N");
        m_pCity->CollectGenerals();
    }

    CComboBox& Generals() { return *m_pDlg->Item<CComboBox>(D::IDC_GENERAL); }
    QLineEdit& Edit(int nId) { return *m_pDlg->Item<QLineEdit>(nId); }

    void Open()
    {
        m_pDlg = std::make_unique<CNewKingDlg>();
        m_pDlg->show();
    }

    // Chooses the general as the user does, types the three numbers and presses OK.
    void Create(CGeneral* pGeneral, const char* pszFlag, const char* pszSelect, const char* pszType)
    {
        // The item data is the general's address as an integer, so the entry is found by identity,
        // whatever the name is.
        const int nIndex = Generals().findData(QVariant::fromValue(reinterpret_cast<qintptr>(pGeneral)));
        // A failed ASSERT leaves only this helper; the calling test runs on to its own checks.
        ASSERT_GE(nIndex, 0);
        // Down is enough because a new dialog has nothing selected: from -1 to index 2 takes three
        // presses, which is also the bound for three entries. If the key had no effect, the loop
        // would still end and the check below would fail.
        for (int i = 0; i < Generals().GetCount() && Generals().GetCurSel() != nIndex; ++i)
            QTest::keyClick(&Generals(), Qt::Key_Down);
        ASSERT_EQ(Generals().GetCurSel(), nIndex);
        for (auto [nId, pszText] : {std::pair{D::IDC_FLAG_NUM, pszFlag}, {D::IDC_SELECT, pszSelect}, {D::IDC_TYPE, pszType}})
        {
            // The edits start with "0"; without the selection the typed digits would be added to
            // it instead of replacing it.
            Edit(nId).selectAll();
            QTest::keyClicks(&Edit(nId), QString::fromLatin1(pszText));
        }
        QTest::mouseClick(m_pDlg->Item<QPushButton>(IDOK), Qt::LeftButton);
    }

    // Declared before the dialog, so it is destroyed after it.
    CTempFolder m_folder;
    std::unique_ptr<CNewKingDlg> m_pDlg;
    // Plain pointers to the scenario's records, which the fixture does not delete.
    CKing* m_pOld = nullptr;
    CCity* m_pCity = nullptr;
    CGeneral* m_pServing = nullptr;
    CGeneral* m_pZhangJiao = nullptr;
    CGeneral* m_pWild = nullptr;
    CGeneral* m_pNoCity = nullptr;
};
} // namespace

TEST_F(NewKingDlgTest, ListsTheGeneralsWithoutALordAndChoosesNone)
{
    Open();
    EXPECT_EQ(m_pDlg->windowTitle(), QStringLiteral("新建君主"));
    ASSERT_EQ(Generals().GetCount(), 3);
    // In the order SetUp added them. OLD and S are missing because they have a lord; being
    // enlisted, wild or without a city makes no difference.
    const CGeneral* EXPECTED[] = {m_pZhangJiao, m_pWild, m_pNoCity};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Generals().GetItemDataPtr<CGeneral>(i), EXPECTED[i]);
    EXPECT_EQ(Generals().GetLBText(0), QStringLiteral("張角"));
    EXPECT_EQ(Generals().GetCurSel(), -1);
    for (int nId : {D::IDC_FLAG_NUM, D::IDC_SELECT, D::IDC_TYPE})
        EXPECT_EQ(Edit(nId).text(), QStringLiteral("0"));
}

TEST_F(NewKingDlgTest, OkWithoutAGeneralOrWithBadNumbersKeepsTheDialogOpen)
{
    CMessageCatcher catcher;
    Open();
    QTest::mouseClick(m_pDlg->Item<QPushButton>(IDOK), Qt::LeftButton);
    // The general and the other two numbers are valid, so "x" alone causes the second message.
    Create(m_pNoCity, "1", "x", "2");

    // Every general serves a lord: the list is empty and OK can only ask.
    for (const auto& pGeneral : g_Generals)
        pGeneral->m_pLoyalKing = m_pOld;
    // A second dialog whose list is filled after the change, while the first stays open beside it.
    CNewKingDlg empty;
    empty.show();
    EXPECT_EQ(empty.Item<CComboBox>(D::IDC_GENERAL)->GetCount(), 0);
    QTest::mouseClick(empty.Item<QPushButton>(IDOK), Qt::LeftButton);

    EXPECT_EQ(catcher.m_texts,
              (QStringList{"未选中君主武将！", "请键入一个整数。", "未选中君主武将！"}));
    EXPECT_EQ(catcher.m_captions[0], QStringLiteral("Rutmark"));
    EXPECT_TRUE(m_pDlg->isVisible());
    EXPECT_TRUE(empty.isVisible());
    EXPECT_EQ(g_Kings.size(), 1u);
}

TEST_F(NewKingDlgTest, EntryWithoutAGeneralIsAnInternalError)
{
    CMessageCatcher catcher;
    Open();
    Generals().AddString(QStringLiteral("X"), 0);
    // The list keeps the order of insertion, so the added entry with the null general is the last
    // one.
    Generals().SetCurSel(Generals().GetCount() - 1);
    QTest::mouseClick(m_pDlg->Item<QPushButton>(IDOK), Qt::LeftButton);
    EXPECT_EQ(catcher.m_texts, QStringList{"内部错误1"});
    EXPECT_EQ(catcher.m_captions, QStringList{"Rutmark"});
    // Unlike the refusals, this error closes the dialog with IDOK; only the unchanged number of
    // lords shows that nothing was made.
    EXPECT_EQ(m_pDlg->result(), IDOK);
    EXPECT_FALSE(m_pDlg->isVisible());
    EXPECT_EQ(g_Kings.size(), 1u);
}

// A lord and his own general find each other by name: a nameless general would
// become a nameless lord whom every empty LoyalKing= and KING= names.
TEST_F(NewKingDlgTest, AGeneralWithoutANameIsRefused)
{
    // Create still finds him, since it does not look for the name.
    m_pNoCity->m_szName[0] = '\0';
    CMessageCatcher catcher;
    Open();
    Create(m_pNoCity, "1", "2", "3");
    ASSERT_EQ(catcher.m_texts.size(), 1);
    EXPECT_TRUE(catcher.m_texts[0].contains(QStringLiteral("没有姓名"))) << catcher.m_texts[0].toStdString();
    EXPECT_TRUE(m_pDlg->isVisible());
    EXPECT_EQ(g_Kings.size(), 1u);
    EXPECT_EQ(m_pNoCity->m_pLoyalKing, nullptr);
}

TEST_F(NewKingDlgTest, GeneralWithoutACityBecomesLordAlone)
{
    Open();
    // A negative number is accepted, and blanks around a number are ignored: " 2 " is stored as 2.
    Create(m_pNoCity, "7", "-3", " 2 ");
    EXPECT_EQ(m_pDlg->result(), IDOK);
    ASSERT_EQ(g_Kings.size(), 2u);
    const CKing& king = *g_Kings[1];
    EXPECT_STREQ(king.m_szName, "N");
    EXPECT_EQ(king.m_nFlagNum, 7);
    EXPECT_EQ(king.m_nSelect, -3);
    EXPECT_EQ(king.m_nType, 2);
    // The new lord is his own lord. As he stands in no city, the checks below expect city A and
    // its general S to stay with OLD.
    EXPECT_EQ(m_pNoCity->m_pLoyalKing, &king);
    EXPECT_EQ(m_pNoCity->m_nStatus, STATUS_ENLISTED);
    EXPECT_EQ(m_pCity->m_pKing, m_pOld);
    EXPECT_EQ(m_pServing->m_pLoyalKing, m_pOld);
}

TEST_F(NewKingDlgTest, GeneralInAnotherLordsCityTakesItOverAndIsSavedLast)
{
    Open();
    Create(m_pZhangJiao, "12", "4", "1");
    ASSERT_EQ(g_Kings.size(), 2u);
    CKing* pKing = g_Kings[1].get();
    EXPECT_EQ(m_pCity->m_pKing, pKing);
    // Everyone enlisted in the city changes sides, even the general who shares the old lord's
    // name; the wild one stays free.
    for (CGeneral* pGeneral : {m_pServing, m_pZhangJiao, FindGeneral("OLD")})
        EXPECT_EQ(pGeneral->m_pLoyalKing, pKing) << pGeneral->m_szName;
    EXPECT_EQ(m_pWild->m_pLoyalKing, nullptr);
    EXPECT_EQ(m_pWild->m_nStatus, STATUS_WILD);

    ASSERT_TRUE(SaveScenario("Times1.ini"));
    const std::string strSaved = ReadFile("Times1.ini");
    EXPECT_NE(strSaved.find("TotalKing=2\r\n"), std::string::npos);
    // OLD keeps his section and his place although he has lost his only city. One unbroken string
    // up to [CITY01] proves that the new lord comes second and last. Flag numbers have two digits,
    // so 3 is written as 03.
    const std::string strKings = "[KING01]\r\nNAME=OLD\r\nFLAGNUM=03\r\nSELECT=0\r\nType=0\r\n"
                                 "[KING02]\r\nNAME=" + std::string(ZHANGJIAO) +
                                 "\r\nFLAGNUM=12\r\nSELECT=4\r\nType=1\r\n\r\n\r\n[CITY01]\r\n";
    EXPECT_NE(strSaved.find(strKings), std::string::npos) << strSaved;
}
