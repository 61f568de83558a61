#pragma once

#include <QAbstractScrollArea>
#include <QRegion>
#include <QTimer>

#include <optional>

#include "Geometry.h"
#include "MapRenderer.h"
#include "MapSize.h"
#include "RutmarkDoc.h"

class CCity;
class CPath;
class QScrollBar;

// The editor's one view: the map picture with every city, lord's flag and path of
// the scenario, at its zoom, scrolled by the scroll bars.
// It scrolls and zooms, turns the mouse into edits of the map (select, drag, draw
// paths), tells what else the user did by signal, and repaints what each change of
// the document shows; the renderer draws. The document-level commands are elsewhere.
class CRutmarkView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Without a document the view makes one of its own.
    explicit CRutmarkView(QWidget* pParent = nullptr, CRutmarkDoc* pDocument = nullptr);

    CRutmarkDoc* GetDocument() const { return m_pDocument; }

    // Once, before the first paint: the map size, then the scenario, saying in the
    // message line when it is missing; what the load returned, for the caller to
    // tell the user.
    CRutmarkDoc::CLoadResult OnInitialUpdate();

    // The whole map as the view paints it at its zoom, on a screen of the device pixel ratio.
    QImage RenderMap(qreal dRatio = 1.0);
    // The renderer, set to the view's map, paths and zoom.
    CMapRenderer& Renderer() const;

    // The whole map at the zoom, where the window has room for it.
    QSize sizeHint() const override;

    // The scroll position: client position + offset = map position times the zoom.
    QPoint ScrollOffset() const;
    // The map position shown at a client position.
    CPoint MapPoint(QPoint ptClient) const;
    // What a page and a line of scrolling move: a tenth of the map as shown, and a tenth of that.
    QSize PageSize() const;
    QSize LineSize() const;
    // Scrolls to the offset within the map.
    void ScrollTo(QPoint ptOffset);

    // Pane 1 of the main window: the mouse position and the current city.
    void UpdateStatusText();
    // Scrolls as little as it takes to show the rectangle of the map whole.
    void EnsureVisible(const QRect& rcMap);

    // Scrolls the map position to the middle of the view, as far as the map allows.
    void CenterOn(CPoint pt);
    // Paints the view again, after a change of the selection or of what it shows.
    void Repaint();

    // What hovering over a city shows: its name, lord, population and generals.
    static QString CityTip(const CCity& city);

    // Mouse input at a map position.
    void OnLButtonDown(CPoint pt);
    void OnLButtonDblClk(CPoint pt);
    void OnMouseMove(CPoint pt, bool bLeftButton);
    void OnLButtonUp();
    void OnRButtonDown(CPoint pt);

    int m_nMapHeight = DEFAULT_MAP_HEIGHT;
    int m_nMapWidth = DEFAULT_MAP_WIDTH;
    int m_bShowPaths = 0;
    CPoint m_ptMouse;
    // The zoom in per cent, 25 to 400, and as view pixels per map pixel.
    int m_nZoom = 100;
    qreal Scale() const;
    // Zooms, keeping the map point at the client position where it is.
    void ZoomTo(int nZoom, QPoint ptClient);

signals:
    void ZoomChanged(int nZoom);
    // For the message line.
    void Message(const QString& strText);
    // A message no longer holds: the line shows the idle text if it still shows it.
    void MessageWithdrawn(const QString& strText);
    // The cursor's place on the map and the selected city, for the view's pane.
    void StatusText(const QString& strText);
    // A double click on the map with a city selected: its dialog is to open.
    void CityDoubleClicked(CCity* pCity);

public slots:
    void OnTogglePaths();
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomActual();
    // The whole map in the window.
    void OnZoomFit();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    bool viewportEvent(QEvent* pEvent) override;

private:
    void OnDocumentChanged(const CScenarioChange& change);
    // In map coordinates, the rectangle of what the records of the change cover
    // now and covered before; none when the whole view is to be drawn again.
    std::optional<QRect> ChangedArea(const CScenarioChange& change);
    // A change of more records is drawn again as a whole.
    static constexpr std::size_t MAX_NAMED_AREAS = 256;
    // What a paint can show, in map coordinates.
    QRect PaintBound() const;
    void UpdateScrollBars();

    void OnScrollBarAction(QScrollBar* pBar, int nAction, int nPage);
    // Dragging the map with the middle button.
    void BeginPan(QPoint ptClient);
    void Pan(QPoint ptClient);
    void EndPan();
    // A dragged position, kept on the map picture where it can be clicked again.
    CPoint ClampToMap(CPoint pt) const;
    // Shows the note in the message line (pane 0) that a path edit was refused
    // because the file could not carry it back, or with none clears the note.
    void ShowPathNote(const QString& strNote);
    // The path whose selected point a drag moves, or none.
    CPath* DraggedPath();
    // While a drag holds the cursor beyond the view's edge, the view scrolls toward it.
    void UpdateAutoScroll(QPoint ptClient);
    void OnAutoScroll();
    CPoint MapPosition(const QMouseEvent* pEvent) const;
    // What the dragged city and path point cover.
    QRegion DraggedArea();
    void RepaintDragged(const QRegion& rgnBefore, bool bFrameCurrent);

    CRutmarkDoc* m_pDocument = nullptr;
    // Drawing state only; kept in step with the view by Renderer().
    mutable CMapRenderer m_renderer;
    // While a drag step moves its records, it repaints them itself.
    bool m_bMovingDragged = false;
    // Repaint asked for the whole view, which has not been painted since.
    bool m_bRepaintPending = false;
    // Wheel turns not yet a whole line, in eighths of a degree.
    QPoint m_ptWheelRest;
    int m_nZoomWheelRest = 0;
    bool m_bPanning = false;
    QPoint m_ptPanStart;  // client position of the press
    QPoint m_ptPanOffset; // scroll position at the press
    QTimer m_autoScrollTimer;
    // The cursor's last position in the viewport during a drag.
    QPoint m_ptDragClient;
    // The note ShowPathNote shows, while it shows.
    QString m_strPathNote;
};
