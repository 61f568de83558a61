/*
 * Shows the editor's modal messages and turns Qt's answers into the ID codes callers test.
 * MessageBox forwards to the handler in g_pfnMessageBox, which starts out as ShowMessageBox, so
 * replacing that pointer redirects callers without changing them.
 */
#include "MessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace
{
int ShowMessageBox(QWidget* pParent, const QString& strText, const QString& strCaption, unsigned int nType)
{
    if (nType == MB_YESNO)
    {
        // No is the default: a slip of the Enter key must not overwrite or lose anything.
        return QMessageBox::question(pParent, strCaption, strText, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes
                   ? IDYES
                   : IDNO;
    }
    if (nType == MB_SAVECHANGES)
    {
        QMessageBox box(QMessageBox::Warning, strCaption, strText, QMessageBox::NoButton, pParent);
        QPushButton* pSave = box.addButton(QCoreApplication::translate("CMessageBox", "保存"), QMessageBox::AcceptRole);
        QPushButton* pDiscard = box.addButton(QCoreApplication::translate("CMessageBox", "不保存"), QMessageBox::DestructiveRole);
        QPushButton* pCancel = box.addButton(QCoreApplication::translate("CMessageBox", "取消"), QMessageBox::RejectRole);
        box.setDefaultButton(pSave);
        box.setEscapeButton(pCancel);
        box.exec();
        // exec's own result is not used; the button clicked decides. Whatever is neither of the
        // first two counts as cancel, so that closing the box does not discard changes.
        if (box.clickedButton() == pSave)
            return IDYES;
        return box.clickedButton() == pDiscard ? IDNO : IDCANCEL;
    }
    // Any other nType, not just MB_OK, ends here as a plain warning.
    QMessageBox::warning(pParent, strCaption, strText);
    return IDOK;
}
} // namespace

MessageBoxHandler g_pfnMessageBox = ShowMessageBox;

const QString APP_TITLE = QStringLiteral("Rutmark");

int MessageBox(QWidget* pParent, const QString& strText, const QString& strCaption, unsigned int nType)
{
    return g_pfnMessageBox(pParent, strText, strCaption, nType);
}
