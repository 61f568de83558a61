#pragma once

#include <QAbstractScrollArea>

#include "Geometry.h"
#include "ImageUtil.h"

class CCity;
class CPath;
class QPainter;

// The editor's one view: the map picture at its natural size with every city, lord's
// flag and path of the scenario, in map coordinates scrolled by the scroll bars.
class CRutmarkView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit CRutmarkView(QWidget* pParent = nullptr);

    // Once, before the first paint: the map size, then the scenario.
    void OnInitialUpdate();
    // When the window closes: the scenario goes to "Temp.ini" and is released.
    void OnDestroy();

    // Paints the map and the scenario in map coordinates; rcClip limits the map copy.
    void OnDraw(QPainter& dc, const QRect& rcClip);
    void DrawCity(QPainter& dc, CCity& city);
    void DrawPath(QPainter& dc, const CPath& path);

    // The whole map as the view paints it.
    QImage RenderMap();

    // The scroll position: client position + offset = map position.
    QPoint ScrollOffset() const;

    // The first selected city and path in registry order, or none.
    CCity* FindSelectedCity();
    CPath* FindSelectedPath();

    int m_nMapHeight = 960;
    int m_nMapWidth = 1280;
    int m_bShowPaths = 0;
    CPoint m_ptMouse;

public slots:
    void OnTogglePaths();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void UpdateScrollBars();
    void Repaint();

    CBitmapCache m_bitmapCache;
    bool m_bDestroyed = false;
};
