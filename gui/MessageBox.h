#pragma once

#include <QString>

class QWidget;

// Every message of the editor goes through here, so that tests can read it instead
// of a modal box stopping them.
using MessageBoxHandler = void (*)(QWidget* pParent, const QString& strText, const QString& strCaption);

// Shows a modal warning box with an OK button; replaced by tests.
extern MessageBoxHandler g_pfnMessageBox;

// The program's title, the caption of messages that name no other.
extern const QString APP_TITLE;

void MessageBox(QWidget* pParent, const QString& strText, const QString& strCaption = APP_TITLE);
