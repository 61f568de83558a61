// Writes the editor's icon, as it draws it for its window, into a Windows icon file for
// the installer's Start menu entry: make_windows_icon OUT.ico
#include <QGuiApplication>
#include <QImageWriter>
#include <QPixmap>

#include <cstdio>

#include "MainFrm.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs("Usage: make_windows_icon OUT.ico\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QImageWriter writer(QString::fromLocal8Bit(argv[1]), "ico");
    if (!writer.write(DrawAppIcon(48).toImage()))
    {
        std::fprintf(stderr, "make_windows_icon: cannot write \"%s\": %s\n", argv[1],
                     writer.errorString().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
