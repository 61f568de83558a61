/*
 * Turns the game's relative names into paths that fit what the disk holds, lists files by mask,
 * and tells where a symbolic link ends. FindDataFiles sends the folder part of its pattern through
 * ResolveDataPath and then matches the last component itself. Nothing is kept between calls, so an
 * answer holds only for the disk as it was when asked.
 */
#include "DataPath.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "Platform.h"
#include "Text.h"

namespace
{
// Empty parts are kept, so "a\\/b" gives "a", "" and "b"; ResolveDataPath skips them.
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
    CFileStatus status;
    return GetFileStatus(strPath, status);
}

// The entry of the folder whose name equals strPart without regard to ASCII case.
std::string FindEntryNoCase(const std::string& strFolder, const std::string& strPart)
{
    // Where two entries differ only in letter case, the first one ListFolder gives wins.
    std::vector<std::string> arrNames;
    ListFolder(strFolder, arrNames);
    for (const std::string& strName : arrNames)
    {
        if (EqualNoCase(strName, strPart))
            return strName;
    }
    return {};
}

// Whether the name matches the mask, where '*' stands for any run of bytes and
// letter case does not count.
bool MatchNoCase(std::string_view strMask, std::string_view strName)
{
    // Tries the shortest run for a '*' first and lengthens it on a mismatch. With "*.shp.bmp" and
    // "a.shp.shp.bmp", ".shp." first matches at byte 1, 'b' then fails against 's', and the star
    // grows until it has taken "a.shp".
    std::size_t iMask = 0;
    std::size_t iName = 0;
    // Where the last '*' stood, and the name position it has taken up to.
    std::size_t iStar = std::string_view::npos;
    std::size_t iStarName = 0;
    while (iName < strName.size())
    {
        if (iMask < strMask.size() && strMask[iMask] == '*')
        {
            iStar = iMask++;
            iStarName = iName;
        }
        else if (iMask < strMask.size() && FoldAscii(static_cast<unsigned char>(strMask[iMask])) ==
                                                FoldAscii(static_cast<unsigned char>(strName[iName])))
        {
            ++iMask;
            ++iName;
        }
        else if (iStar != std::string_view::npos)
        {
            // Only the last '*' is tried again; a longer run for an earlier one could not match
            // more.
            iMask = iStar + 1;
            iName = ++iStarName;
        }
        else
            return false;
    }
    // The name is used up: what is left of the mask may only be stars, which match nothing.
    while (iMask < strMask.size() && strMask[iMask] == '*')
        ++iMask;
    return iMask == strMask.size();
}
} // namespace

std::string ResolveDataPath(const std::string& strName)
{
    // The second test catches a drive letter, as in "C:\x" or "C:x".
    if (strName.empty() || strName[0] == '\\' || strName[0] == '/' ||
        (strName.size() > 1 && strName[1] == ':'))
        return {};
    std::string strPath = ".";
    bool bExisting = true;
    for (const std::string& strPart : SplitComponents(strName))
    {
        // Refused even where the way would lead back inside, as in "a\..\b".
        if (strPart == "..")
            return {};
        if (strPart.empty() || strPart == ".")
            continue;
        std::string strNext = strPath + "/" + strPart;
        // The exact name goes first, so the folder is listed only when it fails. Once a component
        // is missing, nothing below it can exist and the rest is taken as given.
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
    // Names of nothing but dots and separators, such as ".\.", name no file.
    if (strPath == ".")
        return {};
    return strPath.substr(2);
}

std::vector<std::string> FindDataFiles(const std::string& strPattern)
{
    const std::size_t nSlash = strPattern.find_last_of("\\/");
    const std::string strMask = nSlash == std::string::npos ? strPattern : strPattern.substr(nSlash + 1);
    std::string strFolder = ".";
    if (nSlash != std::string::npos)
    {
        // A pattern that starts with a slash has an empty folder part, which is refused and gives
        // no names.
        strFolder = ResolveDataPath(strPattern.substr(0, nSlash));
        if (strFolder.empty())
            return {};
    }
    std::vector<std::string> arrEntries;
    ListFolder(strFolder, arrEntries);
    std::vector<std::string> arrNames;
    for (std::string& strName : arrEntries)
    {
        CFileStatus status;
        if (MatchNoCase(strMask, strName) && GetFileStatus(strFolder + "/" + strName, status) &&
            status.kind == EFileKind::Regular)
            arrNames.push_back(std::move(strName));
    }
    std::sort(arrNames.begin(), arrNames.end());
    return arrNames;
}

bool LinkLeadsOutOfDataFolder(const std::string& strPath, std::string& strTarget)
{
    namespace fs = std::filesystem;
    std::string strFollowed;
    int nError = 0;
    std::error_code ec;
    if (!fs::is_symlink(FileSystemPath(strPath), ec) || !FollowLinks(strPath, strFollowed, nError))
        return false;
    // Both sides are made canonical, or a link or a ".." in either would spoil the comparison by
    // components. The weak form also takes a target that does not exist yet.
    const fs::path target = fs::weakly_canonical(fs::absolute(FileSystemPath(strFollowed), ec), ec);
    const fs::path folder = fs::weakly_canonical(fs::current_path(ec), ec);
    const fs::path relative = target.parent_path().lexically_relative(folder);
    strTarget = FileNameOf(target);
    // A file directly in the folder gives "." here and is inside; an empty result means no
    // relative way exists, as between two drives. strTarget is set in both cases.
    return relative.empty() || *relative.begin() == "..";
}
