// rutmark-tool: the editor's scenario work from the command line, run in a game
// data folder like the editor.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Global.h"

namespace
{
void PrintUsage(std::FILE* pOut)
{
    std::fputs("Usage: rutmark-tool resave IN OUT\n"
               "  Loads the scenario IN with the catalogs Magic.ini and Hanlu.ini of the current\n"
               "  directory and writes it to OUT as the editor's Save would.\n"
               "       rutmark-tool --help\n"
               "  Shows this text.\n",
               pOut);
}

int Resave(const char* pszIn, const char* pszOut)
{
    // A missing scenario loads as an empty one in the editor; here it is a mistake,
    // and so is a file that cannot be read.
    int nError = 0;
    std::vector<CFileError> arrCatalogErrors;
    if (!LoadScenario(pszIn, &nError, &arrCatalogErrors))
    {
        DeleteAllRecords();
        std::fprintf(stderr, "rutmark-tool: cannot read \"%s\": %s\n", pszIn, std::strerror(nError));
        return 1;
    }
    // The catalogs do not go into what is written.
    for (const CFileError& error : arrCatalogErrors)
        std::fprintf(stderr, "rutmark-tool: warning: cannot read \"%s\": %s\n", error.m_strPath.c_str(),
                     std::strerror(error.m_nError));
    const bool bSaved = SaveScenario(pszOut, &nError);
    DeleteAllRecords();
    if (!bSaved)
    {
        std::fprintf(stderr, "rutmark-tool: cannot write \"%s\": %s\n", pszOut, std::strerror(nError));
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        PrintUsage(stdout);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "resave") == 0)
        return Resave(argv[2], argv[3]);
    PrintUsage(stderr);
    return 2;
}
