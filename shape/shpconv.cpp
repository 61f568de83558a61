// shpconv: converts one of the game's shape images into a 24-bit bitmap, or
// with -u a 24-bit bitmap into a shape image.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FileIo.h"
#include "Platform.h"
#include "Shape.h"

namespace
{

// The invocation name without its folders; both kinds of slash count, so a
// name typed the Windows way shows the same.
std::string ProgramName(const std::string& strArgv0)
{
    std::string strName = strArgv0.empty() ? "shpconv" : strArgv0;
    const std::size_t nSlash = strName.find_last_of("/\\");
    if (nSlash != std::string::npos && nSlash + 1 < strName.size())
        strName.erase(0, nSlash + 1);
    return strName;
}

// Creates the file if it does not exist. An existing file is left exactly as it
// is: the name may have been typed by mistake, and truncating it would lose data.
bool TouchFile(const std::string& strPath, std::string& strError)
{
    int nErrno = 0;
    if (CreateFileIfMissing(strPath, &nErrno))
        return true;
    strError = "cannot create '" + strPath + "': " + std::strerror(nErrno);
    return false;
}

} // namespace

void PrintUsage(std::FILE* pStream, const std::string& strName)
{
    const char* pszName = strName.c_str();
    std::fprintf(pStream, "--------------------------------------------\n");
    std::fprintf(pStream, "-- Usage\n");
    std::fprintf(pStream, "--     %s ShpFileName BmpFileName\n", pszName);
    std::fprintf(pStream, "--  or %s -u BmpFileName ShpFileName\n", pszName);
    std::fprintf(pStream, "--------------------------------------------\n");
}

int main(int argc, char** argv)
{
    const std::vector<std::string> arrArgs = CommandLineArguments(argc, argv);
    const std::string strName = ProgramName(arrArgs.empty() ? std::string() : arrArgs[0]);
    if (arrArgs.size() < 2)
    {
        PrintUsage(stdout, strName);
        return 0;
    }

    // Options may stand anywhere: "-u..." selects bitmap to shape, any other
    // argument starting with "-" is ignored. Plain arguments are the source,
    // the target, and a file that is only created; later ones are ignored.
    bool bToShape = false;
    std::vector<std::string> arrFiles;
    for (std::size_t i = 1; i < arrArgs.size(); ++i)
    {
        const std::string& strArg = arrArgs[i];
        if (!strArg.empty() && strArg[0] == '-')
        {
            if (strArg.size() > 1 && strArg[1] == 'u')
                bToShape = true;
            continue;
        }
        // The third file is made only on the side: the conversion goes on without it.
        if (arrFiles.size() == 2)
        {
            std::string strError;
            if (!TouchFile(strArg, strError))
                std::fprintf(stderr, "%s: warning: %s\n", strName.c_str(), strError.c_str());
        }
        if (arrFiles.size() < 3)
            arrFiles.push_back(strArg);
    }
    if (arrFiles.size() < 2)
    {
        PrintUsage(stderr, strName);
        return 2;
    }

    // An interrupted conversion leaves the target as it was, and no temporary file.
    RemoveReplacementOnInterrupt();
    const CConvertResult result = bToShape ? BitmapToShape(arrFiles[0], arrFiles[1])
                                           : ShapeToBitmap(arrFiles[0], arrFiles[1]);
    if (!result)
    {
        std::fprintf(stderr, "%s: %s\n", strName.c_str(), result.m_strError.c_str());
        return 1;
    }
    return 0;
}
