#pragma once

#include <QString>

#include "DialogResult.h"

class QWidget;

// The kinds of box, numbered as the Windows message box numbers them.
constexpr unsigned int MB_OK = 0x0;
constexpr unsigned int MB_YESNO = 0x4;
// Yes, no and cancel, as the question before unsaved changes would go: "保存" (IDYES),
// "不保存" (IDNO), "取消" (IDCANCEL, also the Escape key and the close box).
constexpr unsigned int MB_SAVECHANGES = 0x3;

// Every message of the editor goes through here, so that tests can read it instead
// of a modal box stopping them.
using MessageBoxHandler = int (*)(QWidget* pParent, const QString& strText, const QString& strCaption,
                                  unsigned int nType);

// Shows a modal box and returns the button pressed: a warning with OK (MB_OK), a
// question with Yes and No (MB_YESNO), No being the default, or whether to save
// (MB_SAVECHANGES), 保存 being the default; replaced by tests.
extern MessageBoxHandler g_pfnMessageBox;

// The program's title, the caption of messages that name no other.
extern const QString APP_TITLE;

int MessageBox(QWidget* pParent, const QString& strText, const QString& strCaption = APP_TITLE,
               unsigned int nType = MB_OK);
