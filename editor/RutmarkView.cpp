#include "RutmarkView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <cstdint>
#include <cstdio>

#include "DataPath.h"
#include "GbkText.h"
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
// No real map comes near this; a header claiming more is taken as damaged.
constexpr int MAX_MAP_SIDE = 32767;

std::int32_t ReadLittleEndian32(const unsigned char* p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// The map size from the headers of "chinamap.bmp" (file header, then the
// information header with width and height). A missing file or a damaged header
// leaves the sizes as they are.
void ReadMapSize(int& nWidth, int& nHeight)
{
    const std::string strPath = ResolveDataPath("chinamap.bmp");
    std::FILE* pFile = std::fopen(strPath.c_str(), "rb");
    if (!pFile)
        return;
    unsigned char header[14 + 40];
    const std::size_t nRead = std::fread(header, 1, sizeof(header), pFile);
    std::fclose(pFile);
    if (nRead != sizeof(header))
        return;
    const std::int32_t nFileWidth = ReadLittleEndian32(header + 18);
    std::int32_t nFileHeight = ReadLittleEndian32(header + 22);
    // A negative height marks a picture stored top row first; it is as tall either way.
    if (nFileHeight < 0 && nFileHeight > INT32_MIN)
        nFileHeight = -nFileHeight;
    if (nFileWidth <= 0 || nFileWidth > MAX_MAP_SIDE || nFileHeight <= 0 || nFileHeight > MAX_MAP_SIDE)
        return;
    nWidth = nFileWidth;
    nHeight = nFileHeight;
}
} // namespace

CRutmarkView::CRutmarkView(QWidget* pParent) : QAbstractScrollArea(pParent)
{
    // Chinese names need a font that has them on every machine.
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    setFont(font);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
}

void CRutmarkView::OnInitialUpdate()
{
    ReadMapSize(m_nMapWidth, m_nMapHeight);
    UpdateScrollBars();
    LoadScenario(ResolveDataPath("Times1.ini").c_str());
}

void CRutmarkView::OnDestroy()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    CloseScenario();
}

QPoint CRutmarkView::ScrollOffset() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CRutmarkView::paintEvent(QPaintEvent* pEvent)
{
    QPainter dc(viewport());
    const QPoint ptOffset = ScrollOffset();
    dc.translate(-ptOffset);
    OnDraw(dc, pEvent->rect().translated(ptOffset));
}

void CRutmarkView::resizeEvent(QResizeEvent* pEvent)
{
    QAbstractScrollArea::resizeEvent(pEvent);
    UpdateScrollBars();
}

void CRutmarkView::UpdateScrollBars()
{
    const QSize size = viewport()->size();
    QScrollBar* pHorizontal = horizontalScrollBar();
    pHorizontal->setRange(0, std::max(0, m_nMapWidth - size.width()));
    pHorizontal->setPageStep(size.width());
    pHorizontal->setSingleStep(std::max(1, size.width() / 10));
    QScrollBar* pVertical = verticalScrollBar();
    pVertical->setRange(0, std::max(0, m_nMapHeight - size.height()));
    pVertical->setPageStep(size.height());
    pVertical->setSingleStep(std::max(1, size.height() / 10));
}

void CRutmarkView::Repaint()
{
    viewport()->update();
}

QImage CRutmarkView::RenderMap()
{
    QImage image(m_nMapWidth, m_nMapHeight, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    QPainter dc(&image);
    OnDraw(dc, image.rect());
    return image;
}

void CRutmarkView::OnDraw(QPainter& dc, const QRect& rcClip)
{
    m_bitmapCache.NewPaint();

    // Map: the picture where it is, a plain background where it is missing or
    // short, and beyond the map's edges.
    const QImage map = m_bitmapCache.Load("chinamap.bmp");
    const QRect rcPicture = QRect(0, 0, m_nMapWidth, m_nMapHeight) & map.rect() & rcClip;
    for (const QRect& rc : QRegion(rcClip) - QRegion(rcPicture))
        dc.fillRect(rc, QColor(WHITE));
    if (!rcPicture.isEmpty())
        dc.drawImage(rcPicture.topLeft(), map, rcPicture);

    dc.setFont(font());
    for (const auto& pCity : g_Cities)
        DrawCity(dc, *pCity);

    if (m_bShowPaths)
    {
        for (const auto& pPath : g_Paths)
            DrawPath(dc, *pPath);
    }

    // Every length label, also while the paths themselves are hidden.
    dc.setPen(QColor(BLACK));
    const int nAscent = dc.fontMetrics().ascent();
    for (const auto& pPath : g_Paths)
    {
        const std::vector<CPoint>& arrPoints = pPath->m_arrPoints;
        if (arrPoints.empty())
            continue;
        // Shown in the game's distance unit of fifty pixels; the product wraps at 32 bits as the game's does.
        const std::uint32_t nScaled = static_cast<std::uint32_t>(pPath->m_nLength) * 6u;
        char szLength[32];
        std::snprintf(szLength, sizeof(szLength), "%.2f", nScaled / 300.0);
        const CPoint pt = arrPoints[arrPoints.size() / 2];
        dc.drawText(QPoint(pt.x, pt.y + nAscent), QString::fromLatin1(szLength));
    }
}

void CRutmarkView::DrawCity(QPainter& dc, CCity& city)
{
    const int nClass = city.GetSizeClass();
    const CRect& rc = city.m_rcIcon;
    const int w = rc.Width();
    const int h = rc.Height();
    const CRect rcSource(0, 0, w, h);
    if (city.m_bSelected)
        DrawTransparentBitmapFramed(dc, rc.left, rc.top, g_CityIcons[nClass].bitmap, BLACK, YELLOW, rcSource);
    else
        DrawTransparentBitmap(dc, rc.left, rc.top, g_CityIcons[nClass].bitmap, BLACK, rcSource);

    // The name, centred over the icon and cut to one line's height.
    dc.setPen(QColor(BLACK));
    dc.drawText(QRect(rc.left - 32, rc.top - 16, w + 64, 16), Qt::AlignHCenter | Qt::AlignTop,
                NameToScreen(city.m_szName));

    if (city.m_pKing)
    {
        char szFlag[40];
        std::snprintf(szFlag, sizeof(szFlag), "Flag\\Flag%.2d01.bmp", city.m_pKing->m_nFlagNum);
        const QImage flag = m_bitmapCache.Load(szFlag);
        const CPoint ptAnchor = city.GetFlagAnchor();
        // The flag stands on the anchor: its lowest row lies on the anchor's y.
        DrawTransparentBitmap(dc, ptAnchor.x, ptAnchor.y - 18, flag, BLACK, CRect(0, 0, 18, 19));
    }
}

void CRutmarkView::DrawPath(QPainter& dc, const CPath& path)
{
    const std::vector<CPoint>& arrPoints = path.m_arrPoints;
    if (arrPoints.empty() || path.m_nLength > MAX_DRAWN_PATH_LENGTH)
        return;
    const QPen penPath(QColor(path.m_bSelected ? YELLOW : BLUE), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen penMark(QColor(RED), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    auto circlePen = [&](std::size_t i) -> const QPen& {
        return path.m_bSelected && path.m_nSelPoint == static_cast<int>(i) ? penMark : penPath;
    };
    dc.setBrush(QColor(WHITE));

    // Each circle covers the end of the segment that reaches it; the first segment
    // runs across the first circle.
    const CPoint ptFirst = arrPoints[0];
    dc.setPen(circlePen(0));
    dc.drawEllipse(QRect(ptFirst.x - 10, ptFirst.y - 10, 20, 20));
    for (std::size_t i = 1; i < arrPoints.size(); ++i)
    {
        const CPoint ptFrom = arrPoints[i - 1];
        const CPoint pt = arrPoints[i];
        dc.setPen(penPath);
        dc.drawLine(ptFrom.x, ptFrom.y, pt.x, pt.y);
        dc.setPen(circlePen(i));
        dc.drawEllipse(QRect(pt.x - 5, pt.y - 5, 10, 10));
    }
    dc.setBrush(Qt::NoBrush);
}

CCity* CRutmarkView::FindSelectedCity()
{
    for (const auto& pCity : g_Cities)
    {
        if (pCity->m_bSelected)
            return pCity.get();
    }
    return nullptr;
}

CPath* CRutmarkView::FindSelectedPath()
{
    for (const auto& pPath : g_Paths)
    {
        if (pPath->m_bSelected)
            return pPath.get();
    }
    return nullptr;
}

void CRutmarkView::OnTogglePaths()
{
    m_bShowPaths = !m_bShowPaths;
    // Each mode drops the current selection of the other, and only that one.
    if (m_bShowPaths)
    {
        if (CCity* pCity = FindSelectedCity())
            pCity->m_bSelected = 0;
    }
    else if (CPath* pPath = FindSelectedPath())
        pPath->m_bSelected = 0;
    Repaint();
}
