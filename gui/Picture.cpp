/*
 * Loads bitmaps into 32-bit images and shows them in a label that takes the picture's size.
 * LoadBitmap goes through LoadDataBitmap, which tries the bitmap file first and falls back on the
 * shape image, and hands the result to SetBitmap even when it is null.
 */
#include "Picture.h"

#include <QPixmap>

#include <cstdint>
#include <span>

#include "DataPath.h"
#include "Shape.h"
#include "Text.h"

QImage LoadBitmapFile(const std::string& strPath)
{
    // Read like the scenario: only a regular file, so that a FIFO or device under
    // a picture's name cannot stall or flood the editor.
    std::string strBytes;
    QImage image;
    if (!ReadFileBytes(strPath.c_str(), strBytes) ||
        !image.loadFromData(reinterpret_cast<const uchar*>(strBytes.data()), static_cast<int>(strBytes.size()), "BMP"))
        return {};
    // Windows draws bitmaps without their alpha bytes; keep the colours as stored.
    if (image.format() == QImage::Format_ARGB32)
        image.reinterpretAsFormat(QImage::Format_RGB32);
    else if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

QImage LoadDataBitmap(const std::string& strName)
{
    const std::string strPath = ResolveDataPath(strName);
    QImage image = LoadBitmapFile(strPath);
    static const std::string SHAPE_BITMAP = ".shp.bmp";
    if (!image.isNull() || strName.size() < SHAPE_BITMAP.size() ||
        strName.compare(strName.size() - SHAPE_BITMAP.size(), SHAPE_BITMAP.size(), SHAPE_BITMAP) != 0)
        return image;
    std::string strShape;
    // Taking off the four characters of ".bmp" makes "7.shp.bmp" into "7.shp". The shape is
    // converted in memory, and no bitmap file is written.
    if (!ReadFileBytes(ResolveDataPath(strName.substr(0, strName.size() - 4)).c_str(), strShape))
        return image;
    CMemorySink bitmap;
    const auto* pBytes = reinterpret_cast<const std::uint8_t*>(strShape.data());
    if (!ShapeToBitmap(std::span<const std::uint8_t>(pBytes, strShape.size()), bitmap))
        return image;
    image.loadFromData(bitmap.m_arrBytes.data(), static_cast<int>(bitmap.m_arrBytes.size()), "BMP");
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

CPicture::CPicture(QWidget* pParent) : QLabel(pParent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void CPicture::SetBitmap(const QImage& bitmap)
{
    // Must run before m_bitmap is replaced: only a size without a picture is worth keeping. A
    // control of 64 by 80 that shows 100 by 120, then 50 by 50, then a null image goes back to 64
    // by 80.
    if (m_bitmap.isNull())
        m_sizeEmpty = size();
    m_bitmap = bitmap;
    if (bitmap.isNull())
    {
        clear();
        resize(m_sizeEmpty);
        return;
    }
    setPixmap(QPixmap::fromImage(bitmap));
    resize(bitmap.size());
}

void CPicture::LoadBitmap(const std::string& strName)
{
    SetBitmap(LoadDataBitmap(strName));
}
