#include "MessageBox.h"

#include <QMessageBox>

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
