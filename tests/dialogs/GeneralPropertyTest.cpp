#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ComboBox.h"
#include "GbkText.h"
#include "GeneralProperty.h"
#include "Global.h"
#include "MessageCatcher.h"
#include "Picture.h"
#include "TestPicture.h"
#include "TestSupport.h"
#include "UndoHistory.h"

namespace
{
using G = CGeneralProperty;

// Big5 of 張飛, 關羽 and 趙雲.
const char ZHANG_FEI[] = "\xB1\x69\xAD\xB8";
const char GUAN_YU[] = "\xC3\xF6\xA6\xD0";
const char ZHAO_YUN[] = "\xBB\xAF\xB6\xB3";

// Codes as the game writes them: 刀 槍 弓 鐵 女 and 方 圓 雁 玄 衝 箭.
const std::string DAO = "\xA4\x4D", QIANG = "\xBA\x6A", GONG = "\xA4\x7D", TIE = "\xC5\x4B", NV = "\xA4\x6B";
const std::string FANG = "\xA4\xE8", YUAN = "\xB6\xEA", YAN = "\xB6\xAD", XUAN = "\xA5\xC8", CHONG = "\xBD\xC4",
                  JIAN = "\xBD\x62";

void AddMagic(const char* pszName, int nSequence)
{
    auto pMagic = std::make_unique<CMagic>();
    pMagic->m_strName = ToGbk(QString::fromUtf8(pszName));
    pMagic->m_nSequence = nSequence;
    g_Magics.push_back(std::move(pMagic));
}

void AddWise(const char* pszName, int nSequence, int nLevel)
{
    auto pWise = std::make_unique<CWise>();
    pWise->m_strName = ToGbk(QString::fromUtf8(pszName));
    pWise->m_nSequence = nSequence;
    pWise->m_nLevel = nLevel;
    g_WiseSkills.push_back(std::move(pWise));
}

void AddItem(const char* pszName, int nType)
{
    auto pItem = std::make_unique<CItem>();
    pItem->m_strName = ToGbk(QString::fromUtf8(pszName));
    pItem->m_nType = nType;
    g_Items.push_back(std::move(pItem));
}

// A general with something in every field the dialog shows.
void Fill(CGeneral* pGeneral)
{
    pGeneral->m_nStr = 90;
    pGeneral->m_nInt = 30;
    pGeneral->m_nBaseHP = 100;
    pGeneral->m_nBaseMP = 20;
    pGeneral->m_nLoyal = 80;
    pGeneral->m_nSpirit = 70;
    pGeneral->m_nConstancy = 60;
    pGeneral->m_nBaseExp = 1000;
    pGeneral->m_nType = 3;
    pGeneral->m_arrSkills = {{1, 2}, {3, 5}};
    pGeneral->m_arrWiseSkills = {{2, 1}};
    pGeneral->m_strForce = DAO + " " + QIANG + " " + GONG + " " + TIE;
    pGeneral->m_strUseForce = QIANG;
    pGeneral->m_strBattleArray = FANG + " " + YUAN + " " + YAN + " " + XUAN;
    pGeneral->m_strUseBattleArray = YUAN;
    pGeneral->m_strWeapon = TextFromScreen(QStringLiteral("青龍刀"));
    pGeneral->m_strHorse = TextFromScreen(QStringLiteral("赤兔馬"));
    std::strcpy(pGeneral->m_szFace, "FACE\\FACE001");
}

class GeneralPropertyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddMagic("突击", 1);
        AddMagic("火计", 2);
        AddMagic("落石", 5);
        AddWise("鼓舞", 1, 1);
        AddWise("治疗", 2, 3);
        AddItem("青龍刀", ITEM_WEAPON);
        AddItem("赤兔馬", ITEM_HORSE);
        AddItem("Sword of Heaven", ITEM_WEAPON);
        AddItem("玉璽", ITEM_THING);
        AddItem("雜物", ITEM_MISC);
        m_pFirst = AddGeneral(ZHANG_FEI);
        m_pMiddle = AddGeneral(GUAN_YU);
        m_pLast = AddGeneral(ZHAO_YUN);
        for (CGeneral* pGeneral : {m_pFirst, m_pMiddle, m_pLast})
            Fill(pGeneral);
    }

    // Opens the dialog on the general, shown and active, as a modal run would.
    void Open(CGeneral* pGeneral)
    {
        m_pDlg = std::make_unique<CGeneralProperty>();
        m_pDlg->m_pGeneral = pGeneral;
        m_pDlg->show();
        QApplication::setActiveWindow(m_pDlg.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pDlg.get()));
    }

    QLineEdit* Edit(int nId) const { return m_pDlg->Item<QLineEdit>(nId); }
    CComboBox* List(int nId) const { return m_pDlg->Item<CComboBox>(nId); }
    QAbstractButton* Button(int nId) const { return m_pDlg->Item<QAbstractButton>(nId); }
    void Click(int nId) const { QTest::mouseClick(Button(nId), Qt::LeftButton); }
    void Type(int nId, const char* pszText) const { Edit(nId)->setText(QString::fromUtf8(pszText)); }
    QString Selected(int nId) const { return List(nId)->GetCurSel() < 0 ? QString() : List(nId)->currentText(); }

    CTempFolder m_folder;
    CGeneral* m_pFirst = nullptr;
    CGeneral* m_pMiddle = nullptr;
    CGeneral* m_pLast = nullptr;
    std::unique_ptr<CGeneralProperty> m_pDlg;
};
} // namespace

TEST_F(GeneralPropertyTest, ShowsTheGeneral)
{
    Open(m_pFirst);
    EXPECT_EQ(m_pDlg->windowTitle(), QStringLiteral("武将属性"));
    // The Big5 name in GBK on the screen.
    EXPECT_EQ(Edit(G::IDC_NAME)->text(), QStringLiteral("張飛"));
    // A general of the scenario is renamed here.
    EXPECT_TRUE(Edit(G::IDC_NAME)->isEnabled());
    const struct
    {
        int nId;
        const char* pszText;
    } NUMBERS[] = {{G::IDC_STR, "90"},   {G::IDC_INT, "30"},     {G::IDC_BASE_HP, "100"},     {G::IDC_BASE_MP, "20"},
                   {G::IDC_LOYAL, "80"}, {G::IDC_SPIRIT, "70"},  {G::IDC_CONSTANCY, "60"}, {G::IDC_BASE_EXP, "1000"},
                   {G::IDC_TYPE, "3"},   {G::IDC_SKILL_LEVEL1, "1"}, {G::IDC_SKILL_LEVEL1 + 2, "3"},
                   {G::IDC_SKILL_LEVEL1 + 4, "0"}, {G::IDC_SKILL_LEVEL1 + 16, "0"}, {G::IDC_WISE_LEVEL1, "2"},
                   {G::IDC_WISE_LEVEL1 + 2, "0"}};
    for (const auto& number : NUMBERS)
        EXPECT_EQ(Edit(number.nId)->text(), QString::fromUtf8(number.pszText)) << number.nId;

    // Every skill list holds the catalog in registry order with the numbers as item data.
    for (int nList : {G::IDC_SKILL1, G::IDC_SKILL1 + 16})
    {
        ASSERT_EQ(List(nList)->GetCount(), 3);
        EXPECT_EQ(List(nList)->GetLBText(2), QStringLiteral("落石"));
        EXPECT_EQ(List(nList)->GetItemData(2), 5);
    }
    EXPECT_EQ(Selected(G::IDC_SKILL1), QStringLiteral("火计"));
    EXPECT_EQ(Selected(G::IDC_SKILL1 + 2), QStringLiteral("落石"));
    EXPECT_EQ(Selected(G::IDC_SKILL1 + 4), QString()); // no skill numbered 0
    EXPECT_EQ(List(G::IDC_WISE1)->GetLBText(0), QStringLiteral("鼓舞(初)"));
    EXPECT_EQ(List(G::IDC_WISE1)->GetLBText(1), QStringLiteral("治疗(高)"));
    EXPECT_EQ(Selected(G::IDC_WISE1), QStringLiteral("鼓舞(初)"));

    // Items by type; an item of another type is in none of the lists.
    EXPECT_EQ(List(G::IDC_WEAPON)->GetCount(), 2);
    EXPECT_EQ(List(G::IDC_HORSE)->GetCount(), 1);
    EXPECT_EQ(List(G::IDC_THING)->GetCount(), 1);
    // Equipment by its name.
    EXPECT_EQ(Selected(G::IDC_WEAPON), QStringLiteral("青龍刀"));
    EXPECT_EQ(Selected(G::IDC_HORSE), QStringLiteral("赤兔馬"));
    EXPECT_EQ(Selected(G::IDC_THING), QString());

    // Troop types 刀 槍 弓 鐵 with 槍 in use; formations 方 圓 雁 玄 with 圓.
    for (int i = 0; i < FORCE_CODE_COUNT; ++i)
    {
        EXPECT_EQ(m_pDlg->Item<QCheckBox>(G::IDC_FORCE1 + i)->isChecked(), i == 0 || i == 1 || i == 3 || i == 8) << i;
        EXPECT_EQ(m_pDlg->Item<QRadioButton>(G::IDC_USE_FORCE1 + i)->isChecked(), i == 1) << i;
    }
    for (int i = 0; i < BATTLE_ARRAY_CODE_COUNT; ++i)
    {
        EXPECT_EQ(m_pDlg->Item<QCheckBox>(G::IDC_BATTLE_ARRAY1 + i)->isChecked(), i <= 1 || i == 3 || i == 4) << i;
        EXPECT_EQ(m_pDlg->Item<QRadioButton>(G::IDC_USE_BATTLE_ARRAY1 + i)->isChecked(), i == 1) << i;
    }
    EXPECT_EQ(Button(G::IDC_FORCE1 + 11)->text(), QStringLiteral("弩    兵"));
    EXPECT_EQ(Button(G::IDC_BATTLE_ARRAY1 + 5)->text(), QStringLiteral("鱼丽之阵"));
    EXPECT_TRUE(Button(G::IDC_USE_FORCE1 + 13)->isHidden());
    EXPECT_TRUE(Button(G::IDC_USE_BATTLE_ARRAY1 + 12)->isHidden());
}

TEST_F(GeneralPropertyTest, LaysOutItsControlsInDialogUnits)
{
    Open(m_pFirst);
    const CDialogUnits& units = m_pDlg->Units();
    EXPECT_EQ(m_pDlg->size(), units.ToPixels(0, 0, 477, 290).size());
    const struct
    {
        int nId;
        int x, y, cx, cy;
    } RECTS[] = {{G::IDC_NAME, 128, 18, 44, 12},         {G::IDC_BASE_EXP, 271, 78, 76, 12},
                 {G::IDC_NEXT_GENERAL, 390, 53, 19, 16}, {G::IDC_SKILL_LEVEL1 + 16, 41, 227, 18, 12},
                 {G::IDC_WISE_LEVEL1, 180, 131, 18, 12}, {G::IDC_USE_FORCE1 + 12, 319, 237, 8, 9},
                 {G::IDC_FORCE1 + 5, 330, 175, 46, 9},   {G::IDC_BATTLE_ARRAY1 + 8, 403, 239, 46, 9},
                 {G::IDC_SAVE_GENERAL, 55, 260, 50, 14}, {IDCANCEL, 118, 260, 50, 14}};
    for (const auto& rc : RECTS)
        EXPECT_EQ(m_pDlg->GetDlgItem(rc.nId)->geometry(), units.ToPixels(rc.x, rc.y, rc.cx, rc.cy)) << rc.nId;
    EXPECT_EQ(m_pDlg->GetDlgItem(G::IDC_WEAPON)->pos(), units.ToPixels(128, 57, 88, 53).topLeft());
}

// Each label is the buddy of its control, whose accessible name is the label's text;
// controls without a label or a text have a name that says what they are.
TEST_F(GeneralPropertyTest, ControlsAreNamedForScreenReaders)
{
    Open(m_pFirst);
    const struct
    {
        int nId;
        const char* pszName;
        bool bLabel;
    } NAMES[] = {{G::IDC_NAME, "姓名:", true},        {G::IDC_LOYAL, "忠诚:", true},
                 {G::IDC_BASE_HP, "HP:", true},        {G::IDC_BASE_MP, "MP:", true},
                 {G::IDC_SPIRIT, "士气:", true},       {G::IDC_STR, "武力:", true},
                 {G::IDC_INT, "智力:", true},          {G::IDC_CONSTANCY, "节操:", true},
                 {G::IDC_TYPE, "武将形象:", true},     {G::IDC_BASE_EXP, "经验:", true},
                 {G::IDC_WEAPON, "武器:", true},       {G::IDC_HORSE, "马匹:", true},
                 {G::IDC_THING, "物品:", true},        {G::IDC_SKILL_LEVEL1, "等级：", true},
                 {G::IDC_WISE_LEVEL1 + 16, "等级：", true}, {G::IDC_SKILL1 + 2, "武将技2", false},
                 {G::IDC_USE_FORCE1, "使用兵种：朴刀兵", false}, {G::IDC_USE_BATTLE_ARRAY1 + 8, "使用阵型：箭矢之阵", false},
                 {G::IDC_PORTRAIT, "武将头像", false}, {G::IDC_PREV_GENERAL, "上一个武将", false}};
    for (const auto& name : NAMES)
    {
        QWidget* pControl = m_pDlg->GetDlgItem(name.nId);
        EXPECT_EQ(pControl->accessibleName(), QString::fromUtf8(name.pszName)) << name.nId;
        if (!name.bLabel)
            continue;
        // The label reaches screen readers as the control's labelling relation.
        QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(pControl);
        ASSERT_NE(pAccessible, nullptr) << name.nId;
        const auto labels = pAccessible->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << name.nId;
        EXPECT_EQ(labels[0].first->text(QAccessible::Name), QString::fromUtf8(name.pszName)) << name.nId;
    }
    // The edits also carry it as their accessible name.
    QAccessibleInterface* pLoyal = QAccessible::queryAccessibleInterface(Edit(G::IDC_LOYAL));
    EXPECT_EQ(pLoyal->text(QAccessible::Name), QStringLiteral("忠诚:"));

    // Every control a user can reach has a name.
    for (QWidget* pControl : m_pDlg->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        if (!pControl->isHidden() && pControl->focusPolicy() != Qt::NoFocus)
        {
            EXPECT_FALSE(QAccessible::queryAccessibleInterface(pControl)->text(QAccessible::Name).isEmpty())
                << pControl->objectName().toStdString();
        }
    }
}

TEST_F(GeneralPropertyTest, SaveWritesEveryField)
{
    Open(m_pFirst);
    const struct
    {
        int nId;
        const char* pszText;
        int CGeneral::*pnField;
        int nValue;
    } NUMBERS[] = {{G::IDC_STR, " 91", &CGeneral::m_nStr, 91},
                   {G::IDC_INT, "+31", &CGeneral::m_nInt, 31},
                   {G::IDC_BASE_HP, "-5", &CGeneral::m_nBaseHP, -5},
                   {G::IDC_BASE_MP, "21 ", &CGeneral::m_nBaseMP, 21},
                   {G::IDC_LOYAL, "81", &CGeneral::m_nLoyal, 81},
                   {G::IDC_SPIRIT, "71", &CGeneral::m_nSpirit, 71},
                   {G::IDC_CONSTANCY, "61", &CGeneral::m_nConstancy, 61},
                   {G::IDC_BASE_EXP, "2147483647", &CGeneral::m_nBaseExp, 2147483647},
                   {G::IDC_TYPE, "4", &CGeneral::m_nType, 4}};
    for (const auto& number : NUMBERS)
        Type(number.nId, number.pszText);
    Type(G::IDC_NAME, "別人");
    List(G::IDC_THING)->SetCurSel(0);
    Click(G::IDC_SAVE_GENERAL);

    EXPECT_TRUE(m_pDlg->isVisible());
    for (const auto& number : NUMBERS)
        EXPECT_EQ(m_pFirst->*number.pnField, number.nValue) << number.nId;
    EXPECT_EQ(NameToScreen(m_pFirst->m_szName), QStringLiteral("別人"));
    EXPECT_EQ(m_pFirst->m_strWeapon, TextFromScreen(QStringLiteral("青龍刀")));
    EXPECT_EQ(m_pFirst->m_strHorse, TextFromScreen(QStringLiteral("赤兔馬")));
    EXPECT_EQ(m_pFirst->m_strThing, TextFromScreen(QStringLiteral("玉璽")));
    EXPECT_EQ(m_pFirst->m_arrSkills, (std::vector<CPoint>{{1, 2}, {3, 5}}));
    EXPECT_EQ(m_pFirst->m_arrWiseSkills, (std::vector<CPoint>{{2, 1}}));
    EXPECT_EQ(m_pFirst->m_strUseForce, QIANG);
}

TEST_F(GeneralPropertyTest, EachSaveIsOneStepThatUndoAndRedoPutBack)
{
    auto saved = [] {
        EXPECT_TRUE(SaveScenario("check.ini"));
        return ReadFile("check.ini");
    };
    const std::string strBefore = saved();
    Open(m_pMiddle);
    Type(G::IDC_STR, "12");
    List(G::IDC_WEAPON)->SetCurSel(1);
    Click(G::IDC_SAVE_GENERAL);
    const std::string strFirst = saved();
    Type(G::IDC_INT, "13");
    Click(G::IDC_SAVE_GENERAL);
    Click(G::IDC_SAVE_GENERAL); // nothing new: no step
    const std::string strSecond = saved();
    EXPECT_EQ(g_UndoHistory.StepCount(), 2u);
    EXPECT_STREQ(g_UndoHistory.UndoName(), "武将属性");

    g_UndoHistory.Undo();
    EXPECT_EQ(saved(), strFirst);
    g_UndoHistory.Undo();
    EXPECT_EQ(saved(), strBefore);
    g_UndoHistory.Redo();
    g_UndoHistory.Redo();
    EXPECT_EQ(saved(), strSecond);

    // A general outside the registry, as the new general dialog shows one, makes no step.
    CGeneral outside;
    m_pDlg->close();
    Open(&outside);
    Click(G::IDC_SAVE_GENERAL);
    EXPECT_EQ(g_UndoHistory.StepCount(), 2u);
}

// For each edit that holds no integer, what is exchanged before it is saved and what
// comes after it keeps the general's former value.
TEST_F(GeneralPropertyTest, SaveStopsTheExchangeAtANonInteger)
{
    struct Step
    {
        int nId; // an edit, or 0 for a control that cannot fail
        std::function<bool(const CGeneral&)> saved;
    };
    const std::vector<Step> ORDER = {
        {0, [](const CGeneral& g) { return g.m_strForce.find(DAO) == std::string::npos; }}, // check box 1098
        {G::IDC_BASE_HP, [](const CGeneral& g) { return g.m_nBaseHP == 101; }},
        {G::IDC_LOYAL, [](const CGeneral& g) { return g.m_nLoyal == 81; }},
        {G::IDC_SKILL_LEVEL1, [](const CGeneral& g) { return g.m_arrSkills[0].x == 7; }},
        {G::IDC_SKILL_LEVEL1 + 2, [](const CGeneral& g) { return g.m_arrSkills[1].x == 8; }},
        {G::IDC_SKILL_LEVEL1 + 16, nullptr}, // the ninth row: exchanged, never saved
        {G::IDC_BASE_MP, [](const CGeneral& g) { return g.m_nBaseMP == 21; }},
        {G::IDC_STR, [](const CGeneral& g) { return g.m_nStr == 91; }},
        {G::IDC_WISE_LEVEL1, [](const CGeneral& g) { return g.m_arrWiseSkills[0].x == 9; }},
        {G::IDC_WISE_LEVEL1 + 16, nullptr},
        {0, [](const CGeneral& g) { return g.m_strUseForce == GONG; }},   // troop radio group
        {0, [](const CGeneral& g) { return g.m_strUseBattleArray == YAN; }}, // formation radio group
        {G::IDC_CONSTANCY, [](const CGeneral& g) { return g.m_nConstancy == 61; }},
        {G::IDC_INT, [](const CGeneral& g) { return g.m_nInt == 31; }},
        {G::IDC_SPIRIT, [](const CGeneral& g) { return g.m_nSpirit == 71; }},
        {0, [](const CGeneral& g) { return g.m_strBattleArray.find(CHONG) != std::string::npos; }}, // 1118
        {G::IDC_BASE_EXP, [](const CGeneral& g) { return g.m_nBaseExp == 1001; }},
        {G::IDC_TYPE, [](const CGeneral& g) { return g.m_nType == 4; }},
    };
    for (std::size_t nFail = 0; nFail < ORDER.size(); ++nFail)
    {
        if (!ORDER[nFail].nId)
            continue;
        Fill(m_pFirst);
        Open(m_pFirst);
        for (const auto& [nId, pszText] : std::initializer_list<std::pair<int, const char*>>{
                 {G::IDC_BASE_HP, "101"},      {G::IDC_LOYAL, "81"},       {G::IDC_SKILL_LEVEL1, "7"},
                 {G::IDC_SKILL_LEVEL1 + 2, "8"}, {G::IDC_BASE_MP, "21"},     {G::IDC_STR, "91"},
                 {G::IDC_WISE_LEVEL1, "9"},    {G::IDC_CONSTANCY, "61"},   {G::IDC_INT, "31"},
                 {G::IDC_SPIRIT, "71"},        {G::IDC_BASE_EXP, "1001"},  {G::IDC_TYPE, "4"}})
            Type(nId, pszText);
        Click(G::IDC_FORCE1);                     // clears 刀
        Click(G::IDC_USE_FORCE1 + 3);             // 弓 in use
        Click(G::IDC_USE_BATTLE_ARRAY1 + 3);      // 雁 in use
        Click(G::IDC_BATTLE_ARRAY1 + 7);          // checks 衝
        List(G::IDC_HORSE)->SetCurSel(-1);
        Type(ORDER[nFail].nId, "12x");

        CMessageCatcher catcher;
        Click(G::IDC_SAVE_GENERAL);
        EXPECT_EQ(catcher.m_texts, QStringList{QStringLiteral("请键入一个整数。")}) << ORDER[nFail].nId;
        EXPECT_EQ(m_pDlg->focusWidget(), Edit(ORDER[nFail].nId));
        EXPECT_EQ(Edit(ORDER[nFail].nId)->selectedText(), QStringLiteral("12x"));
        EXPECT_TRUE(m_pDlg->isVisible());
        for (std::size_t i = 0; i < ORDER.size(); ++i)
        {
            if (ORDER[i].saved)
            {
                EXPECT_EQ(ORDER[i].saved(*m_pFirst), i < nFail) << "failing " << ORDER[nFail].nId << ", step " << i;
            }
        }
        // The drop lists always count.
        EXPECT_EQ(m_pFirst->m_strHorse, "");
    }
}

TEST_F(GeneralPropertyTest, SkillRowsCloseUpAndKeepRowsWithoutASkill)
{
    // Rows: (1, 火计), (3, 落石), (2, number in no catalog), (4, 突击).
    m_pFirst->m_arrSkills = {{1, 2}, {3, 5}, {2, 99}, {4, 1}};
    Open(m_pFirst);
    EXPECT_EQ(Edit(G::IDC_SKILL_LEVEL1 + 4)->text(), QStringLiteral("2"));
    EXPECT_EQ(Selected(G::IDC_SKILL1 + 4), QStringLiteral("#99 (不在目录中)"));
    Type(G::IDC_SKILL_LEVEL1, "0");
    Type(G::IDC_SKILL_LEVEL1 + 8, "6"); // row 5: a level, no skill chosen
    Type(G::IDC_WISE_LEVEL1, "0");
    Click(G::IDC_SAVE_GENERAL);
    EXPECT_EQ(m_pFirst->m_arrSkills, (std::vector<CPoint>{{3, 5}, {2, 99}, {4, 1}, {6, -1}}));
    EXPECT_TRUE(m_pFirst->m_arrWiseSkills.empty());

    // Shown again, the skills stand in rows 1, 2, ...
    Click(G::IDC_NEXT_GENERAL);
    Click(G::IDC_PREV_GENERAL);
    EXPECT_EQ(Edit(G::IDC_SKILL_LEVEL1)->text(), QStringLiteral("3"));
    EXPECT_EQ(Selected(G::IDC_SKILL1), QStringLiteral("落石"));
    EXPECT_EQ(Edit(G::IDC_SKILL_LEVEL1 + 6)->text(), QStringLiteral("6"));
    EXPECT_EQ(Edit(G::IDC_SKILL_LEVEL1 + 8)->text(), QStringLiteral("0"));
}

TEST_F(GeneralPropertyTest, MoreThanEightSkillsKeepTheFirstEight)
{
    m_pFirst->m_arrSkills.clear();
    for (int i = 1; i <= 10; ++i)
        m_pFirst->m_arrSkills.emplace_back(i, 1);
    Open(m_pFirst);
    Click(G::IDC_SAVE_GENERAL);
    EXPECT_EQ(m_pFirst->m_arrSkills.size(), 8u);
    EXPECT_EQ(m_pFirst->m_arrSkills.back(), CPoint(8, 1));
}

TEST_F(GeneralPropertyTest, TroopTypesAndFormationsChangeAsTheCodesDo)
{
    Open(m_pFirst);
    Click(G::IDC_FORCE1 + 12);         // 女 is added
    Click(G::IDC_FORCE1 + 8);          // 鐵 goes
    Click(G::IDC_BATTLE_ARRAY1);       // 方 goes with its space
    Click(G::IDC_BATTLE_ARRAY1 + 8);   // 箭 is added
    Click(G::IDC_USE_FORCE1 + 12);
    Click(G::IDC_SAVE_GENERAL);
    // Kept codes stay in place; a new one is appended with its space.
    EXPECT_EQ(m_pFirst->m_strForce, DAO + " " + QIANG + " " + GONG + " " + NV + " ");
    EXPECT_EQ(m_pFirst->m_strBattleArray, YUAN + " " + YAN + " " + XUAN + JIAN + " ");
    EXPECT_EQ(m_pFirst->m_strUseForce, NV);
    EXPECT_EQ(m_pFirst->m_strUseBattleArray, YUAN);

    // Saving again changes nothing.
    const std::string strForce = m_pFirst->m_strForce;
    Click(G::IDC_SAVE_GENERAL);
    EXPECT_EQ(m_pFirst->m_strForce, strForce);
}

TEST_F(GeneralPropertyTest, ACodeInUseThatIsNoCodeStaysAsItWas)
{
    m_pFirst->m_strUseForce = QIANG + " ";
    m_pFirst->m_strUseBattleArray.clear();
    Open(m_pFirst);
    for (int i = 0; i < FORCE_CODE_COUNT; ++i)
        EXPECT_FALSE(m_pDlg->Item<QRadioButton>(G::IDC_USE_FORCE1 + i)->isChecked()) << i;
    Click(G::IDC_SAVE_GENERAL);
    EXPECT_EQ(m_pFirst->m_strUseForce, QIANG + " ");
    EXPECT_EQ(m_pFirst->m_strUseBattleArray, "");
}

TEST_F(GeneralPropertyTest, BrowseButtonsFollowTheChain)
{
    m_pMiddle->m_strWeapon.clear();
    m_pMiddle->m_nStr = 55;
    Open(m_pFirst);
    EXPECT_TRUE(Button(G::IDC_PREV_GENERAL)->isHidden());
    EXPECT_FALSE(Button(G::IDC_NEXT_GENERAL)->isHidden());

    Type(G::IDC_STR, "1"); // dropped without a question
    Click(G::IDC_NEXT_GENERAL);
    EXPECT_EQ(m_pDlg->m_pGeneral, m_pMiddle);
    EXPECT_EQ(Edit(G::IDC_NAME)->text(), QStringLiteral("關羽"));
    EXPECT_EQ(Edit(G::IDC_STR)->text(), QStringLiteral("55"));
    EXPECT_FALSE(Button(G::IDC_PREV_GENERAL)->isHidden());
    EXPECT_FALSE(Button(G::IDC_NEXT_GENERAL)->isHidden());
    // From a general with a weapon to one without: nothing selected, and saved empty.
    EXPECT_EQ(List(G::IDC_WEAPON)->GetCurSel(), -1);
    Click(G::IDC_SAVE_GENERAL);
    EXPECT_EQ(m_pMiddle->m_strWeapon, "");

    Click(G::IDC_NEXT_GENERAL);
    EXPECT_EQ(m_pDlg->m_pGeneral, m_pLast);
    EXPECT_FALSE(Button(G::IDC_PREV_GENERAL)->isHidden());
    EXPECT_TRUE(Button(G::IDC_NEXT_GENERAL)->isHidden());
    Click(G::IDC_PREV_GENERAL);
    Click(G::IDC_PREV_GENERAL);
    EXPECT_EQ(m_pDlg->m_pGeneral, m_pFirst);
    EXPECT_EQ(m_pFirst->m_nStr, 90);
    EXPECT_EQ(Edit(G::IDC_STR)->text(), QStringLiteral("90"));

    // A general outside the chain, such as one being made.
    CGeneral outside;
    Fill(&outside);
    Open(&outside);
    EXPECT_TRUE(Button(G::IDC_PREV_GENERAL)->isHidden());
    EXPECT_TRUE(Button(G::IDC_NEXT_GENERAL)->isHidden());
}

// Modders' catalogs are often behind their scenarios: a skill number or an item
// that no catalog has shows as what it is, and a save keeps it byte for byte.
TEST_F(GeneralPropertyTest, SkillsAndEquipmentOutsideTheCatalogsAreShownAndKept)
{
    // "sword" only begins like a catalog entry; 白馬 and 金‧印 (‧ is no GBK
    // character) are in no catalog; 507 and 300 are no catalog numbers.
    const std::string GOLD_SEAL = "\xAA\xF7\xA1\x45\xA6\x4C";
    m_pFirst->m_strWeapon = "sword";
    m_pFirst->m_strHorse = TextFromScreen(QStringLiteral("白馬"));
    m_pFirst->m_strThing = GOLD_SEAL;
    m_pFirst->m_arrSkills = {{1, 507}, {3, 5}};
    m_pFirst->m_arrWiseSkills = {{2, 300}};
    ASSERT_TRUE(SaveScenario("before.ini"));
    Open(m_pFirst);
    EXPECT_EQ(Selected(G::IDC_WEAPON), QStringLiteral("sword (不在目录中)"));
    EXPECT_EQ(Selected(G::IDC_HORSE), QStringLiteral("白馬 (不在目录中)"));
    EXPECT_EQ(List(G::IDC_THING)->GetCurSel(), 1);
    EXPECT_EQ(Selected(G::IDC_SKILL1), QStringLiteral("#507 (不在目录中)"));
    EXPECT_EQ(Selected(G::IDC_WISE1), QStringLiteral("#300 (不在目录中)"));
    // The rows without a skill of their own show no such entry.
    EXPECT_EQ(List(G::IDC_SKILL1 + 2)->GetCount(), 3);
    Click(G::IDC_SAVE_GENERAL);
    ASSERT_TRUE(SaveScenario("after.ini"));
    EXPECT_EQ(ReadFile("after.ini"), ReadFile("before.ini"));

    // Another general's own entries are not offered for this one.
    Click(G::IDC_NEXT_GENERAL);
    EXPECT_EQ(List(G::IDC_WEAPON)->GetCount(), 2);
    EXPECT_EQ(List(G::IDC_SKILL1)->GetCount(), 3);
    Click(G::IDC_PREV_GENERAL);

    // A catalog entry chosen is stored as its name; the general's own item chosen
    // again is stored as it was.
    List(G::IDC_WEAPON)->SetCurSel(0);
    List(G::IDC_HORSE)->SetCurSel(-1);
    List(G::IDC_THING)->SetCurSel(0);
    List(G::IDC_SKILL1)->SetCurSel(0);
    Click(G::IDC_SAVE_GENERAL);
    EXPECT_EQ(m_pFirst->m_strWeapon, TextFromScreen(QStringLiteral("青龍刀")));
    EXPECT_EQ(m_pFirst->m_strHorse, "");
    EXPECT_EQ(m_pFirst->m_strThing, TextFromScreen(QStringLiteral("玉璽")));
    EXPECT_EQ(m_pFirst->m_arrSkills[0], CPoint(1, 1));
    List(G::IDC_WEAPON)->SetCurSel(2);
    List(G::IDC_THING)->SetCurSel(1);
    Click(G::IDC_SAVE_GENERAL);
    EXPECT_EQ(m_pFirst->m_strWeapon, "sword");
    EXPECT_EQ(m_pFirst->m_strThing, GOLD_SEAL);
}

TEST_F(GeneralPropertyTest, PortraitShowsAtItsOwnSizeOrNotAtAll)
{
    SaveBitmap(TestPicture(), m_folder.Path() + "/Shape/FACE/FACE001.shp.bmp");
    std::strcpy(m_pMiddle->m_szFace, "FACE\\FACE002");
    Open(m_pFirst);
    CPicture* pPicture = m_pDlg->Item<CPicture>(G::IDC_PORTRAIT);
    const QPoint ptControl = m_pDlg->Units().ToPixels(13, 18, 50, 53).topLeft();
    EXPECT_EQ(pPicture->geometry(), QRect(ptControl, QSize(6, 5)));
    ExpectShownAt(*m_pDlg, ptControl, TestPicture());

    Click(G::IDC_NEXT_GENERAL);
    EXPECT_TRUE(pPicture->GetBitmap().isNull());
    EXPECT_TRUE(pPicture->pixmap().isNull());
}

TEST_F(GeneralPropertyTest, CancelEscAndEnterCloseWithoutSaving)
{
    const struct
    {
        const char* pszHow;
        int nResult;
    } WAYS[] = {{"cancel", IDCANCEL}, {"escape", IDCANCEL}, {"enter", IDOK}};
    for (const auto& way : WAYS)
    {
        CGeneralProperty dlg;
        dlg.m_pGeneral = m_pFirst;
        QTimer::singleShot(0, [&] {
            auto* pDlg = dynamic_cast<CGeneralProperty*>(QApplication::activeModalWidget());
            ASSERT_EQ(pDlg, &dlg);
            pDlg->Item<QLineEdit>(G::IDC_STR)->setText(QStringLiteral("1"));
            if (way.nResult == IDOK)
                QTest::keyClick(pDlg->Item<QLineEdit>(G::IDC_STR), Qt::Key_Return);
            else if (std::strcmp(way.pszHow, "escape") == 0)
                QTest::keyClick(pDlg->Item<QLineEdit>(G::IDC_STR), Qt::Key_Escape);
            else
                QTest::mouseClick(pDlg->Item<QPushButton>(IDCANCEL), Qt::LeftButton);
        });
        EXPECT_EQ(dlg.DoModal(), way.nResult) << way.pszHow;
        EXPECT_EQ(m_pFirst->m_nStr, 90) << way.pszHow;
    }
}

TEST_F(GeneralPropertyTest, EnterKeepsTheDialogOpenOnANonInteger)
{
    Open(m_pFirst);
    Type(G::IDC_TYPE, "");
    CMessageCatcher catcher;
    QTest::keyClick(Edit(G::IDC_STR), Qt::Key_Return);
    EXPECT_EQ(catcher.m_texts, QStringList{QStringLiteral("请键入一个整数。")});
    EXPECT_TRUE(m_pDlg->isVisible());
    EXPECT_EQ(m_pDlg->focusWidget(), Edit(G::IDC_TYPE));
}

TEST_F(GeneralPropertyTest, NoGeneralEndsTheDialogAtOnce)
{
    CMessageCatcher catcher;
    CGeneralProperty dlg;
    EXPECT_EQ(dlg.DoModal(), 0);
    EXPECT_EQ(catcher.m_texts, QStringList{QStringLiteral("出错啦！")});
    EXPECT_EQ(catcher.m_captions, QStringList{QStringLiteral("错误")});
    EXPECT_FALSE(dlg.isVisible());
}

// The game reads eight skills of each kind: a level in the ninth row is refused
// with a message, and nothing of the save is stored, instead of the row dropped.
TEST_F(GeneralPropertyTest, ANinthSkillIsRefusedNotDropped)
{
    for (const int nRow : {G::IDC_SKILL_LEVEL1 + 16, G::IDC_WISE_LEVEL1 + 16})
    {
        Fill(m_pFirst);
        const CGeneral before = *m_pFirst;
        Open(m_pFirst);
        Type(G::IDC_STR, "99");
        Type(nRow, "3");
        CMessageCatcher catcher;
        Click(G::IDC_SAVE_GENERAL);
        EXPECT_EQ(catcher.m_texts, QStringList{nRow == G::IDC_WISE_LEVEL1 + 16
                                                   ? QStringLiteral("军师技最多 8 项：游戏只读这么多。")
                                                   : QStringLiteral("武将技最多 8 项：游戏只读这么多。")});
        EXPECT_TRUE(*m_pFirst == before);
        EXPECT_TRUE(m_pDlg->isVisible());
        // Back to 0, it saves.
        Type(nRow, "0");
        Click(G::IDC_SAVE_GENERAL);
        EXPECT_EQ(m_pFirst->m_nStr, 99);
    }
}

namespace
{
bool Serves(const CCity* pCity, const CGeneral* pGeneral)
{
    return std::find(pCity->m_apGenerals, pCity->m_apGenerals + pCity->m_nGenerals, pGeneral) !=
           pCity->m_apGenerals + pCity->m_nGenerals;
}

// Chooses the entry as the user does: its text typed on the closed list.
void Choose(CComboBox* pList, const QString& strEntry)
{
    QTest::qWait(QApplication::keyboardInputInterval() + 20);
    QInputMethodEvent event;
    event.setCommitString(strEntry);
    QApplication::sendEvent(pList, &event);
    ASSERT_EQ(pList->currentText(), strEntry);
}
} // namespace

// City, lord and status in his dialog: the lord follows the city, a searchable
// general serves no one, a lord's own general keeps his lord; one step, undone whole.
TEST_F(GeneralPropertyTest, CityLordAndStatusMoveTheGeneralAsTheCityDialogWould)
{
    CKing* pLiu = AddKing("LIU");
    CKing* pDong = AddKing("DONG");
    CCity* pXiaopei = AddCity("XIAOPEI", 10, 10);
    CCity* pChangan = AddCity("CHANGAN", 50, 50);
    pXiaopei->m_pKing = pLiu;
    pChangan->m_pKing = pDong;
    CGeneral* pLord = AddGeneral("DONG", pChangan, STATUS_ENLISTED);
    pLord->m_pLoyalKing = pDong;
    m_pMiddle->SetCity(pXiaopei);
    m_pMiddle->SetPos(0, pXiaopei);
    m_pMiddle->m_nStatus = STATUS_ENLISTED;
    m_pMiddle->m_pLoyalKing = pLiu;
    pXiaopei->m_pMajor = m_pMiddle;
    CollectCityGenerals();
    const auto saved = [] {
        EXPECT_TRUE(SaveScenario("check.ini"));
        return ReadFile("check.ini");
    };
    const std::string strBefore = saved();

    Open(m_pMiddle);
    EXPECT_EQ(List(G::IDC_CITY)->currentText(), QStringLiteral("XIAOPEI"));
    EXPECT_EQ(List(G::IDC_LORD)->currentText(), QStringLiteral("LIU"));
    EXPECT_EQ(List(G::IDC_STATUS)->currentText(), QStringLiteral("登"));
    EXPECT_EQ(List(G::IDC_CITY)->itemText(0), QStringLiteral("（无）"));
    Choose(List(G::IDC_CITY), QStringLiteral("CHANGAN"));
    EXPECT_EQ(List(G::IDC_LORD)->currentText(), QStringLiteral("DONG"));
    Click(G::IDC_SAVE_GENERAL);
    EXPECT_EQ(m_pMiddle->m_pCity, pChangan);
    EXPECT_EQ(m_pMiddle->m_pLoyalKing, pDong);
    EXPECT_EQ(m_pMiddle->m_apPos[0], pChangan);
    EXPECT_TRUE(Serves(pChangan, m_pMiddle));
    EXPECT_FALSE(Serves(pXiaopei, m_pMiddle));
    EXPECT_EQ(pXiaopei->m_pMajor, nullptr); // a governor serves in his city
    EXPECT_STREQ(g_UndoHistory.UndoName(), "武将属性");

    // Searchable: no lord; then another lord than the city's is refused.
    Choose(List(G::IDC_STATUS), QStringLiteral("野"));
    EXPECT_EQ(List(G::IDC_LORD)->currentText(), QStringLiteral("（无）"));
    EXPECT_FALSE(List(G::IDC_LORD)->isEnabled());
    Click(G::IDC_SAVE_GENERAL);
    EXPECT_EQ(m_pMiddle->m_nStatus, STATUS_WILD);
    EXPECT_EQ(m_pMiddle->m_pLoyalKing, nullptr);
    EXPECT_EQ(pChangan->m_arrFreeGenerals, std::vector<CGeneral*>({m_pMiddle}));
    Choose(List(G::IDC_STATUS), QStringLiteral("登"));
    Choose(List(G::IDC_LORD), QStringLiteral("LIU"));
    {
        CMessageCatcher catcher;
        Click(G::IDC_SAVE_GENERAL);
        EXPECT_EQ(catcher.m_texts.size(), 1);
    }
    EXPECT_EQ(m_pMiddle->m_nStatus, STATUS_WILD);

    g_UndoHistory.Undo();
    g_UndoHistory.Undo();
    EXPECT_EQ(saved(), strBefore);
    EXPECT_TRUE(Serves(pXiaopei, m_pMiddle));

    // A lord's own general: his lord and status are his, his city may change.
    m_pDlg->close();
    Open(pLord);
    EXPECT_FALSE(List(G::IDC_LORD)->isEnabled());
    EXPECT_FALSE(List(G::IDC_STATUS)->isEnabled());
    Choose(List(G::IDC_CITY), QStringLiteral("XIAOPEI"));
    EXPECT_EQ(List(G::IDC_LORD)->currentText(), QStringLiteral("DONG"));
    // Renamed in his dialog, the lord is renamed with him.
    Type(G::IDC_NAME, "DONGZHUO");
    Click(G::IDC_SAVE_GENERAL);
    EXPECT_EQ(pLord->m_pCity, pXiaopei);
    EXPECT_EQ(pLord->m_pLoyalKing, pDong);
    EXPECT_STREQ(pDong->m_szName, "DONGZHUO");
    EXPECT_STREQ(pLord->m_szName, "DONGZHUO");
}

// Where the opener follows generals that come and go, the dialog copies the general
// and goes on to the copy, and deletes one after asking, going on to the next.
TEST_F(GeneralPropertyTest, CopyAndDeleteFromTheDialog)
{
    Open(m_pMiddle);
    EXPECT_TRUE(Button(G::IDC_COPY_GENERAL)->isHidden());
    m_pDlg->close();
    m_pDlg = std::make_unique<CGeneralProperty>();
    m_pDlg->m_pGeneral = m_pMiddle;
    m_pDlg->m_bRecordCommands = true;
    m_pDlg->show();
    ASSERT_FALSE(Button(G::IDC_COPY_GENERAL)->isHidden());
    Click(G::IDC_COPY_GENERAL);
    ASSERT_EQ(g_Generals.size(), 4u);
    EXPECT_EQ(m_pDlg->m_pGeneral, g_Generals.back().get());
    EXPECT_EQ(Edit(G::IDC_NAME)->text(), QStringLiteral("關羽2"));
    EXPECT_EQ(Edit(G::IDC_STR)->text(), QStringLiteral("90"));

    CMessageCatcher catcher;
    catcher.m_nAnswer = IDYES;
    m_pDlg->m_pGeneral = m_pMiddle;
    Click(G::IDC_DELETE_GENERAL);
    EXPECT_EQ(catcher.m_texts, QStringList({QStringLiteral("删除武将“關羽”？他担任的太守、军师之职将空出。")}));
    EXPECT_EQ(FindGeneral(GUAN_YU), nullptr);
    EXPECT_EQ(m_pDlg->m_pGeneral, m_pLast);
    EXPECT_EQ(m_pFirst->m_pNext, m_pLast);
    g_UndoHistory.Undo();
    EXPECT_EQ(m_pFirst->m_pNext, m_pMiddle);
    EXPECT_EQ(g_Generals.size(), 4u);
}
