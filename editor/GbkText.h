#pragma once

#include <QString>

// The editor shows its texts in GBK, and the screen takes Unicode. A GBK text in
// bytes becomes a QString here.
QString FromGbk(const char* pszGbk);

// A name as the game stores it (Big5 bytes in a 20-byte field) for the screen:
// Big5 to GBK into a 20-byte buffer, then to Unicode.
QString NameToScreen(const char* pszBig5);
