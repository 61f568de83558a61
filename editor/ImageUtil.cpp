#include "ImageUtil.h"

#include <QPainter>

#include <algorithm>
#include <vector>

#include "City.h"
#include "DataPath.h"
#include "Picture.h"
#include "Platform.h"
#include "Text.h"

CityIcon g_CityIcons[4] = {
    {QImage(), CITY_ICON_WIDTH[0], CITY_ICON_HEIGHT[0]},
    {QImage(), CITY_ICON_WIDTH[1], CITY_ICON_HEIGHT[1]},
    {QImage(), CITY_ICON_WIDTH[2], CITY_ICON_HEIGHT[2]},
    {QImage(), CITY_ICON_WIDTH[3], CITY_ICON_HEIGHT[3]},
};

namespace
{
constexpr const char* CITY_ICON_FILES[4] = {"City01.bmp", "City02.bmp", "City03.bmp", "City04.bmp"};

// A keyed copy of a picture: the transparent colour as clear pixels, everything
// else opaque, ready for plain alpha drawing. Kept per picture and colour, since
// the same icons and flags are drawn hundreds of times per paint.
const QImage& KeyedImage(const QImage& bitmap, QRgb crTransparent)
{
    static std::unordered_map<qint64, std::pair<QRgb, QImage>> s_mapKeyed;
    auto it = s_mapKeyed.find(bitmap.cacheKey());
    if (it != s_mapKeyed.end() && it->second.first == crTransparent)
        return it->second.second;
    // Pictures that are gone never come back under the same key; forget them now and then.
    if (s_mapKeyed.size() >= 4096)
        s_mapKeyed.clear();

    const QImage source = bitmap.format() == QImage::Format_RGB32 ? bitmap : bitmap.convertToFormat(QImage::Format_RGB32);
    QImage keyed(source.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb crKey = crTransparent & 0xFFFFFF;
    for (int y = 0; y < source.height(); ++y)
    {
        const QRgb* pSrc = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* pDst = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            pDst[x] = (pSrc[x] & 0xFFFFFF) == crKey ? 0 : (pSrc[x] | 0xFF000000);
    }
    auto& entry = s_mapKeyed[bitmap.cacheKey()];
    entry = {crTransparent, keyed};
    return entry.second;
}

// No paint device reaches this far; positions beyond it are not drawn at all.
constexpr int FAR_POSITION = 1 << 24;

bool OnAnyDevice(int x, int y)
{
    return x > -FAR_POSITION && x < FAR_POSITION && y > -FAR_POSITION && y < FAR_POSITION;
}

bool InRange(int nValue, int nLow, int nTolerance)
{
    return nValue >= nLow && nValue <= std::min(255, nLow + nTolerance);
}
} // namespace

void LoadCityIcons()
{
    for (int i = 0; i < 4; ++i)
        g_CityIcons[i].bitmap = LoadBitmapFile(ResolveDataPath(CITY_ICON_FILES[i]));
}

void DrawTransparentBitmap(QPainter& dc, int x, int y, const QImage& bitmap, QRgb crTransparent,
                           const CRect& rcSource)
{
    if (bitmap.isNull() || !OnAnyDevice(x, y))
        return;
    // Only what the bitmap has: a picture smaller than the source rectangle draws whole.
    const int w = std::min(rcSource.right, bitmap.width()) - rcSource.left;
    const int h = std::min(rcSource.bottom, bitmap.height()) - rcSource.top;
    if (w <= 0 || h <= 0 || rcSource.left < 0 || rcSource.top < 0)
        return;
    dc.drawImage(QPoint(x, y), KeyedImage(bitmap, crTransparent), QRect(rcSource.left, rcSource.top, w, h));
}

void DrawTransparentBitmapFramed(QPainter& dc, int x, int y, const QImage& bitmap, QRgb crTransparent,
                                 QRgb crFrame, const CRect& rcSource)
{
    if (!OnAnyDevice(x, y))
        return;
    DrawTransparentBitmap(dc, x, y, bitmap, crTransparent, rcSource);
    // The outline follows the picture's non-white pixels, whatever colour is keyed out.
    QRegion rgn = CreateRegionFromBitmap(bitmap, qRgb(255, 255, 255), qRgb(16, 16, 16));
    if (rgn.isEmpty())
        return;
    rgn.translate(x, y);
    // The frame is the region's pixels with a neighbour to the left, right, above
    // or below outside the region.
    const QRegion rgnInner = rgn & rgn.translated(1, 0) & rgn.translated(-1, 0) & rgn.translated(0, 1) &
                             rgn.translated(0, -1);
    const QRegion rgnFrame = rgn - rgnInner;
    const QColor colour(crFrame);
    for (const QRect& rc : rgnFrame)
        dc.fillRect(rc, colour);
}

bool SavePng(const QImage& image, const QString& strPath)
{
    // The quality picks zlib's level: 80 gives level 1, the fastest that compresses.
    constexpr int PNG_QUALITY = 80;
    return image.save(strPath, "PNG", PNG_QUALITY);
}

QRegion CreateRegionFromBitmap(const QImage& bitmap, QRgb crTransparent, QRgb crTolerance)
{
    if (bitmap.isNull())
        return {};
    const QImage image = bitmap.format() == QImage::Format_RGB32 ? bitmap : bitmap.convertToFormat(QImage::Format_RGB32);
    auto isTransparent = [&](QRgb cr) {
        return InRange(qRed(cr), qRed(crTransparent), qRed(crTolerance)) &&
               InRange(qGreen(cr), qGreen(crTransparent), qGreen(crTolerance)) &&
               InRange(qBlue(cr), qBlue(crTransparent), qBlue(crTolerance));
    };
    // One-pixel-high runs, top row first and left to right: the banded order a
    // region is built from.
    std::vector<QRect> arrRuns;
    for (int y = 0; y < image.height(); ++y)
    {
        const QRgb* pRow = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width())
        {
            const int x0 = x;
            while (x < image.width() && !isTransparent(pRow[x]))
                ++x;
            if (x > x0)
                arrRuns.emplace_back(x0, y, x - x0, 1);
            ++x;
        }
    }
    QRegion rgn;
    rgn.setRects(arrRuns.data(), static_cast<int>(arrRuns.size()));
    return rgn;
}

QImage CBitmapCache::Load(const std::string& strName)
{
    CName& name = m_names[strName];
    if (name.nPaint != m_nPaint)
    {
        name.strPath = ResolveDataPath(strName);
        name.nPaint = m_nPaint;
    }
    if (name.strPath.empty())
        return {};

#ifdef _WIN32
    // Windows finds a file under any case of its name: the names share the file's entry.
    std::string strKey = name.strPath;
    std::transform(strKey.begin(), strKey.end(), strKey.begin(), [](char ch) {
        return static_cast<char>(FoldAscii(static_cast<unsigned char>(ch)));
    });
    CFile& file = m_files[strKey];
#else
    CFile& file = m_files[name.strPath];
#endif
    if (file.nPaint == m_nPaint)
        return file.image;
    file.nPaint = m_nPaint;
    CFileStatus status;
    if (!GetFileStatus(name.strPath, status))
    {
        file.nSize = -1;
        file.image = QImage();
        return {};
    }
    const long long nSize = static_cast<long long>(status.nSize);
    if (nSize != file.nSize || status.nModified != file.nModified || status.nFileId != file.nInode)
    {
        file.nSize = nSize;
        file.nModified = status.nModified;
        file.nInode = status.nFileId;
        file.image = LoadBitmapFile(name.strPath);
    }
    return file.image;
}

void CBitmapCache::Clear()
{
    m_names.clear();
    m_files.clear();
}
