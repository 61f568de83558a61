#pragma once

#include <QString>

class CDialog;
class QLineEdit;

// One exchange between a dialog's controls and its values. The DDX_ functions run
// in the dialog's exchange order; once one fails, the rest do nothing, so the
// controls after it keep their values.
class CDataExchange
{
public:
    CDataExchange(CDialog* pDlg, bool bSaveAndValidate) : m_pDlg(pDlg), m_bSaveAndValidate(bSaveAndValidate) {}

    // Stops the exchange at the edit: the focus goes to it with its text selected.
    void Fail(QLineEdit* pEdit);

    CDialog* m_pDlg;
    bool m_bSaveAndValidate; // true: controls to values
    bool m_bFailed = false;
};

// The integer an edit holds: blanks, an optional sign, decimal digits, blanks. False
// for anything else, an empty text and numbers outside the signed 32-bit range.
bool ParseInt(const QString& strText, int& nValue);

// An edit and an integer, shown in decimal; an edit that holds no integer shows
// "请键入一个整数。" and stops the exchange.
void DDX_Text(CDataExchange* pDX, int nIDC, int& nValue);
// An edit and a text.
void DDX_Text(CDataExchange* pDX, int nIDC, QString& strValue);
// A check box and 0 (clear) or 1 (checked).
void DDX_Check(CDataExchange* pDX, int nIDC, int& nValue);
// The radio group that starts at nIDC and the index of its checked button, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& nValue);
