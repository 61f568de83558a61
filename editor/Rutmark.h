#pragma once

#include <string>

#include "Dialog.h"

// The about box: the program's icon, name, version and rights notice.
class CAboutDlg : public CDialog
{
public:
    explicit CAboutDlg(QWidget* pParent = nullptr);
};

// What the editor offers when it starts without a scenario in sight (from the menu,
// no folder given, none in the current directory): to open a game's data folder, to
// try the installed sample, or to go on with an empty scenario (IDCANCEL).
constexpr int IDC_START_FOLDER = 1001;
constexpr int IDC_START_SAMPLE = 1002;

class CStartDlg : public CDialog
{
public:
    // bSample: whether the sample is installed; its button is disabled otherwise.
    explicit CStartDlg(bool bSample, QWidget* pParent = nullptr);
};

// The sample game folder installed with the editor (share/rutmark/sample beside its
// bin folder; on Windows, sample beside the program), or empty when it is not there.
std::string InstalledSampleFolder();

// The user's own copy of the sample, strHome/Rutmark-sample (the home folder, on
// Windows the documents), made from strSample
// unless it is already there (then it is kept as the user left it): the installed one
// is nobody's to save into. False with the reason in strError.
bool CopySampleFolder(const std::string& strSample, const std::string& strHome, std::string& strCopy,
                      std::string& strError);

// The editor's whole run: command line, main window, message loop. Returns the
// process's exit status.
int RutmarkMain(int argc, char** argv);
