#pragma once

#include <string>

// The generator's texts are UTF-8; the game's files take Big5. A text that Big5
// cannot hold is a mistake in the sample's own tables: the generator reports it
// and stops, so such a name never reaches the files.
std::string ToBig5(const char* pszUtf8);
