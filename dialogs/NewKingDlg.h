#pragma once

#include <QCoreApplication>

#include "Dialog.h"

// The new lord dialog (resource 131): a general who serves no lord becomes a new
// lord, with his city and the generals serving there.
class CNewKingDlg : public CDialog
{
    Q_DECLARE_TR_FUNCTIONS(CNewKingDlg)

public:
    static constexpr int IDD = 131;
    static constexpr int IDC_GENERAL = 1012;
    static constexpr int IDC_FLAG_NUM = 1013;
    static constexpr int IDC_SELECT = 1014;
    static constexpr int IDC_TYPE = 1015;

    explicit CNewKingDlg(QWidget* pParent = nullptr);

    int m_nFlagNum = 0;
    int m_nSelect = 0;
    int m_nType = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
