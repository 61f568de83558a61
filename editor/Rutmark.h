#pragma once

#include "Dialog.h"

// The about box: the program's icon, name, version and rights notice.
class CAboutDlg : public CDialog
{
public:
    explicit CAboutDlg(QWidget* pParent = nullptr);
};

// The editor's whole run: command line, main window, message loop. Returns the
// process's exit status.
int RutmarkMain(int argc, char** argv);
