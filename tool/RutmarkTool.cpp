// rutmark-tool: the editor's scenario work from the command line, run in a game
// data folder like the editor.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DataPath.h"
#include "Global.h"
#include "ScenarioCheck.h"

namespace
{
void PrintUsage(std::FILE* pOut)
{
    std::fputs("Usage: rutmark-tool check [FILE]\n"
               "  Reads the scenario FILE (Times1.ini when none is given) as the editor and the\n"
               "  game read it, with the catalogs Magic.ini and Hanlu.ini and the pictures of the\n"
               "  current directory, and prints one line for every problem they would pass over\n"
               "  in silence, as FILE:LINE: what is wrong (names in UTF-8). Exit status 0 when\n"
               "  nothing is found, 1 when something is, 2 when FILE cannot be read.\n"
               "       rutmark-tool resave IN OUT\n"
               "  Loads the scenario IN with the catalogs Magic.ini and Hanlu.ini of the current\n"
               "  directory and writes it to OUT as the editor's Save would.\n"
               "       rutmark-tool --help\n"
               "  Shows this text.\n",
               pOut);
}

int Check(const std::string& strPath)
{
    std::vector<CProblem> arrProblems;
    std::string strError;
    if (!CheckScenario(strPath, arrProblems, strError))
    {
        std::fprintf(stderr, "rutmark-tool: %s\n", strError.c_str());
        return 2;
    }
    for (const CProblem& problem : arrProblems)
    {
        if (problem.nLine > 0)
            std::printf("%s:%d: %s\n", problem.strFile.c_str(), problem.nLine, problem.strText.c_str());
        else
            std::printf("%s: %s\n", problem.strFile.c_str(), problem.strText.c_str());
    }
    return arrProblems.empty() ? 0 : 1;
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
    if (argc >= 2 && argc <= 3 && std::strcmp(argv[1], "check") == 0)
    {
        // The editor finds its scenario without regard to letter case.
        std::string strPath = argc == 3 ? argv[2] : ResolveDataPath("Times1.ini");
        return Check(strPath);
    }
    if (argc == 4 && std::strcmp(argv[1], "resave") == 0)
        return Resave(argv[2], argv[3]);
    PrintUsage(stderr);
    return 2;
}
