// Writes the editor's icon, as it draws it for its window, at the sizes Windows shows
// a program's icon (Explorer, the taskbar, the Start menu), as PNG files
// FOLDER/Rutmark-SIZE.png: make_windows_icon FOLDER. scripts/build-windows packs them
// into the icon file of Rutmark.exe and of the installer.
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPixmap>

#include <cstdio>

#include "MainFrm.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs("Usage: make_windows_icon FOLDER\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const int nSize : {16, 24, 32, 48, 64, 256})
    {
        const QString strPath = folder.filePath(QStringLiteral("Rutmark-%1.png").arg(nSize));
        QImageWriter writer(strPath, "png");
        if (!writer.write(DrawAppIcon(nSize).toImage()))
        {
            std::fprintf(stderr, "make_windows_icon: cannot write \"%s\": %s\n", qPrintable(strPath),
                         qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}
