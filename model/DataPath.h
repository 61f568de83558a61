#pragma once

#include <string>

// The game names its files relative to its data folder, with backslashes between
// folders and without regard to letter case ("Flag\Flag0301.bmp"). Returns the path
// of that file below the current directory, matching each component regardless of
// case; components that do not exist are kept as given, so the result also names a
// file to create. Absolute names and ".." components are refused with an empty
// result: a scenario never reaches outside its folder.
std::string ResolveDataPath(const std::string& strName);
