#pragma once

#include <QString>

#include <string>

// The editor shows its texts in GBK, and the screen takes Unicode. A GBK text in
// bytes becomes a QString here, and back.
QString FromGbk(const char* pszGbk);
// A character that GBK lacks becomes "?".
std::string ToGbk(const QString& strText);

// A name as the game stores it (Big5 bytes in a 20-byte field) for the screen:
// Big5 to GBK into a 20-byte buffer, then to Unicode.
QString NameToScreen(const char* pszBig5);

// A Big5 text of any length for the screen, through GBK.
QString TextToScreen(const std::string& strBig5);

// A text from the screen as the game stores it: Unicode to GBK to Big5, a character
// that Big5 lacks becoming "?".
std::string TextFromScreen(const QString& strText);

// The characters of the text that Big5 cannot hold on that way, each once, in
// the order they come; empty when it holds them all.
QString CharactersBig5Lacks(const QString& strText);

// The same into a name field of nSize bytes: the name is cut at a whole character
// so that it fits with its terminating NUL.
void NameFromScreen(const QString& strText, char* pszBig5, int nSize);
template <int N> void NameFromScreen(const QString& strText, char (&szBig5)[N])
{
    NameFromScreen(strText, szBig5, N);
}
