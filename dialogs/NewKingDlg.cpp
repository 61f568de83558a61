/*
 * Fills the box with the generals who serve no lord, then on OK turns the chosen one into a lord
 * with the three numbers typed. Each box entry carries a pointer to its general as item data, so
 * OnOK takes him straight from the selection and not by name. OnOK checks the numbers, the
 * selection and the general's name in that order, and a failure of one of these leaves the dialog
 * open with nothing made.
 */
#include "NewKingDlg.h"

#include "ComboBox.h"
#include "DataExchange.h"
#include "Edit.h"
#include "EditRefusal.h"
#include "GbkText.h"
#include "Global.h"
#include "MessageBox.h"
#include "StringMap.h"

namespace
{
using K = DlgItemKind;
using D = CNewKingDlg;

const DLGTEMPLATE& NewKingTemplate()
{
    // Built once, on the first call, and shared by later dialogs. The texts are only marked for
    // translation here, under the context named at the end.
    static const DLGTEMPLATE dialog = {
        QT_TRANSLATE_NOOP("CNewKingDlg", "新建君主"),
        247,
        108,
        QStringLiteral("宋体"),
        9,
        {
            {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("CNewKingDlg", "武将："), 14, 16, 31, 9},
            {D::IDC_GENERAL, K::DropList, QString(), 52, 14, 118, 66},
            {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("CNewKingDlg", "旗帜："), 14, 34, 31, 9},
            {D::IDC_FLAG_NUM, K::Edit, QString(), 53, 31, 64, 13},
            {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("CNewKingDlg", "音轨："), 13, 50, 31, 9},
            {D::IDC_SELECT, K::Edit, QString(), 53, 48, 64, 13},
            {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("CNewKingDlg", "类型："), 13, 67, 31, 9},
            {D::IDC_TYPE, K::Edit, QString(), 53, 65, 64, 13},
            {IDOK, K::DefPushButton, QStringLiteral("OK"), 190, 6, 50, 14},
            {IDCANCEL, K::PushButton, QStringLiteral("Cancel"), 190, 24, 50, 14},
        },
        "CNewKingDlg"};
    return dialog;
}
} // namespace

CNewKingDlg::CNewKingDlg(QWidget* pParent) : CDialog(NewKingTemplate(), pParent)
{
}

void CNewKingDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_FLAG_NUM, m_nFlagNum);
    DDX_Text(pDX, IDC_SELECT, m_nSelect);
    DDX_Text(pDX, IDC_TYPE, m_nType);
}

bool CNewKingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CComboBox* pBox = Item<CComboBox>(IDC_GENERAL);
    pBox->ResetContent();
    for (const auto& pGeneral : g_Generals)
    {
        // The raw pointer stays good only while g_Generals keeps the general, so the list must not
        // lose one while the dialog is open.
        if (!pGeneral->m_pLoyalKing)
            pBox->AddString(FromGbk(Big5ToGbkString(pGeneral->m_szName).c_str()),
                            reinterpret_cast<qintptr>(pGeneral.get()));
    }
    pBox->SetCurSel(-1);
    return true;
}

void CNewKingDlg::OnOK()
{
    // Must come before MakeKing: it brings the typed numbers into the members passed there.
    if (!UpdateData(true))
        return;
    const CComboBox* pBox = Item<CComboBox>(IDC_GENERAL);
    const int nIndex = pBox->GetCurSel();
    if (nIndex < 0)
    {
        MessageBox(this, tr("未选中君主武将！"));
        return;
    }
    CGeneral* pGeneral = pBox->GetItemDataPtr<CGeneral>(nIndex);
    // A lord and his own general are found by their name.
    if (const EEditRefusal reason = pGeneral ? CheckNewLord(*pGeneral) : EEditRefusal::None;
        reason != EEditRefusal::None)
    {
        MessageBox(this, NameRefusalMessage(reason, ENameKind::Lord, NameToScreen(pGeneral->m_szName)));
        return;
    }
    if (!pGeneral)
        MessageBox(this, tr("内部错误1"));
    else
        MakeKing(*pGeneral, m_nFlagNum, m_nSelect, m_nType);
    EndDialog(IDOK);
}
