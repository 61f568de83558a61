#pragma once

#include <QString>

class QLineEdit;

// A name typed in a dialog is stored in Big5, the game's encoding. A character that
// Big5 cannot hold would be stored as "?": such a name is refused with a message
// that names the characters. Where the text has a traditional form that Big5 holds
// (modders type simplified Chinese, the game's data is traditional), the message
// offers it; taken, it replaces strText and the edit's text. False when the name is
// refused; the edit then has the focus with its text selected.
bool AcceptBig5Name(QLineEdit* pEdit, QString& strText);

// Refuses the edit's text with the message: the message box, then the focus on the
// edit with its text selected. Always false, for the caller to return.
bool RefuseName(QLineEdit* pEdit, const QString& strMessage);
