#include <QApplication>

#include <gtest/gtest.h>

#include "MessageBox.h"
#include "Translations.h"

// The main of every GUI test program: one application, offscreen unless the
// environment names a display, with Qt's texts in Chinese as the editor has them.

namespace
{
// A modal box would stop the run; a test that expects one installs its own catcher.
void UnexpectedMessage(QWidget*, const QString& strText, const QString& strCaption)
{
    ADD_FAILURE() << "message box \"" << strCaption.toStdString() << "\": " << strText.toStdString();
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    LoadToolkitTranslations();
    g_pfnMessageBox = UnexpectedMessage;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
