#pragma once

#include <QString>

#include <string>

// File names are the system's own inside the program (see Platform.h): bytes in the
// locale's encoding on POSIX systems, UTF-8 on Windows. A name, or a message holding
// one, for the screen, and a name the user chose back for the system.
QString FileNameToScreen(const std::string& strName);
std::string FileNameFromScreen(const QString& strName);
