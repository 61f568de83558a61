#pragma once

// Loads Qt's own simplified Chinese texts (standard buttons such as 确定 and 取消,
// the context menus of edits and scroll bars) into the application, whatever the
// system's language. False when they are not installed; Qt then shows English.
bool LoadToolkitTranslations();
