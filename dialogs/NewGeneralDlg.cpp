#include "NewGeneralDlg.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include "Big5Name.h"
#include "ComboBox.h"
#include "DataExchange.h"
#include "Edit.h"
#include "EditRefusal.h"
#include "FacePickerDlg.h"
#include "FileName.h"
#include "GbkText.h"
#include "General.h"
#include "GeneralProperty.h"
#include "Global.h"
#include "MessageBox.h"
#include "Picture.h"
#include "Text.h"

namespace
{
using K = DlgItemKind;
using D = CNewGeneralDlg;

// A general's face is stored as "FACE\" and the face name; the field keeps its NUL.
const char FACE_PREFIX[] = "FACE\\";
constexpr int MAX_FACE_NAME = static_cast<int>(sizeof(CGeneral::m_szFace) - sizeof(FACE_PREFIX));

const DLGTEMPLATE& NewGeneralTemplate()
{
    static const DLGTEMPLATE dialog = {
        QT_TRANSLATE_NOOP("CNewGeneralDlg", "新建武将"),
        283,
        133,
        QStringLiteral("宋体"),
        9,
        {
            {D::IDC_PORTRAIT, K::Picture, QString(), 7, 7, 90, 119, 0, QT_TRANSLATE_NOOP("CNewGeneralDlg", "武将头像")},
            {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("CNewGeneralDlg", "姓名："), 134, 16, 25, 8},
            {D::IDC_NAME, K::Edit, QString(), 166, 14, 85, 12},
            {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("CNewGeneralDlg", "头像："), 134, 33, 25, 8},
            {D::IDC_FACE, K::ComboBox, QString(), 166, 32, 86, 85, DLG_SORT},
            {D::IDC_CHOOSE_FACE, K::PushButton, QStringLiteral("..."), 255, 31, 21, 14, 0,
             QT_TRANSLATE_NOOP("CNewGeneralDlg", "选择头像")},
            {D::IDC_ATTRIBUTES, K::PushButton, QT_TRANSLATE_NOOP("CNewGeneralDlg", "属性设置"), 171, 53, 71, 15},
            {IDOK, K::DefPushButton, QStringLiteral("OK"), 149, 75, 50, 14},
            {IDCANCEL, K::PushButton, QStringLiteral("Cancel"), 203, 75, 50, 14},
        },
        "CNewGeneralDlg"};
    return dialog;
}

// Face names are the names of files, shown and stored as the file system spells them.
QString FaceToScreen(const std::string& strFace)
{
    return FileNameToScreen(strFace);
}

std::string FaceFromScreen(const QString& strFace)
{
    return FileNameFromScreen(strFace);
}
} // namespace

CNewGeneralDlg::CNewGeneralDlg(QWidget* pParent) : CDialog(NewGeneralTemplate(), pParent), m_pGeneral(new CGeneral)
{
    m_pGeneral->InitDefaults();
    connect(Item<CComboBox>(IDC_FACE), &QComboBox::activated, this, [this] { OnFaceSelChange(); });
    connect(Item<QPushButton>(IDC_ATTRIBUTES), &QPushButton::clicked, this, [this] { OnAttributes(); });
    connect(Item<QPushButton>(IDC_CHOOSE_FACE), &QPushButton::clicked, this, [this] { OnChooseFace(); });
    Item<QPushButton>(IDC_CHOOSE_FACE)->setToolTip(QT_TRANSLATE_NOOP("CNewGeneralDlg", "选择头像"));
}

CNewGeneralDlg::~CNewGeneralDlg()
{
    if (m_bOwnsGeneral)
        delete m_pGeneral;
}

std::unique_ptr<CGeneral> CNewGeneralDlg::TakeGeneral()
{
    m_bOwnsGeneral = false;
    return std::unique_ptr<CGeneral>(m_pGeneral);
}

void CNewGeneralDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
}

void CNewGeneralDlg::FillFaceList()
{
    CComboBox* pBox = Item<CComboBox>(IDC_FACE);
    pBox->ResetContent();
    for (const std::string& strFace : CFacePickerDlg::FaceNames())
        pBox->AddString(FaceToScreen(strFace));
    pBox->SetCurSel(0);
}

bool CNewGeneralDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillFaceList();

    m_strName = NameToScreen(m_pGeneral->m_szName);
    UpdateData(false);

    // The face without its folder selects the first entry it begins; the portrait
    // is the general's own face, even where the list has no entry for it.
    std::string strFace = m_pGeneral->m_szFace;
    strFace.erase(0, strFace.find('\\') + 1);
    CComboBox* pBox = Item<CComboBox>(IDC_FACE);
    const int nIndex = pBox->FindString(-1, FaceToScreen(strFace));
    if (nIndex >= 0)
        pBox->SetCurSel(nIndex);
    ShowPortrait(strFace);
    return true;
}

void CNewGeneralDlg::ShowPortrait(const std::string& strFace)
{
    Item<CPicture>(IDC_PORTRAIT)->LoadBitmap("Shape\\FACE\\" + strFace + ".shp.bmp");
}

void CNewGeneralDlg::OnChooseFace()
{
    CComboBox* pBox = Item<CComboBox>(IDC_FACE);
    CFacePickerDlg dlg(pBox->currentText(), this);
    if (dlg.exec() != QDialog::Accepted || dlg.Face().isEmpty())
        return;
    // An imported face joins the list.
    FillFaceList();
    pBox->SetCurSel(pBox->findText(dlg.Face()));
    OnFaceSelChange();
}

void CNewGeneralDlg::OnFaceSelChange()
{
    const CComboBox* pBox = Item<CComboBox>(IDC_FACE);
    const int nIndex = pBox->GetCurSel();
    const QString strFace = nIndex >= 0 ? pBox->GetLBText(nIndex) : QString();
    if (strFace.isEmpty())
    {
        Item<CPicture>(IDC_PORTRAIT)->SetBitmap(QImage());
        return;
    }
    ShowPortrait(FaceFromScreen(strFace));
    WriteFace(strFace);
}

bool CNewGeneralDlg::WriteName()
{
    UpdateData(true);
    if (!AcceptBig5Name(Item<QLineEdit>(IDC_NAME), m_strName))
        return false;
    NameFromScreen(m_strName, m_pGeneral->m_szName);
    return true;
}

void CNewGeneralDlg::WriteFace(const QString& strFace)
{
    // A name too long for the field loses whole characters at its end.
    QString strCut = strFace;
    while (static_cast<int>(FaceFromScreen(strCut).size()) > MAX_FACE_NAME)
        strCut.chop(strCut.size() > 1 && strCut.back().isLowSurrogate() ? 2 : 1);
    StoreName(m_pGeneral->m_szFace, FACE_PREFIX + FaceFromScreen(strCut));
}

void CNewGeneralDlg::OnAttributes()
{
    if (!WriteName())
        return;
    CGeneralProperty dlg;
    dlg.m_pGeneral = m_pGeneral;
    dlg.DoModal();
}

void CNewGeneralDlg::OnOK()
{
    if (!WriteName())
        return;
    // A general is found by his name: a city's governor and strategist, a lord's
    // own general. Without one he is found by nobody; with another's, only the
    // first of the two is.
    QLineEdit* pEdit = Item<QLineEdit>(IDC_NAME);
    // A name too long for the field has lost its last characters already.
    const std::string strBig5(m_pGeneral->m_szName, strnlen(m_pGeneral->m_szName, sizeof(m_pGeneral->m_szName)));
    EEditRefusal reason = CheckName(static_cast<const CGeneral*>(nullptr), strBig5);
    if (reason == EEditRefusal::NameTaken)
    {
        const CGeneral* pSame = FindGeneral(m_pGeneral->m_szName);
        const QString strSame = pSame ? NameToScreen(pSame->m_szName) : m_strName;
        if (MessageBox(this, NamesakeQuestion(strSame), APP_TITLE, MB_YESNO) != IDYES)
        {
            pEdit->setFocus(Qt::OtherFocusReason);
            pEdit->selectAll();
            return;
        }
        reason = CheckName(static_cast<const CGeneral*>(nullptr), strBig5, ENamesake::Allowed);
    }
    if (reason != EEditRefusal::None)
    {
        RefuseName(pEdit, NameRefusalMessage(reason, ENameKind::General, m_strName, strBig5.size()));
        return;
    }
    const CComboBox* pBox = Item<CComboBox>(IDC_FACE);
    const int nIndex = pBox->GetCurSel();
    WriteFace(nIndex >= 0 ? pBox->GetLBText(nIndex) : QStringLiteral("FACE001"));
    CDialog::OnOK();
}
