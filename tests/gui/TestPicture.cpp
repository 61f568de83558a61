/*
 * Makes a test image, saves it as a bitmap and compares it with what a widget draws, pixel by
 * pixel.
 */
#include "TestPicture.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

QImage TestPicture()
{
    QImage image(6, 5, QImage::Format_RGB32);
    // Red gives the column (20 to 170) and green the row (10 to 170), so a shifted picture shows
    // up as mismatches.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(30 * x + 20, 40 * y + 10, 99));
    return image;
}

void SaveBitmap(const QImage& image, const std::string& strPath)
{
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
    ASSERT_TRUE(image.save(QString::fromStdString(strPath), "BMP"));
}

void ExpectShownAt(QWidget& window, QPoint pt, const QImage& image)
{
    const QImage shown = window.grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            EXPECT_EQ(shown.pixel(pt + QPoint(x, y)) | 0xFF000000, image.pixel(x, y)) << x << "," << y;
}
