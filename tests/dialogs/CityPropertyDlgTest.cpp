#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CityPropertyDlg.h"
#include "ComboBox.h"
#include "GbkText.h"
#include "GeneralProperty.h"
#include "Global.h"
#include "UndoHistory.h"
#include "ListCtrl.h"
#include "ListRows.h"
#include "MessageBox.h"
#include "MessageCatcher.h"
#include "ModalRun.h"
#include "TestSupport.h"

namespace
{
using C = CCityPropertyDlg;

// Lords "Liu" and "LIU", which the name lookups take for one name. City A (held by
// the second of them) has serving generals S0 to S3, the governor S1, the
// strategist S2 and the searchable W0; city B, of lord Cao, has T0 and T1 serving,
// T0 its governor, and the searchable W1; U stands nowhere.
class CityDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DeleteAllRecords();
        m_pLiu = AddKing("Liu");
        m_pLiuAgain = AddKing("LIU");
        m_pCao = AddKing("Cao");
        m_pA = AddCity("A", 200, 150, 50000, 3);
        m_pB = AddCity("B", 400, 150, 20000, 3);
        for (int i = 0; i < 4; ++i)
            m_apServing.push_back(General(("S" + std::to_string(i)).c_str(), m_pA, STATUS_ENLISTED, m_pLiuAgain));
        m_pWildA = General("W0", m_pA, STATUS_WILD);
        m_pT0 = General("T0", m_pB, STATUS_ENLISTED, m_pCao);
        m_pT1 = General("T1", m_pB, STATUS_ENLISTED, m_pCao);
        m_pWildB = General("W1", m_pB, STATUS_WILD);
        m_pNowhere = General("U", nullptr, STATUS_UNSET);
        m_pNowhere->m_nStr = 77;
        m_pNowhere->m_nInt = 66;
        m_pNowhere->m_nBaseHP = 150;
        m_pNowhere->m_nBaseMP = -5;
        m_pNowhere->m_nLoyal = 90;
        m_pNowhere->m_nBaseExp = 12345;
        for (CCity* pCity : {m_pA, m_pB})
            pCity->CollectGenerals();
        m_pA->m_pKing = m_pLiuAgain;
        m_pA->m_pMajor = m_apServing[1];
        m_pA->m_pWise = m_apServing[2];
        m_pB->m_pKing = m_pCao;
        m_pB->m_pMajor = m_pT0;
        m_pB->m_pWise = m_pT1;
    }

    void TearDown() override { DeleteAllRecords(); }

    static CGeneral* General(const char* pszName, CCity* pCity, int nStatus, CKing* pKing = nullptr)
    {
        CGeneral* pGeneral = AddGeneral(pszName, pCity, nStatus);
        pGeneral->m_pLoyalKing = pKing;
        pGeneral->m_apPos[0] = pCity;
        return pGeneral;
    }

    // The dialog shown without a modal run, so that a test drives its controls.
    std::unique_ptr<CCityPropertyDlg> Open(CCity* pCity)
    {
        auto pDlg = std::make_unique<CCityPropertyDlg>();
        pDlg->m_pCity = pCity;
        pDlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pDlg.get()));
        return pDlg;
    }

    static CListCtrl* List(CCityPropertyDlg& dlg, int nId) { return dlg.Item<CListCtrl>(nId); }
    static CComboBox* Choice(CCityPropertyDlg& dlg, int nId) { return dlg.Item<CComboBox>(nId); }
    static void Click(CCityPropertyDlg& dlg, int nId) { QTest::mouseClick(dlg.Item<QPushButton>(nId), Qt::LeftButton); }
    static void SetText(CCityPropertyDlg& dlg, int nId, const QString& strText)
    {
        dlg.Item<QLineEdit>(nId)->setText(strText);
    }

    static QStringList Names(CListCtrl* pList)
    {
        QStringList names;
        for (int i = 0; i < pList->GetItemCount(); ++i)
            names << pList->GetItemText(i, 0);
        return names;
    }

    static std::vector<CGeneral*> Serving(const CCity& city)
    {
        return std::vector<CGeneral*>(city.m_apGenerals, city.m_apGenerals + city.m_nGenerals);
    }

    CKing* m_pLiu;
    CKing* m_pLiuAgain;
    CKing* m_pCao;
    CCity* m_pA;
    CCity* m_pB;
    std::vector<CGeneral*> m_apServing;
    CGeneral* m_pWildA;
    CGeneral* m_pT0;
    CGeneral* m_pT1;
    CGeneral* m_pWildB;
    CGeneral* m_pNowhere;
};

TEST_F(CityDialogTest, OpensWithTheCityAndItsLists)
{
    // The governor's record is another general of the same name: the entry is found by name.
    CGeneral* pNamesake = General("s1", nullptr, STATUS_UNSET);
    m_pA->m_pMajor = pNamesake;
    auto pDlg = Open(m_pA);
    CCityPropertyDlg& dlg = *pDlg;

    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("城池属性设置"));
    EXPECT_EQ(dlg.Item<QLineEdit>(C::IDC_NAME)->text(), QStringLiteral("A"));
    EXPECT_EQ(dlg.Item<QLineEdit>(C::IDC_POPULATION)->text(), QStringLiteral("50000"));
    EXPECT_EQ(dlg.Item<QLineEdit>(C::IDC_POS_X)->text(), QStringLiteral("200"));
    EXPECT_EQ(dlg.Item<QLineEdit>(C::IDC_POS_Y)->text(), QStringLiteral("150"));
    EXPECT_TRUE(dlg.Item<QRadioButton>(C::IDC_CITY)->isChecked());

    // Every lord, the first of the matching name selected.
    CComboBox* pKings = Choice(dlg, C::IDC_KING);
    ASSERT_EQ(pKings->GetCount(), 3);
    EXPECT_EQ(pKings->GetCurSel(), 0);
    EXPECT_EQ(pKings->GetItemDataPtr<CKing>(0), m_pLiu);
    // The serving generals, and last the entry for none.
    CComboBox* pMajors = Choice(dlg, C::IDC_MAJOR);
    ASSERT_EQ(pMajors->GetCount(), 5);
    EXPECT_EQ(pMajors->GetLBText(4), QStringLiteral("（无）"));
    EXPECT_EQ(pMajors->GetCurSel(), 1);
    EXPECT_EQ(pMajors->GetItemDataPtr<CGeneral>(1), m_apServing[1]);
    EXPECT_EQ(Choice(dlg, C::IDC_WISE)->GetCurSel(), 2);

    EXPECT_EQ(Names(List(dlg, C::IDC_CITY_GENERALS)), QStringList({"S0", "S1", "S2", "S3"}));
    EXPECT_EQ(Names(List(dlg, C::IDC_FREE_GENERALS)), QStringList({"W0"}));
    EXPECT_EQ(List(dlg, C::IDC_CITY_GENERALS)->GetColumnHeading(0), QStringLiteral("姓名"));

    // Every general, the last first, with his lord, city and numbers.
    CListCtrl* pAll = List(dlg, C::IDC_ALL_GENERALS);
    ASSERT_EQ(pAll->GetItemCount(), static_cast<int>(g_Generals.size()));
    const QStringList HEADINGS = {"姓名", "君主", "城池", "武力", "智力", "HP", "MP", "忠诚", "经验"};
    for (int i = 0; i < HEADINGS.size(); ++i)
    {
        EXPECT_EQ(pAll->GetColumnHeading(i), HEADINGS[i]);
        EXPECT_EQ(pAll->columnWidth(i), 80);
    }
    EXPECT_EQ(pAll->GetItemDataPtr<CGeneral>(0), pNamesake);
    const int nRow = RowOf(pAll, m_pNowhere);
    EXPECT_EQ(nRow, 1);
    QStringList texts;
    for (int i = 0; i < 9; ++i)
        texts << pAll->GetItemText(nRow, i);
    EXPECT_EQ(texts, QStringList({"U", "", "", "77", "66", "150", "-5", "90", "12345"}));
    const int nT0 = RowOf(pAll, m_pT0);
    EXPECT_EQ(pAll->GetItemText(nT0, 1), QStringLiteral("Cao"));
    EXPECT_EQ(pAll->GetItemText(nT0, 2), QStringLiteral("B"));
    EXPECT_EQ(pAll->GetItemDataPtr<CGeneral>(pAll->GetItemCount() - 1), m_apServing[0]);
}

TEST_F(CityDialogTest, SavingWritesTheFieldsAndTheIconRectangle)
{
    auto pDlg = Open(m_pA);
    SetText(*pDlg, C::IDC_NAME, QStringLiteral("成都"));
    SetText(*pDlg, C::IDC_POPULATION, QStringLiteral(" 1000000 "));
    SetText(*pDlg, C::IDC_MONEY, QStringLiteral("-3"));
    SetText(*pDlg, C::IDC_DEFENSE, QStringLiteral("700"));
    SetText(*pDlg, C::IDC_POS_X, QStringLiteral("300"));
    SetText(*pDlg, C::IDC_POS_Y, QStringLiteral("250"));
    Click(*pDlg, IDOK);

    EXPECT_FALSE(pDlg->isVisible());
    EXPECT_EQ(pDlg->result(), IDOK);
    EXPECT_STREQ(m_pA->m_szName, "\xA6\xA8\xB3\xA3");
    EXPECT_EQ(m_pA->m_nPopulation, 1000000);
    EXPECT_EQ(m_pA->m_nMoney, -3);
    EXPECT_EQ(m_pA->m_nDefense, 700);
    EXPECT_EQ(m_pA->m_nX, 300);
    EXPECT_EQ(m_pA->m_nY, 250);
    // Level 15, the largest icon (49 x 35) centred on the new position.
    EXPECT_EQ(m_pA->m_nLevel, 15);
    EXPECT_EQ(m_pA->m_rcIcon, CRect(276, 233, 325, 268));
    // The lord chosen by name is the first lord of that name.
    EXPECT_EQ(m_pA->m_pKing, m_pLiu);
    EXPECT_EQ(m_pA->m_pMajor, m_apServing[1]);
    EXPECT_EQ(Serving(*m_pA), m_apServing);
    for (CGeneral* pGeneral : m_apServing)
        EXPECT_EQ(pGeneral->m_pLoyalKing, m_pLiu);
}

// The kind is saved as a pass or a city of RATE 3; left as shown, the city keeps
// its own RATE.
TEST_F(CityDialogTest, TheKindIsSavedAsPassOrRateThree)
{
    const struct
    {
        int nRate;
        int nButton; // clicked before saving, 0 for none
        bool bOpensAsPass;
        int nSaved;
    } CASES[] = {
        {0, 0, true, 0}, {0, C::IDC_CITY, true, 3}, {1, 0, false, 1},
        {2, 0, false, 2}, {4, 0, false, 4},           {4, C::IDC_PASS, false, 0},
        // A kind changed there and back is the kind shown: the city keeps its RATE.
        {1, C::IDC_PASS, false, 1},
    };
    for (const auto& test : CASES)
    {
        m_pA->m_nRate = test.nRate;
        auto pDlg = Open(m_pA);
        EXPECT_EQ(pDlg->Item<QRadioButton>(C::IDC_PASS)->isChecked(), test.bOpensAsPass) << test.nRate;
        EXPECT_EQ(pDlg->Item<QRadioButton>(C::IDC_CITY)->isChecked(), !test.bOpensAsPass) << test.nRate;
        if (test.nButton)
            QTest::mouseClick(pDlg->Item<QRadioButton>(test.nButton), Qt::LeftButton);
        if (test.nButton == C::IDC_PASS && test.nSaved != 0)
            QTest::mouseClick(pDlg->Item<QRadioButton>(C::IDC_CITY), Qt::LeftButton);
        Click(*pDlg, IDOK);
        EXPECT_EQ(m_pA->m_nRate, test.nSaved) << test.nRate << " " << test.nButton;
        // A pass is level 5 whatever its population.
        EXPECT_EQ(m_pA->m_nLevel, test.nSaved ? 6 : 5);
    }
}

TEST_F(CityDialogTest, ANumberThatIsNoIntegerKeepsEverythingAndTheDialogOpen)
{
    auto pDlg = Open(m_pA);
    ClickRow(List(*pDlg, C::IDC_CITY_GENERALS), 0);
    Click(*pDlg, C::IDC_MOVE_OUT);
    SetText(*pDlg, C::IDC_NAME, QStringLiteral("X"));
    SetText(*pDlg, C::IDC_POPULATION, QStringLiteral("1"));
    SetText(*pDlg, C::IDC_POS_Y, QStringLiteral("12a"));
    CMessageCatcher messages;
    Click(*pDlg, IDOK);

    EXPECT_EQ(messages.m_texts, QStringList({"请键入一个整数。"}));
    EXPECT_TRUE(pDlg->isVisible());
    EXPECT_EQ(pDlg->focusWidget(), pDlg->Item<QLineEdit>(C::IDC_POS_Y));
    EXPECT_STREQ(m_pA->m_szName, "A");
    EXPECT_EQ(m_pA->m_nPopulation, 50000);
    EXPECT_EQ(m_pA->m_pKing, m_pLiuAgain);
    EXPECT_EQ(Serving(*m_pA), m_apServing);
    EXPECT_EQ(m_apServing[0]->m_pCity, m_pA);
    EXPECT_EQ(m_apServing[0]->m_nStatus, STATUS_ENLISTED);
}

TEST_F(CityDialogTest, NoGeneralMovesInOnceFifteenServe)
{
    // Seventeen serving generals are all shown.
    for (int i = 4; i < 17; ++i)
        m_apServing.push_back(General(("S" + std::to_string(i)).c_str(), m_pA, STATUS_ENLISTED, m_pLiuAgain));
    m_pA->CollectGenerals();
    auto pDlg = Open(m_pA);
    CListCtrl* pCity = List(*pDlg, C::IDC_CITY_GENERALS);
    CListCtrl* pAll = List(*pDlg, C::IDC_ALL_GENERALS);
    ASSERT_EQ(pCity->GetItemCount(), 17);

    CMessageCatcher messages;
    auto moveInNowhere = [&] {
        ClickRow(pAll, RowOf(pAll, m_pNowhere));
        Click(*pDlg, C::IDC_MOVE_IN);
    };
    auto moveOutFirst = [&] {
        ClickRow(pCity, 0);
        Click(*pDlg, C::IDC_MOVE_OUT);
    };
    moveInNowhere();
    EXPECT_EQ(pCity->GetItemCount(), 17);
    // Refused with a word, not in silence.
    ASSERT_EQ(messages.m_texts.size(), 1);
    EXPECT_TRUE(messages.m_texts[0].contains(QStringLiteral("“U”不能移进"))) << messages.m_texts[0].toStdString();
    moveOutFirst();
    moveOutFirst();
    moveInNowhere();
    EXPECT_EQ(pCity->GetItemCount(), 15);
    moveOutFirst();
    moveInNowhere();
    ASSERT_EQ(pCity->GetItemCount(), 15);
    EXPECT_EQ(pCity->GetItemDataPtr<CGeneral>(14), m_pNowhere);
    EXPECT_EQ(messages.m_texts.size(), 2); // once more at fifteen
    // A general already in the list is not added twice.
    moveOutFirst();
    moveInNowhere();
    EXPECT_EQ(pCity->GetItemCount(), 14);

    Click(*pDlg, IDOK);
    ASSERT_EQ(m_pA->m_nGenerals, 14);
    EXPECT_EQ(m_pA->m_apGenerals[0], m_apServing[4]);
    EXPECT_EQ(m_pA->m_apGenerals[13], m_pNowhere);
    EXPECT_EQ(m_apServing[0]->m_pCity, nullptr);
    EXPECT_EQ(m_apServing[0]->m_nStatus, STATUS_WILD);
    EXPECT_EQ(m_pNowhere->m_nStatus, STATUS_ENLISTED);
    EXPECT_EQ(m_pNowhere->m_pLoyalKing, m_pLiu);
    EXPECT_EQ(m_pNowhere->m_apPos[0], m_pA);
}

TEST_F(CityDialogTest, AnEmptyListClearsLordGovernorAndStrategist)
{
    auto pDlg = Open(m_pA);
    CListCtrl* pCity = List(*pDlg, C::IDC_CITY_GENERALS);
    while (pCity->GetItemCount() > 0)
    {
        ClickRow(pCity, 0);
        Click(*pDlg, C::IDC_MOVE_OUT);
    }
    EXPECT_GE(Choice(*pDlg, C::IDC_KING)->GetCurSel(), 0);
    Click(*pDlg, IDOK);

    EXPECT_EQ(m_pA->m_pKing, nullptr);
    EXPECT_EQ(m_pA->m_pMajor, nullptr);
    EXPECT_EQ(m_pA->m_pWise, nullptr);
    EXPECT_EQ(m_pA->m_nGenerals, 0);
    for (CGeneral* pGeneral : m_apServing)
    {
        EXPECT_EQ(pGeneral->m_pCity, nullptr);
        EXPECT_EQ(pGeneral->m_pLoyalKing, nullptr);
        EXPECT_EQ(pGeneral->m_nStatus, STATUS_WILD);
    }
}

TEST_F(CityDialogTest, AGovernorMovedOutGivesWayToTheFirstGeneral)
{
    auto pDlg = Open(m_pA);
    CListCtrl* pCity = List(*pDlg, C::IDC_CITY_GENERALS);
    // Governor S1 and strategist S2 leave; the drop lists still show them.
    for (const CGeneral* pGeneral : {m_apServing[1], m_apServing[2]})
    {
        ClickRow(pCity, RowOf(pCity, pGeneral));
        Click(*pDlg, C::IDC_MOVE_OUT);
    }
    EXPECT_EQ(Choice(*pDlg, C::IDC_MAJOR)->GetCount(), 5);
    Choice(*pDlg, C::IDC_KING)->SetCurSel(2);
    Click(*pDlg, IDOK);

    EXPECT_EQ(m_pA->m_pKing, m_pCao);
    EXPECT_EQ(m_pA->m_pMajor, m_apServing[0]);
    EXPECT_EQ(m_pA->m_pWise, m_apServing[0]);
    EXPECT_EQ(Serving(*m_pA), std::vector<CGeneral*>({m_apServing[0], m_apServing[3]}));
    EXPECT_EQ(m_apServing[3]->m_pLoyalKing, m_pCao);
}

TEST_F(CityDialogTest, SearchableButtonsWriteAtOnceAndDropTheMoves)
{
    auto pDlg = Open(m_pA);
    CListCtrl* pCity = List(*pDlg, C::IDC_CITY_GENERALS);
    CListCtrl* pAll = List(*pDlg, C::IDC_ALL_GENERALS);
    CListCtrl* pFree = List(*pDlg, C::IDC_FREE_GENERALS);
    ClickRow(pCity, 0);
    Click(*pDlg, C::IDC_MOVE_OUT);

    // W1 comes over from B.
    ClickRow(pAll, RowOf(pAll, m_pWildB));
    Click(*pDlg, C::IDC_SEARCH_IN);
    EXPECT_EQ(Names(pCity), QStringList({"S0", "S1", "S2", "S3"}));
    EXPECT_EQ(Names(pFree), QStringList({"W0", "W1"}));
    EXPECT_TRUE(m_pB->m_arrFreeGenerals.empty());
    EXPECT_EQ(m_pWildB->m_pCity, m_pA);
    EXPECT_EQ(m_pWildB->m_nStatus, STATUS_WILD);
    EXPECT_EQ(pAll->GetItemText(RowOf(pAll, m_pWildB), 2), QStringLiteral("A"));

    // W0 leaves for nowhere.
    ClickRow(pFree, 0);
    Click(*pDlg, C::IDC_SEARCH_OUT);
    EXPECT_EQ(Names(pFree), QStringList({"W1"}));
    EXPECT_EQ(m_pWildA->m_pCity, nullptr);
    EXPECT_EQ(m_pWildA->m_apPos[0], nullptr);
    EXPECT_EQ(m_pWildA->m_nStatus, STATUS_UNSET);

    // Esc keeps what the searchable buttons wrote and nothing else.
    SetText(*pDlg, C::IDC_NAME, QStringLiteral("X"));
    QTest::keyClick(pDlg.get(), Qt::Key_Escape);
    EXPECT_FALSE(pDlg->isVisible());
    EXPECT_EQ(pDlg->result(), IDCANCEL);
    EXPECT_STREQ(m_pA->m_szName, "A");
    EXPECT_EQ(Serving(*m_pA), m_apServing);
    EXPECT_EQ(m_pA->m_arrFreeGenerals, std::vector<CGeneral*>({m_pWildB}));
}

TEST_F(CityDialogTest, AServingGeneralMadeSearchableLeavesHisPost)
{
    auto pDlg = Open(m_pA);
    CListCtrl* pAll = List(*pDlg, C::IDC_ALL_GENERALS);
    ClickRow(pAll, RowOf(pAll, m_pT0));
    Click(*pDlg, C::IDC_SEARCH_IN);
    EXPECT_EQ(Serving(*m_pB), std::vector<CGeneral*>({m_pT1}));
    EXPECT_EQ(m_pB->m_pMajor, m_pT1);
    EXPECT_EQ(m_pT0->m_pCity, m_pA);
    EXPECT_EQ(m_pT0->m_pLoyalKing, nullptr);
    EXPECT_EQ(Names(List(*pDlg, C::IDC_FREE_GENERALS)), QStringList({"W0", "T0"}));
}

TEST_F(CityDialogTest, AGeneralMovedInLeavesHisOldCity)
{
    QTemporaryDir folder;
    const std::string strPath = folder.filePath(QStringLiteral("Times1.ini")).toStdString();
    auto pDlg = Open(m_pA);
    CListCtrl* pAll = List(*pDlg, C::IDC_ALL_GENERALS);
    for (const CGeneral* pGeneral : {m_pT0, m_pWildB})
    {
        ClickRow(pAll, RowOf(pAll, pGeneral));
        Click(*pDlg, C::IDC_MOVE_IN);
    }
    Click(*pDlg, IDOK);

    EXPECT_EQ(Serving(*m_pB), std::vector<CGeneral*>({m_pT1}));
    EXPECT_TRUE(m_pB->m_arrFreeGenerals.empty());
    EXPECT_EQ(m_pB->m_pMajor, m_pT1);
    EXPECT_EQ(m_pB->m_pKing, m_pCao);
    ASSERT_EQ(m_pA->m_nGenerals, 6);
    EXPECT_EQ(m_pA->m_apGenerals[4], m_pT0);
    EXPECT_EQ(m_pA->m_apGenerals[5], m_pWildB);
    EXPECT_EQ(m_pWildB->m_nStatus, STATUS_ENLISTED);

    // Saved and read back, each stands in A's list once.
    ASSERT_TRUE(SaveScenario(strPath.c_str()));
    const std::string strFile = ReadFile(strPath);
    EXPECT_NE(strFile.find("NAME=T0\r\n"), std::string::npos);
    EXPECT_EQ(strFile.find("NAME=T0\r\n"), strFile.rfind("NAME=T0\r\n"));
    DeleteAllRecords();
    LoadScenario(strPath.c_str());
    CCity* pA = FindCity("A");
    CCity* pB = FindCity("B");
    ASSERT_TRUE(pA && pB);
    ASSERT_EQ(pA->m_nGenerals, 6);
    EXPECT_STREQ(pA->m_apGenerals[4]->m_szName, "T0");
    EXPECT_STREQ(pA->m_apGenerals[5]->m_szName, "W1");
    ASSERT_EQ(pB->m_nGenerals, 1);
    EXPECT_STREQ(pB->m_apGenerals[0]->m_szName, "T1");
    EXPECT_TRUE(pB->m_arrFreeGenerals.empty());
}

// A city's KING, MAJOR and WISE that named no record keep their names while their
// lists are left as shown; a lord chosen, and the posts the dialog fills in with
// him, drop them.
TEST_F(CityDialogTest, NamesOfNoRecordStayWhileTheirListsAreLeftAsShown)
{
    CCity* pC = AddCity("C", 300, 300);
    for (int nRef : {CCity::REF_KING, CCity::REF_MAJOR, CCity::REF_WISE})
        pC->m_unresolved.Set(nRef, "Nobody");
    const CUnresolvedNames kept = pC->m_unresolved;
    auto pDlg = Open(pC);
    EXPECT_EQ(Choice(*pDlg, C::IDC_KING)->GetCurSel(), -1);
    SetText(*pDlg, C::IDC_POPULATION, QStringLiteral("60000"));
    Click(*pDlg, IDOK);
    EXPECT_EQ(pC->m_nPopulation, 60000);
    EXPECT_EQ(pC->m_unresolved, kept);

    pDlg = Open(pC);
    CListCtrl* pAll = List(*pDlg, C::IDC_ALL_GENERALS);
    Choice(*pDlg, C::IDC_KING)->SetCurSel(2);
    ClickRow(pAll, RowOf(pAll, m_pNowhere));
    Click(*pDlg, C::IDC_MOVE_IN);
    Click(*pDlg, IDOK);
    EXPECT_EQ(pC->m_pKing, m_pCao);
    EXPECT_EQ(pC->m_pMajor, m_pNowhere);
    EXPECT_EQ(pC->m_pWise, m_pNowhere);
    EXPECT_TRUE(pC->m_unresolved.IsEmpty());
}

// A city is found by its name: paths' Start and End, generals' CITY and POS. A
// name the next load would not give back is refused, the dialog stays open with
// the name to mend, and nothing is written.
TEST_F(CityDialogTest, ANameThatCannotBeReadBackIsRefused)
{
    const struct
    {
        const char* pszName;
        const char* pszSaying; // a part of the message
    } CASES[] = {
        {"", "不能为空"},
        {"一二三四五六七八九", "占 18 字节"},              // 18 bytes; the load keeps 16
        {"一二三四五六七八九十", "占 20 字节"},
        {"b", "已有名为“B”的城池"},                         // the name lookups ignore letter case
        {"Chang An", "含有空格"},                            // POS lists city names split at spaces
        {"長\u3000安", "含有空格"},
        {"洛😀", "“😀”无法以游戏的 Big5 编码保存"},           // no traditional form helps
    };
    for (const auto& test : CASES)
    {
        const QString strName = QString::fromUtf8(test.pszName);
        auto pDlg = Open(m_pA);
        SetText(*pDlg, C::IDC_NAME, strName);
        SetText(*pDlg, C::IDC_POPULATION, QStringLiteral("1"));
        CMessageCatcher messages;
        Click(*pDlg, IDOK);
        ASSERT_EQ(messages.m_texts.size(), 1) << test.pszName;
        EXPECT_TRUE(messages.m_texts[0].contains(QString::fromUtf8(test.pszSaying)))
            << test.pszName << ": " << messages.m_texts[0].toStdString();
        EXPECT_TRUE(pDlg->isVisible()) << test.pszName;
        EXPECT_EQ(pDlg->focusWidget(), pDlg->Item<QLineEdit>(C::IDC_NAME)) << test.pszName;
        EXPECT_STREQ(m_pA->m_szName, "A");
        EXPECT_EQ(m_pA->m_nPopulation, 50000);
    }

    // Sixteen bytes are read back whole.
    auto pDlg = Open(m_pA);
    SetText(*pDlg, C::IDC_NAME, QStringLiteral("一二三四五六七八"));
    Click(*pDlg, IDOK);
    EXPECT_FALSE(pDlg->isVisible());
    EXPECT_EQ(std::strlen(m_pA->m_szName), 16u);
    EXPECT_EQ(NameToScreen(m_pA->m_szName), QStringLiteral("一二三四五六七八"));
}

// Modders type simplified Chinese; the game's files are traditional. A character
// Big5 lacks is named, and the traditional form offered: taken, it is what is saved.
TEST_F(CityDialogTest, ASimplifiedCharacterIsOfferedInItsTraditionalForm)
{
    auto pDlg = Open(m_pA);
    SetText(*pDlg, C::IDC_NAME, QStringLiteral("洛们"));
    {
        CMessageCatcher messages; // answers No
        Click(*pDlg, IDOK);
        ASSERT_EQ(messages.m_texts.size(), 1);
        EXPECT_EQ(messages.m_types[0], MB_YESNO);
        EXPECT_TRUE(messages.m_texts[0].contains(QStringLiteral("“们”"))) << messages.m_texts[0].toStdString();
        EXPECT_TRUE(messages.m_texts[0].contains(QStringLiteral("“洛們”"))) << messages.m_texts[0].toStdString();
        EXPECT_TRUE(pDlg->isVisible());
        EXPECT_STREQ(m_pA->m_szName, "A");
    }
    CMessageCatcher messages;
    messages.m_nAnswer = IDYES;
    Click(*pDlg, IDOK);
    EXPECT_EQ(messages.m_texts.size(), 1);
    EXPECT_FALSE(pDlg->isVisible());
    EXPECT_EQ(std::string(m_pA->m_szName), TextFromScreen(QStringLiteral("洛們")));
    EXPECT_EQ(std::string(m_pA->m_szName).find('?'), std::string::npos);
}

// Big5 through GBK and back loses what GBK lacks (‧ ╴ ¯ ˍ €): a name that the user
// did not touch keeps the city's own bytes, in the record and in the saved file.
TEST_F(CityDialogTest, ANameLeftAsShownKeepsItsBytes)
{
    QTemporaryDir folder;
    const std::string strPath = folder.filePath(QStringLiteral("Times1.ini")).toStdString();
    const char* const NAMES[] = {"\xA1\x45\xAA\xF8", "\xA1\xC2" "A"}; // ‧長, ¯A
    for (const char* pszName : NAMES)
    {
        std::strcpy(m_pA->m_szName, pszName);
        ASSERT_NE(TextFromScreen(NameToScreen(pszName)), pszName) << "the way through GBK keeps it";
        auto pDlg = Open(m_pA);
        SetText(*pDlg, C::IDC_POPULATION, QStringLiteral("60000"));
        Click(*pDlg, IDOK);
        EXPECT_FALSE(pDlg->isVisible());
        EXPECT_EQ(m_pA->m_nPopulation, 60000);
        EXPECT_STREQ(m_pA->m_szName, pszName);
        ASSERT_TRUE(SaveScenario(strPath.c_str()));
        const std::string strFile = ReadFile(strPath);
        EXPECT_NE(strFile.find("NAME=" + std::string(pszName) + "\r\nKING="), std::string::npos);
    }
}

// Choices that "保存" would not store as shown: the dialog shows what it stores,
// and says so where the user chose otherwise.
TEST_F(CityDialogTest, TheDialogShowsWhatSavingStores)
{
    // A has a lord and no governor, and a strategist who serves elsewhere: saving
    // puts S0 into the strategist's post, so its list shows S0; the governor's
    // post stays empty, as the modder left it.
    m_pA->m_pMajor = nullptr;
    m_pA->m_pWise = m_pT0;
    {
        auto pDlg = Open(m_pA);
        EXPECT_EQ(Choice(*pDlg, C::IDC_MAJOR)->currentText(), QStringLiteral("（无）"));
        EXPECT_EQ(Choice(*pDlg, C::IDC_WISE)->GetCurSel(), 0);
        EXPECT_EQ(Choice(*pDlg, C::IDC_WISE)->currentText(), QStringLiteral("S0"));
        Click(*pDlg, IDOK);
        EXPECT_EQ(m_pA->m_pMajor, nullptr);
        EXPECT_EQ(m_pA->m_pWise, m_apServing[0]);
    }

    // The governor moves out: the list shows who takes his post; a general moved
    // in may take it too.
    {
        m_pA->m_pMajor = m_apServing[0];
        auto pDlg = Open(m_pA);
        CListCtrl* pCity = List(*pDlg, C::IDC_CITY_GENERALS);
        CListCtrl* pAll = List(*pDlg, C::IDC_ALL_GENERALS);
        ClickRow(pAll, RowOf(pAll, m_pNowhere));
        Click(*pDlg, C::IDC_MOVE_IN);
        for (int i = 0; i < 4; ++i)
        {
            ClickRow(pCity, 0);
            Click(*pDlg, C::IDC_MOVE_OUT);
        }
        EXPECT_EQ(Choice(*pDlg, C::IDC_MAJOR)->currentText(), QStringLiteral("U"));
        EXPECT_EQ(Choice(*pDlg, C::IDC_WISE)->currentText(), QStringLiteral("U"));

        // Choosing one who left is said, and the dialog stays open showing U.
        CComboBox* pMajor = Choice(*pDlg, C::IDC_MAJOR);
        pMajor->SetCurSel(1);
        CMessageCatcher messages;
        Click(*pDlg, IDOK);
        ASSERT_EQ(messages.m_texts.size(), 1);
        EXPECT_TRUE(messages.m_texts[0].contains(QStringLiteral("太守“S1”改为“U”"))) << messages.m_texts[0].toStdString();
        EXPECT_TRUE(pDlg->isVisible());
        EXPECT_EQ(m_pA->m_pMajor, m_apServing[0]);
        EXPECT_EQ(pMajor->currentText(), QStringLiteral("U"));
        Click(*pDlg, IDOK);
        EXPECT_EQ(messages.m_texts.size(), 1);
        EXPECT_FALSE(pDlg->isVisible());
        EXPECT_EQ(m_pA->m_pMajor, m_pNowhere);
        EXPECT_EQ(m_pA->m_pWise, m_pNowhere);
    }

    // A lord chosen for a city without generals cannot be stored: said, and the
    // dialog stays open with the lord it had.
    {
        auto pDlg = Open(m_pB);
        CListCtrl* pCity = List(*pDlg, C::IDC_CITY_GENERALS);
        while (pCity->GetItemCount() > 0)
        {
            ClickRow(pCity, 0);
            Click(*pDlg, C::IDC_MOVE_OUT);
        }
        CComboBox* pKings = Choice(*pDlg, C::IDC_KING);
        const int nShown = pKings->GetCurSel();
        pKings->SetCurSel(0);
        CMessageCatcher messages;
        Click(*pDlg, IDOK);
        ASSERT_EQ(messages.m_texts.size(), 1);
        EXPECT_TRUE(messages.m_texts[0].contains(QStringLiteral("不能设置君主“Liu”"))) << messages.m_texts[0].toStdString();
        EXPECT_TRUE(pDlg->isVisible());
        EXPECT_EQ(pKings->GetCurSel(), nShown);
        EXPECT_EQ(m_pB->m_pKing, m_pCao);
        EXPECT_EQ(m_pB->m_nGenerals, 2);
    }
}

TEST_F(CityDialogTest, ADoubleClickedRowOpensItsGeneral)
{
    auto pDlg = Open(m_pA);
    for (int nId : {C::IDC_CITY_GENERALS, C::IDC_ALL_GENERALS, C::IDC_FREE_GENERALS})
    {
        CListCtrl* pList = List(*pDlg, nId);
        const int nRow = pList->GetItemCount() - 1;
        const CGeneral* pShown = nullptr;
        // In the general dialog his 武力 becomes 123 and is saved.
        WhenModal<CGeneralProperty>([&](CGeneralProperty& general) {
            pShown = general.m_pGeneral;
            general.Item<QLineEdit>(CGeneralProperty::IDC_STR)->setText(QStringLiteral("123"));
            QTest::mouseClick(general.Item<QPushButton>(CGeneralProperty::IDC_SAVE_GENERAL), Qt::LeftButton);
            general.close();
        });
        DoubleClickRow(pList, nRow);
        ASSERT_EQ(pShown, pList->GetItemDataPtr<CGeneral>(nRow)) << nId;
        EXPECT_EQ(pShown->m_nStr, 123);
    }
    EXPECT_TRUE(pDlg->isVisible());

    // The list of all generals still shows the 武力 he had when it was filled.
    CListCtrl* pAll = List(*pDlg, C::IDC_ALL_GENERALS);
    EXPECT_EQ(pAll->GetItemText(pAll->GetItemCount() - 1, 3), QStringLiteral("0"));
}

TEST_F(CityDialogTest, NoCityEndsTheDialogAtOnce)
{
    CCityPropertyDlg dlg;
    EXPECT_EQ(dlg.DoModal(), 0);
}
} // namespace

// A city with a lord may have no governor or strategist: the lists end with an
// entry for none, selected when the post is empty, and a save without a change
// changes nothing: no undo step, the same bytes.
TEST_F(CityDialogTest, APostLeftEmptyStaysEmptyAndASaveWithoutAChangeChangesNothing)
{
    m_pB->m_pWise = nullptr;
    // His first POS city is another: a save that stores the generals again would set it.
    m_pT1->m_apPos[0] = m_pA;
    std::string strBefore, strAfter;
    ScenarioText(strBefore);
    {
        const CUndoScope step("city");
        auto pDlg = Open(m_pB);
        EXPECT_EQ(Choice(*pDlg, C::IDC_WISE)->currentText(), QStringLiteral("（无）"));
        EXPECT_EQ(Choice(*pDlg, C::IDC_MAJOR)->currentText(), QStringLiteral("T0"));
        Click(*pDlg, IDOK);
        EXPECT_FALSE(pDlg->isVisible());
    }
    ScenarioText(strAfter);
    EXPECT_EQ(strAfter, strBefore);
    EXPECT_FALSE(g_UndoHistory.CanUndo());
    EXPECT_EQ(m_pB->m_pWise, nullptr);

    // The governor is taken out of his post by choosing none.
    {
        const CUndoScope step("city");
        auto pDlg = Open(m_pB);
        CComboBox* pMajor = Choice(*pDlg, C::IDC_MAJOR);
        pMajor->SetCurSel(pMajor->findText(QStringLiteral("（无）")));
        Click(*pDlg, IDOK);
    }
    EXPECT_EQ(m_pB->m_pMajor, nullptr);
    EXPECT_EQ(m_pB->m_pWise, nullptr);
    EXPECT_EQ(Serving(*m_pB).size(), 2u);
    g_UndoHistory.Undo();
    EXPECT_EQ(m_pB->m_pMajor, m_pT0);
}
