#pragma once

#include <QFont>
#include <QImage>
#include <QRegion>

#include <cstdint>
#include <unordered_map>

#include "Geometry.h"
#include "ImageUtil.h"
#include "MapSize.h"
#include "TextImages.h"

class CCity;
class CPath;
class QPainter;

// Draws the map picture with every city, lord's flag, path and length label of the
// registries into any painter, in map coordinates, for the part a clip rectangle
// asks for. It keeps what makes repaints cheap: the pictures of the data folder,
// the names and labels drawn once, and the whole drawn map with a digest of what
// it shows, so that an unchanged scene is copied instead of drawn again.
// It knows nothing of input: it also answers where things are drawn, so that a
// click selects what is drawn under it.
class CMapRenderer
{
public:
    // Names and labels: a font that has Chinese on every machine.
    static QFont DefaultFont();

    // What is drawn besides the records: the map's size, whether the paths
    // show, and the font of names and labels.
    int m_nMapWidth = DEFAULT_MAP_WIDTH;
    int m_nMapHeight = DEFAULT_MAP_HEIGHT;
    bool m_bShowPaths = false;
    // View pixels per map pixel.
    qreal m_dScale = 1.0;
    void SetFont(const QFont& font) { m_font = font; }
    const QFont& Font() const { return m_font; }

    // The painter draws in view pixels: map coordinates times the scale. The map
    // at the scale, and the map rectangle that covers a rectangle of the view.
    QSize ViewSize() const;
    QRect MapRect(const QRect& rcView) const;
    // The view pixels that a part of the map covers.
    QRegion ViewArea(const QRegion& rgnMap) const;

    // Paints the scene within rcClip (view pixels) through the kept map. The
    // painter's device pixel ratio gives names and labels their finer pixels.
    void Draw(QPainter& dc, const QRect& rcClip);
    // Whether the last Draw started the scene over, not only copied it or drew
    // the parts that drag steps changed. It draws only what the clip shows; the rest
    // follows as later paints show it.
    bool SceneRedrawn() const { return m_bSceneRedrawn; }
    // The whole map at the scale as Draw paints it, on a screen of the device pixel ratio.
    QImage Render(qreal dRatio = 1.0);

    // Where the scene draws things, in map coordinates. A city is hit where its icon is.
    static bool HitsCity(const CCity& city, CPoint pt);
    // In map coordinates, what a city covers: its name, icon and flag.
    QRect CityArea(const CCity& city, const QRect& rcBound);
    // What a path's point covers: its circle and the segments to its neighbours,
    // and the length label when it is the middle point.
    QRegion PathPointArea(const CPath& path, int nPoint, const QRect& rcBound);
    // The rectangle of all a path draws: its circles, its segments and its length label.
    QRect PathRect(const CPath& path, const QRect& rcBound);

    // A drag step draws again only the area it changes, when the kept map shows
    // all the rest as it is.
    bool FrameShowsScene();
    // The area of the map changed since the kept map was drawn, to be drawn again
    // at the next paint; or nothing of the kept map reused.
    void MarkStale(const QRegion& rgnChanged);
    // The area that the records of a change of the document cover, before and
    // after it: the next paint draws it again and keeps the rest, with no digest
    // of the records taken now.
    void MarkChanged(const QRegion& rgnChanged);
    void ForgetStale();

    void DrawCity(QPainter& dc, CCity& city);
    void DrawPath(QPainter& dc, const CPath& path);
    // The scene within rcClip (view pixels), drawn from the kept pictures without the kept map.
    void DrawScene(QPainter& dc, const QRect& rcClip);

    // The map and flag pictures between paints.
    CBitmapCache m_bitmapCache;

private:
    // Checks the pictures, sets FLAGPOS, and returns a digest of all that a paint shows.
    std::uint64_t BeginPaint(qreal dDeviceRatio);
    // Draws the scene into the kept map within rc (view pixels) and counts that part as drawn.
    void DrawFramePart(const QRect& rc);
    // The scene within rcClip in map coordinates, on a painter that draws in them.
    void DrawMapScene(QPainter& dc, const QRect& rcClip);
    // The same digest, from the pictures of the last paint.
    std::uint64_t SceneSignature();
    // Its part that is no record: the pictures, the font, the sizes and the scale.
    std::uint64_t SettingsSignature() const;
    // The length label of a path and where it goes; none for a path without points.
    // With pRcNeeded, a label not made yet is made only where it can reach that area.
    const CTextImages::CText* LengthLabel(const CPath& path, QPointF& ptText, const QRect* pRcNeeded = nullptr);
    // Forgets the length labels once the kept texts have started over.
    void ForgetGoneLabels();
    // Starts making the names shown of the batch of cities from nFirst, when
    // they are many.
    void StartNames(std::size_t nFirst);
    void DrawSegment(QPainter& dc, CPoint ptFrom, CPoint ptTo);
    void DrawCircle(QPainter& dc, CPoint pt, int nRadius, QRgb crPen);
    const QImage& FlagImage(int nFlagNum);
    // A clear picture to draw on in logical pixels, at the ratio of the paint.
    QImage ClearImage(int nWidth, int nHeight) const;

    QFont m_font = DefaultFont();
    // The area the current paint covers, in map coordinates.
    QRect m_rcPainted;

    // Kept between paints: the whole drawn map, and what it was drawn from.
    QImage m_frameImage;
    std::uint64_t m_nFrameSignature = 0;
    bool m_bFrameValid = false;
    // The parts of the kept map drawn since the scene was last drawn from nothing.
    QRegion m_rgnFrameDrawn;
    // The parts of the kept map that drag steps have changed since it was drawn,
    // and the digest of the scene once they are drawn again.
    QRegion m_rgnFrameStale;
    std::uint64_t m_nStaleSignature = 0;
    // The stale area is the document's changes (MarkChanged): it is trusted while
    // the pictures and settings are those of the kept map.
    bool m_bStaleNamed = false;
    std::uint64_t m_nFrameSettings = 0;
    // Whether the last paint drew the whole scene again.
    bool m_bSceneRedrawn = false;
    // Per paint: the map picture and the flags by number.
    QImage m_mapImage;
    std::unordered_map<int, QImage> m_flagImages;
    // Drawn once, copied at every paint.
    std::unordered_map<std::uint64_t, QImage> m_circleImages;
    CTextImages m_textImages;
    // The length labels among them, by path length.
    std::unordered_map<int, const CTextImages::CText*> m_lengthLabels;
    int m_nLabelGeneration = 0;
    QString m_strFontKey;
    // Pixels of the paint per map pixel: the device pixel ratio times the scale.
    qreal m_dRatio = 1.0;
};
