/*
 * Converts file names by UTF-8 on Windows and by the locale's encoding elsewhere, the same way in
 * both directions.
 */
#include "FileName.h"

QString FileNameToScreen(const std::string& strName)
{
#ifdef _WIN32
    return QString::fromStdString(strName);
#else
    return QString::fromLocal8Bit(strName.c_str());
#endif
}

std::string FileNameFromScreen(const QString& strName)
{
#ifdef _WIN32
    return strName.toStdString();
#else
    return strName.toLocal8Bit().toStdString();
#endif
}
