#include "Picture.h"

#include <QPixmap>

#include "DataPath.h"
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

CPicture::CPicture(QWidget* pParent) : QLabel(pParent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void CPicture::SetBitmap(const QImage& bitmap)
{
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
    SetBitmap(LoadBitmapFile(ResolveDataPath(strName)));
}
