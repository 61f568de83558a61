#include "MapRenderer.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "Global.h"

namespace
{
constexpr QRgb BLACK = qRgb(0, 0, 0);
constexpr QRgb YELLOW = qRgb(255, 255, 0);
constexpr QRgb BLUE = qRgb(0, 0, 255);
constexpr QRgb RED = qRgb(255, 0, 0);
constexpr QRgb WHITE = qRgb(255, 255, 255);

// Longer paths are not drawn; their labels still are.
constexpr int MAX_DRAWN_PATH_LENGTH = 10000;
// The drawn map is kept between paints up to this size (64 MB).
constexpr long long MAX_KEPT_PIXELS = 16LL << 20;
// A paint that shows many names not made yet has them made on several threads,
// so many cities at a time, before it draws those cities.
constexpr std::size_t NAME_BATCH = 1024;
constexpr std::size_t MIN_THREADED_NAMES = 256;

// A box in map coordinates. Records can hold any int, so a box can lie anywhere
// and reach beyond the int range.
struct CBox
{
    long long left;
    long long top;
    long long width;
    long long height;
};

// Only what reaches the painted area goes to the painter, so that no position
// near the ends of the int range ever gets there.
bool Reaches(const QRect& rc, const CBox& box)
{
    return box.left < rc.left() + static_cast<long long>(rc.width()) && box.left + box.width > rc.left() &&
           box.top < rc.top() + static_cast<long long>(rc.height()) && box.top + box.height > rc.top();
}

// The part of the box within rc.
QRect PartWithin(const CBox& box, const QRect& rc)
{
    if (!Reaches(rc, box))
        return QRect();
    const long long left = std::max<long long>(box.left, rc.left());
    const long long top = std::max<long long>(box.top, rc.top());
    const long long right = std::min(box.left + box.width, rc.left() + static_cast<long long>(rc.width()));
    const long long bottom = std::min(box.top + box.height, rc.top() + static_cast<long long>(rc.height()));
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                 static_cast<int>(bottom - top));
}

// A city's name is centred over its icon in a box this wide.
int NameWidth(const CRect& rcIcon)
{
    return rcIcon.Width() + 64;
}

// The name, the icon and the flag of a city all lie within this box.
CBox CityBox(const CRect& rcIcon)
{
    return {rcIcon.left - 32LL, rcIcon.top - 20LL, rcIcon.Width() + 64LL, rcIcon.Height() + 20LL};
}

// The pixels an image of the size drawn at pt can touch.
CBox ImageBox(QPointF pt, QSizeF size)
{
    return {std::llround(std::floor(pt.x())), std::llround(std::floor(pt.y())), qCeil(size.width()) + 1LL,
            qCeil(size.height()) + 1LL};
}

// The pixels a kept text drawn at pt can touch.
CBox TextBox(const CTextImages& images, QPointF pt, const CTextImages::CText& text)
{
    return ImageBox(pt + text.ptOffset, images.Size(text));
}

// A path's circles are drawn with this much room around them for the pen.
constexpr int CIRCLE_MARGIN = 3;
constexpr int FIRST_CIRCLE_RADIUS = 10;
constexpr int CIRCLE_RADIUS = 5;

// The smallest box holding both.
CBox Bounding(const CBox& a, const CBox& b)
{
    const long long left = std::min(a.left, b.left);
    const long long top = std::min(a.top, b.top);
    return {left, top, std::max(a.left + a.width, b.left + b.width) - left,
            std::max(a.top + a.height, b.top + b.height) - top};
}

CBox CircleBox(CPoint pt, int nRadius)
{
    const int nHalf = nRadius + CIRCLE_MARGIN;
    return {pt.x - 1LL * nHalf, pt.y - 1LL * nHalf, 2LL * nHalf, 2LL * nHalf};
}

// All that a path's points draw: the circles and the segments between them.
CBox PathBox(std::span<const CPoint> arrPoints)
{
    CBox box = CircleBox(arrPoints[0], FIRST_CIRCLE_RADIUS);
    for (const CPoint& pt : arrPoints.subspan(1))
        box = Bounding(box, CircleBox(pt, FIRST_CIRCLE_RADIUS));
    return box;
}

// The part of the segment a to b inside rc (Liang-Barsky); false when none is.
bool ClipSegment(const QRectF& rc, QPointF& a, QPointF& b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    double t0 = 0.0;
    double t1 = 1.0;
    const double P[4] = {-dx, dx, -dy, dy};
    const double Q[4] = {a.x() - rc.left(), rc.right() - a.x(), a.y() - rc.top(), rc.bottom() - a.y()};
    for (int i = 0; i < 4; ++i)
    {
        if (P[i] == 0.0)
        {
            if (Q[i] < 0.0)
                return false;
            continue;
        }
        const double t = Q[i] / P[i];
        if (P[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF ptStart = a;
    a = QPointF(ptStart.x() + t0 * dx, ptStart.y() + t0 * dy);
    b = QPointF(ptStart.x() + t1 * dx, ptStart.y() + t1 * dy);
    return true;
}

// A 64-bit digest of a sequence of numbers.
class CSignature
{
public:
    template <typename... T>
    void Add(T... values)
    {
        (Mix(static_cast<std::uint64_t>(values)), ...);
    }

    void AddBytes(const char* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n; i += 8)
        {
            std::uint64_t nWord = 0;
            std::memcpy(&nWord, p + i, std::min<std::size_t>(8, n - i));
            Mix(nWord);
        }
    }

    std::uint64_t Value() const { return m_nValue; }

private:
    void Mix(std::uint64_t n)
    {
        m_nValue = (m_nValue ^ n) * 0x100000001B3ULL;
        m_nValue ^= m_nValue >> 29;
    }

    std::uint64_t m_nValue = 0xCBF29CE484222325ULL;
};
} // namespace

QFont CMapRenderer::DefaultFont()
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    // Light hinting, as Debian's fontconfig sets it, wherever FreeType draws the names.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

QImage CMapRenderer::Render(qreal dRatio)
{
    const QSize size = ViewSize();
    QImage image(qCeil(size.width() * dRatio), qCeil(size.height() * dRatio), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(dRatio);
    // Where the edge of the scaled map cuts a pixel of a finer screen, no part of
    // the scene reaches its centre: it keeps the white of the ground beyond the map.
    image.fill(Qt::white);
    QPainter dc(&image);
    Draw(dc, QRect(QPoint(0, 0), size));
    return image;
}

QSize CMapRenderer::ViewSize() const
{
    return QSize(qCeil(m_nMapWidth * m_dScale), qCeil(m_nMapHeight * m_dScale));
}

QRect CMapRenderer::MapRect(const QRect& rcView) const
{
    if (m_dScale == 1.0)
        return rcView;
    // Whole map pixels, and one more around for what a scaled pixel samples.
    return QRectF(rcView.x() / m_dScale, rcView.y() / m_dScale, rcView.width() / m_dScale,
                  rcView.height() / m_dScale)
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

QRegion CMapRenderer::ViewArea(const QRegion& rgnMap) const
{
    if (m_dScale == 1.0)
        return rgnMap;
    QRegion rgnView;
    for (const QRect& rc : rgnMap)
        rgnView += QRectF(rc.x() * m_dScale, rc.y() * m_dScale, rc.width() * m_dScale, rc.height() * m_dScale)
                       .toAlignedRect()
                       .adjusted(-1, -1, 1, 1);
    return rgnView;
}

void CMapRenderer::Draw(QPainter& dc, const QRect& rcClip)
{
    m_bSceneRedrawn = false;
    // Screens that scale draw at their device pixel ratio: the map keeps one map
    // pixel per logical pixel at 100 %, names and labels get the finer pixels.
    const qreal dRatio = dc.device()->devicePixelRatio();
    const std::uint64_t nSignature = BeginPaint(dRatio);
    const QRect rcMap(QPoint(0, 0), ViewSize());
    const QSize sizeFrame(qCeil(rcMap.width() * dRatio), qCeil(rcMap.height() * dRatio));
    if (m_frameImage.size() != sizeFrame || m_frameImage.devicePixelRatio() != dRatio)
    {
        m_frameImage = static_cast<long long>(sizeFrame.width()) * sizeFrame.height() <= MAX_KEPT_PIXELS
                           ? QImage(sizeFrame, QImage::Format_RGB32)
                           : QImage();
        m_frameImage.setDevicePixelRatio(dRatio);
        m_bFrameValid = false;
    }
    if (m_frameImage.isNull())
    {
        // A map too large to keep a second copy of is drawn straight away.
        DrawScene(dc, rcClip);
        return;
    }
    const std::uint64_t nSettings = SettingsSignature();
    if (!m_bFrameValid || nSignature != m_nFrameSignature)
    {
        if (m_bFrameValid && !m_rgnFrameStale.isEmpty() &&
            (m_bStaleNamed ? nSettings == m_nFrameSettings : nSignature == m_nStaleSignature))
        {
            // Drag steps or the records of the document's changes changed only this part.
            DrawFramePart(m_rgnFrameStale.boundingRect() & rcMap);
        }
        else
        {
            // The scene is drawn again from nothing, part by part as paints show it.
            m_rgnFrameDrawn = QRegion();
            m_bSceneRedrawn = true;
        }
        m_nFrameSignature = nSignature;
        m_nFrameSettings = nSettings;
        m_bFrameValid = true;
    }
    ForgetStale();
    const QRect rcShown = rcClip & rcMap;
    // A large scenario has far more cities than a window shows: the kept map is
    // drawn where a paint first shows it, which spares making the names of all
    // the others before the window first appears.
    const QRegion rgnMissing = QRegion(rcShown) - m_rgnFrameDrawn;
    if (!rgnMissing.isEmpty())
        DrawFramePart(rgnMissing.boundingRect());
    if (!rcShown.isEmpty())
        dc.drawImage(QRectF(rcShown), m_frameImage,
                     QRectF(rcShown.x() * dRatio, rcShown.y() * dRatio, rcShown.width() * dRatio,
                            rcShown.height() * dRatio));
    // Beyond the map's edges (a window larger than the map) names and labels can
    // still reach in; that part is drawn as it comes.
    const QRegion rgnOutside = QRegion(rcClip) - QRegion(rcMap);
    if (!rgnOutside.isEmpty())
    {
        dc.save();
        dc.setClipRegion(rgnOutside, Qt::IntersectClip);
        DrawScene(dc, rgnOutside.boundingRect());
        dc.restore();
    }
}

void CMapRenderer::DrawFramePart(const QRect& rc)
{
    if (rc.isEmpty())
        return;
    // The part is cut at whole pixels of the picture, so that its edges match a
    // paint of the whole map at any ratio.
    const qreal dRatio = m_frameImage.devicePixelRatio();
    const QRect rcDevice = QRectF(QPointF(rc.topLeft()) * dRatio, QSizeF(rc.size()) * dRatio).toAlignedRect();
    const QRectF rcPart(QPointF(rcDevice.topLeft()) / dRatio, QSizeF(rcDevice.size()) / dRatio);
    QPainter dcFrame(&m_frameImage);
    dcFrame.setClipRect(rcPart);
    DrawScene(dcFrame, rcPart.toAlignedRect());
    m_rgnFrameDrawn += rc;
}

std::uint64_t CMapRenderer::BeginPaint(qreal dDeviceRatio)
{
    m_bitmapCache.NewPaint();
    m_flagImages.clear();
    m_mapImage = m_bitmapCache.Load("chinamap.bmp");
    // Names, labels and circles are drawn for the pixels they land on, so that they
    // stay sharp at any zoom.
    const qreal dRatio = dDeviceRatio * m_dScale;
    if (m_font.key() != m_strFontKey || dRatio != m_dRatio)
    {
        m_strFontKey = m_font.key();
        m_dRatio = dRatio;
        m_textImages.Reset(m_font, dRatio);
        m_circleImages.clear();
    }
    return SceneSignature();
}

std::uint64_t CMapRenderer::SettingsSignature() const
{
    CSignature signature;
    signature.Add(m_mapImage.cacheKey(), qHash(m_strFontKey), qRound64(m_dRatio * 1024));
    signature.Add(m_nMapWidth, m_nMapHeight, m_bShowPaths, qRound64(m_dScale * 1024));
    for (const CityIcon& icon : g_CityIcons)
        signature.Add(icon.bitmap.cacheKey());
    return signature.Value();
}

std::uint64_t CMapRenderer::SceneSignature()
{
    // Everything a paint shows, so that an unchanged scene is copied instead of
    // drawn again. Records also change outside the document (a drag step, a
    // picture drawn for a test), so nothing short of looking at every drawn field
    // can tell.
    CSignature signature;
    signature.Add(SettingsSignature());
    for (const auto& pCity : g_Cities)
    {
        CCity& city = *pCity;
        signature.Add(city.m_nX, city.m_nY, city.m_nLevel, city.m_bSelected);
        signature.Add(city.m_rcIcon.left, city.m_rcIcon.top, city.m_rcIcon.right, city.m_rcIcon.bottom);
        signature.AddBytes(city.m_szName, sizeof(city.m_szName));
        if (city.m_pKing)
        {
            signature.Add(FlagImage(city.m_pKing->m_nFlagNum).cacheKey());
            // Drawing a city with a lord sets its FLAGPOS, also when the picture is reused.
            city.GetFlagAnchor();
        }
        else
            signature.Add(0);
    }
    for (const auto& pPath : g_Paths)
    {
        const CPath& path = *pPath;
        signature.Add(static_cast<long long>(path.m_arrPoints.size()), path.m_nLength, path.m_bSelected,
                      path.m_nSelPoint);
        for (const CPoint& pt : path.m_arrPoints)
            signature.Add(pt.x, pt.y);
    }
    return signature.Value();
}

const QImage& CMapRenderer::FlagImage(int nFlagNum)
{
    auto it = m_flagImages.find(nFlagNum);
    if (it != m_flagImages.end())
        return it->second;
    char szFlag[40];
    std::snprintf(szFlag, sizeof(szFlag), "Flag\\Flag%.2d01.bmp", nFlagNum);
    return m_flagImages[nFlagNum] = m_bitmapCache.Load(szFlag);
}

void CMapRenderer::DrawScene(QPainter& dc, const QRect& rcClip)
{
    if (m_dScale == 1.0)
    {
        DrawMapScene(dc, rcClip);
        return;
    }
    dc.save();
    dc.scale(m_dScale, m_dScale);
    DrawMapScene(dc, MapRect(rcClip));
    dc.restore();
}

void CMapRenderer::DrawMapScene(QPainter& dc, const QRect& rcClip)
{
    m_rcPainted = rcClip;

    // Map: the picture where it is, a plain background where it is missing or short.
    const QRect rcPicture = QRect(0, 0, m_nMapWidth, m_nMapHeight) & m_mapImage.rect() & rcClip;
    for (const QRect& rc : QRegion(rcClip) - QRegion(rcPicture))
        dc.fillRect(rc, QColor(WHITE));
    if (!rcPicture.isEmpty())
        dc.drawImage(rcPicture.topLeft(), m_mapImage, rcPicture);

    // The threads draw the names of the next batch of cities while this one is kept and drawn.
    StartNames(0);
    for (std::size_t nFirst = 0; nFirst < g_Cities.size(); nFirst += NAME_BATCH)
    {
        StartNames(nFirst + NAME_BATCH);
        m_textImages.KeepStartedNames();
        for (std::size_t i = nFirst; i < std::min(g_Cities.size(), nFirst + NAME_BATCH); ++i)
            DrawCity(dc, *g_Cities[i]);
    }

    if (m_bShowPaths)
    {
        for (const auto& pPath : g_Paths)
            DrawPath(dc, *pPath);
    }

    // Every length label, also while the paths themselves are hidden.
    for (const auto& pPath : g_Paths)
    {
        QPointF ptText;
        const CTextImages::CText* pText = LengthLabel(*pPath, ptText, &m_rcPainted);
        if (pText && Reaches(m_rcPainted, TextBox(m_textImages, ptText, *pText)))
            m_textImages.Draw(dc, ptText, *pText);
    }
}

const CTextImages::CText* CMapRenderer::LengthLabel(const CPath& path, QPointF& ptText, const QRect* pRcNeeded)
{
    const std::vector<CPoint>& arrPoints = path.m_arrPoints;
    if (arrPoints.empty())
        return nullptr;
    const CPoint pt = arrPoints[arrPoints.size() / 2];
    ptText = QPointF(pt.x, pt.y);
    // Found by the length, which spares writing out every label at every paint.
    ForgetGoneLabels();
    auto it = m_lengthLabels.find(path.m_nLength);
    if (it == m_lengthLabels.end())
    {
        // Shown in the game's distance unit of fifty pixels; the product wraps at 32 bits as the game's does.
        const std::uint32_t nScaled = static_cast<std::uint32_t>(path.m_nLength) * 6u;
        char szLength[32];
        const int nLength = std::snprintf(szLength, sizeof(szLength), "%.2f", nScaled / 300.0);
        if (pRcNeeded)
        {
            const QRectF rcBound = m_textImages.LabelBound(static_cast<std::size_t>(nLength));
            if (!Reaches(*pRcNeeded, ImageBox(ptText + rcBound.topLeft(), rcBound.size())))
                return nullptr;
        }
        // Made first: making it can start the kept texts over.
        const CTextImages::CText* pLabel = &m_textImages.Label(szLength);
        ForgetGoneLabels();
        it = m_lengthLabels.emplace(path.m_nLength, pLabel).first;
    }
    return it->second;
}

void CMapRenderer::ForgetGoneLabels()
{
    if (m_nLabelGeneration == m_textImages.Generation())
        return;
    m_lengthLabels.clear();
    m_nLabelGeneration = m_textImages.Generation();
}

void CMapRenderer::StartNames(std::size_t nFirst)
{
    std::vector<CTextImages::CNameRequest> arrNames;
    for (std::size_t i = nFirst; i < std::min(g_Cities.size(), nFirst + NAME_BATCH); ++i)
    {
        const CCity& city = *g_Cities[i];
        if (Reaches(m_rcPainted, CityBox(city.m_rcIcon)))
            arrNames.push_back({city.m_szName, NameWidth(city.m_rcIcon)});
    }
    // After a first paint the names are kept and the threads are not needed.
    if (arrNames.size() >= MIN_THREADED_NAMES)
        m_textImages.StartNames(arrNames);
}

void CMapRenderer::DrawCity(QPainter& dc, CCity& city)
{
    const int nClass = city.GetSizeClass();
    const CRect& rc = city.m_rcIcon;
    const int w = rc.Width();
    const int h = rc.Height();
    if (!Reaches(m_rcPainted, CityBox(rc)))
    {
        if (city.m_pKing)
            city.GetFlagAnchor();
        return;
    }
    const CRect rcSource(0, 0, w, h);
    if (city.m_bSelected)
        DrawTransparentBitmapFramed(dc, rc.left, rc.top, g_CityIcons[nClass].bitmap, BLACK, YELLOW, rcSource);
    else
        DrawTransparentBitmap(dc, rc.left, rc.top, g_CityIcons[nClass].bitmap, BLACK, rcSource);

    // The name, centred over the icon and cut to one line's height.
    m_textImages.Draw(dc, QPointF(rc.left - 32.0, rc.top - 16.0), m_textImages.Name(city.m_szName, NameWidth(rc)));

    if (city.m_pKing)
    {
        const QImage& flag = FlagImage(city.m_pKing->m_nFlagNum);
        const CPoint ptAnchor = city.GetFlagAnchor();
        // The flag stands on the anchor: its lowest row lies on the anchor's y.
        DrawTransparentBitmap(dc, ptAnchor.x, ptAnchor.y - 18, flag, BLACK, CRect(0, 0, 18, 19));
    }
}

void CMapRenderer::DrawPath(QPainter& dc, const CPath& path)
{
    const std::vector<CPoint>& arrPoints = path.m_arrPoints;
    if (arrPoints.empty() || path.m_nLength > MAX_DRAWN_PATH_LENGTH || !Reaches(m_rcPainted, PathBox(arrPoints)))
        return;
    const QRgb crPath = path.m_bSelected ? YELLOW : BLUE;
    // For a line two pixels wide a square end covers the pixels a round one does.
    dc.setPen(QPen(QColor(crPath), 2, Qt::SolidLine, Qt::SquareCap));
    auto circlePen = [&](std::size_t i) {
        return path.m_bSelected && path.m_nSelPoint == static_cast<int>(i) ? RED : crPath;
    };

    // Each circle covers the end of the segment that reaches it; the next segment
    // starts at its centre and runs across it.
    const CPoint ptFirst = arrPoints[0];
    DrawCircle(dc, ptFirst, FIRST_CIRCLE_RADIUS, circlePen(0));
    for (std::size_t i = 1; i < arrPoints.size(); ++i)
    {
        DrawSegment(dc, arrPoints[i - 1], arrPoints[i]);
        DrawCircle(dc, arrPoints[i], CIRCLE_RADIUS, circlePen(i));
    }
}

void CMapRenderer::DrawSegment(QPainter& dc, CPoint ptFrom, CPoint ptTo)
{
    constexpr long long NEAR = 1 << 20;
    auto isNear = [](CPoint pt) { return std::llabs(pt.x) < NEAR && std::llabs(pt.y) < NEAR; };
    if (isNear(ptFrom) && isNear(ptTo))
    {
        const long long left = std::min(ptFrom.x, ptTo.x) - 2LL;
        const long long top = std::min(ptFrom.y, ptTo.y) - 2LL;
        if (Reaches(m_rcPainted, {left, top, std::llabs(1LL * ptTo.x - ptFrom.x) + 4, std::llabs(1LL * ptTo.y - ptFrom.y) + 4}))
        {
            // Stroked as an outline rather than as a line: a line is cut at the edge
            // of the painted area before it is drawn, which can move its pixels, so a
            // drag step that draws part of the map would not match a whole paint.
            const QPoint POINTS[] = {QPoint(ptFrom.x, ptFrom.y), QPoint(ptTo.x, ptTo.y)};
            dc.drawPolyline(POINTS, 2);
        }
        return;
    }
    // A far end: only the part over the painted area is drawn, and its cut ends
    // lie outside that area.
    QPointF a(ptFrom.x, ptFrom.y);
    QPointF b(ptTo.x, ptTo.y);
    if (ClipSegment(QRectF(m_rcPainted.adjusted(-8, -8, 8, 8)), a, b))
        dc.drawLine(QLineF(a, b));
}

void CMapRenderer::DrawCircle(QPainter& dc, CPoint pt, int nRadius, QRgb crPen)
{
    // Thousands of circles per paint: each kind is drawn once and copied, which
    // gives the same pixels as drawing it in place.
    constexpr int MARGIN = CIRCLE_MARGIN;
    if (!Reaches(m_rcPainted, CircleBox(pt, nRadius)))
        return;
    QImage& image = m_circleImages[(static_cast<std::uint64_t>(crPen) << 8) | static_cast<unsigned>(nRadius)];
    if (image.isNull())
    {
        const int nSide = 2 * (nRadius + MARGIN);
        image = ClearImage(nSide, nSide);
        QPainter dcCircle(&image);
        dcCircle.setPen(QPen(QColor(crPen), 2));
        dcCircle.setBrush(QColor(WHITE));
        dcCircle.drawEllipse(QRect(MARGIN, MARGIN, 2 * nRadius, 2 * nRadius));
    }
    dc.drawImage(pt.x - nRadius - MARGIN, pt.y - nRadius - MARGIN, image);
}

QImage CMapRenderer::ClearImage(int nWidth, int nHeight) const
{
    QImage image(qCeil(nWidth * m_dRatio), qCeil(nHeight * m_dRatio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(m_dRatio);
    image.fill(Qt::transparent);
    return image;
}

bool CMapRenderer::FrameShowsScene()
{
    if (!m_bFrameValid)
        return false;
    const std::uint64_t nSignature = SceneSignature();
    if (nSignature == m_nFrameSignature)
        return true;
    if (m_rgnFrameStale.isEmpty())
        return false;
    return m_bStaleNamed ? SettingsSignature() == m_nFrameSettings : nSignature == m_nStaleSignature;
}

void CMapRenderer::MarkStale(const QRegion& rgnChanged)
{
    m_rgnFrameStale += ViewArea(rgnChanged);
    m_nStaleSignature = SceneSignature();
    m_bStaleNamed = false;
}

void CMapRenderer::MarkChanged(const QRegion& rgnChanged)
{
    // Areas marked by drag steps keep their digest, which this change no longer
    // matches: the next paint draws everything.
    if (m_rgnFrameStale.isEmpty())
        m_bStaleNamed = true;
    m_rgnFrameStale += ViewArea(rgnChanged);
}

void CMapRenderer::ForgetStale()
{
    m_rgnFrameStale = QRegion();
    m_bStaleNamed = false;
}

bool CMapRenderer::HitsCity(const CCity& city, CPoint pt)
{
    return city.m_rcIcon.PtInRect(pt) != 0;
}

QRect CMapRenderer::CityArea(const CCity& city, const QRect& rcBound)
{
    return PartWithin(CityBox(city.m_rcIcon), rcBound);
}

QRect CMapRenderer::PathRect(const CPath& path, const QRect& rcBound)
{
    const std::vector<CPoint>& arrPoints = path.m_arrPoints;
    if (arrPoints.empty())
        return {};
    QRect rcArea = PartWithin(PathBox(arrPoints), rcBound);
    QPointF ptText;
    if (const CTextImages::CText* pText = LengthLabel(path, ptText))
        rcArea |= PartWithin(TextBox(m_textImages, ptText, *pText), rcBound);
    return rcArea;
}

QRegion CMapRenderer::PathPointArea(const CPath& path, int nPoint, const QRect& rcBound)
{
    // The point's circle and the segments to its neighbours, whose circles are
    // drawn over the segments' ends.
    const std::vector<CPoint>& arrPoints = path.m_arrPoints;
    const std::size_t nSelected = static_cast<std::size_t>(nPoint);
    const std::size_t nFirst = nSelected > 0 ? nSelected - 1 : 0;
    const std::size_t nLast = std::min(nSelected + 1, arrPoints.size() - 1);
    QRegion rgnArea = PartWithin(PathBox(std::span(arrPoints).subspan(nFirst, nLast - nFirst + 1)), rcBound);
    // The length label stands at the middle point.
    QPointF ptText;
    const CTextImages::CText* pText = nSelected == arrPoints.size() / 2 ? LengthLabel(path, ptText) : nullptr;
    if (pText)
        rgnArea += PartWithin(TextBox(m_textImages, ptText, *pText), rcBound);
    return rgnArea;
}
