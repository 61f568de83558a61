#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "MessageBox.h"
#include "Platform.h"
#include "Translations.h"

// The main of every GUI test program: one application, offscreen unless the
// environment names a display, with Qt's texts in Chinese as the editor has them.

namespace
{
// A modal box would stop the run; a test that expects one installs its own catcher.
int UnexpectedMessage(QWidget*, const QString& strText, const QString& strCaption, unsigned int nType)
{
    ADD_FAILURE() << "message box \"" << strCaption.toStdString() << "\": " << strText.toStdString();
    return nType == MB_YESNO ? IDNO : IDOK;
}

// Windows keeps the editor's settings in the registry (Wine's, of the build folder),
// not in XDG_CONFIG_HOME: the run starts and ends without them.
void ClearWindowsSettings()
{
#ifdef _WIN32
    QSettings(QStringLiteral("Local AppWizard-Generated Applications"), QStringLiteral("Rutmark")).clear();
#endif
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The editor's settings, here and in the editors the tests start, go to a
    // folder of the run's own, never to the user's.
    const QTemporaryDir settings;
    if (!settings.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    int nResult = 0;
    {
        QApplication app(argc, argv);
        LoadTranslations(ELanguage::Simplified);
        g_pfnMessageBox = UnexpectedMessage;
        ::testing::InitGoogleTest(&argc, argv);
        ClearWindowsSettings();
        nResult = RUN_ALL_TESTS();
        ClearWindowsSettings();
    }
    EndProgram(nResult);
}
