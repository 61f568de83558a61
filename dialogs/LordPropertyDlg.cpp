/*
 * Builds the lord's form from the king's current values and, on accept, carries the entries back
 * through a copy of the record. The widgets hold the edits meanwhile, and only the flag's number
 * acts at once, by reloading its picture. Accepting checks the name first, then hands the whole
 * copy to SetRecord; a refusal at either step leaves the dialog open with the entries as typed.
 */
#include "LordPropertyDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>
#include <cstdio>
#include <cstring>

#include "Big5Name.h"
#include "Edit.h"
#include "EditRefusal.h"
#include "GbkText.h"
#include "Global.h"
#include "MessageBox.h"
#include "Picture.h"

namespace
{
// The range must be set before the value: a new QSpinBox spans 0 to 99, so 150 set first would be
// cut to 99. A value below nMinimum shows as nMinimum.
QSpinBox* NumberBox(int nValue, int nMinimum, QWidget* pParent)
{
    auto* pBox = new QSpinBox(pParent);
    pBox->setRange(nMinimum, INT_MAX);
    pBox->setValue(nValue);
    return pBox;
}
} // namespace

CLordPropertyDlg::CLordPropertyDlg(CKing& king, QWidget* pParent) : QDialog(pParent), m_king(king)
{
    setWindowTitle(tr("君主属性"));
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    m_pName = new QLineEdit(NameToScreen(king.m_szName), this);
    pForm->addRow(tr("名字(&N)："), m_pName);
    // A flag is "Flag\Flag%.2d01.bmp": two digits at least.
    m_pFlag = NumberBox(king.m_nFlagNum, 0, this);
    m_pFlagPicture = new CPicture(this);
    m_pFlagPicture->setAccessibleName(tr("旗帜"));
    m_pFlagPicture->setMinimumSize(20, 20);
    auto* pFlagRow = new QHBoxLayout;
    pFlagRow->addWidget(m_pFlag);
    pFlagRow->addWidget(m_pFlagPicture);
    pFlagRow->addStretch();
    pForm->addRow(tr("旗帜编号(&F)："), pFlagRow);
    // QFormLayout makes a buddy only of a field that is a widget; this one is a layout, so Alt+F
    // needs the spin box named here.
    qobject_cast<QLabel*>(pForm->labelForField(pFlagRow))->setBuddy(m_pFlag);
    m_pMusic = NumberBox(king.m_nSelect, INT_MIN, this);
    pForm->addRow(tr("音轨(&M)："), m_pMusic);
    m_pType = NumberBox(king.m_nType, INT_MIN, this);
    pForm->addRow(tr("类型(&T)："), m_pType);
    pLayout->addLayout(pForm);

    m_pCities = new QListWidget(this);
    int nCities = 0;
    for (const auto& pCity : g_Cities)
    {
        // Cities are matched by the king's address, so a copy of the king would list none.
        if (pCity->m_pKing == &king)
        {
            m_pCities->addItem(NameToScreen(pCity->m_szName));
            ++nCities;
        }
    }
    m_pCityCount = new QLabel(tr("所辖城池（%1 座）(&C)：").arg(nCities), this);
    m_pCityCount->setBuddy(m_pCities);
    m_pCities->setAccessibleName(tr("所辖城池"));
    pLayout->addWidget(m_pCityCount);
    pLayout->addWidget(m_pCities);

    auto* pButtons = new QDialogButtonBox(this);
    pButtons->addButton(tr("保存"), QDialogButtonBox::AcceptRole)->setDefault(true);
    pButtons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
    connect(m_pFlag, &QSpinBox::valueChanged, this, &CLordPropertyDlg::ShowFlag);
    // The box got its value before the signal was connected, so the first picture has to be loaded
    // by hand.
    ShowFlag(king.m_nFlagNum);
}

void CLordPropertyDlg::ShowFlag(int nFlagNum)
{
    char szFlag[48];
    // 3 gives Flag\Flag0301.bmp and 112 gives Flag\Flag11201.bmp; even ten digits fit the buffer.
    std::snprintf(szFlag, sizeof(szFlag), "Flag\\Flag%.2d01.bmp", nFlagNum);
    m_pFlagPicture->LoadBitmap(szFlag);
}

void CLordPropertyDlg::accept()
{
    QString strName = m_pName->text();
    if (!AcceptBig5Name(m_pName, strName))
        return;
    // Starting from a copy keeps the fields that have no control here.
    CKing edited = m_king;
    NameFromScreen(strName, edited.m_szName);
    // strnlen bounds the read should the name fill its field without a NUL.
    const std::string strBig5(edited.m_szName, strnlen(edited.m_szName, sizeof(edited.m_szName)));
    if (const EEditRefusal reason = CheckName(&m_king, strBig5); reason != EEditRefusal::None)
    {
        RefuseName(m_pName, NameRefusalMessage(reason, ENameKind::Lord, strName, strBig5.size()));
        return;
    }
    edited.m_nFlagNum = m_pFlag->value();
    edited.m_nSelect = m_pMusic->value();
    edited.m_nType = m_pType->value();
    int nField = -1;
    if (const EEditRefusal reason = SetRecord(m_king, edited, &nField); reason != EEditRefusal::None)
    {
        // nField tells which field was refused; its key stands in when it has no label.
        const CField<CKing>& field = Fields<CKing>()[static_cast<std::size_t>(nField)];
        MessageBox(this, ValueRefusalMessage(reason, QString::fromUtf8(field.pszLabel ? field.pszLabel : field.pszKey)));
        return;
    }
    QDialog::accept();
}
