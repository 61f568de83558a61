#pragma once

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QString>

#include <map>
#include <utility>
#include <vector>

#include "DialogResult.h"

class CDataExchange;
class QButtonGroup;

// The id of labels and group boxes, which nothing looks up.
constexpr int IDC_STATIC = -1;

// What a control of a dialog table is.
enum class DlgItemKind
{
    Edit,          // one-line text edit
    DisabledEdit,  // the same, display only
    DropList,      // drop-down list without an edit field (CComboBox)
    ComboBox,      // drop-down list with an edit field (CComboBox)
    CheckBox,
    RadioButton,   // DLG_GROUP on the first button of each group
    PushButton,
    DefPushButton, // the button that Enter presses
    GroupBox,
    Label,         // static text; the buddy of the control that follows it in the table
    ListView,      // report list view (CListCtrl)
    Picture,       // a bitmap at its own size (CPicture)
};

// Style flags of a dialog table's control.
enum : unsigned
{
    DLG_GROUP = 1,  // the radio button starts a new group
    DLG_HIDDEN = 2, // created hidden
    DLG_SORT = 4,   // the drop list or combo box files its entries in sorted order
};

// One control of a dialog table: its rectangle is in dialog units. A label stands
// right before the control it names in the table and becomes that control's buddy,
// whose accessible name is then the label's text. strName names a control that has
// neither a label nor a visible text (for a labelled control it describes it
// further).
struct DLGITEM
{
    DLGITEM(int nId, DlgItemKind kind, QString strText, int x, int y, int cx, int cy, unsigned nStyle = 0,
            QString strName = QString())
        : nId(nId), kind(kind), strText(std::move(strText)), x(x), y(y), cx(cx), cy(cy), nStyle(nStyle),
          strName(std::move(strName))
    {
    }

    int nId;
    DlgItemKind kind;
    QString strText;
    int x, y, cx, cy;
    unsigned nStyle;
    QString strName;
};

// A dialog as its resource gives it: caption, client size in dialog units, font and
// controls in tab order. Its texts are source texts of the translation context
// pszContext (the dialog's class, QT_TRANSLATE_NOOP marks them), shown translated.
struct DLGTEMPLATE
{
    QString strCaption;
    int cx, cy;
    QString strFace;
    int nPointSize;
    std::vector<DLGITEM> items;
    const char* pszContext = nullptr; // none: the texts are shown as they stand
};

// The font a dialog asks for. A face that is not installed falls back to a Song face
// that is ("宋体" is usually missing here), else to the CJK font that fontconfig
// offers for the name (on Windows, the first that writes simplified Chinese).
QFont DialogFont(const QString& strFace, int nPointSize);

// Dialog units to pixels, from the dialog font's own metrics as the Windows dialog
// manager computes them.
class CDialogUnits
{
public:
    explicit CDialogUnits(const QFont& font);

    int ToPixelsX(int x) const { return x * m_nBaseX / 4; }
    int ToPixelsY(int y) const { return y * m_nBaseY / 8; }
    QRect ToPixels(int x, int y, int cx, int cy) const
    {
        return QRect(ToPixelsX(x), ToPixelsY(y), ToPixelsX(cx), ToPixelsY(cy));
    }

    int m_nBaseX; // (width of A-Z a-z / 26 + 1) / 2
    int m_nBaseY; // the font's height
};

// A modal dialog built from a control table. Subclasses exchange their values in
// DoDataExchange and react in OnInitDialog, OnOK and OnCancel; every control is
// found by its id, which is also its Qt object name in decimal.
class CDialog : public QDialog
{
public:
    explicit CDialog(const DLGTEMPLATE& dialog, QWidget* pParent = nullptr);

    // Initialises the dialog and runs it modally; the result of EndDialog, or at
    // once when OnInitDialog already ended it.
    int DoModal();
    void EndDialog(int nResult);

    // Controls to values (true) or values to controls (false). False when a value
    // could not be read; the exchange stopped at that control.
    bool UpdateData(bool bSaveAndValidate = true);

    // The first control with the id, or null; T names the control's class.
    QWidget* GetDlgItem(int nId) const;
    template <class T> T* Item(int nId) const { return dynamic_cast<T*>(GetDlgItem(nId)); }

    // The radio buttons of the group that starts at nFirstId, in group order
    // (QButtonGroup::buttons()); null when no group starts there.
    QButtonGroup* RadioGroup(int nFirstId) const;

    const CDialogUnits& Units() const { return m_units; }

    // Showing the dialog initialises it first, as a modal run does, so a test may
    // show it and drive its controls.
    void setVisible(bool bVisible) override;
    void done(int nResult) override;
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

protected:
    // Pushes the values into the controls; subclasses fill their controls after it.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(CDataExchange* /*pDX*/) {}
    // The Enter key without a default button, and button IDOK: read the controls and close.
    virtual void OnOK();
    // Esc, the close box and button IDCANCEL.
    virtual void OnCancel();

    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    bool StartRun();
    QWidget* CreateItem(const DLGITEM& item);
    // A text of the template in the user's language.
    QString Translated(const QString& strText) const;

    CDialogUnits m_units;
    const char* m_pszContext;
    std::map<int, QWidget*> m_items;
    std::map<int, QButtonGroup*> m_radioGroups; // by the id of their first button
    QButtonGroup* m_pLastGroup = nullptr;
    bool m_bRunning = false;
};
