/*
 * Lets the user edit one city by copying its record into controls, remembering what was shown, and
 * writing back on "保存" what differs from that. List rows and drop entries carry record addresses
 * as their data, so choices are compared and stored by record and not by text. Opening fills the
 * drop lists and general lists first, then puts replacements into posts whose holder does not
 * serve here, and only then notes the posts as shown. Saving reads the controls, checks the name
 * and the choices, and stores the plain fields, then the lord and posts, then the serving
 * generals. The searchable buttons bypass this and change the records at once.
 */
#include "CityPropertyDlg.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Big5Name.h"
#include "ComboBox.h"
#include "DataExchange.h"
#include "Edit.h"
#include "EditRefusal.h"
#include "GbkText.h"
#include "GeneralProperty.h"
#include "Global.h"
#include "ListCtrl.h"
#include "MessageBox.h"
#include "Text.h"
#include "UndoHistory.h"

namespace
{
using K = DlgItemKind;
using C = CCityPropertyDlg;

// A city's field under its label in the field table.
QString Label(const char* pszColumn)
{
    // The column must exist in the city's field table, since the field found is used without a
    // check. Taking the label from the table keeps the dialog's wording the same as the table's.
    return QString::fromUtf8(FieldOfColumn<CCity>(pszColumn)->pszLabel) + QStringLiteral("：");
}

// The template is built on the first call and kept for later dialogs. Building it inside the
// function delays the Label lookups in the field table until a dialog is really constructed,
// instead of running them during static initialisation.
const DLGTEMPLATE& CityPropertyTemplate()
{
    static const DLGTEMPLATE dialog = {
        QT_TRANSLATE_NOOP("CCityPropertyDlg", "城池属性设置"),
        479,
        250,
        QStringLiteral("宋体"),
        9,
        {
            {IDC_STATIC, K::GroupBox, QT_TRANSLATE_NOOP("CCityPropertyDlg", "城池基本属性"), 7, 7, 125, 89},
            {IDC_STATIC, K::Label, Label("name"), 14, 21, 33, 8},
            {C::IDC_NAME, K::Edit, {}, 62, 19, 66, 12},
            {IDC_STATIC, K::Label, Label("population"), 14, 36, 33, 8},
            {C::IDC_POPULATION, K::Edit, {}, 62, 34, 66, 12},
            {IDC_STATIC, K::Label, Label("money"), 14, 51, 33, 8},
            {C::IDC_MONEY, K::Edit, {}, 62, 49, 66, 12},
            {IDC_STATIC, K::Label, Label("defense"), 14, 66, 33, 8},
            {C::IDC_DEFENSE, K::Edit, {}, 62, 64, 66, 12},
            {C::IDC_PASS, K::RadioButton, QT_TRANSLATE_NOOP("CCityPropertyDlg", "关卡"), 20, 81, 43, 12, DLG_GROUP},
            {C::IDC_CITY, K::RadioButton, QT_TRANSLATE_NOOP("CCityPropertyDlg", "城池"), 76, 81, 43, 12},

            {IDC_STATIC, K::GroupBox, QT_TRANSLATE_NOOP("CCityPropertyDlg", "城池高级属性"), 7, 150, 125, 93},
            {IDC_STATIC, K::Label, Label("king"), 13, 165, 33, 8},
            {C::IDC_KING, K::DropList, {}, 59, 164, 69, 52},
            {IDC_STATIC, K::Label, Label("major"), 13, 181, 33, 8},
            {C::IDC_MAJOR, K::DropList, {}, 59, 180, 69, 52},
            {IDC_STATIC, K::Label, Label("wise"), 13, 197, 33, 8},
            {C::IDC_WISE, K::DropList, {}, 59, 196, 69, 52},
            {IDC_STATIC, K::Label, Label("x"), 13, 217, 33, 8},
            {C::IDC_POS_X, K::Edit, {}, 59, 214, 28, 12, 0, QStringLiteral("x")},
            {C::IDC_POS_Y, K::Edit, {}, 97, 214, 28, 12, 0, QT_TRANSLATE_NOOP("CCityPropertyDlg", "坐标：y")},

            {IDC_STATIC, K::GroupBox, QT_TRANSLATE_NOOP("CCityPropertyDlg", "城池武将设置"), 136, 7, 336, 213},
            {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("CCityPropertyDlg", "本城池中的武将"), 147, 21, 64, 11},
            {C::IDC_CITY_GENERALS, K::ListView, {}, 147, 32, 81, 86},
            {C::IDC_MOVE_OUT, K::PushButton, QT_TRANSLATE_NOOP("CCityPropertyDlg", "移出 ->"), 232, 44, 42, 13, 0,
             QT_TRANSLATE_NOOP("CCityPropertyDlg", "移出本城池中的武将")},
            {C::IDC_MOVE_IN, K::PushButton, QT_TRANSLATE_NOOP("CCityPropertyDlg", "<- 移进"), 233, 92, 42, 13, 0,
             QT_TRANSLATE_NOOP("CCityPropertyDlg", "移进本城池中的武将")},
            {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("CCityPropertyDlg", "所有武将"), 281, 19, 64, 8},
            {C::IDC_ALL_GENERALS, K::ListView, {}, 278, 33, 188, 181},
            {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("CCityPropertyDlg", "本城池可搜索的武将"), 148, 119, 75, 11},
            {C::IDC_FREE_GENERALS, K::ListView, {}, 148, 130, 81, 86},
            {C::IDC_SEARCH_OUT, K::PushButton, QT_TRANSLATE_NOOP("CCityPropertyDlg", "移出 ->"), 233, 142, 42, 13, 0,
             QT_TRANSLATE_NOOP("CCityPropertyDlg", "移出本城池可搜索的武将")},
            {C::IDC_SEARCH_IN, K::PushButton, QT_TRANSLATE_NOOP("CCityPropertyDlg", "<- 移进"), 235, 190, 42, 13, 0,
             QT_TRANSLATE_NOOP("CCityPropertyDlg", "移进本城池可搜索的武将")},
            {IDOK, K::DefPushButton, QT_TRANSLATE_NOOP("CCityPropertyDlg", "保存"), 422, 229, 50, 14},
        },
        "CCityPropertyDlg",
    };
    return dialog;
}

// The length search stops at 20 bytes, so a name that fills its array without a terminator is
// still read within bounds. The view points into the record and holds only while that record lives
// and its name is unchanged.
std::string_view NameOf(const char (&szName)[20])
{
    return std::string_view(szName, strnlen(szName, sizeof(szName)));
}

// A drop-list entry per general, selecting the one whose name is that of pChosen
// (compared as the name lookups compare), and last the entry for none, selected
// when there is no pChosen.
void FillGeneralChoices(CComboBox* pList, const CCity& city, const CGeneral* pChosen)
{
    // A chosen general who is not among the city's serving generals gets no entry, and then
    // nothing is selected. That state (-1) differs from the entry for none: StoreChoices leaves
    // the post alone for -1, but reads the entry for none as a choice of nobody.
    pList->ResetContent();
    for (int i = 0; i < city.m_nGenerals; ++i)
    {
        CGeneral* pGeneral = city.m_apGenerals[i];
        const int nEntry = pList->AddString(NameToScreen(pGeneral->m_szName), reinterpret_cast<qintptr>(pGeneral));
        // The test for no selection yet keeps the first match when several serving generals share
        // the name.
        if (pChosen && pList->GetCurSel() < 0 && EqualNoCase(NameOf(pGeneral->m_szName), NameOf(pChosen->m_szName)))
            pList->SetCurSel(nEntry);
    }
    const int nNone = pList->AddString(QCoreApplication::translate("CCityPropertyDlg", "（无）"), 0);
    if (!pChosen)
        pList->SetCurSel(nNone);
}

// A one-column list of generals' names.
void FillNameList(CListCtrl* pList, CGeneral* const* ppGenerals, std::size_t nCount)
{
    // Rows follow the order of the array, which matters for the serving list: its first row fills
    // vacant posts, and ServesAsShown compares row by row.
    pList->DeleteAllItems();
    for (std::size_t i = 0; i < nCount; ++i)
        pList->InsertItem(static_cast<int>(i), NameToScreen(ppGenerals[i]->m_szName),
                          reinterpret_cast<qintptr>(ppGenerals[i]));
}
} // namespace

CCityPropertyDlg::CCityPropertyDlg(QWidget* pParent) : CDialog(CityPropertyTemplate(), pParent)
{
    // These pointers have no initial value in the class, so they are set before any signal is
    // connected to a handler that uses them.
    m_pKingList = Item<CComboBox>(IDC_KING);
    m_pMajorList = Item<CComboBox>(IDC_MAJOR);
    m_pWiseList = Item<CComboBox>(IDC_WISE);
    m_pCityGenerals = Item<CListCtrl>(IDC_CITY_GENERALS);
    m_pAllGenerals = Item<CListCtrl>(IDC_ALL_GENERALS);
    m_pFreeGenerals = Item<CListCtrl>(IDC_FREE_GENERALS);

    // The inner lambda copies the handler pointer, because the parameter is gone once onClick
    // returns while the connection lives on.
    auto onClick = [this](int nId, void (CCityPropertyDlg::*pfnHandler)()) {
        connect(Item<QPushButton>(nId), &QPushButton::clicked, this, [this, pfnHandler] { (this->*pfnHandler)(); });
    };
    onClick(IDC_MOVE_OUT, &CCityPropertyDlg::OnMoveOut);
    onClick(IDC_MOVE_IN, &CCityPropertyDlg::OnMoveIn);
    onClick(IDC_SEARCH_OUT, &CCityPropertyDlg::OnSearchOut);
    onClick(IDC_SEARCH_IN, &CCityPropertyDlg::OnSearchIn);
    // A lord chosen puts a serving general into an empty post.
    connect(m_pKingList, &QComboBox::activated, this, [this] { ShowFilledInPosts(); });
    for (CListCtrl* pList : {m_pCityGenerals, m_pAllGenerals, m_pFreeGenerals})
        connect(pList, &CListCtrl::doubleClicked, this, [this, pList] { OnDblClkGeneral(pList); });
}

bool CCityPropertyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without a city the dialog ends before any line below reads through m_pCity.
    if (!m_pCity)
    {
        EndDialog(0);
        return true;
    }

    for (CListCtrl* pList : {m_pCityGenerals, m_pAllGenerals, m_pFreeGenerals})
        pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_pCityGenerals->InsertColumn(0, tr("姓名"), 100);
    m_pFreeGenerals->InsertColumn(0, tr("姓名"), 100);
    const char* const COLUMNS[] = {QT_TR_NOOP("姓名"), QT_TR_NOOP("君主"), QT_TR_NOOP("城池"),
                                   QT_TR_NOOP("武力"), QT_TR_NOOP("智力"), QT_TR_NOOP("HP"),
                                   QT_TR_NOOP("MP"),   QT_TR_NOOP("忠诚"), QT_TR_NOOP("经验")};
    // The column order is fixed by ShowGeneralColumns, which writes lord and city to columns 1 and
    // 2 and six numbers from column 3 on. A new column has to be added in both places, and in the
    // count of 9 here.
    for (int i = 0; i < 9; ++i)
        m_pAllGenerals->InsertColumn(i, tr(COLUMNS[i]), 80);

    m_nX = m_pCity->m_nX;
    m_nY = m_pCity->m_nY;
    m_nPopulation = m_pCity->m_nPopulation;
    m_nMoney = m_pCity->m_nMoney;
    m_nDefense = m_pCity->m_nDefense;
    // Every nonzero RATE shows as a city, so the radio index cannot tell 2 from 3. OnOK therefore
    // compares with m_nShownRate before it touches the record's value.
    m_nRate = m_pCity->m_nRate != 0 ? 1 : 0;
    m_strName = NameToScreen(m_pCity->m_szName);
    m_strShownName = m_strName;
    m_nShownRate = m_nRate;
    UpdateData(false);

    // Both fills come before ShowFilledInPosts, which reads the selected lord and posts as well as
    // the rows of the serving list.
    FillChoiceLists();
    FillGeneralLists();
    m_nShownKing = m_pKingList->GetCurSel();
    // A post left empty stays so until the user changes the city's lord or generals.
    ShowFilledInPosts(false);
    // Noted after the posts were filled in, so a replacement made on opening counts as shown.
    // StoreChoices still notices it, because the general selected differs from the one the record
    // holds.
    m_nShownMajor = m_pMajorList->GetCurSel();
    m_nShownWise = m_pWiseList->GetCurSel();
    return true;
}

void CCityPropertyDlg::DoDataExchange(CDataExchange* pDX)
{
    // The same calls serve both directions: UpdateData(false) fills the controls from the members,
    // UpdateData(true) reads them back. The drop lists and list views are not exchanged here; the
    // check and store methods read them directly.
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_POPULATION, m_nPopulation);
    DDX_Text(pDX, IDC_MONEY, m_nMoney);
    DDX_Text(pDX, IDC_DEFENSE, m_nDefense);
    DDX_Text(pDX, IDC_POS_X, m_nX);
    DDX_Text(pDX, IDC_POS_Y, m_nY);
    DDX_Radio(pDX, IDC_PASS, m_nRate);
}

void CCityPropertyDlg::FillChoiceLists()
{
    // This list has no entry for none, so a lord can be replaced here but not removed. A city
    // without a lord, or whose lord's name matches no entry, starts with no selection, and
    // StoreChoices then leaves the lord as he is.
    m_pKingList->ResetContent();
    const CKing* pKing = m_pCity->m_pKing;
    for (const auto& pEntry : g_Kings)
    {
        const int nEntry = m_pKingList->AddString(NameToScreen(pEntry->m_szName), reinterpret_cast<qintptr>(pEntry.get()));
        if (pKing && m_pKingList->GetCurSel() < 0 && EqualNoCase(NameOf(pEntry->m_szName), NameOf(pKing->m_szName)))
            m_pKingList->SetCurSel(nEntry);
    }
    FillGeneralChoices(m_pMajorList, *m_pCity, m_pCity->m_pMajor);
    FillGeneralChoices(m_pWiseList, *m_pCity, m_pCity->m_pWise);
}

void CCityPropertyDlg::FillGeneralLists()
{
    FillCityLists();

    // Every general, the last one first. Lords and cities recur row after row, so
    // each name is converted once.
    std::unordered_map<const void*, QString> names;
    // Redrawing is off while the rows go in, so a long list is not painted again for each general.
    m_pAllGenerals->SetRedraw(false);
    m_pAllGenerals->DeleteAllItems();
    for (const auto& pGeneral : g_Generals)
    {
        // Inserting at row 0 pushes earlier rows down, which gives the reversed order. The new row
        // is therefore row 0 when its columns are filled next.
        m_pAllGenerals->InsertItem(0, NameToScreen(pGeneral->m_szName), reinterpret_cast<qintptr>(pGeneral.get()));
        ShowGeneralColumns(0, *pGeneral, names);
    }
    m_pAllGenerals->SetRedraw(true);
}

void CCityPropertyDlg::FillCityLists()
{
    FillNameList(m_pCityGenerals, m_pCity->m_apGenerals, static_cast<std::size_t>(m_pCity->m_nGenerals));
    FillNameList(m_pFreeGenerals, m_pCity->m_arrFreeGenerals.data(), m_pCity->m_arrFreeGenerals.size());
}

void CCityPropertyDlg::ShowGeneralColumns(int nRow, const CGeneral& general,
                                          std::unordered_map<const void*, QString>& names)
{
    // The parameter is generic because lords and cities are different types that both have
    // m_szName. One map can hold both, as its key is the record's address. A general without a
    // lord or city gets an empty cell.
    auto nameOf = [&names](const auto* pRecord) {
        if (!pRecord)
            return QString();
        auto it = names.find(pRecord);
        if (it == names.end())
            it = names.emplace(pRecord, NameToScreen(pRecord->m_szName)).first;
        return it->second;
    };
    m_pAllGenerals->SetItemText(nRow, 1, nameOf(general.m_pLoyalKing));
    m_pAllGenerals->SetItemText(nRow, 2, nameOf(general.m_pCity));
    // The order here must match the headings from column 3 on: strength goes to column 3, the last
    // number to column 8.
    const int NUMBERS[] = {general.m_nStr,    general.m_nInt,   general.m_nBaseHP,
                           general.m_nBaseMP, general.m_nLoyal, general.m_nBaseExp};
    for (int i = 0; i < 6; ++i)
        m_pAllGenerals->SetItemText(nRow, 3 + i, QString::number(NUMBERS[i]));
}

// Refilling from the records also replaces the rows of the serving list, so moves in it that are
// not yet stored give way to what the city's record holds.
void CCityPropertyDlg::ShowSearchableChange(const CGeneral* pGeneral)
{
    // The city's own lists are short: they show the records again.
    FillCityLists();
    // Of all generals only his row changes: his lord and city.
    std::unordered_map<const void*, QString> names;
    for (int i = 0; i < m_pAllGenerals->GetItemCount(); ++i)
    {
        if (m_pAllGenerals->GetItemDataPtr<CGeneral>(i) == pGeneral)
            ShowGeneralColumns(i, *pGeneral, names);
    }
}

void CCityPropertyDlg::OnMoveOut()
{
    const int nRow = m_pCityGenerals->GetSelectedRow();
    if (nRow < 0)
        return;
    // Only the row goes; the record keeps the general until OnOK finds that the list differs and
    // stores it.
    m_pCityGenerals->DeleteItem(nRow);
    // If the general moved out held a post, the first one left takes it: with a lord and the rows
    // A and B, moving out governor A puts B in the governor's list. Once the list is empty the
    // posts stay as they are.
    ShowFilledInPosts();
}

void CCityPropertyDlg::OnMoveIn()
{
    const int nRow = m_pAllGenerals->GetSelectedRow();
    if (nRow < 0)
        return;
    CGeneral* pGeneral = m_pAllGenerals->GetItemDataPtr<CGeneral>(nRow);
    const int nCount = m_pCityGenerals->GetItemCount();
    if (!pGeneral)
        return;
    // With 14 rows one more general still fits; with 15 the move is refused. This test comes
    // before the one for duplicates, so a full list gives the message even for a general who is
    // already in it.
    if (nCount >= MAX_MOVED_IN)
    {
        MessageBox(this, tr("本城池中已有 %1 名武将，最多 %2 名：“%3”不能移进。请先移出武将。")
                             .arg(nCount)
                             .arg(MAX_MOVED_IN)
                             .arg(NameToScreen(pGeneral->m_szName)));
        return;
    }
    // A general serves once in a city's list.
    for (int i = 0; i < nCount; ++i)
    {
        // Compared by address, so two generals with the same name can both serve.
        if (m_pCityGenerals->GetItemDataPtr<CGeneral>(i) == pGeneral)
            return;
    }
    m_pCityGenerals->InsertItem(nCount, NameToScreen(pGeneral->m_szName), reinterpret_cast<qintptr>(pGeneral));
    ShowFilledInPosts();
}

void CCityPropertyDlg::OnSearchOut()
{
    const int nRow = m_pFreeGenerals->GetSelectedRow();
    if (nRow < 0)
        return;
    // The record is taken from the row first, because ShowSearchableChange clears and refills this
    // list.
    CGeneral* pGeneral = m_pFreeGenerals->GetItemDataPtr<CGeneral>(nRow);
    m_pCity->RemoveFreeGeneral(pGeneral);
    ShowSearchableChange(pGeneral);
}

void CCityPropertyDlg::OnSearchIn()
{
    const int nRow = m_pAllGenerals->GetSelectedRow();
    if (nRow < 0)
        return;
    CGeneral* pGeneral = m_pAllGenerals->GetItemDataPtr<CGeneral>(nRow);
    // A searchable general serves nowhere: he leaves any city's serving list first.
    RemoveGeneralFromCities(pGeneral);
    m_pCity->AddFreeGeneral(pGeneral);
    ShowSearchableChange(pGeneral);
}

void CCityPropertyDlg::OnDblClkGeneral(CListCtrl* pList)
{
    const int nRow = pList->GetSelectedRow();
    if (nRow < 0)
        return;
    // The lists stay as they are, also when the general was changed there.
    CGeneralProperty dlg;
    dlg.m_pGeneral = pList->GetItemDataPtr<CGeneral>(nRow);
    dlg.DoModal();
}

void CCityPropertyDlg::OnOK()
{
    // The order matters: CheckName reads m_strName, which UpdateData(true) has just taken from the
    // control. The first step that fails leaves the dialog open with nothing written by this save.
    if (!UpdateData(true) || !CheckName() || !CheckChoices())
        return;
    // The edits go into a copy that starts from the whole record, so fields the dialog does not
    // show keep their values when SetRecord takes it.
    CCity edited = *m_pCity;
    edited.m_nX = m_nX;
    edited.m_nY = m_nY;
    edited.m_nPopulation = m_nPopulation;
    edited.m_nMoney = m_nMoney;
    edited.m_nDefense = m_nDefense;
    // A kind left as shown keeps the city's own RATE; a city made of a pass is 3.
    if (m_nRate != m_nShownRate)
    {
        // For example, a city with RATE 2 shows as 1 and keeps 2 if left alone; switched to a pass
        // it becomes 0. A pass switched to a city becomes 3. With no button chosen (-1) neither
        // branch applies.
        if (m_nRate == 1)
            edited.m_nRate = 3;
        else if (m_nRate == 0)
            edited.m_nRate = 0;
    }
    // A name left as shown keeps its bytes: Big5 through GBK and back loses the
    // characters that GBK lacks.
    if (m_strName != m_strShownName)
        StoreName(edited.m_szName, TextFromScreen(m_strName));
    // A refusal returns before the lord, posts and generals are stored, so these are not written
    // beside a record that was turned down.
    if (const EEditRefusal reason = SetRecord(*m_pCity, edited); reason != EEditRefusal::None)
    {
        RefuseName(Item<QLineEdit>(IDC_NAME), NameRefusalMessage(reason, ENameKind::City, m_strName));
        return;
    }
    // The serving generals are stored again only when they or the lord changed:
    // storing them sets their lord, status and first POS city.
    const bool bLordChosen = m_pKingList->GetCurSel() != m_nShownKing;
    // The lord goes in before the generals, because storing the generals sets their lord from the
    // city. ServesAsShown also runs after this step and compares the rows with the record as it
    // then stands.
    StoreChoices();
    if (bLordChosen || !ServesAsShown())
        StoreCityGenerals();
    EndDialog(IDOK);
}

void CCityPropertyDlg::StoreChoices()
{
    // A list without a choice leaves its field, and a name kept for it, as they were;
    // so does a post left as shown.
    if (const int nEntry = m_pKingList->GetCurSel(); nEntry >= 0)
        SetCityKing(*m_pCity, m_pKingList->GetItemDataPtr<CKing>(nEntry));
    // The posts held are read after SetCityKing has run, so the comparison below uses the city's
    // state at that point.
    const struct
    {
        CComboBox* pList;
        int nShown;
        CGeneral* pHeld;
        void (*fnSet)(CCity&, CGeneral*);
    } POSTS[] = {{m_pMajorList, m_nShownMajor, m_pCity->m_pMajor, SetCityMajor},
                 {m_pWiseList, m_nShownWise, m_pCity->m_pWise, SetCityWise}};
    for (const auto& post : POSTS)
    {
        const int nEntry = post.pList->GetCurSel();
        CGeneral* pChosen = nEntry >= 0 ? post.pList->GetItemDataPtr<CGeneral>(nEntry) : nullptr;
        // The second test catches a replacement made on opening. If the record holds C, who does
        // not serve here, and A was selected instead, the entry equals the one shown, but A is not
        // C, so A is stored. The entry for none gives a null general and empties the post.
        if (nEntry >= 0 && (nEntry != post.nShown || pChosen != post.pHeld))
            post.fnSet(*m_pCity, pChosen);
    }
}

void CCityPropertyDlg::StoreCityGenerals()
{
    std::vector<CGeneral*> arrGenerals;
    for (int i = 0; i < m_pCityGenerals->GetItemCount(); ++i)
        arrGenerals.push_back(m_pCityGenerals->GetItemDataPtr<CGeneral>(i));
    m_pCity->StoreGenerals(arrGenerals);
}

bool CCityPropertyDlg::ServesAsShown() const
{
    // Order counts as well as membership. Moving A out of the rows A, B and back in gives B, A,
    // which is a change and makes OnOK store the generals again.
    if (m_pCityGenerals->GetItemCount() != m_pCity->m_nGenerals)
        return false;
    for (int i = 0; i < m_pCity->m_nGenerals; ++i)
    {
        if (m_pCityGenerals->GetItemDataPtr<CGeneral>(i) != m_pCity->m_apGenerals[i])
            return false;
    }
    return true;
}

bool CCityPropertyDlg::IsServing(const CGeneral* pGeneral) const
{
    // Searches the rows of the dialog and not the city's record, so generals moved in or out but
    // not yet saved are taken into account.
    for (int i = 0; i < m_pCityGenerals->GetItemCount(); ++i)
    {
        if (m_pCityGenerals->GetItemDataPtr<CGeneral>(i) == pGeneral)
            return true;
    }
    return false;
}

void CCityPropertyDlg::ShowFilledInPosts(bool bFillEmpty)
{
    // A selected lord counts, and so does one the record holds without a matching entry. With no
    // lord, or no serving general to put forward, the posts are left alone.
    const bool bLord = m_pKingList->GetCurSel() >= 0 || m_pCity->m_pKing;
    if (!bLord || m_pCityGenerals->GetItemCount() == 0)
        return;
    CGeneral* pFirst = m_pCityGenerals->GetItemDataPtr<CGeneral>(0);
    const struct
    {
        CComboBox* pList;
        CGeneral* pHeld;
        int nRef;
    } POSTS[] = {{m_pMajorList, m_pCity->m_pMajor, CCity::REF_MAJOR}, {m_pWiseList, m_pCity->m_pWise, CCity::REF_WISE}};
    for (const auto& [pList, pHeld, nRef] : POSTS)
    {
        // What "保存" stores: the entry chosen, else the post as it is; one who
        // does not serve here, or a name of nobody, gives way to the first
        // serving general.
        const int nSel = pList->GetCurSel();
        CGeneral* pStored = nSel >= 0 ? pList->GetItemDataPtr<CGeneral>(nSel) : pHeld;
        const bool bKept = !m_pCity->m_unresolved.Get(nRef).empty();
        // With A and B serving, a post held by B stays, and one held by C goes to A. An empty post
        // goes to A if bFillEmpty is set or if an unresolved name is kept for it; otherwise it
        // stays empty.
        if (pStored ? IsServing(pStored) : !bFillEmpty && !bKept)
            continue;
        pStored = pFirst;
        // Searched by address, so a namesake's entry is not taken by mistake. An entry that has to
        // be added goes behind the existing ones, which keeps the positions in m_nShownMajor and
        // m_nShownWise valid.
        int nEntry = pList->findData(QVariant::fromValue(reinterpret_cast<qintptr>(pStored)));
        // A general moved in has no entry yet.
        if (nEntry < 0)
            nEntry = pList->AddString(NameToScreen(pStored->m_szName), reinterpret_cast<qintptr>(pStored));
        pList->SetCurSel(nEntry);
    }
}

bool CCityPropertyDlg::CheckName()
{
    // An unchanged name passes without any test, even one that the rules below would refuse,
    // because OnOK does not rewrite its bytes.
    if (m_strName == m_strShownName)
        return true;
    QLineEdit* pEdit = Item<QLineEdit>(IDC_NAME);
    // An empty name skips the Big5 test and is left to the shared name check below.
    if (!m_strName.isEmpty() && !AcceptBig5Name(pEdit, m_strName))
        return false;
    const std::string strBig5 = TextFromScreen(m_strName);
    // The leading :: is needed: inside the class the plain name finds the member function, which
    // takes no arguments and hides the shared one.
    const EEditRefusal reason = ::CheckName(m_pCity, strBig5);
    if (reason == EEditRefusal::None)
        return true;
    QString strShown = m_strName;
    if (reason == EEditRefusal::NameTaken)
    {
        for (const auto& pOther : g_Cities)
        {
            // Names are matched without regard to case, so the name typed may differ from the one
            // it collides with. If "abc" is typed and another city is called "ABC", the message
            // shows "ABC". The city being edited is skipped, as it cannot collide with itself.
            if (pOther.get() != m_pCity && EqualNoCase(NameOf(pOther->m_szName), strBig5))
            {
                strShown = NameToScreen(pOther->m_szName);
                break;
            }
        }
    }
    // The size passed is in Big5 bytes, not characters: a name of two Chinese characters counts as
    // 4.
    return RefuseName(pEdit, NameRefusalMessage(reason, ENameKind::City, strShown, strBig5.size()));
}

bool CCityPropertyDlg::CheckChoices()
{
    const int nKing = m_pKingList->GetCurSel();
    if (m_pCityGenerals->GetItemCount() == 0)
    {
        // A city without generals has no lord: a lord chosen for it is not stored.
        if (nKing >= 0 && nKing != m_nShownKing)
        {
            MessageBox(this, tr("本城池中没有武将，不能设置君主“%1”：请先移进武将。").arg(m_pKingList->GetLBText(nKing)));
            // Back to the entry shown on opening, which may be -1 for no selection. The next save
            // then passes this test unless a lord is chosen again.
            m_pKingList->SetCurSel(m_nShownKing);
            return false;
        }
        return true;
    }
    // A governor or strategist chosen who does not serve here would give way.
    const auto chosen = [](const CComboBox* pList) {
        // The text is copied together with the general, because ShowFilledInPosts may change the
        // selection and the message still has to name the one who was replaced.
        const int nSel = pList->GetCurSel();
        return std::pair{nSel >= 0 ? pList->GetItemDataPtr<CGeneral>(nSel) : nullptr, pList->currentText()};
    };
    const auto major = chosen(m_pMajorList);
    const auto wise = chosen(m_pWiseList);
    // Called with false, so a post the user set to none stays empty and is not reported, unless an
    // unresolved name is kept for it.
    ShowFilledInPosts(false);
    QStringList changes;
    // Generals are compared and not entry positions. If C was selected but only A serves, the list
    // now shows A and the message says that C gives way to A.
    if (chosen(m_pMajorList).first != major.first)
        changes << tr("太守“%1”改为“%2”").arg(major.second, m_pMajorList->currentText());
    if (chosen(m_pWiseList).first != wise.first)
        changes << tr("军师“%1”改为“%2”").arg(wise.second, m_pWiseList->currentText());
    // The lists already show the replacements when the message appears. Pressing "保存" again
    // without further changes finds nothing to replace and goes through, so the second press acts
    // as the confirmation.
    if (changes.isEmpty())
        return true;
    MessageBox(this, tr("有君主的城池，太守和军师须是本城池中的武将：%1。请确认后再保存。")
                         .arg(changes.join(tr("，"))));
    return false;
}
