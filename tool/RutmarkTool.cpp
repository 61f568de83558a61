// rutmark-tool: the editor's scenario work from the command line, run in a game
// data folder like the editor.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CsvExporter.h"
#include "CsvImporter.h"
#include "DataPath.h"
#include "Global.h"
#include "Platform.h"
#include "ScenarioCheck.h"
#include "ScenarioDiffText.h"
#include "StringMap.h"
#include "Text.h"

namespace
{
// The most problems check and import print one by one; a line counts the others.
constexpr std::size_t MOST_LISTED_PROBLEMS = 1000;

void PrintUsage(std::FILE* pOut)
{
    std::fputs("Usage: rutmark-tool check [FILE]\n"
               "  Reads the scenario FILE (Times1.ini when none is given) as the editor and the\n"
               "  game read it, with the catalogs Magic.ini and Hanlu.ini and the pictures of the\n"
               "  current directory, and prints one line for every problem they would pass over\n"
               "  in silence, as FILE:LINE: what is wrong (names in UTF-8). Exit status 0 when\n"
               "  nothing is found, 1 when something is, 2 when FILE cannot be read. The first\n"
               "  1000 problems are printed, and one line counts the others.\n"
               "       rutmark-tool resave IN OUT\n"
               "  Loads the scenario IN with the catalogs Magic.ini and Hanlu.ini of the current\n"
               "  directory and writes it to OUT as the editor's Save would.\n"
               "       rutmark-tool export generals|cities|lords|paths [FILE.csv] [--scenario FILE]\n"
               "  Writes the records of that kind of the scenario (Times1.ini when none is given)\n"
               "  as CSV in UTF-8, one row a record, to FILE.csv or to standard output.\n"
               "       rutmark-tool import generals|cities|lords|paths FILE.csv [--scenario FILE]\n"
               "  Takes the rows of FILE.csv into the scenario, matched by name (paths by number);\n"
               "  new names add generals and cities, a column new_name renames. Every row is\n"
               "  checked first: on any problem nothing is written, each problem is printed as\n"
               "  FILE.csv:LINE: what is wrong (the first 1000, then one line counts the others),\n"
               "  and the exit status is 1. Otherwise the scenario is\n"
               "  saved as the editor saves it, and a line says how many rows changed.\n"
               "       rutmark-tool diff OLD NEW [--csv]\n"
               "  Prints what changed from the scenario OLD to NEW, record by record, one line a\n"
               "  changed field (the columns of export) or a record added or removed; --csv gives\n"
               "  the table kind,name,change,field,old,new. Exit status 0 when they hold the same,\n"
               "  1 when they differ, 2 when one cannot be read.\n"
               "       rutmark-tool merge BASE OURS THEIRS [-o OUT] [--prefer ours|theirs]\n"
               "  Merges the changes that OURS and THEIRS made to BASE field by field and writes\n"
               "  the result to OUT (OURS when none is given) as the editor saves. A field that\n"
               "  both changed differently is a conflict: each is printed, nothing is written and\n"
               "  the exit status is 1, unless --prefer names the side that such fields take.\n"
               "       rutmark-tool text FILE\n"
               "  Prints the scenario FILE in UTF-8, line for line, for git's textconv.\n"
               "       rutmark-tool --help\n"
               "  Shows this text.\n",
               pOut);
}

int Check(const std::string& strPath)
{
    std::vector<CProblem> arrProblems;
    std::string strError;
    if (!CheckScenario(strPath, arrProblems, strError, MOST_LISTED_PROBLEMS))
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
// Loads the scenario for export and import; a scenario that is missing or cannot be
// read is a mistake here.
bool LoadForTable(const std::string& strScenario)
{
    int nError = 0;
    std::vector<CFileError> arrCatalogErrors;
    if (LoadScenario(strScenario.c_str(), &nError, &arrCatalogErrors))
        return true;
    DeleteAllRecords();
    std::fprintf(stderr, "rutmark-tool: cannot read \"%s\": %s\n", strScenario.c_str(), std::strerror(nError));
    return false;
}

// Writes the text to standard output; false, with a message, when it cannot.
bool WriteStdout(const std::string& strText, const char* pszWhat)
{
    SetStdoutBinary();
    const bool bWritten = std::fwrite(strText.data(), 1, strText.size(), stdout) == strText.size();
    if (std::fflush(stdout) != 0 || !bWritten)
    {
        std::fprintf(stderr, "rutmark-tool: cannot write the %s: %s\n", pszWhat, std::strerror(errno));
        return false;
    }
    return true;
}

int Export(ECsvKind kind, const char* pszFile, const std::string& strScenario)
{
    if (!LoadForTable(strScenario))
        return 1;
    const std::string strText = ExportCsv(kind);
    DeleteAllRecords();
    if (!pszFile)
        return WriteStdout(strText, "table") ? 0 : 1;
    int nError = 0;
    if (!WriteFileSafely(pszFile, strText, &nError))
    {
        std::fprintf(stderr, "rutmark-tool: cannot write \"%s\": %s\n", pszFile, std::strerror(nError));
        return 1;
    }
    return 0;
}

int Import(ECsvKind kind, const char* pszFile, const std::string& strScenario)
{
    std::string strText;
    int nError = 0;
    if (!ReadFileBytes(pszFile, strText, &nError))
    {
        std::fprintf(stderr, "rutmark-tool: cannot read \"%s\": %s\n", pszFile, std::strerror(nError));
        return 1;
    }
    if (!LoadForTable(strScenario))
        return 1;
    CCsvImporter importer(kind, pszFile, MOST_LISTED_PROBLEMS);
    if (!importer.Check(strText))
    {
        for (const std::string& strProblem : importer.Problems())
            std::fprintf(stderr, "%s\n", strProblem.c_str());
        DeleteAllRecords();
        return 1;
    }
    importer.Apply();
    // Rows that change nothing leave the file as it is, byte for byte.
    const bool bSaved = importer.Changed() + importer.Added() == 0 || SaveScenario(strScenario.c_str(), &nError);
    DeleteAllRecords();
    if (!bSaved)
    {
        std::fprintf(stderr, "rutmark-tool: cannot write \"%s\": %s\n", strScenario.c_str(), std::strerror(nError));
        return 1;
    }
    std::printf("%s\n", importer.Summary().c_str());
    return 0;
}

// The rows of each scenario; false, with a message, when one cannot be read.
bool TakeRows(const std::vector<std::string>& arrPaths, std::vector<CScenarioRows>& arrRows)
{
    std::vector<int> arrErrors;
    if (TakeScenarioRows(arrPaths, arrRows, arrErrors))
        return true;
    for (std::size_t i = 0; i < arrPaths.size(); ++i)
    {
        if (arrErrors[i] != 0)
            std::fprintf(stderr, "rutmark-tool: cannot read \"%s\": %s\n", arrPaths[i].c_str(),
                         std::strerror(arrErrors[i]));
    }
    return false;
}

int Diff(const std::string& strOld, const std::string& strNew, bool bCsv)
{
    std::vector<CScenarioRows> arrRows;
    if (!TakeRows({strOld, strNew}, arrRows))
        return 2;
    const std::vector<CRecordChange> arrChanges = DiffScenarios(arrRows[0], arrRows[1]);
    std::string strText;
    if (bCsv)
        AppendChangeCsvHeader(strText);
    for (const CRecordChange& change : arrChanges)
    {
        if (bCsv)
            AppendChangeCsvRows(strText, arrRows[0], arrRows[1], change);
        else
            AppendChangeLines(strText, arrRows[0], arrRows[1], change);
    }
    if (!WriteStdout(strText, "changes"))
        return 2;
    return arrChanges.empty() ? 0 : 1;
}

int Merge(const std::vector<std::string>& arrPaths, const std::string& strOut, EPrefer prefer)
{
    std::vector<CScenarioRows> arrRows;
    if (!TakeRows(arrPaths, arrRows))
        return 2;
    CScenarioMerge merge(arrRows[0], arrRows[1], arrRows[2], prefer);
    std::string strError;
    const bool bBuilt = merge.Conflicts().empty() && merge.Build(strError);
    if (!bBuilt && !strError.empty())
        std::fprintf(stderr, "rutmark-tool: cannot merge: %s\n", strError.c_str());
    for (const CConflict& conflict : merge.Conflicts())
    {
        const std::string strLine = prefer == EPrefer::None ? ConflictLine(conflict) : ReferenceKeptLine(conflict);
        std::printf("%s\n", strLine.c_str());
    }
    if (!bBuilt || (prefer == EPrefer::None && !merge.Conflicts().empty()))
    {
        DeleteAllRecords();
        if (strError.empty())
            std::fprintf(stderr, "rutmark-tool: %s\n", ConflictsNotWrittenLine(merge.Conflicts().size()).c_str());
        return 1;
    }
    int nError = 0;
    const bool bSaved = SaveScenario(strOut.c_str(), &nError);
    DeleteAllRecords();
    if (!bSaved)
    {
        std::fprintf(stderr, "rutmark-tool: cannot write \"%s\": %s\n", strOut.c_str(), std::strerror(nError));
        return 2;
    }
    return 0;
}

// merge BASE OURS THEIRS [-o OUT] [--prefer ours|theirs]
int ParseMerge(const std::vector<std::string>& arrArgs)
{
    std::vector<std::string> arrPaths;
    std::string strOut;
    EPrefer prefer = EPrefer::None;
    for (std::size_t i = 2; i < arrArgs.size(); ++i)
    {
        if (arrArgs[i] == "-o" && i + 1 < arrArgs.size() && strOut.empty())
            strOut = arrArgs[++i];
        else if (arrArgs[i] == "--prefer" && i + 1 < arrArgs.size() && prefer == EPrefer::None &&
                 (arrArgs[i + 1] == "ours" || arrArgs[i + 1] == "theirs"))
            prefer = arrArgs[++i] == "ours" ? EPrefer::Ours : EPrefer::Theirs;
        else if (arrPaths.size() < 3 && !arrArgs[i].empty() && arrArgs[i][0] != '-')
            arrPaths.push_back(arrArgs[i]);
        else
            arrPaths.clear(), i = arrArgs.size();
    }
    if (arrPaths.size() != 3)
    {
        PrintUsage(stderr);
        return 2;
    }
    return Merge(arrPaths, strOut.empty() ? arrPaths[1] : strOut, prefer);
}

// The scenario's lines in UTF-8, with their ends as they are.
int Text(const std::string& strPath)
{
    std::string strBytes;
    int nError = 0;
    if (!ReadFileBytes(strPath.c_str(), strBytes, &nError))
    {
        std::fprintf(stderr, "rutmark-tool: cannot read \"%s\": %s\n", strPath.c_str(), std::strerror(nError));
        return 2;
    }
    std::string strText;
    strText.reserve(strBytes.size() + strBytes.size() / 2);
    for (std::size_t nPos = 0; nPos < strBytes.size();)
    {
        const std::size_t nEnd = std::min(strBytes.find_first_of("\r\n", nPos), strBytes.size());
        strText += Big5ToUtf8Exact(std::string_view(strBytes).substr(nPos, nEnd - nPos));
        nPos = std::min(strBytes.find_first_not_of("\r\n", nEnd), strBytes.size());
        strText.append(strBytes, nEnd, nPos - nEnd);
    }
    return WriteStdout(strText, "text") ? 0 : 2;
}

// export|import KIND [FILE] [--scenario FILE]: the kind, the file (nullptr when not
// given) and the scenario. False for any other command line.
bool ParseTableArguments(int argc, char** argv, ECsvKind& kind, const char*& pszFile, std::string& strScenario)
{
    if (argc < 3 || !CsvKindFromName(argv[2], kind))
        return false;
    pszFile = nullptr;
    strScenario.clear();
    for (int i = 3; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--scenario") == 0 && i + 1 < argc && strScenario.empty())
            strScenario = argv[++i];
        else if (!pszFile && argv[i][0] != '-')
            pszFile = argv[i];
        else
            return false;
    }
    if (strScenario.empty())
        strScenario = ResolveDataPath("Times1.ini");
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arrArgs = CommandLineArguments(argc, argv);
    const std::size_t nArgs = arrArgs.size();
    if (nArgs == 2 && (arrArgs[1] == "--help" || arrArgs[1] == "-h"))
    {
        PrintUsage(stdout);
        return 0;
    }
    if (nArgs >= 2 && nArgs <= 3 && arrArgs[1] == "check")
    {
        // The editor finds its scenario without regard to letter case.
        std::string strPath = nArgs == 3 ? arrArgs[2] : ResolveDataPath("Times1.ini");
        return Check(strPath);
    }
    if (nArgs == 4 && arrArgs[1] == "resave")
        return Resave(arrArgs[2].c_str(), arrArgs[3].c_str());
    if ((nArgs == 4 || (nArgs == 5 && arrArgs[4] == "--csv")) && arrArgs[1] == "diff")
        return Diff(arrArgs[2], arrArgs[3], nArgs == 5);
    if (nArgs >= 5 && arrArgs[1] == "merge")
        return ParseMerge(arrArgs);
    if (nArgs == 3 && arrArgs[1] == "text")
        return Text(arrArgs[2]);
    ECsvKind kind;
    const char* pszFile = nullptr;
    std::string strScenario;
    if (argc >= 3 && std::strcmp(argv[1], "export") == 0 && ParseTableArguments(argc, argv, kind, pszFile, strScenario))
        return Export(kind, pszFile, strScenario);
    if (argc >= 3 && std::strcmp(argv[1], "import") == 0 && ParseTableArguments(argc, argv, kind, pszFile, strScenario) &&
        pszFile)
        return Import(kind, pszFile, strScenario);
    PrintUsage(stderr);
    return 2;
}
