// rutmark-tool: the editor's scenario work from the command line, run in a game
// data folder like the editor.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MessageCatalog.h"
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
    for (const EMessage part : {EMessage::ToolUsageCheck, EMessage::ToolUsageResave, EMessage::ToolUsageExport,
                                EMessage::ToolUsageImport, EMessage::ToolUsageDiff,
                                EMessage::ToolUsageMerge, EMessage::ToolUsageText, EMessage::ToolUsageHelp})
        std::fputs(Say(part).c_str(), pOut);
}

// A message to standard error, after the program's name.
template <typename... T>
void PrintError(EMessage message, const T&... values)
{
    std::fprintf(stderr, "rutmark-tool: %s\n", Say(message, values...).c_str());
}

// Whether the command line holds --follow-links: the tools then write through a
// link that leads out of the data folder.
bool g_bFollowLinks = false;

// Whether strPath may be written: not when it is a link that leads out of the data
// folder (a mod's link to a file of the user's), unless --follow-links says so.
bool MayWrite(const std::string& strPath)
{
    std::string strTarget;
    if (g_bFollowLinks || !LinkLeadsOutOfDataFolder(strPath, strTarget))
        return true;
    PrintError(EMessage::LinkLeadsOut, strPath, strTarget);
    return false;
}

// Takes "--follow-links" from the command line, wherever it stands.
void TakeFollowLinks(std::vector<std::string>& arrArgs)
{
    const auto it = std::remove(arrArgs.begin() + (arrArgs.empty() ? 0 : 1), arrArgs.end(), "--follow-links");
    g_bFollowLinks = it != arrArgs.end();
    arrArgs.erase(it, arrArgs.end());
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
            std::printf("%s:%d: %s\n", problem.strFile.c_str(), problem.nLine, problem.Text().c_str());
        else
            std::printf("%s: %s\n", problem.strFile.c_str(), problem.Text().c_str());
    }
    return arrProblems.empty() ? 0 : 1;
}

int Resave(const char* pszIn, const char* pszOut)
{
    if (!MayWrite(pszOut))
        return 1;
    // A missing scenario loads as an empty one in the editor; here it is a mistake,
    // and so is a file that cannot be read.
    int nError = 0;
    std::vector<CFileError> arrCatalogErrors;
    if (!LoadScenario(pszIn, &nError, &arrCatalogErrors))
    {
        DeleteAllRecords();
        PrintError(EMessage::CannotRead, pszIn, std::strerror(nError));
        return 1;
    }
    // The catalogs do not go into what is written.
    for (const CFileError& error : arrCatalogErrors)
        PrintError(EMessage::WarningCannotRead, error.m_strPath, std::strerror(error.m_nError));
    // The records go with the process (see main).
    if (!SaveScenario(pszOut, &nError))
    {
        PrintError(EMessage::CannotWrite, pszOut, std::strerror(nError));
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
    PrintError(EMessage::CannotRead, strScenario, std::strerror(nError));
    return false;
}

// Writes the text to standard output; false, with a message, when it cannot.
bool WriteStdout(const std::string& strText, EMessage cannotWrite)
{
    SetStdoutBinary();
    const bool bWritten = std::fwrite(strText.data(), 1, strText.size(), stdout) == strText.size();
    if (std::fflush(stdout) != 0 || !bWritten)
    {
        PrintError(cannotWrite, std::strerror(errno));
        return false;
    }
    return true;
}

int Export(ECsvKind kind, const char* pszFile, const std::string& strScenario)
{
    if (pszFile && !MayWrite(pszFile))
        return 1;
    if (!LoadForTable(strScenario))
        return 1;
    const std::string strText = ExportCsv(kind);
    if (!pszFile)
        return WriteStdout(strText, EMessage::CannotWriteTable) ? 0 : 1;
    int nError = 0;
    if (!WriteFileSafely(pszFile, strText, &nError))
    {
        PrintError(EMessage::CannotWrite, pszFile, std::strerror(nError));
        return 1;
    }
    return 0;
}

int Import(ECsvKind kind, const char* pszFile, const std::string& strScenario)
{
    if (!MayWrite(strScenario))
        return 1;
    std::string strText;
    int nError = 0;
    if (!ReadFileBytes(pszFile, strText, &nError))
    {
        PrintError(EMessage::CannotRead, pszFile, std::strerror(nError));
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
    if (!bSaved)
    {
        PrintError(EMessage::CannotWrite, strScenario, std::strerror(nError));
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
            PrintError(EMessage::CannotRead, arrPaths[i], std::strerror(arrErrors[i]));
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
    if (!WriteStdout(strText, EMessage::CannotWriteChanges))
        return 2;
    return arrChanges.empty() ? 0 : 1;
}

int Merge(const std::vector<std::string>& arrPaths, const std::string& strOut, EPrefer prefer)
{
    if (!MayWrite(strOut))
        return 2;
    std::vector<CScenarioRows> arrRows;
    if (!TakeRows(arrPaths, arrRows))
        return 2;
    CScenarioMerge merge(arrRows[0], arrRows[1], arrRows[2], prefer);
    std::string strError;
    const bool bBuilt = merge.Conflicts().empty() && merge.Build(strError);
    if (!bBuilt && !strError.empty())
        std::fprintf(stderr, "rutmark-tool: %s\n", CannotMergeLine(strError).c_str());
    for (const CConflict& conflict : merge.Conflicts())
    {
        const std::string strLine = prefer == EPrefer::None ? ConflictLine(conflict) : ReferenceKeptLine(conflict);
        std::printf("%s\n", strLine.c_str());
    }
    if (!bBuilt || (prefer == EPrefer::None && !merge.Conflicts().empty()))
    {
        DeleteAllRecords();
        if (!strError.empty())
            return 2;
        std::fprintf(stderr, "rutmark-tool: %s\n", ConflictsNotWrittenLine(merge.Conflicts().size()).c_str());
        return 1;
    }
    int nError = 0;
    const bool bSaved = SaveScenario(strOut.c_str(), &nError);
    DeleteAllRecords();
    if (!bSaved)
    {
        PrintError(EMessage::CannotWrite, strOut, std::strerror(nError));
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
        PrintError(EMessage::CannotRead, strPath, std::strerror(nError));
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
    return WriteStdout(strText, EMessage::CannotWriteText) ? 0 : 2;
}

// export|import KIND [FILE] [--scenario FILE]: the kind, the file (nullptr when not
// given) and the scenario. False for any other command line.
bool ParseTableArguments(const std::vector<std::string>& arrArgs, ECsvKind& kind, const char*& pszFile,
                         std::string& strScenario)
{
    if (arrArgs.size() < 3 || !CsvKindFromName(arrArgs[2].c_str(), kind))
        return false;
    pszFile = nullptr;
    strScenario.clear();
    for (std::size_t i = 3; i < arrArgs.size(); ++i)
    {
        if (arrArgs[i] == "--scenario" && i + 1 < arrArgs.size() && strScenario.empty())
            strScenario = arrArgs[++i];
        else if (!pszFile && arrArgs[i][0] != '-')
            pszFile = arrArgs[i].c_str();
        else
            return false;
    }
    if (strScenario.empty())
        strScenario = ResolveDataPath("Times1.ini");
    return true;
}

// Takes "--lang LANGUAGE" from the command line, wherever it stands (the last one
// counts): the language of the messages, which otherwise follow the user's locale.
// False when it names no language.
bool TakeLanguage(std::vector<std::string>& arrArgs)
{
    SetMessageLanguage(UserLanguage());
    for (auto it = arrArgs.begin() + (arrArgs.empty() ? 0 : 1); it != arrArgs.end();)
    {
        if (*it != "--lang")
        {
            ++it;
            continue;
        }
        if (it + 1 == arrArgs.end() || (it + 1)->empty() || (*(it + 1))[0] == '-')
            return false;
        SetMessageLanguage(LanguageOfLocale(*(it + 1)));
        it = arrArgs.erase(it, it + 2);
    }
    return true;
}
int Run(int argc, char** argv)
{
    std::vector<std::string> arrArgs = CommandLineArguments(argc, argv);
    if (!TakeLanguage(arrArgs))
    {
        PrintUsage(stderr);
        return 2;
    }
    TakeFollowLinks(arrArgs);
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
    if (nArgs >= 3 && arrArgs[1] == "export" && ParseTableArguments(arrArgs, kind, pszFile, strScenario))
        return Export(kind, pszFile, strScenario);
    if (nArgs >= 3 && arrArgs[1] == "import" && ParseTableArguments(arrArgs, kind, pszFile, strScenario) && pszFile)
        return Import(kind, pszFile, strScenario);
    PrintUsage(stderr);
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    const int nStatus = Run(argc, argv);
    // The records of a large scenario are hundreds of thousands of blocks: freeing
    // them one by one, as the registries' destructors would, takes a tenth of a
    // command's time, and the system takes them back with the process at once.
    // What the streams hold is written first.
    std::fflush(nullptr);
    std::_Exit(nStatus);
}
