#pragma once

#include <QString>

#include "MessageCatalog.h"

// Puts the application in the language: the editor's own texts (written in
// simplified Chinese; the English and traditional-Chinese translations are built
// into the program), Qt's own texts in that language (standard buttons such as 确定
// and 取消, the context menus of edits and scroll bars) and the model's messages (the
// problems list). False when Qt's texts of the language are not installed; Qt then
// shows English.
bool LoadTranslations(ELanguage language);

// The language a locale name or a choice kept in the settings stands for ("zh_TW",
// "en"); the user's own language when the name is empty.
ELanguage LanguageOfChoice(const QString& strChoice);

// The label of a field of the model's field tables in the editor's language.
QString TranslatedLabel(const char* pszLabel);
