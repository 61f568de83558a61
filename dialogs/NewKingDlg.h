#pragma once

#include "Dialog.h"

// The new lord dialog (resource 131): a general who serves no lord becomes a new
// lord, with his city and the generals serving there.
class CNewKingDlg : public CDialog
{
public:
    explicit CNewKingDlg(QWidget* pParent = nullptr);

    int m_nFlagNum = 0;
    int m_nSelect = 0;
    int m_nType = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
