#pragma once

#include <string>
#include <string_view>

// Converts between Big5 (code page 950, the game's files) and GBK (code page 936,
// what the editor shows and takes), character by character through Unicode. A
// character the target lacks becomes "?", and so does a byte that is not valid in
// the source; when pbReplaced is given it is set to 1 in either case (never to 0).
// The result always ends with a NUL and never overflows: at most nDstSize bytes are
// written, the last one being the NUL, and a character that does not fit whole is
// left out with everything after it. Source and destination must not overlap.
// Returns 1.
int Big5ToGbk(const char* pSrc, int nSrcLen, char* pDst, int nDstSize, int* pbReplaced = nullptr);
int GbkToBig5(const char* pSrc, int nSrcLen, char* pDst, int nDstSize, int* pbReplaced = nullptr);

// The same for a NUL-terminated text, giving the whole converted text.
std::string Big5ToGbkString(const char* pszSrc);
std::string GbkToBig5String(const char* pszSrc);

// Whether code page 950 maps every character of the Big5 text: false when a byte or
// a pair of bytes in it means nothing there.
bool IsMappedBig5(std::string_view text);

// The Big5 text in UTF-8, for messages outside the editor; a character that means
// nothing in code page 950 becomes "?".
std::string Big5ToUtf8String(std::string_view text);

// The Big5 text in UTF-8 so that Utf8ToBig5 gives back the very same bytes: what code
// page 950 does not read as a character, or reads as one it writes with other bytes
// (a damaged name, a name cut inside a character), comes out byte by byte as the
// private-use characters U+F0000 + byte. For files that people and scripts edit.
std::string Big5ToUtf8Exact(std::string_view text);

// UTF-8 text in Big5, character by character through Unicode; U+F0000 to U+F00FF
// give back the bytes Big5ToUtf8Exact wrote for them. False when the text is not
// UTF-8 or holds a character that Big5 lacks: nothing is ever replaced by "?".
bool Utf8ToBig5(std::string_view text, std::string& strBig5);
