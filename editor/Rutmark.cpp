#include "Rutmark.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "DataPath.h"
#include "FileName.h"
#include "Global.h"
#include "ImageUtil.h"
#include "MainFrm.h"
#include "MapRenderer.h"
#include "MapSize.h"
#include "MessageCatalog.h"
#include "MessageBox.h"
#include "Picture.h"
#include "Platform.h"
#include "RutmarkDoc.h"
#include "RutmarkView.h"
#include "Text.h"
#include "Translations.h"

namespace
{
// Where an installed program finds the sample, from its own folder, and where the user's
// copy goes: the Windows installer keeps the sample beside the programs, and Windows
// users keep their files in Documents.
#ifdef _WIN32
const char SAMPLE_FROM_PROGRAM[] = "/sample";
QString SampleCopyParent()
{
    return QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}
#else
const char SAMPLE_FROM_PROGRAM[] = "/../share/rutmark/sample";
QString SampleCopyParent()
{
    return QDir::homePath();
}
#endif

const DLGTEMPLATE ABOUT_DIALOG = {
    QT_TRANSLATE_NOOP("CRutmarkApp", "关于 Rutmark"), 235, 55, QStringLiteral("宋体"), 9,
    {
        {IDC_STATIC, DlgItemKind::Picture, QString(), 11, 17, 20, 20, 0, QT_TRANSLATE_NOOP("CRutmarkApp", "Rutmark 图标")},
        {IDC_STATIC, DlgItemKind::Label, QT_TRANSLATE_NOOP("CRutmarkApp", "Rutmark 1.0 版"), 40, 10, 119, 8},
        {IDC_STATIC, DlgItemKind::Label, QT_TRANSLATE_NOOP("CRutmarkApp", "版权所有 (C) 2026"), 40, 25, 119, 8},
        {IDOK, DlgItemKind::DefPushButton, QT_TRANSLATE_NOOP("CRutmarkApp", "确定"), 178, 7, 50, 14},
    },
    "CRutmarkApp"};

const DLGTEMPLATE START_DIALOG = {
    QStringLiteral("Rutmark"), 250, 74, QStringLiteral("宋体"), 9,
    {
        {IDC_STATIC, DlgItemKind::Label,
         QT_TRANSLATE_NOOP("CRutmarkApp", "当前文件夹中没有剧本 Times1.ini。\n请打开游戏的数据文件夹，或打开示例剧本试用。"), 10, 10, 230,
         24},
        {IDC_START_FOLDER, DlgItemKind::DefPushButton, QT_TRANSLATE_NOOP("CRutmarkApp", "打开文件夹(&F)..."), 10, 48, 72, 16},
        {IDC_START_SAMPLE, DlgItemKind::PushButton, QT_TRANSLATE_NOOP("CRutmarkApp", "打开示例(&S)"), 89, 48, 72, 16},
        {IDCANCEL, DlgItemKind::PushButton, QT_TRANSLATE_NOOP("CRutmarkApp", "空白剧本(&E)"), 168, 48, 72, 16},
    },
    "CRutmarkApp"};

void PrintUsage(std::FILE* pOut)
{
    std::fputs("Usage: Rutmark [FOLDER]\n"
               "  Edits the scenario of the game data folder FOLDER (default: the current directory).\n"
               "       Rutmark --render OUT.png [--paths] [--scale S] [FOLDER]\n"
               "  Draws the whole map as the editor shows it at start (with the paths for\n"
               "  --paths, zoomed by S from 0.25 to 4 for --scale) into the picture OUT.png,\n"
               "  without a window, and exits.\n",
               pOut);
}

struct CCommandLineInfo
{
    bool bRender = false;
    bool bPaths = false;
    double dScale = 0.0; // none given
    std::string strOutput;
    std::string strFile;
};

// False on a command line the program does not take.
bool ParseCommandLine(const std::vector<std::string>& arrArgs, CCommandLineInfo& info)
{
    for (std::size_t i = 1; i < arrArgs.size(); ++i)
    {
        const std::string& strArg = arrArgs[i];
        const bool bHasValue = i + 1 < arrArgs.size();
        if (strArg == "--render" && bHasValue && !info.bRender)
        {
            info.bRender = true;
            info.strOutput = arrArgs[++i];
        }
        else if (strArg == "--paths")
            info.bPaths = true;
        else if (strArg == "--scale" && bHasValue && info.dScale == 0.0)
        {
            // The zooms of the editor's view, 25 % to 400 %.
            const char* pszScale = arrArgs[++i].c_str();
            char* pszEnd = nullptr;
            info.dScale = std::strtod(pszScale, &pszEnd);
            if (pszEnd == pszScale || *pszEnd != '\0' || !(info.dScale >= 0.25 && info.dScale <= 4.0))
                return false;
        }
        else if (!strArg.empty() && strArg[0] == '-')
            return false;
        else if (info.strFile.empty())
            info.strFile = strArg;
        else
            return false;
    }
    return info.bRender || (!info.bPaths && info.dScale == 0.0);
}

// A folder named on the command line becomes the data folder. Any other name is
// opened as the document, which holds nothing of its own, so only its name is
// kept. strError gets the reason when neither works.
// Makes the folder the data folder (the current directory).
bool EnterFolder(const std::string& strFolder, std::string& strError)
{
    int nError = 0;
    if (!SetCurrentFolder(strFolder, &nError))
    {
        strError = Say(EMessage::CannotOpenFolder, strFolder, std::strerror(nError));
        return false;
    }
    return true;
}

bool OpenCommandLineFile(const std::string& strFile, std::string& strDocument, std::string& strError)
{
    CFileStatus status;
    if (GetFileStatus(strFile, status) && status.kind == EFileKind::Folder)
        return EnterFolder(strFile, strError);
    // Only a regular file: a FIFO would keep the editor waiting for a writer.
    int nError = 0;
    CReadFile file;
    if (!file.OpenRegular(strFile, &nError))
    {
        strError = Say(EMessage::CannotOpen, strFile, std::strerror(nError));
        return false;
    }
    const auto itName = std::find_if(strFile.rbegin(), strFile.rend(), IsPathSeparator).base();
    strDocument.assign(itName, strFile.end());
    return true;
}

// What the toolkit says while it opens the display is held back until it is known
// whether there is one: without a display it ends the program with a fatal message
// of several lines, and the user gets one plain line instead.
struct CHeldMessage
{
    QtMsgType type;
    std::string strCategory;
    QString strText;
};
std::vector<CHeldMessage> g_arrHeldMessages;
std::string g_strNoDisplay;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& strText)
{
    if (type == QtFatalMsg)
    {
        std::fputs(g_strNoDisplay.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    g_arrHeldMessages.push_back({type, context.category ? context.category : "", strText});
}

// A word of a command line as the user can type it back.
std::string ShellWord(const std::string& strWord)
{
    if (!strWord.empty() && strWord.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                      "0123456789_./:=+-") == std::string::npos)
        return strWord;
    std::string strQuoted = "'";
    for (char ch : strWord)
        strQuoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return strQuoted + "'";
}

// The line for a machine without a display, with the command that draws a picture instead.
std::string NoDisplayMessage(const char* pszProgram, const CCommandLineInfo& info)
{
    const char* pszDisplay = std::getenv("DISPLAY");
    const char* pszWayland = std::getenv("WAYLAND_DISPLAY");
    std::string strWhy = "there is no display (DISPLAY is not set)";
    if (pszDisplay && *pszDisplay)
        strWhy = std::string("the display \"") + pszDisplay + "\" cannot be opened";
    else if (pszWayland && *pszWayland)
        strWhy = std::string("the display \"") + pszWayland + "\" cannot be opened";
    std::string strRender = ShellWord(pszProgram) + " --render map.png --paths";
    if (!info.strFile.empty())
        strRender += " " + ShellWord(info.strFile);
    return "Rutmark: cannot show the window: " + strWhy + "; make a picture of the map instead with: " +
           strRender + "\n";
}

int Render(const CCommandLineInfo& info)
{
    // The picture's name counts from where the user ran the command.
    std::string strOutput = info.strOutput;
    if (!FileSystemPath(strOutput).is_absolute())
    {
        std::string strCurrent;
        int nError = 0;
        if (!GetCurrentFolder(strCurrent, &nError))
        {
            std::fprintf(stderr, "Rutmark: cannot read the current directory: %s\n", std::strerror(nError));
            return 1;
        }
        strOutput = FileNameOf(FileSystemPath(strCurrent) / FileSystemPath(strOutput));
    }
    std::string strDocument, strError;
    if (!info.strFile.empty() && !OpenCommandLineFile(info.strFile, strDocument, strError))
    {
        std::fprintf(stderr, "Rutmark: %s\n", strError.c_str());
        return 1;
    }

    LoadCityIcons();
    CMapRenderer renderer;
    ReadMapSize(renderer.m_nMapWidth, renderer.m_nMapHeight);
    renderer.m_bShowPaths = info.bPaths;
    if (info.dScale != 0.0)
        renderer.m_dScale = info.dScale;
    CRutmarkDoc doc;
    doc.LoadScenarioFile();
    if (doc.m_nScenarioReadError != 0)
    {
        DeleteAllRecords();
        std::fprintf(stderr, "Rutmark: cannot read \"Times1.ini\": %s\n", std::strerror(doc.m_nScenarioReadError));
        return 1;
    }
    const QImage image = renderer.Render();
    // A picture is no edit: the records go without a "Temp.ini".
    DeleteAllRecords();
    if (image.isNull())
    {
        std::fprintf(stderr, "Rutmark: the map of %d by %d pixels does not fit in memory\n", renderer.m_nMapWidth,
                     renderer.m_nMapHeight);
        return 1;
    }
    if (!SavePng(image, FileNameToScreen(strOutput)))
    {
        std::fprintf(stderr, "Rutmark: cannot write \"%s\"\n", strOutput.c_str());
        return 1;
    }
    return 0;
}

// Started without a folder where the current directory holds no scenario (from the
// menu, say), the editor lets the user pick a game's folder or the sample first. An
// empty scenario remains for who wants one.
void ChooseStartFolder()
{
    const std::string strSample = InstalledSampleFolder();
    CStartDlg dlg(!strSample.empty());
    const int nChoice = dlg.DoModal();
    std::string strFolder, strError;
    if (nChoice == IDC_START_FOLDER)
    {
        const QString strChosen =
            QFileDialog::getExistingDirectory(nullptr, QCoreApplication::translate("CRutmarkApp", "打开游戏的数据文件夹"), QDir::homePath());
        if (strChosen.isEmpty())
            return;
        strFolder = FileNameFromScreen(QDir::toNativeSeparators(strChosen));
    }
    else if (nChoice == IDC_START_SAMPLE)
    {
        if (!CopySampleFolder(strSample, FileNameFromScreen(SampleCopyParent()), strFolder, strError))
        {
            MessageBox(nullptr, FileNameToScreen(strError));
            return;
        }
    }
    else
        return;
    if (!EnterFolder(strFolder, strError))
        MessageBox(nullptr, FileNameToScreen(strError));
}
} // namespace

CStartDlg::CStartDlg(bool bSample, QWidget* pParent) : CDialog(START_DIALOG, pParent)
{
    Item<QPushButton>(IDC_START_SAMPLE)->setEnabled(bSample);
    for (const int nId : {IDC_START_FOLDER, IDC_START_SAMPLE})
        connect(Item<QPushButton>(nId), &QPushButton::clicked, this, [this, nId] { EndDialog(nId); });
}

std::string InstalledSampleFolder()
{
    const std::string strFolder = FileNameFromScreen(QDir::toNativeSeparators(
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QString::fromLatin1(SAMPLE_FROM_PROGRAM))));
    CFileStatus status;
    return GetFileStatus(strFolder + "/Times1.ini", status) && status.kind == EFileKind::Regular ? strFolder
                                                                                                 : std::string();
}

bool CopySampleFolder(const std::string& strSample, const std::string& strHome, std::string& strCopy,
                      std::string& strError)
{
    namespace fs = std::filesystem;
    strCopy = strHome + "/Rutmark-sample";
    const fs::path copy = FileSystemPath(strCopy);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(copy, ec)))
        return true;
    // Copied under another name first, so that a copy cut short is never taken for one.
    const fs::path partial = FileSystemPath(strCopy + ".partial");
    fs::remove_all(partial, ec);
    fs::copy(FileSystemPath(strSample), partial, fs::copy_options::recursive, ec);
    if (!ec)
    {
        // The installed files are read-only; the copy is the user's to change.
        for (const auto& entry : fs::recursive_directory_iterator(partial, ec))
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
        fs::permissions(partial, fs::perms::owner_all, fs::perm_options::add, ec);
    }
    if (!ec)
        fs::rename(partial, copy, ec);
    if (ec)
    {
        std::error_code ecIgnored;
        fs::remove_all(partial, ecIgnored);
        strError = Say(EMessage::CannotCopySample, strCopy, ec.message());
        return false;
    }
    return true;
}

CAboutDlg::CAboutDlg(QWidget* pParent) : CDialog(ABOUT_DIALOG, pParent)
{
    findChild<CPicture*>()->SetBitmap(DrawAppIcon(32).toImage());
}

int RutmarkMain(int argc, char** argv)
{
    const std::vector<std::string> arrArgs = CommandLineArguments(argc, argv);
    CCommandLineInfo info;
    if (!ParseCommandLine(arrArgs, info))
    {
        PrintUsage(stderr);
        return 2;
    }
    if (info.bRender)
    {
        // No window: the picture is drawn off screen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return Render(info);
    }

    g_strNoDisplay = NoDisplayMessage(arrArgs.empty() ? "Rutmark" : arrArgs[0].c_str(), info);
    const QtMessageHandler pfnToolkitHandler = qInstallMessageHandler(HoldMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(pfnToolkitHandler);
    for (const CHeldMessage& message : g_arrHeldMessages)
    {
        const QMessageLogContext context(nullptr, 0, nullptr, message.strCategory.c_str());
        qt_message_output(message.type, context, message.strText);
    }
    g_arrHeldMessages.clear();
    QApplication::setApplicationName(APP_TITLE);
    LoadTranslations(LanguageOfChoice(CMainFrame::LanguageChoice()));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.1"));
    std::string strDocument, strError;
    if (!info.strFile.empty() && !OpenCommandLineFile(info.strFile, strDocument, strError))
    {
        std::fprintf(stderr, "Rutmark: %s\n", strError.c_str());
        MessageBox(nullptr, FileNameToScreen(strError));
        return 1;
    }
    CFileStatus scenario;
    if (info.strFile.empty() && !GetFileStatus(ResolveDataPath("Times1.ini"), scenario))
        ChooseStartFolder();

    // The icons come from the data folder, so they load once it is the current directory.
    LoadCityIcons();
    CMainFrame frame;
    frame.LoadFolder();
    if (!strDocument.empty())
        frame.SetDocumentTitle(FileNameToScreen(strDocument));
    frame.RestoreWindowPlacement();
    frame.show();
    return app.exec();
}
