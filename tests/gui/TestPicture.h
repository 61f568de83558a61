#pragma once

#include <QImage>
#include <QPoint>

#include <string>

class QWidget;

// A small picture of 6 by 5 pixels, each of its own colour.
QImage TestPicture();

// Writes the picture as a Windows bitmap, creating its folders.
void SaveBitmap(const QImage& image, const std::string& strPath);

// Expects the window to show the picture's pixels with its top-left corner at pt.
void ExpectShownAt(QWidget& window, QPoint pt, const QImage& image);
