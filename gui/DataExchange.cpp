/*
 * Moves values between a dialog's controls and the caller's variables, in the direction
 * m_bSaveAndValidate gives. The DDX_ functions share one CDataExchange: each returns at once when
 * m_bFailed is set, else finds its control by id through m_pDlg. Of them, just the integer
 * DDX_Text can stop the exchange, when ParseInt refuses the text. Each id must name a control of
 * the kind the function asks for.
 */
#include "DataExchange.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>

#include <climits>

#include "Dialog.h"
#include "MessageBox.h"

namespace
{
bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}
} // namespace

void CDataExchange::Fail(QLineEdit* pEdit)
{
    m_bFailed = true;
    pEdit->setFocus(Qt::OtherFocusReason);
    pEdit->selectAll();
}

bool ParseInt(const QString& strText, int& nValue)
{
    qsizetype i = 0;
    const qsizetype n = strText.size();
    while (i < n && IsBlank(strText[i]))
        ++i;
    bool bNegative = false;
    if (i < n && (strText[i] == u'+' || strText[i] == u'-'))
        bNegative = strText[i++] == u'-';
    const qsizetype nDigits = i;
    long long nNumber = 0;
    for (; i < n && strText[i] >= u'0' && strText[i] <= u'9'; ++i)
    {
        nNumber = nNumber * 10 + (strText[i].unicode() - u'0');
        // Tested after each digit, so a text of any length cannot overflow nNumber. The bound is
        // INT_MAX + 1 to let 2147483648 through for "-2147483648"; without the minus the range
        // check below refuses it.
        if (nNumber > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    // No digit was read: the text is empty, blank or a sign alone.
    if (i == nDigits)
        return false;
    while (i < n && IsBlank(strText[i]))
        ++i;
    if (i != n)
        return false;
    if (bNegative)
        nNumber = -nNumber;
    if (nNumber > INT_MAX || nNumber < INT_MIN)
        return false;
    // Written only on success, so a refused text leaves the caller's value as it was.
    nValue = static_cast<int>(nNumber);
    return true;
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& nValue)
{
    if (pDX->m_bFailed)
        return;
    QLineEdit* pEdit = pDX->m_pDlg->Item<QLineEdit>(nIDC);
    if (!pDX->m_bSaveAndValidate)
    {
        pEdit->setText(QString::number(nValue));
        return;
    }
    if (!ParseInt(pEdit->text(), nValue))
    {
        MessageBox(pDX->m_pDlg, QCoreApplication::translate("CDataExchange", "请键入一个整数。"));
        pDX->Fail(pEdit);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, QString& strValue)
{
    if (pDX->m_bFailed)
        return;
    QLineEdit* pEdit = pDX->m_pDlg->Item<QLineEdit>(nIDC);
    if (pDX->m_bSaveAndValidate)
        strValue = pEdit->text();
    else
        pEdit->setText(strValue);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& nValue)
{
    if (pDX->m_bFailed)
        return;
    QCheckBox* pCheck = pDX->m_pDlg->Item<QCheckBox>(nIDC);
    // Any nonzero value shows as checked but reads back as 1: 5 becomes 1.
    if (pDX->m_bSaveAndValidate)
        nValue = pCheck->isChecked() ? 1 : 0;
    else
        pCheck->setChecked(nValue != 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& nValue)
{
    if (pDX->m_bFailed)
        return;
    QButtonGroup* pGroup = pDX->m_pDlg->RadioGroup(nIDC);
    const QList<QAbstractButton*> buttons = pGroup->buttons();
    if (pDX->m_bSaveAndValidate)
    {
        // With no button checked, checkedButton() is null and indexOf gives -1.
        nValue = static_cast<int>(buttons.indexOf(pGroup->checkedButton()));
        return;
    }
    // An exclusive group keeps one button checked; -1 clears them all.
    pGroup->setExclusive(false);
    for (qsizetype i = 0; i < buttons.size(); ++i)
        buttons[i]->setChecked(i == nValue);
    pGroup->setExclusive(true);
}
