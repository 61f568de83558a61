// shpconv: converts one of the game's shape images into a 24-bit bitmap, or
// with -u a 24-bit bitmap into a shape image.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileIo.h"
#include "Shape.h"

namespace
{

// The invocation name without its folders; both kinds of slash count, so a
// name typed the Windows way shows the same.
std::string ProgramName(const char* pszArgv0)
{
    std::string strName = pszArgv0 && *pszArgv0 ? pszArgv0 : "shpconv";
    const std::size_t nSlash = strName.find_last_of("/\\");
    if (nSlash != std::string::npos && nSlash + 1 < strName.size())
        strName.erase(0, nSlash + 1);
    return strName;
}

// Creates the file if it does not exist. An existing file is left exactly as it
// is: the name may have been typed by mistake, and truncating it would lose data.
bool TouchFile(const std::string& strPath, std::string& strError)
{
    struct stat st {};
    if (stat(strPath.c_str(), &st) == 0)
        return true;
    const int nFd = open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (nFd < 0 && errno != EEXIST)
    {
        strError = "cannot create '" + strPath + "': " + std::strerror(errno);
        return false;
    }
    if (nFd >= 0)
        close(nFd);
    return true;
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
    const std::string strName = ProgramName(argc > 0 ? argv[0] : nullptr);
    if (argc < 2)
    {
        PrintUsage(stdout, strName);
        return 0;
    }

    // Options may stand anywhere: "-u..." selects bitmap to shape, any other
    // argument starting with "-" is ignored. Plain arguments are the source,
    // the target, and a file that is only created; later ones are ignored.
    bool bToShape = false;
    std::vector<std::string> arrFiles;
    for (int i = 1; i < argc; ++i)
    {
        const char* pszArg = argv[i];
        if (pszArg[0] == '-')
        {
            if (pszArg[1] == 'u')
                bToShape = true;
            continue;
        }
        // The third file is made only on the side: the conversion goes on without it.
        if (arrFiles.size() == 2)
        {
            std::string strError;
            if (!TouchFile(pszArg, strError))
                std::fprintf(stderr, "%s: warning: %s\n", strName.c_str(), strError.c_str());
        }
        if (arrFiles.size() < 3)
            arrFiles.emplace_back(pszArg);
    }
    if (arrFiles.size() < 2)
    {
        PrintUsage(stderr, strName);
        return 2;
    }

    // An interrupted conversion leaves the target as it was, and no temporary file.
    RemoveTemporaryFileOnSignals();
    const CConvertResult result = bToShape ? BitmapToShape(arrFiles[0], arrFiles[1])
                                           : ShapeToBitmap(arrFiles[0], arrFiles[1]);
    if (!result)
    {
        std::fprintf(stderr, "%s: %s\n", strName.c_str(), result.m_strError.c_str());
        return 1;
    }
    return 0;
}
