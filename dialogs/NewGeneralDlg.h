#pragma once

#include <QCoreApplication>

#include <QString>

#include <memory>
#include <string>

#include "Dialog.h"

class CGeneral;

// The new general dialog (resource 133): makes one general with the defaults of a
// general made in the editor, takes his name and portrait, and opens the general
// dialog on him for the rest. The general belongs to the dialog, and dies with it,
// until the caller takes him over after OK.
class CNewGeneralDlg : public CDialog
{
    Q_DECLARE_TR_FUNCTIONS(CNewGeneralDlg)

public:
    static constexpr int IDD = 133;
    static constexpr int IDC_NAME = 1000;
    static constexpr int IDC_PORTRAIT = 1122;
    static constexpr int IDC_FACE = 1130;
    static constexpr int IDC_ATTRIBUTES = 1131;
    static constexpr int IDC_CHOOSE_FACE = 1132;

    explicit CNewGeneralDlg(QWidget* pParent = nullptr);
    ~CNewGeneralDlg() override;

    // The general, after OK: clears m_bOwnsGeneral and hands him over.
    std::unique_ptr<CGeneral> TakeGeneral();

    // The face names of the portrait bitmaps on disk, sorted, into the face box.
    void FillFaceList();

    CGeneral* m_pGeneral;
    bool m_bOwnsGeneral = true;
    QString m_strName;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void OnFaceSelChange();
    // The portrait picker; the face chosen there is chosen here.
    void OnChooseFace();
    void OnAttributes();
    // The name into the general; false, with a message, for one Big5 cannot hold.
    bool WriteName();
    void WriteFace(const QString& strFace);
    void ShowPortrait(const std::string& strFace);
};
