#include "Dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>

#include "ComboBox.h"
#include "DataExchange.h"
#include "ListCtrl.h"
#include "Picture.h"
#include "Translations.h"

namespace
{
// Song faces that stand in for "宋体" and "SimSun" where these are not installed.
const QStringList SONG_FACES = {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                                QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW")};

#ifdef _WIN32
// Windows has no fontconfig: the first family that writes simplified Chinese.
QString CjkFamily(const QString&)
{
    return QFontDatabase::families(QFontDatabase::SimplifiedChinese).value(0);
}
#else
// The family fontconfig chooses for the name when it must show simplified Chinese.
QString CjkFamily(const QString& strFace)
{
    FcPattern* pPattern = FcPatternCreate();
    const QByteArray face = strFace.toUtf8();
    FcPatternAddString(pPattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.constData()));
    FcLangSet* pLangs = FcLangSetCreate();
    FcLangSetAdd(pLangs, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddLangSet(pPattern, FC_LANG, pLangs);
    FcLangSetDestroy(pLangs);
    FcConfigSubstitute(nullptr, pPattern, FcMatchPattern);
    FcDefaultSubstitute(pPattern);
    FcResult result;
    FcPattern* pMatch = FcFontMatch(nullptr, pPattern, &result);
    QString strFamily;
    FcChar8* pszFamily = nullptr;
    if (pMatch && FcPatternGetString(pMatch, FC_FAMILY, 0, &pszFamily) == FcResultMatch)
        strFamily = QString::fromUtf8(reinterpret_cast<const char*>(pszFamily));
    if (pMatch)
        FcPatternDestroy(pMatch);
    FcPatternDestroy(pPattern);
    return strFamily;
}
#endif

bool IsSongFace(const QString& strFace)
{
    return SONG_FACES.contains(strFace, Qt::CaseInsensitive);
}

// Controls that show no text of their own take their name from the label before them.
bool TakesBuddy(DlgItemKind kind)
{
    switch (kind)
    {
    case DlgItemKind::Edit:
    case DlgItemKind::DisabledEdit:
    case DlgItemKind::DropList:
    case DlgItemKind::ComboBox:
    case DlgItemKind::ListView:
        return true;
    default:
        return false;
    }
}
} // namespace

QFont DialogFont(const QString& strFace, int nPointSize)
{
    QString strFamily = strFace;
    if (!QFontDatabase::hasFamily(strFamily))
    {
        strFamily.clear();
        if (IsSongFace(strFace))
        {
            for (const QString& strSong : SONG_FACES)
            {
                if (QFontDatabase::hasFamily(strSong))
                {
                    strFamily = strSong;
                    break;
                }
            }
        }
        if (strFamily.isEmpty())
            strFamily = CjkFamily(strFace);
    }
    QFont font(strFamily.isEmpty() ? strFace : strFamily);
    font.setPointSize(nPointSize);
    return font;
}

QString CDialog::Translated(const QString& strText) const
{
    if (!m_pszContext || strText.isEmpty())
        return strText;
    const QByteArray text = strText.toUtf8();
    const QString strTranslated = QCoreApplication::translate(m_pszContext, text.constData());
    // A label taken from the model's field tables is its field's label and a colon.
    if (strTranslated != strText || strText.size() < 2)
        return strTranslated;
    const QString strLabel = TranslatedLabel(strText.chopped(1).toUtf8().constData());
    if (strText.endsWith(u'：'))
        return strLabel + QCoreApplication::translate("CField", "：");
    if (strText.endsWith(u':'))
        return strLabel + QCoreApplication::translate("CField", ":");
    return strTranslated;
}

CDialogUnits::CDialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int nLetters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average letter width, rounded to the nearest pixel. Dividing the width of 52 letters by
    // 26 gives twice the average, and the 1 added before halving does the rounding: 338 pixels
    // give 13, then (13 + 1) / 2 = 7.
    m_nBaseX = (nLetters / 26 + 1) / 2;
    m_nBaseY = metrics.height();
}

CDialog::CDialog(const DLGTEMPLATE& dialog, QWidget* pParent)
    : QDialog(pParent), m_units(DialogFont(dialog.strFace, dialog.nPointSize)), m_pszContext(dialog.pszContext)
{
    setWindowTitle(Translated(dialog.strCaption));
    // A fixed frame with a caption and a close box, like a Windows modal dialog.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(DialogFont(dialog.strFace, dialog.nPointSize));
    setFixedSize(m_units.ToPixelsX(dialog.cx), m_units.ToPixelsY(dialog.cy));

    QLabel* pLabel = nullptr; // the label just before, waiting for its control
    for (const DLGITEM& item : dialog.items)
    {
        QWidget* pControl = CreateItem(item);
        pControl->setObjectName(QString::number(item.nId));
        if (item.nStyle & DLG_HIDDEN)
            pControl->hide();
        if (item.nId != IDC_STATIC && !m_items.count(item.nId))
            m_items[item.nId] = pControl;

        if (pLabel && TakesBuddy(item.kind))
        {
            pLabel->setBuddy(pControl);
            pControl->setAccessibleName(pLabel->text());
            pControl->setAccessibleDescription(Translated(item.strName));
        }
        else if (!item.strName.isEmpty())
            pControl->setAccessibleName(Translated(item.strName));
        pLabel = item.kind == DlgItemKind::Label ? static_cast<QLabel*>(pControl) : nullptr;
    }
}

QWidget* CDialog::CreateItem(const DLGITEM& item)
{
    QWidget* pControl = nullptr;
    switch (item.kind)
    {
    case DlgItemKind::Edit:
    case DlgItemKind::DisabledEdit:
    {
        QLineEdit* pEdit = new QLineEdit(this);
        pEdit->setEnabled(item.kind == DlgItemKind::Edit);
        pControl = pEdit;
        break;
    }
    case DlgItemKind::DropList:
    case DlgItemKind::ComboBox:
    {
        // The table gives the height with the list open; closed, the box is as high
        // as its text needs, and the open list shows what fits in the rest.
        CComboBox* pBox = new CComboBox(item.kind == DlgItemKind::ComboBox, (item.nStyle & DLG_SORT) != 0, this);
        const QRect rc = m_units.ToPixels(item.x, item.y, item.cx, item.cy);
        const int nClosed = std::min(pBox->sizeHint().height(), rc.height());
        pBox->setGeometry(rc.x(), rc.y(), rc.width(), nClosed);
        pBox->SetDroppedHeight(std::max(1, rc.height() - nClosed));
        return pBox;
    }
    case DlgItemKind::CheckBox:
        pControl = new QCheckBox(Translated(item.strText), this);
        break;
    case DlgItemKind::RadioButton:
    {
        QRadioButton* pRadio = new QRadioButton(Translated(item.strText), this);
        if ((item.nStyle & DLG_GROUP) || !m_pLastGroup)
        {
            m_pLastGroup = new QButtonGroup(this);
            m_radioGroups[item.nId] = m_pLastGroup;
        }
        m_pLastGroup->addButton(pRadio);
        pControl = pRadio;
        break;
    }
    case DlgItemKind::PushButton:
    case DlgItemKind::DefPushButton:
    {
        QPushButton* pButton = new QPushButton(Translated(item.strText), this);
        // Qt would make the first button the default of a dialog without one; Enter
        // is handled by the dialog instead (keyPressEvent).
        pButton->setAutoDefault(false);
        pButton->setDefault(item.kind == DlgItemKind::DefPushButton);
        // As in Windows, the buttons IDOK and IDCANCEL end the dialog by default.
        if (item.nId == IDOK)
            connect(pButton, &QPushButton::clicked, this, [this] { OnOK(); });
        else if (item.nId == IDCANCEL)
            connect(pButton, &QPushButton::clicked, this, [this] { OnCancel(); });
        pControl = pButton;
        break;
    }
    case DlgItemKind::GroupBox:
        pControl = new QGroupBox(Translated(item.strText), this);
        break;
    case DlgItemKind::Label:
    {
        QLabel* pLabel = new QLabel(Translated(item.strText), this);
        pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        pControl = pLabel;
        break;
    }
    case DlgItemKind::ListView:
        pControl = new CListCtrl(this);
        break;
    case DlgItemKind::Picture:
        pControl = new CPicture(this);
        break;
    }
    pControl->setGeometry(m_units.ToPixels(item.x, item.y, item.cx, item.cy));
    return pControl;
}

QWidget* CDialog::GetDlgItem(int nId) const
{
    const auto it = m_items.find(nId);
    return it == m_items.end() ? nullptr : it->second;
}

QButtonGroup* CDialog::RadioGroup(int nFirstId) const
{
    const auto it = m_radioGroups.find(nFirstId);
    return it == m_radioGroups.end() ? nullptr : it->second;
}

bool CDialog::StartRun()
{
    if (!m_bRunning)
    {
        // Set before OnInitDialog, so that showing the dialog from within it does not initialise a
        // second time.
        m_bRunning = true;
        OnInitDialog();
    }
    // EndDialog during the initialisation ends the run before it is shown.
    return m_bRunning;
}

int CDialog::DoModal()
{
    // The run was ended during the initialisation, and result() holds the value given to
    // EndDialog. Otherwise exec() shows the dialog through setVisible, where StartRun finds the
    // run already started.
    if (!StartRun())
        return result();
    return exec();
}

void CDialog::EndDialog(int nResult)
{
    done(nResult);
}

void CDialog::setVisible(bool bVisible)
{
    // Hiding skips StartRun; done hides the dialog after clearing m_bRunning, and a start at that
    // point would initialise it again.
    if (bVisible && !StartRun())
        return;
    QDialog::setVisible(bVisible);
}

void CDialog::done(int nResult)
{
    m_bRunning = false;
    QDialog::done(nResult);
}

// When saving fails, the values exchanged before the failing control have already been written;
// only that one and those after it keep their old contents.
bool CDialog::UpdateData(bool bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::OnOK()
{
    // The dialog stays open, with the focus on the edit that failed.
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::keyPressEvent(QKeyEvent* pEvent)
{
    // Enter presses the button that has the focus, else the default button; a
    // dialog without one takes its OK path, as Windows dialogs do.
    const bool bEnter = pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier, which is therefore ignored; with Ctrl, Shift or
    // Alt the key goes to QDialog.
    if (!bEnter || (pEvent->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    {
        QDialog::keyPressEvent(pEvent);
        return;
    }
    QPushButton* pPress = qobject_cast<QPushButton*>(focusWidget());
    if (!pPress)
    {
        for (QPushButton* pButton : findChildren<QPushButton*>())
        {
            if (pButton->isDefault() && pButton->isVisible())
                pPress = pButton;
        }
    }
    // OnOK runs only when no button was found. A disabled default button is found but not clicked,
    // so Enter then does nothing.
    if (!pPress)
        OnOK();
    else if (pPress->isEnabled())
        pPress->click();
}
