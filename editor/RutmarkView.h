#pragma once

#include <QAbstractScrollArea>
#include <QRegion>
#include <QTimer>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Geometry.h"
#include "ImageUtil.h"
#include "MapSize.h"
#include "UndoHistory.h"

class CCity;
class CMainFrame;
struct CFileError;
class CPath;
class QPainter;
class QScrollBar;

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
    // False when "Temp.ini" could not be written and the user keeps the window
    // open, with every record as it was.
    bool OnDestroy();

    // Paints the map and the scenario in map coordinates within rcClip.
    void OnDraw(QPainter& dc, const QRect& rcClip);
    void DrawCity(QPainter& dc, CCity& city);
    void DrawPath(QPainter& dc, const CPath& path);

    // The whole map as the view paints it, on a screen of the device pixel ratio.
    QImage RenderMap(qreal dRatio = 1.0);

    // The whole map, where the window has room for it.
    QSize sizeHint() const override;

    // The scroll position: client position + offset = map position.
    QPoint ScrollOffset() const;
    // What a page and a line of scrolling move: a tenth of the map, and a tenth of that.
    QSize PageSize() const;
    QSize LineSize() const;
    // Scrolls to the offset, or by the distance, within the map.
    void ScrollTo(QPoint ptOffset);
    void ScrollBy(QPoint ptDistance);

    // The first selected city and path in registry order, or none.
    CCity* FindSelectedCity();
    CPath* FindSelectedPath();
    // Pane 1 of the main window: the mouse position and the current city.
    void UpdateStatusText();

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
    // The map and flag pictures between paints.
    CBitmapCache m_bitmapCache;
    // The system's reason when "Times1.ini" was there but could not be read, and
    // so must not be replaced by what the editor holds; 0 otherwise.
    int m_nScenarioReadError = 0;

public slots:
    void OnNewCity();
    void OnTogglePaths();
    void OnNewLord();
    void OnDeleteSelection();
    void OnFileSave();
    void OnNewGeneral();
    void OnEditUndo();
    void OnEditRedo();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    struct CTextImage
    {
        QImage image;
        QPointF ptOffset; // from the text's position to the image's top-left corner
    };

    // What a file was when the editor last read or wrote it, to tell whether
    // someone else has changed it since.
    struct CFileStamp
    {
        bool bExists = false;
        std::uint64_t nDevice = 0;
        std::uint64_t nInode = 0;
        std::int64_t nSize = 0;
        std::int64_t nModified = 0; // in nanoseconds
        bool operator==(const CFileStamp&) const = default;
    };
    static CFileStamp StampOf(const std::string& strPath);
    // Loads "Times1.ini" and the catalogs, telling the user when the scenario is
    // missing or a file cannot be read.
    void LoadScenarioFile();
    void ReportUnreadableFiles(const std::vector<CFileError>& arrCatalogErrors);
    // Whether Save may replace the file: never one the editor could not read, and
    // one that someone else changed only when the user says so.
    bool MaySaveScenario(const std::string& strPath);

    CMainFrame* Frame() const;
    void UpdateScrollBars();
    // Each edit is one step of the undo history. A drag is one step from its first
    // move to the release; any other edit ends a drag that is still open.
    CUndoScope BeginEdit(const char* pszName);
    void BeginDrag();
    void EndDrag();
    void OnScrollBarAction(QScrollBar* pBar, int nAction, int nPage);
    // Dragging the map with the middle button.
    void BeginPan(QPoint ptClient);
    void Pan(QPoint ptClient);
    void EndPan();
    // A dragged position, kept on the map picture where it can be clicked again.
    CPoint ClampToMap(CPoint pt) const;
    // Moves the selected point of the path, unless that takes the path beyond
    // what the file carries back.
    void MovePathPoint(CPath& path, CPoint pt);
    // Shows or clears the note in the message line (pane 0) that a path cannot
    // grow beyond what the file carries back.
    void ShowPathNote(bool bShow);
    // The path whose selected point a drag moves, or none.
    CPath* DraggedPath();
    // While a drag holds the cursor beyond the view's edge, the view scrolls toward it.
    void UpdateAutoScroll(QPoint ptClient);
    void OnAutoScroll();
    void Repaint();
    CPoint MapPosition(const QMouseEvent* pEvent) const;
    // Checks the pictures, sets FLAGPOS, and returns a digest of all that a paint shows.
    std::uint64_t BeginPaint(qreal dRatio);
    // The same digest, from the pictures of the last paint.
    std::uint64_t SceneSignature();
    // A drag step draws again only the area it changes, when the kept map shows
    // all the rest as it is.
    bool FrameShowsScene();
    // What the dragged city and path point cover: the city's name, icon and flag,
    // the point's circle and segments, and the length label at a middle point.
    QRegion DraggedArea();
    void RepaintDragged(const QRegion& rgnBefore, bool bFrameCurrent);
    void DrawScene(QPainter& dc, const QRect& rcClip);
    // The length label of a path and where it goes; none for a path without points.
    const CTextImage* LengthLabel(const CPath& path, QPointF& ptText);
    void DrawSegment(QPainter& dc, CPoint ptFrom, CPoint ptTo);
    void DrawCircle(QPainter& dc, CPoint pt, int nRadius, QRgb crPen);
    const QImage& FlagImage(int nFlagNum);
    const CTextImage& NameImage(const char* pszName, int nWidth);
    const CTextImage& LabelImage(const char* pszLabel);
    // A clear picture to draw on in logical pixels, at the ratio of the paint.
    QImage ClearImage(int nWidth, int nHeight) const;
    const CTextImage& AddTextImage(const std::string& strKey, const QImage& image, QPointF ptOffset);

    bool m_bDestroyed = false;
    bool m_bDragStep = false;
    // Wheel turns not yet a whole line, in eighths of a degree.
    QPoint m_ptWheelRest;
    bool m_bPanning = false;
    QPoint m_ptPanStart;  // client position of the press
    QPoint m_ptPanOffset; // scroll position at the press
    // "Times1.ini" as it was loaded or last saved.
    CFileStamp m_stampScenario;
    QTimer m_autoScrollTimer;
    // The cursor's last position in the viewport during a drag.
    QPoint m_ptDragClient;
    // The area the current paint covers, in map coordinates.
    QRect m_rcPainted;

    // Kept between paints: the whole drawn map, and what it was drawn from.
    QImage m_frameImage;
    std::uint64_t m_nFrameSignature = 0;
    bool m_bFrameValid = false;
    // The parts of the kept map that drag steps have changed since it was drawn,
    // and the digest of the scene once they are drawn again.
    QRegion m_rgnFrameStale;
    std::uint64_t m_nStaleSignature = 0;
    // Whether the last paint drew the whole scene again.
    bool m_bSceneRedrawn = false;
    // Per paint: the map picture and the flags by number.
    QImage m_mapImage;
    std::unordered_map<int, QImage> m_flagImages;
    // Drawn once, copied at every paint.
    std::unordered_map<std::uint64_t, QImage> m_circleImages;
    std::unordered_map<std::string, CTextImage> m_textImages;
    // The length labels among them, by path length.
    std::unordered_map<int, const CTextImage*> m_lengthLabels;
    QString m_strFontKey;
    qreal m_dRatio = 1.0;
};
