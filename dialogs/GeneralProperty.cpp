/*
 * Lays out the dialog that edits one general, shows his record in it and writes the changes back.
 * OnInitDialog fills the lists from the global catalogs, then FillFromGeneral copies the record
 * that m_pGeneral points to into the members and selects the list entries; the previous, next,
 * copy and delete commands change that pointer and fill again. Edits, check boxes and radio
 * buttons travel through DoDataExchange, while the lists are read and set directly. OnSaveGeneral
 * collects everything in a copy of the record, hands it to SetRecord, and moves the general with
 * PlaceGeneral once that has succeeded.
 */
#include "GeneralProperty.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstring>

#include "Big5Name.h"
#include "ComboBox.h"
#include "DataExchange.h"
#include "Edit.h"
#include "EditRefusal.h"
#include "FileName.h"
#include "FacePickerDlg.h"
#include "GbkText.h"
#include "Global.h"
#include "MessageBox.h"
#include "Picture.h"
#include "Text.h"
#include "Translations.h"
#include "UndoHistory.h"

namespace
{
using K = DlgItemKind;

// The check box texts of the troop types and formations, in code order.
const char* const FORCE_NAMES[FORCE_CODE_COUNT] = {
    QT_TRANSLATE_NOOP("CGeneralProperty", "朴刀兵"),
    QT_TRANSLATE_NOOP("CGeneralProperty", "长枪兵"),
    QT_TRANSLATE_NOOP("CGeneralProperty", "大刀兵"),
    QT_TRANSLATE_NOOP("CGeneralProperty", "弓箭兵"),
    QT_TRANSLATE_NOOP("CGeneralProperty", "链锤兵"),
    QT_TRANSLATE_NOOP("CGeneralProperty", "飞刀兵"),
    QT_TRANSLATE_NOOP("CGeneralProperty", "武斗兵"),
    QT_TRANSLATE_NOOP("CGeneralProperty", "蛮族兵"),
    QT_TRANSLATE_NOOP("CGeneralProperty", "铁锤兵"),
    QT_TRANSLATE_NOOP("CGeneralProperty", "藤甲兵"),
    QT_TRANSLATE_NOOP("CGeneralProperty", "黄巾兵"),
    QT_TRANSLATE_NOOP("CGeneralProperty", "弩    兵"),
    QT_TRANSLATE_NOOP("CGeneralProperty", "女    兵"),
};
// The index is the code, and control IDs are built by adding it to the first ID, so entries must
// not be reordered. The macro just marks the texts; CodeRows translates them when the template is
// built.
const char* const BATTLE_ARRAY_NAMES[BATTLE_ARRAY_CODE_COUNT] = {
    QT_TRANSLATE_NOOP("CGeneralProperty", "方形之阵"),
    QT_TRANSLATE_NOOP("CGeneralProperty", "圆形之阵"),
    QT_TRANSLATE_NOOP("CGeneralProperty", "锥形之阵"),
    QT_TRANSLATE_NOOP("CGeneralProperty", "雁形之阵"),
    QT_TRANSLATE_NOOP("CGeneralProperty", "玄襄之阵"),
    QT_TRANSLATE_NOOP("CGeneralProperty", "鱼丽之阵"),
    QT_TRANSLATE_NOOP("CGeneralProperty", "勾形之阵"),
    QT_TRANSLATE_NOOP("CGeneralProperty", "冲锋之阵"),
    QT_TRANSLATE_NOOP("CGeneralProperty", "箭矢之阵"),
};
// The steps alternate between 10 and 8, which fits thirteen rows into the group box at whole
// coordinates.
const int FORCE_ROW_Y[FORCE_CODE_COUNT] = {129, 139, 147, 157, 165, 175, 183, 193, 201, 211, 219, 229, 237};

// The radio groups go on with buttons that are never shown, so that the visible
// rows keep their indices.
constexpr int HIDDEN_FORCE_RADIOS = 19;
// Hidden buttons take the IDs right after the visible ones: with nine formations, indices 9 to 12
// are hidden. OnSaveGeneral accepts just the indices below the code count, so a hidden choice
// leaves the value in use alone.
constexpr int HIDDEN_BATTLE_ARRAY_RADIOS = 4;

using G = CGeneralProperty;

// A general's field under its label in the field table.
QString FieldLabel(const char* pszColumn)
{
    // The result of the lookup is used without a test, so the column must be one of the field
    // table's.
    return QString::fromUtf8(FieldOfColumn<CGeneral>(pszColumn)->pszLabel);
}

// Builds the whole layout as a list of items. The lambdas keep each label, control and ID
// together, and DoDataExchange and the fill methods reach the rows by the same ID arithmetic, so
// both sides must change together.
DLGTEMPLATE GeneralTemplate()
{
    DLGTEMPLATE dialog{CGeneralProperty::tr("武将属性"), 477, 290, QStringLiteral("宋体"), 9, {}};
    std::vector<DLGITEM>& items = dialog.items;
    const auto Labelled = [&items](const QString& strLabel, int nId, K kind, int xLabel, int xControl, int yLabel,
                                   int yControl, int cxLabel, int cxControl, int cyLabel, int cyControl) {
        items.emplace_back(IDC_STATIC, K::Label, strLabel, xLabel, yLabel, cxLabel, cyLabel);
        items.emplace_back(nId, kind, QString(), xControl, yControl, cxControl, cyControl);
    };
    // The labels of the general's fields, as the table and CSV know them.
    const auto Label = [](const char* pszColumn) { return FieldLabel(pszColumn) + u':'; };

    items.emplace_back(IDC_STATIC, K::GroupBox, CGeneralProperty::tr("基本属性"), 7, 7, 463, 105);
    items.emplace_back(G::IDC_PORTRAIT, K::Picture, QString(), 13, 18, 50, 53, 0, CGeneralProperty::tr("武将头像"));
    Labelled(CGeneralProperty::tr("姓名:"), G::IDC_NAME, K::Edit, 98, 128, 20, 18, 22, 44, 8, 12);
    Labelled(Label("loyal"), G::IDC_LOYAL, K::Edit, 174, 197, 20, 18, 22, 23, 8, 12);
    Labelled(Label("base_hp"), G::IDC_BASE_HP, K::Edit, 235, 251, 20, 18, 15, 23, 8, 12);
    Labelled(Label("base_mp"), G::IDC_BASE_MP, K::Edit, 285, 302, 19, 17, 15, 23, 8, 12);
    Labelled(Label("spirit"), G::IDC_SPIRIT, K::Edit, 338, 368, 20, 18, 26, 33, 8, 12);
    Labelled(Label("str"), G::IDC_STR, K::Edit, 169, 199, 40, 38, 26, 33, 8, 12);
    Labelled(Label("int"), G::IDC_INT, K::Edit, 242, 272, 39, 37, 26, 33, 8, 12);
    Labelled(Label("constancy"), G::IDC_CONSTANCY, K::Edit, 317, 347, 39, 37, 26, 33, 8, 12);
    items.emplace_back(G::IDC_PREV_GENERAL, K::PushButton, QStringLiteral("<-"), 372, 53, 19, 16, 0,
                       CGeneralProperty::tr("上一个武将"));
    items.emplace_back(G::IDC_NEXT_GENERAL, K::PushButton, QStringLiteral("->"), 390, 53, 19, 16, 0,
                       CGeneralProperty::tr("下一个武将"));
    Labelled(Label("weapon"), G::IDC_WEAPON, K::DropList, 97, 128, 60, 57, 24, 88, 9, 53);
    Labelled(Label("horse"), G::IDC_HORSE, K::DropList, 97, 128, 75, 73, 24, 88, 9, 53);
    Labelled(Label("thing"), G::IDC_THING, K::DropList, 97, 128, 92, 89, 24, 88, 9, 53);
    Labelled(Label("type"), G::IDC_TYPE, K::Edit, 230, 271, 61, 59, 38, 33, 8, 12);
    Labelled(Label("base_exp"), G::IDC_BASE_EXP, K::Edit, 241, 271, 80, 78, 26, 76, 8, 12);
    // Where he is and whom he serves.
    const auto Placement = [&items](const char* pszColumn, int nId, int y) {
        items.emplace_back(IDC_STATIC, K::Label, FieldLabel(pszColumn) + u':', 355, y + 2, 26, 8);
        items.emplace_back(nId, K::DropList, QString(), 383, y, 80, 100);
    };
    Placement("city", G::IDC_CITY, 72);
    Placement("loyal_king", G::IDC_LORD, 85);
    Placement("status", G::IDC_STATUS, 98);
    // Under the portrait, last of the group: the focus starts on the numbers.
    items.emplace_back(G::IDC_CHOOSE_FACE, K::PushButton, CGeneralProperty::tr("更换头像..."),
                       13, 94, 60, 14);

    // Skill rows: level edit and list; the edit's label names the row further.
    const auto SkillRows = [&items](const char* pszGroup, int nFirstLevel, int xLabel, int xEdit, int xList,
                                    int cxList) {
        for (int k = 1; k <= G::SKILL_ROWS; ++k)
        {
            const QString strRow = TranslatedLabel(pszGroup) + QString::number(k);
            items.emplace_back(IDC_STATIC, K::Label, CGeneralProperty::tr("等级："), xLabel, 120 + 12 * k, 24, 8);
            // Level edits and lists alternate in their IDs: row 2 has its edit at nFirstLevel + 2
            // and its list at nFirstLevel + 3. Elsewhere row k, counted from 0, is reached as
            // IDC_SKILL_LEVEL1 + 2 * k and IDC_SKILL1 + 2 * k, so the first list ID must follow
            // the first level ID directly.
            items.emplace_back(nFirstLevel + 2 * (k - 1), K::Edit, QString(), xEdit, 119 + 12 * k, 18, 12, 0,
                               CGeneralProperty::tr("%1 等级").arg(strRow));
            items.emplace_back(nFirstLevel + 2 * (k - 1) + 1, K::DropList, QString(), xList, 118 + 12 * k, cxList,
                               54, 0, strRow);
        }
    };
    items.emplace_back(IDC_STATIC, K::GroupBox, FieldLabel("skills"), 7, 116, 135, 137);
    SkillRows("武将技", G::IDC_SKILL_LEVEL1, 15, 41, 64, 69);
    items.emplace_back(IDC_STATIC, K::GroupBox, FieldLabel("wise_skills"), 147, 116, 157, 137);
    SkillRows("军师技", G::IDC_WISE_LEVEL1, 154, 180, 203, 90);

    // Code rows: the radio button marks the code in use (pszInUse names it, %1 for
    // its name), the check box the codes held.
    const auto CodeRows = [&items](const char* pszInUse, const char* const* apNames, int nCodes, int nFirstRadio,
                                   int nFirstCheck, int xRadio, int xCheck, const int* anY, int nHidden,
                                   int yHidden) {
        for (int i = 0; i < nCodes; ++i)
        {
            const QString strName = CGeneralProperty::tr(apNames[i]);
            // The first button alone carries DLG_GROUP, which makes all that follow, the hidden
            // ones included, one radio group whose index is the code.
            items.emplace_back(nFirstRadio + i, K::RadioButton, QString(), xRadio, anY[i], 8, 9,
                               i == 0 ? DLG_GROUP : 0u, CGeneralProperty::tr(pszInUse).arg(strName));
            items.emplace_back(nFirstCheck + i, K::CheckBox, strName, xCheck, anY[i], 46, 9);
        }
        for (int j = 0; j < nHidden; ++j)
            items.emplace_back(nFirstRadio + nCodes + j, K::RadioButton, QString(), 7 + 10 * j, yHidden, 8, 9,
                               DLG_HIDDEN, CGeneralProperty::tr(pszInUse).arg(QCoreApplication::translate("CGeneralProperty", "（未用）")));
    };
    int anBattleArrayY[BATTLE_ARRAY_CODE_COUNT];
    // Nine rows 14 apart run from 127 to 239.
    for (int i = 0; i < BATTLE_ARRAY_CODE_COUNT; ++i)
        anBattleArrayY[i] = 127 + 14 * i;
    items.emplace_back(IDC_STATIC, K::GroupBox, FieldLabel("force"), 313, 115, 72, 138);
    CodeRows(QT_TRANSLATE_NOOP("CGeneralProperty", "使用兵种：%1"), FORCE_NAMES, FORCE_CODE_COUNT, G::IDC_USE_FORCE1, G::IDC_FORCE1, 319, 330, FORCE_ROW_Y,
             HIDDEN_FORCE_RADIOS, 256);
    items.emplace_back(IDC_STATIC, K::GroupBox, FieldLabel("battle_array"), 388, 115, 75, 138);
    CodeRows(QT_TRANSLATE_NOOP("CGeneralProperty", "使用阵型：%1"), BATTLE_ARRAY_NAMES, BATTLE_ARRAY_CODE_COUNT, G::IDC_USE_BATTLE_ARRAY1,
             G::IDC_BATTLE_ARRAY1, 393, 403, anBattleArrayY, HIDDEN_BATTLE_ARRAY_RADIOS, 266);

    items.emplace_back(G::IDC_SAVE_GENERAL, K::PushButton, CGeneralProperty::tr("保存"), 55, 260, 50, 14);
    items.emplace_back(IDCANCEL, K::PushButton, CGeneralProperty::tr("取消"), 118, 260, 50, 14);
    items.emplace_back(G::IDC_COPY_GENERAL, K::PushButton, CGeneralProperty::tr("复制武将"), 181, 260, 50, 14);
    items.emplace_back(G::IDC_DELETE_GENERAL, K::PushButton, CGeneralProperty::tr("删除武将"), 244, 260, 50, 14);
    return dialog;
}
} // namespace

CGeneralProperty::CGeneralProperty() : CDialog(GeneralTemplate())
{
    connect(Item<QPushButton>(IDC_SAVE_GENERAL), &QPushButton::clicked, this, [this] { OnSaveGeneral(); });
    connect(Item<QPushButton>(IDC_PREV_GENERAL), &QPushButton::clicked, this, [this] { OnPrevGeneral(); });
    connect(Item<QPushButton>(IDC_NEXT_GENERAL), &QPushButton::clicked, this, [this] { OnNextGeneral(); });
    connect(Item<QPushButton>(IDC_CHOOSE_FACE), &QPushButton::clicked, this, [this] { OnChooseFace(); });
    connect(Item<QPushButton>(IDC_COPY_GENERAL), &QPushButton::clicked, this, [this] { OnCopyGeneral(); });
    connect(Item<QPushButton>(IDC_DELETE_GENERAL), &QPushButton::clicked, this, [this] { OnDeleteGeneral(); });
    // Catalogs of a hundred entries and more: the open lists show a good part of them.
    for (int k = 0; k < SKILL_ROWS; ++k)
    {
        List(IDC_SKILL1 + 2 * k)->SetMinVisibleItems(MIN_VISIBLE_ENTRIES);
        List(IDC_WISE1 + 2 * k)->SetMinVisibleItems(MIN_VISIBLE_ENTRIES);
    }
    for (const int nId : {IDC_WEAPON, IDC_HORSE, IDC_THING, IDC_CITY, IDC_LORD})
        List(nId)->SetMinVisibleItems(MIN_VISIBLE_ENTRIES);
    // The activated signal comes from a choice by the user and not from a selection made in code,
    // so the selections ShowPlace makes do not call these handlers again.
    connect(List(IDC_CITY), &QComboBox::activated, this, [this] { OnCityChosen(); });
    connect(List(IDC_STATUS), &QComboBox::activated, this, [this] { OnStatusChosen(); });
}

CComboBox* CGeneralProperty::List(int nId) const
{
    return Item<CComboBox>(nId);
}

bool CGeneralProperty::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The lists come before the general: FillFromGeneral selects entries in them and needs the
    // catalog sizes that FillItemLists records.
    FillSkillLists();
    FillWiseLists();
    FillItemLists();
    FillPlaceLists();
    FillFromGeneral();
    return true;
}

void CGeneralProperty::DoDataExchange(CDataExchange* pDX)
{
    // The order is the resource's: a non-integer stops the exchange, and what comes
    // after it keeps its former value.
    for (int i : {0, 1, 2, 9, 10, 11, 12, 3, 4, 5, 6, 7, 8})
        DDX_Check(pDX, IDC_FORCE1 + i, m_anForces[i]);
    for (int i : {0, 1, 2, 3, 4, 5, 6, 8})
        DDX_Check(pDX, IDC_BATTLE_ARRAY1 + i, m_anBattleArrays[i]);
    // A word typed here, for example, leaves this value and all those below as they were, while
    // the check boxes above have already been read.
    DDX_Text(pDX, IDC_BASE_HP, m_nBaseHP);
    DDX_Text(pDX, IDC_LOYAL, m_nLoyal);
    for (int k = 0; k < SKILL_ROWS; ++k)
        DDX_Text(pDX, IDC_SKILL_LEVEL1 + 2 * k, m_anSkillLevels[k]);
    DDX_Text(pDX, IDC_BASE_MP, m_nBaseMP);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_STR, m_nStr);
    for (int k = 0; k < SKILL_ROWS; ++k)
        DDX_Text(pDX, IDC_WISE_LEVEL1 + 2 * k, m_anWiseLevels[k]);
    DDX_Radio(pDX, IDC_USE_FORCE1, m_nUseForce);
    DDX_Radio(pDX, IDC_USE_BATTLE_ARRAY1, m_nUseBattleArray);
    DDX_Text(pDX, IDC_CONSTANCY, m_nConstancy);
    DDX_Text(pDX, IDC_INT, m_nInt);
    DDX_Text(pDX, IDC_SPIRIT, m_nSpirit);
    // This box stands apart from its row because the exchange reaches it late; the loop above
    // leaves out index 7 for it.
    DDX_Check(pDX, IDC_BATTLE_ARRAY1 + 7, m_anBattleArrays[7]);
    DDX_Text(pDX, IDC_BASE_EXP, m_nBaseExp);
    DDX_Text(pDX, IDC_TYPE, m_nType);
}

void CGeneralProperty::FillSkillLists()
{
    for (int k = 0; k < SKILL_ROWS; ++k)
    {
        CComboBox* pList = List(IDC_SKILL1 + 2 * k);
        pList->ResetContent();
        // The sequence number goes with the entry as its data, since that is what a general's
        // skill stores. Each magic must give one entry: FillFromGeneral takes g_Magics.size() as
        // the length of the catalog part.
        for (const auto& pMagic : g_Magics)
            pList->AddString(FromGbk(pMagic->m_strName.c_str()), pMagic->m_nSequence);
    }
}

void CGeneralProperty::FillWiseLists()
{
    for (int k = 0; k < SKILL_ROWS; ++k)
    {
        CComboBox* pList = List(IDC_WISE1 + 2 * k);
        pList->ResetContent();
        // One entry for each skill here too, as g_WiseSkills.size() serves as the catalog size.
        for (const auto& pWise : g_WiseSkills)
            pList->AddString(FromGbk(pWise->GetDisplayName().c_str()), pWise->m_nSequence);
    }
}

void CGeneralProperty::FillItemLists()
{
    const struct
    {
        int nId;
        int nType;
    } LISTS[] = {{IDC_WEAPON, ITEM_WEAPON}, {IDC_HORSE, ITEM_HORSE}, {IDC_THING, ITEM_THING}};
    // The index i also picks the control as IDC_WEAPON + i in FillFromGeneral and OnSaveGeneral,
    // so the order weapon, horse, thing and the three consecutive IDs belong together.
    for (int i = 0; i < 3; ++i)
    {
        CComboBox* pList = List(LISTS[i].nId);
        pList->ResetContent();
        for (const auto& pItem : g_Items)
        {
            if (pItem->m_nType == LISTS[i].nType)
                pList->AddString(FromGbk(pItem->m_strName.c_str()));
        }
        // Items are filtered by type, so the count has to be kept; entries past it are those added
        // for a general's own value.
        m_anItemCatalogSizes[i] = pList->GetCount();
    }
}

void CGeneralProperty::FillPlaceLists()
{
    const QString strNone = QCoreApplication::translate("CGeneralProperty", "（无）");
    CComboBox* pCities = List(IDC_CITY);
    pCities->ResetContent();
    // Must stay the first entry: ShowPlace falls back to index 0, and its data of 0 reads as a
    // null record.
    pCities->AddString(strNone, 0);
    for (const auto& pCity : g_Cities)
        pCities->AddString(NameToScreen(pCity->m_szName), reinterpret_cast<qintptr>(pCity.get()));
    CComboBox* pLords = List(IDC_LORD);
    pLords->ResetContent();
    pLords->AddString(strNone, 0);
    for (const auto& pKing : g_Kings)
        pLords->AddString(NameToScreen(pKing->m_szName), reinterpret_cast<qintptr>(pKing.get()));
    CComboBox* pStatus = List(IDC_STATUS);
    pStatus->ResetContent();
    for (const int nStatus : {STATUS_ENLISTED, STATUS_WILD, STATUS_UNSET})
    {
        // A throwaway general supplies the text of each status, so it is spelled as
        // GetStatusLetter gives it.
        CGeneral status;
        status.m_nStatus = nStatus;
        pStatus->AddString(TextToScreen(status.GetStatusLetter()), nStatus);
    }
}

void CGeneralProperty::ShowPlace(const CCity* pCity, const CKing* pKing, int nStatus)
{
    // A status outside the three listed leaves nothing selected, and OnSaveGeneral then keeps the
    // general's own.
    SelectByItemData(List(IDC_STATUS), nStatus);
    const auto Select = [](CComboBox* pList, const void* pRecord) {
        // A null record matches the first entry, and one that is not listed ends up there as well.
        for (int i = 0; i < pList->GetCount(); ++i)
        {
            if (pList->GetItemDataPtr<const void>(i) == pRecord)
            {
                pList->SetCurSel(i);
                return;
            }
        }
        pList->SetCurSel(0);
    };
    Select(List(IDC_CITY), pCity);
    Select(List(IDC_LORD), pKing);
    // A lord's own general serves him wherever he is; only a serving general has a lord.
    const bool bOwnGeneral = m_pGeneral && LordOf(*m_pGeneral);
    // Fields that follow from others are locked. With the status unset there is no city to choose;
    // a lord's own general can still move to another city, but his lord and status are fixed.
    List(IDC_CITY)->setEnabled(nStatus != STATUS_UNSET);
    List(IDC_LORD)->setEnabled(!bOwnGeneral && nStatus == STATUS_ENLISTED);
    List(IDC_STATUS)->setEnabled(!bOwnGeneral);
}

void CGeneralProperty::OnCityChosen()
{
    const CComboBox* pCities = List(IDC_CITY);
    const auto* pCity = pCities->GetItemDataPtr<CCity>(pCities->GetCurSel());
    const int nStatus = static_cast<int>(List(IDC_STATUS)->GetItemData(List(IDC_STATUS)->GetCurSel()));
    const CComboBox* pLords = List(IDC_LORD);
    const CKing* pKing = pLords->GetItemDataPtr<CKing>(pLords->GetCurSel());
    // Three cases: a lord's own general stays with that lord, a serving general takes the lord of
    // the chosen city, and otherwise the lord shown is kept.
    if (m_pGeneral && LordOf(*m_pGeneral))
        pKing = LordOf(*m_pGeneral);
    else if (nStatus == STATUS_ENLISTED && pCity)
        pKing = pCity->m_pKing;
    ShowPlace(pCity, pKing, nStatus);
}

void CGeneralProperty::OnStatusChosen()
{
    const int nStatus = static_cast<int>(List(IDC_STATUS)->GetItemData(List(IDC_STATUS)->GetCurSel()));
    const CComboBox* pCities = List(IDC_CITY);
    // Unsetting the status drops the city, and any status but serving drops the lord. A general
    // who starts to serve in a city gets that city's lord, or none if it has none.
    const auto* pCity = nStatus == STATUS_UNSET ? nullptr : pCities->GetItemDataPtr<CCity>(pCities->GetCurSel());
    const CKing* pKing = nStatus == STATUS_ENLISTED && pCity ? pCity->m_pKing : nullptr;
    ShowPlace(pCity, pKing, nStatus);
}

namespace
{
// The entries that a former general added after the catalog's go.
void RemoveOwnEntries(CComboBox* pList, int nCatalogSize)
{
    // Removing from the end leaves the catalog entries at their indices.
    while (pList->GetCount() > nCatalogSize)
        pList->removeItem(pList->GetCount() - 1);
}
} // namespace

QString CGeneralProperty::OutsideCatalog(const QString& strValue)
{
    return tr("%1 (不在目录中)").arg(strValue);
}

void CGeneralProperty::ShowSkill(CComboBox* pList, int nCatalogSize, int nNumber)
{
    RemoveOwnEntries(pList, nCatalogSize);
    SelectByItemData(pList, nNumber);
    // A number the catalog lacks gets an entry of its own. With 100 skills and the number 150,
    // "#150" is added with 150 as its data, so saving the untouched row stores 150 again.
    if (pList->GetCurSel() < 0)
        pList->SetCurSel(pList->AddString(OutsideCatalog(QStringLiteral("#%1").arg(nNumber)), nNumber));
}

// Selects the item by its name and returns the entry's index, or -1 for an empty name. The caller
// keeps the index to tell later whether the user chose something else.
int CGeneralProperty::SelectByText(CComboBox* pList, int nCatalogSize, const std::string& strBig5)
{
    RemoveOwnEntries(pList, nCatalogSize);
    pList->SetCurSel(-1);
    if (strBig5.empty())
        return -1;
    const QString strName = TextToScreen(strBig5);
    // Looks through the catalog part alone and ignores case; of two items with the same name the
    // first is taken.
    for (int i = 0; i < nCatalogSize; ++i)
    {
        if (pList->GetLBText(i).compare(strName, Qt::CaseInsensitive) == 0)
        {
            pList->SetCurSel(i);
            return i;
        }
    }
    const int nEntry = pList->AddString(OutsideCatalog(strName));
    pList->SetCurSel(nEntry);
    return nEntry;
}

void CGeneralProperty::SelectByItemData(CComboBox* pList, int nData)
{
    // The first entry with the data wins. Ending with no selection is what tells ShowSkill that a
    // number is missing from its catalog.
    for (int i = 0; i < pList->GetCount(); ++i)
    {
        if (pList->GetItemData(i) == nData)
        {
            pList->SetCurSel(i);
            return;
        }
    }
    pList->SetCurSel(-1);
}

// Brings the record into the members and lists, and replaces whatever was typed and not saved.
// Runs again each time m_pGeneral changes.
void CGeneralProperty::FillFromGeneral()
{
    if (!m_pGeneral)
    {
        MessageBox(this, tr("出错啦！"), tr("错误"));
        EndDialog(0);
        return;
    }
    const CGeneral& general = *m_pGeneral;
    m_strName = NameToScreen(general.m_szName);
    m_nStr = general.m_nStr;
    m_nInt = general.m_nInt;
    m_nBaseHP = general.m_nBaseHP;
    m_nBaseMP = general.m_nBaseMP;
    m_nSpirit = general.m_nSpirit;
    m_nConstancy = general.m_nConstancy;
    m_nLoyal = general.m_nLoyal;
    m_nBaseExp = general.m_nBaseExp;
    m_nType = general.m_nType;

    // Eight rows of each skill kind show the general's list; the rest show level 0.
    const auto FillSkills = [this](const std::vector<CPoint>& arrSkills, int* anLevels, int nFirstList,
                                   std::size_t nCatalogSize) {
        // The last row starts at 0 for each general, so a nonzero level there at saving time was
        // typed by the user.
        anLevels[SKILL_ROWS - 1] = 0;
        for (int k = 0; k < SKILL_ROWS - 1; ++k)
        {
            CComboBox* pList = List(nFirstList + 2 * k);
            const bool bHas = k < static_cast<int>(arrSkills.size());
            // In a skill point, x is the level and y the skill's number.
            anLevels[k] = bHas ? arrSkills[k].x : 0;
            if (bHas)
                ShowSkill(pList, static_cast<int>(nCatalogSize), arrSkills[k].y);
            else
            {
                // The former general may have left an entry outside the catalog in this row, so it
                // is cleared even when there is no skill to show.
                RemoveOwnEntries(pList, static_cast<int>(nCatalogSize));
                SelectByItemData(pList, 0);
            }
        }
    };
    FillSkills(general.m_arrSkills, m_anSkillLevels, IDC_SKILL1, g_Magics.size());
    FillSkills(general.m_arrWiseSkills, m_anWiseLevels, IDC_WISE1, g_WiseSkills.size());

    m_nUseForce = general.FindUseForce();
    for (int i = 0; i < FORCE_CODE_COUNT; ++i)
        m_anForces[i] = general.HasForce(i) ? 1 : 0;
    m_nUseBattleArray = general.FindUseBattleArray();
    for (int i = 0; i < BATTLE_ARRAY_CODE_COUNT; ++i)
        m_anBattleArrays[i] = general.HasBattleArray(i) ? 1 : 0;

    ShowPlace(general.m_pCity, general.m_pLoyalKing, general.m_nStatus);
    // A general still being made is named by the new general dialog.
    Item<QLineEdit>(IDC_NAME)->setEnabled(std::ranges::any_of(
        g_Generals, [&general](const auto& pGeneral) { return pGeneral.get() == &general; }));

    GetDlgItem(IDC_COPY_GENERAL)->setVisible(m_bRecordCommands);
    GetDlgItem(IDC_DELETE_GENERAL)->setVisible(m_bRecordCommands);
    // The first and last general in the chain have no neighbour on one side, and that arrow is
    // hidden.
    GetDlgItem(IDC_PREV_GENERAL)->setVisible(general.m_pPrev != nullptr);
    GetDlgItem(IDC_NEXT_GENERAL)->setVisible(general.m_pNext != nullptr);

    const std::string* const ITEMS[3] = {&general.m_strWeapon, &general.m_strHorse, &general.m_strThing};
    for (int i = 0; i < 3; ++i)
    {
        // Keeps the item's own bytes beside the index shown for it; OnSaveGeneral puts these bytes
        // back when the index has not changed.
        m_astrShownItems[i] = *ITEMS[i];
        m_anShownItems[i] = SelectByText(List(IDC_WEAPON + i), m_anItemCatalogSizes[i], *ITEMS[i]);
    }

    // "FACE\FACE001" names Shape\FACE\FACE001.shp.bmp.
    m_strChosenFace.clear();
    // The length is bounded by the field, so a name that fills it without a NUL is not read past
    // its end.
    const std::string strFace(general.m_szFace, strnlen(general.m_szFace, sizeof(general.m_szFace)));
    Item<CPicture>(IDC_PORTRAIT)->LoadBitmap("Shape\\" + strFace + ".shp.bmp");

    // Last, because it copies the members set above into the edits, check boxes and radio buttons.
    UpdateData(false);
}

// Saves in the order exchange, checks, copy, record, place. Each refusal shows its reason and
// returns before the general is changed, and the dialog stays open after a save as well.
void CGeneralProperty::OnSaveGeneral()
{
    if (!m_pGeneral)
        return;
    // Each save is a step of its own; opened from the city dialog, it is part of
    // that dialog's step.
    const CUndoScope step(QT_TRANSLATE_NOOP("CUndoStep", "武将属性"));
    // A non-integer stops the exchange; the general then keeps his former values
    // from that edit on, and the rest is saved all the same.
    UpdateData(true);
    // The game reads eight skills of each kind: a ninth is said, not dropped.
    for (const auto& [pnLevels, pszLabel] : {std::pair{m_anSkillLevels, "skills"}, std::pair{m_anWiseLevels, "wise_skills"}})
    {
        if (pnLevels[SKILL_ROWS - 1] != 0)
        {
            const CField<CGeneral>& field = *FieldOfColumn<CGeneral>(pszLabel);
            MessageBox(this, ValueRefusalMessage(EEditRefusal::TooManyItems, QString::fromUtf8(field.pszLabel), {},
                                                 QString::number(EditListLimit(field.pszKey))));
            return;
        }
    }
    // All edits go into this copy, so a refusal further down leaves the real record as it was.
    CGeneral general = *m_pGeneral;
    bool bNamesake = false;
    // The name of a general still being made is not editable here, and the copy then keeps the
    // name it has.
    if (Item<QLineEdit>(IDC_NAME)->isEnabled() && !ReadName(general, bNamesake))
        return;
    const CComboBox* pCities = List(IDC_CITY);
    const CComboBox* pLords = List(IDC_LORD);
    const CComboBox* pStatus = List(IDC_STATUS);
    auto* pCity = pCities->GetItemDataPtr<CCity>(pCities->GetCurSel());
    auto* pKing = pLords->GetItemDataPtr<CKing>(pLords->GetCurSel());
    const int nStatus = pStatus->GetCurSel() < 0 ? m_pGeneral->m_nStatus
                                                 : static_cast<int>(pStatus->GetItemData(pStatus->GetCurSel()));
    // The place is checked only when it changes, so a general already in a combination that
    // CheckPlace would refuse can still have his other values saved.
    const bool bPlaceChanged =
        pCity != m_pGeneral->m_pCity || pKing != m_pGeneral->m_pLoyalKing || nStatus != m_pGeneral->m_nStatus;
    if (const EEditRefusal reason = bPlaceChanged ? CheckPlace(*m_pGeneral, pCity, nStatus, pKing) : EEditRefusal::None;
        reason != EEditRefusal::None)
    {
        MessageBox(this, ValueRefusalMessage(reason, QCoreApplication::translate("CGeneralProperty", "状态")));
        return;
    }
    general.m_nBaseHP = m_nBaseHP;
    general.m_nBaseMP = m_nBaseMP;
    general.m_nConstancy = m_nConstancy;
    general.m_nInt = m_nInt;
    general.m_nStr = m_nStr;
    general.m_nLoyal = m_nLoyal;
    general.m_nSpirit = m_nSpirit;
    general.m_nBaseExp = m_nBaseExp;
    general.m_nType = m_nType;

    // With no button of a group chosen, the value in use stays as it was.
    if (m_nUseForce >= 0 && m_nUseForce < FORCE_CODE_COUNT)
        general.SetUseForce(m_nUseForce);
    // Goes through every listed code, so those held end up as the check boxes show them, whatever
    // the general held before.
    for (int i = 0; i < FORCE_CODE_COUNT; ++i)
    {
        if (m_anForces[i])
            general.AddForce(i);
        else
            general.RemoveForce(i);
    }
    if (m_nUseBattleArray >= 0 && m_nUseBattleArray < BATTLE_ARRAY_CODE_COUNT)
        general.SetUseBattleArray(m_nUseBattleArray);
    for (int i = 0; i < BATTLE_ARRAY_CODE_COUNT; ++i)
    {
        if (m_anBattleArrays[i])
            general.AddBattleArray(i);
        else
            general.RemoveBattleArray(i);
    }

    // Rows with level 0 drop out; a row without a skill keeps the number -1.
    const auto StoreSkills = [this](std::vector<CPoint>& arrSkills, const int* anLevels, int nFirstList) {
        // The list is built anew without gaps: levels 3, 0 and 5 in the first three rows give two
        // skills, which the next fill shows in rows one and two.
        arrSkills.clear();
        for (int k = 0; k < SKILL_ROWS - 1; ++k)
        {
            const CComboBox* pList = List(nFirstList + 2 * k);
            if (anLevels[k] != 0)
                arrSkills.emplace_back(anLevels[k], static_cast<int>(pList->GetItemData(pList->GetCurSel())));
        }
    };
    // The choice is empty until the picker has been used, and the face field then keeps its own
    // bytes.
    if (!m_strChosenFace.empty())
        StoreName(general.m_szFace, m_strChosenFace);
    StoreSkills(general.m_arrSkills, m_anSkillLevels, IDC_SKILL1);
    StoreSkills(general.m_arrWiseSkills, m_anWiseLevels, IDC_WISE1);

    // An item left as shown keeps the general's own bytes: the catalog's name in
    // GBK and back may differ from them, and an item outside it has no other.
    std::string* const ITEMS[3] = {&general.m_strWeapon, &general.m_strHorse, &general.m_strThing};
    for (int i = 0; i < 3; ++i)
    {
        const CComboBox* pList = List(IDC_WEAPON + i);
        const int nSel = pList->GetCurSel();
        // An entry added for an item outside the catalog carries a remark in its text. It can only
        // be the one shown at first, so this branch takes it and the remark is not stored as part
        // of a name.
        if (nSel >= 0 && nSel == m_anShownItems[i])
            *ITEMS[i] = m_astrShownItems[i];
        else
            *ITEMS[i] = nSel < 0 ? std::string() : TextFromScreen(pList->GetLBText(nSel));
    }
    // On a refusal this index tells which field was at fault; a field without a label is named by
    // its key.
    int nField = -1;
    if (const EEditRefusal reason =
            SetRecord(*m_pGeneral, general, &nField, bNamesake ? ENamesake::Allowed : ENamesake::Refused);
        reason != EEditRefusal::None)
    {
        const CField<CGeneral>& field = Fields<CGeneral>()[static_cast<std::size_t>(nField)];
        MessageBox(this, ValueRefusalMessage(reason, field.pszLabel ? QString::fromUtf8(field.pszLabel)
                                                                    : QString::fromUtf8(field.pszKey)));
        return;
    }
    // Moving him comes after the record is accepted, so a refused record does not leave him in a
    // new place.
    if (bPlaceChanged)
        PlaceGeneral(*m_pGeneral, pCity, nStatus, pKing);
}

// Reads the name into the copy and sets bNamesake if the user accepts a name that another general
// has. False means the message has been shown and the save must stop.
bool CGeneralProperty::ReadName(CGeneral& general, bool& bNamesake)
{
    QLineEdit* pEdit = Item<QLineEdit>(IDC_NAME);
    if (!AcceptBig5Name(pEdit, m_strName))
        return false;
    NameFromScreen(m_strName, general.m_szName);
    const std::string strBig5(general.m_szName, strnlen(general.m_szName, sizeof(general.m_szName)));
    EEditRefusal reason = CheckName(m_pGeneral, strBig5);
    if (reason == EEditRefusal::NameTaken)
    {
        const CGeneral* pSame = FindGeneral(general.m_szName);
        if (MessageBox(this, NamesakeQuestion(pSame ? NameToScreen(pSame->m_szName) : m_strName), APP_TITLE,
                       MB_YESNO) != IDYES)
        {
            pEdit->setFocus(Qt::OtherFocusReason);
            pEdit->selectAll();
            return false;
        }
        bNamesake = true;
        // A taken name is the first refusal met, so the check is repeated with namesakes allowed
        // to find any other reason against it.
        reason = CheckName(m_pGeneral, strBig5, ENamesake::Allowed);
    }
    if (reason != EEditRefusal::None)
    {
        RefuseName(pEdit, NameRefusalMessage(reason, ENameKind::General, m_strName, strBig5.size()));
        return false;
    }
    return true;
}

// The face chosen is kept in m_strChosenFace and shown at once, but reaches the record only with
// OnSaveGeneral. Portraits imported inside the picker are on disk from then on, even if the picker
// is cancelled.
void CGeneralProperty::OnChooseFace()
{
    if (!m_pGeneral)
        return;
    std::string strFace = m_strChosenFace.empty() ? std::string(m_pGeneral->m_szFace) : m_strChosenFace;
    // Cuts the folder: in "FACE\FACE001" the backslash is at 4, so five characters go and
    // "FACE001" is left. Without a backslash, npos + 1 wraps to 0 and nothing is removed.
    strFace.erase(0, strFace.find('\\') + 1);
    CFacePickerDlg dlg(FileNameToScreen(strFace), this);
    // An accepted picker with no visible face chosen counts as cancelled.
    if (dlg.exec() != QDialog::Accepted || dlg.Face().isEmpty())
        return;
    m_strChosenFace = "FACE\\" + FileNameFromScreen(dlg.Face());
    Item<CPicture>(IDC_PORTRAIT)->LoadBitmap("Shape\\" + m_strChosenFace + ".shp.bmp");
}

bool CGeneralProperty::MayDelete(QWidget* pParent, const CGeneral& general)
{
    const QString strName = NameToScreen(general.m_szName);
    // Tested before the question, so the user is not asked about a deletion that cannot be made.
    if (LordOf(general))
    {
        MessageBox(pParent,
                   QCoreApplication::translate("CGeneralProperty", "“%1”是君主，不能删除：君主和他自己的武将是同一个人。")
                       .arg(strName));
        return false;
    }
    return MessageBox(pParent,
                      QCoreApplication::translate("CGeneralProperty", "删除武将“%1”？他担任的太守、军师之职将空出。")
                          .arg(strName),
                      APP_TITLE, MB_YESNO) == IDYES;
}

void CGeneralProperty::OnCopyGeneral()
{
    if (!m_pGeneral)
        return;
    const CUndoScope step(QT_TRANSLATE_NOOP("CUndoStep", "复制武将"));
    // Copies the stored record, not what stands unsaved in the edits. When no copy could be made,
    // the dialog stays with the present general.
    if (CGeneral* pCopy = CopyGeneral(*m_pGeneral))
    {
        m_pGeneral = pCopy;
        FillFromGeneral();
    }
}

void CGeneralProperty::OnDeleteGeneral()
{
    if (!m_pGeneral || !MayDelete(this, *m_pGeneral))
        return;
    // Chosen before the deletion, while the general's links can still be read: the next one, or
    // the previous one when he is the last.
    CGeneral* pNext = m_pGeneral->m_pNext ? m_pGeneral->m_pNext : m_pGeneral->m_pPrev;
    const CUndoScope step(QT_TRANSLATE_NOOP("CUndoStep", "删除武将"));
    // On a refusal m_pGeneral still points to a general that exists, so the dialog goes on showing
    // him.
    if (DeleteGeneral(*m_pGeneral) != EEditRefusal::None)
        return;
    m_pGeneral = pNext;
    // Without a neighbour there is nobody left to show, and the dialog closes.
    if (pNext)
        FillFromGeneral();
    else
        EndDialog(IDCANCEL);
}

void CGeneralProperty::OnPrevGeneral()
{
    // Changes typed and not saved are dropped, since the fill overwrites the controls;
    // OnNextGeneral works the same way.
    if (m_pGeneral && m_pGeneral->m_pPrev)
    {
        m_pGeneral = m_pGeneral->m_pPrev;
        FillFromGeneral();
    }
}

void CGeneralProperty::OnNextGeneral()
{
    if (m_pGeneral && m_pGeneral->m_pNext)
    {
        m_pGeneral = m_pGeneral->m_pNext;
        FillFromGeneral();
    }
}
