#include "DataPath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "Text.h"

namespace
{
std::vector<std::string> SplitComponents(const std::string& strName)
{
    std::vector<std::string> arrParts;
    std::string strPart;
    for (char c : strName)
    {
        if (c == '\\' || c == '/')
        {
            arrParts.push_back(strPart);
            strPart.clear();
        }
        else
            strPart += c;
    }
    arrParts.push_back(strPart);
    return arrParts;
}

bool Exists(const std::string& strPath)
{
    struct stat st;
    return ::stat(strPath.c_str(), &st) == 0;
}

// The entry of the folder whose name equals strPart without regard to ASCII case.
std::string FindEntryNoCase(const std::string& strFolder, const std::string& strPart)
{
    DIR* pDir = ::opendir(strFolder.c_str());
    if (!pDir)
        return {};
    std::string strFound;
    while (const dirent* pEntry = ::readdir(pDir))
    {
        if (EqualNoCase(pEntry->d_name, strPart))
        {
            strFound = pEntry->d_name;
            break;
        }
    }
    ::closedir(pDir);
    return strFound;
}
} // namespace

std::string ResolveDataPath(const std::string& strName)
{
    if (strName.empty() || strName[0] == '\\' || strName[0] == '/' ||
        (strName.size() > 1 && strName[1] == ':'))
        return {};
    std::string strPath = ".";
    bool bExisting = true;
    for (const std::string& strPart : SplitComponents(strName))
    {
        if (strPart == "..")
            return {};
        if (strPart.empty() || strPart == ".")
            continue;
        std::string strNext = strPath + "/" + strPart;
        if (bExisting && !Exists(strNext))
        {
            const std::string strEntry = FindEntryNoCase(strPath, strPart);
            if (strEntry.empty())
                bExisting = false;
            else
                strNext = strPath + "/" + strEntry;
        }
        strPath = strNext;
    }
    if (strPath == ".")
        return {};
    return strPath.substr(2);
}
