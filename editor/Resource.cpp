/*
 * Paints the editor's icon and toolbar pictures in code. The icon is laid out once and painted
 * anew for each size; the buttons are drawn directly in pixels.
 */
#include "Resource.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace
{
// A small map: a blue path between two walled cities under a red flag.
QPixmap DrawMainIcon(int nSize)
{
    QPixmap pixmap(nSize, nSize);
    pixmap.fill(QColor(222, 200, 140));
    QPainter dc(&pixmap);
    // Coordinates below count on a 32-unit grid: at 48 pixels a unit is 1.5 pixels, pen widths
    // included.
    dc.scale(nSize / 32.0, nSize / 32.0);
    dc.setPen(QPen(QColor(0, 0, 255), 2));
    dc.drawLine(8, 24, 24, 10);
    dc.setPen(QPen(Qt::black, 1));
    dc.setBrush(QColor(120, 120, 120));
    // Drawn after the path, so the cities cover its ends.
    dc.drawRect(3, 20, 9, 7);
    dc.drawRect(19, 6, 9, 7);
    dc.drawLine(14, 4, 14, 18);
    dc.setBrush(QColor(220, 0, 0));
    dc.drawRect(14, 4, 8, 5);
    dc.setPen(QPen(Qt::black, 1));
    // With the red brush still set, the frame would paint over the whole map.
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(0, 0, 31, 31);
    return pixmap;
}
} // namespace

QIcon LoadMainIcon()
{
    QIcon icon;
    for (int nSize : {16, 32, 48})
        icon.addPixmap(DrawMainIcon(nSize));
    return icon;
}

QPixmap LoadToolBarButton(int nButton)
{
    QPixmap pixmap(16, 15);
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter dc(&pixmap);
    // Any number but 0 gets the About picture.
    if (nButton == 0)
    {
        // Path display: a polyline with its point circles.
        dc.setPen(QPen(QColor(0, 0, 255), 2));
        dc.drawPolyline(QPolygon({QPoint(2, 12), QPoint(7, 4), QPoint(13, 9)}));
        dc.setPen(QPen(QColor(0, 0, 255), 1));
        dc.setBrush(Qt::white);
        for (QPoint pt : {QPoint(2, 12), QPoint(7, 4), QPoint(13, 9)})
            dc.drawEllipse(pt, 2, 2);
    }
    else
    {
        // About: a question mark in a circle.
        dc.setRenderHint(QPainter::Antialiasing);
        dc.setPen(QPen(QColor(0, 0, 128), 1));
        dc.setBrush(QColor(255, 255, 200));
        // With half the pen's width outside, the circle spans the full 15-pixel height.
        dc.drawEllipse(QRectF(1, 0.5, 14, 14));
        QFont font;
        font.setPixelSize(11);
        font.setBold(true);
        dc.setFont(font);
        dc.drawText(QRect(1, 0, 14, 15), Qt::AlignCenter, QStringLiteral("?"));
    }
    return pixmap;
}
