#pragma once

#include <string>
#include <vector>

// The game names its files relative to its data folder, with backslashes between
// folders and without regard to letter case ("Flag\Flag0301.bmp"). Returns the path
// of that file below the current directory, matching each component regardless of
// case; components that do not exist are kept as given, so the result also names a
// file to create. Absolute names and ".." components are refused with an empty
// result: a scenario never reaches outside its folder.
std::string ResolveDataPath(const std::string& strName);

// The names of the regular files in a folder of the data folder that match a
// pattern such as "SHAPE\FACE\*.shp.bmp": the folder is found as ResolveDataPath
// finds it, and in the last component '*' stands for any run of bytes, letter case
// ignored. The names come without their folder, sorted by bytes; a folder that
// does not exist gives none.
std::vector<std::string> FindDataFiles(const std::string& strPattern);

// Whether strPath is a symbolic link that leads out of the data folder (the current
// directory and the folders below it): a file a mod's link would make a save replace
// elsewhere. strTarget gets the file it leads to, as a whole path. A link that cannot
// be followed is none here: writing through it fails with its own reason.
bool LinkLeadsOutOfDataFolder(const std::string& strPath, std::string& strTarget);
