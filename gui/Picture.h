#pragma once

#include <QImage>
#include <QLabel>

#include <string>

// A Windows bitmap file as 32-bit pixels; a null image when the file is missing or
// is not a readable bitmap.
QImage LoadBitmapFile(const std::string& strPath);

// A picture of the data folder named as the game names it ("Shape\FACE\..."),
// found as ResolveDataPath finds it. A portrait bitmap "X.shp.bmp" that is missing is
// drawn from its shape image "X.shp" beside it, as the converter would make it.
QImage LoadDataBitmap(const std::string& strName);

// A picture control: shows a bitmap at its own pixel size with its top-left corner
// at the control's place, without scaling, as a Windows bitmap control does.
class CPicture : public QLabel
{
public:
    explicit CPicture(QWidget* pParent);

    // A null image empties the control.
    void SetBitmap(const QImage& bitmap);
    // Loads a picture of the data folder (see LoadDataBitmap). One that cannot be
    // loaded empties the control.
    void LoadBitmap(const std::string& strName);

    const QImage& GetBitmap() const { return m_bitmap; }

private:
    QImage m_bitmap;
    QSize m_sizeEmpty; // the table's size, for when no bitmap is shown
};
