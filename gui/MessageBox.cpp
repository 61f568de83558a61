#include "MessageBox.h"

#include <QMessageBox>

namespace
{
void ShowMessageBox(QWidget* pParent, const QString& strText, const QString& strCaption)
{
    QMessageBox::warning(pParent, strCaption, strText);
}
} // namespace

MessageBoxHandler g_pfnMessageBox = ShowMessageBox;

const QString APP_TITLE = QStringLiteral("Rutmark");

void MessageBox(QWidget* pParent, const QString& strText, const QString& strCaption)
{
    g_pfnMessageBox(pParent, strText, strCaption);
}
