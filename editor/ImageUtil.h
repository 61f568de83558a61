#pragma once

#include <QImage>
#include <QRegion>

#include <string>
#include <unordered_map>

#include "Geometry.h"

class QPainter;

// One city icon; the size is the table's, whatever the picture holds.
struct CityIcon
{
    QImage bitmap; // null when the file could not be read
    int width;
    int height;
};

// The icons by size class, "City01.bmp" to "City04.bmp" of the data folder.
extern CityIcon g_CityIcons[4];

// Loads the four icons; they stay for the whole run.
void LoadCityIcons();

// Draws the top-left part of the bitmap given by rcSource at (x, y); pixels of
// exactly crTransparent leave the target as it was.
void DrawTransparentBitmap(QPainter& dc, int x, int y, const QImage& bitmap, QRgb crTransparent,
                           const CRect& rcSource);

// The same, then a one-pixel frame of crFrame along the outline of the bitmap's
// pixels that are not pure white (the mark of a selected city).
void DrawTransparentBitmapFramed(QPainter& dc, int x, int y, const QImage& bitmap, QRgb crTransparent,
                                 QRgb crFrame, const CRect& rcSource);

// The region of the bitmap's pixels outside the colour range crTransparent to
// crTransparent + crTolerance (per component, up to 255). Empty for a null bitmap.
QRegion CreateRegionFromBitmap(const QImage& bitmap, QRgb crTransparent, QRgb crTolerance);

// Writes the picture as a PNG file at a fast compression level: zlib's default
// level spends most of a render compressing, for a file only a little smaller.
bool SavePng(const QImage& image, const QString& strPath);

// Decoded pictures of the data folder, kept between paints. Each file is compared
// with the disk once per paint, so a replaced picture shows at the next one.
class CBitmapCache
{
public:
    // Starts a paint: the next Load of each file checks it again.
    void NewPaint() { ++m_nPaint; }

    // The picture of a file named as the game names it ("Flag\Flag0301.bmp");
    // null when it cannot be read.
    QImage Load(const std::string& strName);

    void Clear();

private:
    struct CName
    {
        std::string strPath;
        unsigned nPaint = 0;
    };
    struct CFile
    {
        long long nSize = -1;
        long long nModified = 0;
        unsigned long long nInode = 0;
        QImage image;
        unsigned nPaint = 0;
    };

    std::unordered_map<std::string, CName> m_names;
    std::unordered_map<std::string, CFile> m_files;
    unsigned m_nPaint = 1;
};
