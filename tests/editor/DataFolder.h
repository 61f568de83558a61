#pragma once

#include <QImage>
#include <QRect>

#include <ostream>
#include <string>

// A fresh temporary game data folder that is the current directory while the
// object lives; the registries are emptied when it goes.
class CDataFolder
{
public:
    CDataFolder();
    ~CDataFolder();

    const std::string& Path() const { return m_strPath; }

    // Writes a file below the folder (forward slashes), creating its folders.
    void Write(const std::string& strName, const std::string& strContent);
    void WriteBitmap(const std::string& strName, const QImage& image);

    // The small scenario the drawing tests look at (see DataFolder.cpp), with its
    // map, icons and flag.
    void WriteFixture();

private:
    std::string m_strPath;
    std::string m_strPrevious;
};

// A picture filled with one colour.
QImage SolidImage(int w, int h, QRgb cr);

// A city icon as the tests draw it: black (keyed out) edge of 4 pixels, a green
// body, one white pixel in the middle.
QImage TestIcon(int w, int h);

constexpr QRgb BLACK = 0xFF000000;
constexpr QRgb WHITE = 0xFFFFFFFF;
constexpr QRgb RED = 0xFFFF0000;
constexpr QRgb GREEN = 0xFF00FF00;
constexpr QRgb BLUE = 0xFF0000FF;
constexpr QRgb YELLOW = 0xFFFFFF00;
constexpr QRgb MAP_GREY = 0xFF808080;
constexpr QRgb ICON_GREEN = 0xFF00C800;
constexpr QRgb FLAG_MAGENTA = 0xFFFF00FF;
constexpr QRgb FLAG_CYAN = 0xFF00FFFF;

// The colour of a pixel, opaque whatever the picture's format.
inline QRgb Pixel(const QImage& image, int x, int y)
{
    return image.pixel(x, y) | 0xFF000000;
}

// Whether any pixel within nRadius of (x, y) has the colour.
bool ColourNear(const QImage& image, int x, int y, QRgb cr, int nRadius = 1);

// Points, sizes and rectangles as numbers in test failures.
inline void PrintTo(const QPoint& pt, std::ostream* pOut)
{
    *pOut << "(" << pt.x() << ", " << pt.y() << ")";
}
inline void PrintTo(const QSize& size, std::ostream* pOut)
{
    *pOut << size.width() << " x " << size.height();
}
inline void PrintTo(const QRect& rc, std::ostream* pOut)
{
    *pOut << "(" << rc.x() << ", " << rc.y() << ") " << rc.width() << " x " << rc.height();
}
