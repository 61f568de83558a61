#include "RutmarkView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtMath>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "CityPropertyDlg.h"
#include "DataPath.h"
#include "GbkText.h"
#include "Global.h"
#include "MainFrm.h"
#include "MessageBox.h"
#include "NewGeneralDlg.h"
#include "NewKingDlg.h"
#include "Text.h"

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
// Autoscroll: a step every 30 ms, of as many pixels as the cursor is beyond the
// edge, up to this many.
constexpr int AUTOSCROLL_INTERVAL = 30;
constexpr int MAX_AUTOSCROLL_STEP = 60;

// The note in the message line when a path would grow beyond what the file carries.
const QString PATH_TOO_LONG = QStringLiteral("路径点过多，无法保存");

// The system's words for an error number, in the user's language.
QString SystemReason(int nError)
{
    return QString::fromLocal8Bit(std::strerror(nError));
}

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

// The name, the icon and the flag of a city all lie within this box.
CBox CityBox(const CRect& rcIcon)
{
    return {rcIcon.left - 32LL, rcIcon.top - 20LL, rcIcon.Width() + 64LL, rcIcon.Height() + 20LL};
}

// The pixels an image drawn at pt can touch.
CBox ImageBox(QPointF pt, const QImage& image)
{
    const QSizeF size = image.deviceIndependentSize();
    return {std::llround(std::floor(pt.x())), std::llround(std::floor(pt.y())), qCeil(size.width()) + 1LL,
            qCeil(size.height()) + 1LL};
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

CRutmarkView::CRutmarkView(QWidget* pParent) : QAbstractScrollArea(pParent)
{
    // Chinese names need a font that has them on every machine.
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    setFont(font);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    // The thumbs show the visible part of the map; a page click moves a page of the map.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int nAction) { OnScrollBarAction(horizontalScrollBar(), nAction, PageSize().width()); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int nAction) { OnScrollBarAction(verticalScrollBar(), nAction, PageSize().height()); });
    m_autoScrollTimer.setInterval(AUTOSCROLL_INTERVAL);
    connect(&m_autoScrollTimer, &QTimer::timeout, this, &CRutmarkView::OnAutoScroll);
}

void CRutmarkView::OnInitialUpdate()
{
    ReadMapSize(m_nMapWidth, m_nMapHeight);
    UpdateScrollBars();
    LoadScenarioFile();
}

bool CRutmarkView::OnDestroy()
{
    if (m_bDestroyed)
        return true;
    int nError = 0;
    if (!CloseScenario(&nError))
    {
        // The edits live only in the editor now: the user may keep it open, make
        // the folder writable and save.
        const QString strText = QStringLiteral("无法写入 Temp.ini。\n") + SystemReason(nError) +
                                QStringLiteral("\n关闭后，未保存的修改将会丢失。仍要关闭吗？");
        if (MessageBox(this, strText, APP_TITLE, MB_YESNO) != IDYES)
            return false;
        DeleteAllRecords();
    }
    m_bDestroyed = true;
    return true;
}

CRutmarkView::CFileStamp CRutmarkView::StampOf(const std::string& strPath)
{
    CFileStamp stamp;
    struct stat st;
    if (::stat(strPath.c_str(), &st) != 0)
        return stamp;
    stamp.bExists = true;
    stamp.nDevice = st.st_dev;
    stamp.nInode = st.st_ino;
    stamp.nSize = st.st_size;
    stamp.nModified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

void CRutmarkView::LoadScenarioFile()
{
    const std::string strPath = ResolveDataPath("Times1.ini");
    // Taken before reading, so that a change while reading counts as one.
    m_stampScenario = StampOf(strPath);
    int nError = 0;
    std::vector<CFileError> arrCatalogErrors;
    if (!LoadScenario(strPath.c_str(), &nError, &arrCatalogErrors))
    {
        if (nError != ENOENT)
            m_nScenarioReadError = nError;
        else if (CMainFrame* pFrame = Frame())
            pFrame->SetPaneText(0, QStringLiteral("数据文件夹中没有找到 Times1.ini，剧本是空的"));
    }
    if (m_nScenarioReadError == 0 && arrCatalogErrors.empty())
        return;
    // Told once the window is up; a picture drawn without a window tells it its own way.
    QTimer::singleShot(0, this, [this, arrCatalogErrors] { ReportUnreadableFiles(arrCatalogErrors); });
}

void CRutmarkView::ReportUnreadableFiles(const std::vector<CFileError>& arrCatalogErrors)
{
    if (m_nScenarioReadError != 0)
        MessageBox(this,
                   QStringLiteral("无法读取 Times1.ini。\n") + SystemReason(m_nScenarioReadError) +
                       QStringLiteral("\n编辑器中的剧本是空的；为保护该文件，保存将被拒绝。"),
                   QStringLiteral("错误"));
    for (const CFileError& error : arrCatalogErrors)
        MessageBox(this,
                   QStringLiteral("无法读取 ") + QString::fromLocal8Bit(error.m_strPath.c_str()) +
                       QStringLiteral("。\n") + SystemReason(error.m_nError) +
                       QStringLiteral("\n编辑器中它的列表是空的。"),
                   QStringLiteral("错误"));
}

bool CRutmarkView::MaySaveScenario(const std::string& strPath)
{
    const CFileStamp stamp = StampOf(strPath);
    // The editor holds an empty scenario in place of what the file has.
    if (m_nScenarioReadError != 0 && stamp.bExists)
    {
        MessageBox(this, QStringLiteral("Times1.ini 未能读取，保存会用空剧本覆盖它，因此没有保存。"),
                   QStringLiteral("错误"));
        return false;
    }
    // A file that is gone can be written again without loss.
    if (stamp.bExists && stamp != m_stampScenario)
        return MessageBox(this, QStringLiteral("Times1.ini 已被其他程序修改，仍要保存吗？"), APP_TITLE, MB_YESNO) ==
               IDYES;
    return true;
}

CMainFrame* CRutmarkView::Frame() const
{
    return qobject_cast<CMainFrame*>(window());
}

QPoint CRutmarkView::ScrollOffset() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QSize CRutmarkView::sizeHint() const
{
    return QSize(m_nMapWidth, m_nMapHeight) + QSize(2 * frameWidth(), 2 * frameWidth());
}

void CRutmarkView::paintEvent(QPaintEvent* pEvent)
{
    QPainter dc(viewport());
    const QPoint ptOffset = ScrollOffset();
    dc.translate(-ptOffset);
    m_bSceneRedrawn = false;
    OnDraw(dc, pEvent->rect().translated(ptOffset));
    // A change that a drag step did not announce shows in the whole view, not only
    // where this paint was asked for.
    if (m_bSceneRedrawn && !(QRegion(viewport()->rect()) - pEvent->region()).isEmpty())
        viewport()->update();
}

void CRutmarkView::resizeEvent(QResizeEvent* pEvent)
{
    QAbstractScrollArea::resizeEvent(pEvent);
    UpdateScrollBars();
}

QSize CRutmarkView::PageSize() const
{
    return QSize(m_nMapWidth / 10, m_nMapHeight / 10);
}

QSize CRutmarkView::LineSize() const
{
    const QSize page = PageSize();
    return QSize(page.width() / 10, page.height() / 10);
}

void CRutmarkView::ScrollTo(QPoint ptOffset)
{
    horizontalScrollBar()->setValue(ptOffset.x());
    verticalScrollBar()->setValue(ptOffset.y());
}

void CRutmarkView::ScrollBy(QPoint ptDistance)
{
    ScrollTo(ScrollOffset() + ptDistance);
}

void CRutmarkView::UpdateScrollBars()
{
    QScrollBar* pHorizontal = horizontalScrollBar();
    QScrollBar* pVertical = verticalScrollBar();
    // The room without bars decides which bars the map needs: a bar takes room
    // the other way, which can make the other bar needed too.
    const QSize sizeRoom = contentsRect().size();
    const int nBarHeight = pHorizontal->sizeHint().height();
    const int nBarWidth = pVertical->sizeHint().width();
    auto needs = [](Qt::ScrollBarPolicy policy, bool bMapLarger) {
        return policy == Qt::ScrollBarAlwaysOn || (policy == Qt::ScrollBarAsNeeded && bMapLarger);
    };
    bool bHorizontal = needs(horizontalScrollBarPolicy(), m_nMapWidth > sizeRoom.width());
    bool bVertical = needs(verticalScrollBarPolicy(), m_nMapHeight > sizeRoom.height());
    if (bHorizontal && !bVertical)
        bVertical = needs(verticalScrollBarPolicy(), m_nMapHeight > sizeRoom.height() - nBarHeight);
    if (bVertical && !bHorizontal)
        bHorizontal = needs(horizontalScrollBarPolicy(), m_nMapWidth > sizeRoom.width() - nBarWidth);
    const QSize size(std::max(0, sizeRoom.width() - (bVertical ? nBarWidth : 0)),
                     std::max(0, sizeRoom.height() - (bHorizontal ? nBarHeight : 0)));

    // The bars' own page step sizes their thumbs to the visible part; page
    // clicks and keys move by PageSize instead (OnScrollBarAction).
    const QSize line = LineSize();
    pHorizontal->setRange(0, std::max(0, m_nMapWidth - size.width()));
    pHorizontal->setPageStep(size.width());
    pHorizontal->setSingleStep(std::max(1, line.width()));
    pVertical->setRange(0, std::max(0, m_nMapHeight - size.height()));
    pVertical->setPageStep(size.height());
    pVertical->setSingleStep(std::max(1, line.height()));
}

void CRutmarkView::OnScrollBarAction(QScrollBar* pBar, int nAction, int nPage)
{
    // The bar has already moved its own page; this sets where it ends up.
    if (nAction == QAbstractSlider::SliderPageStepAdd)
        pBar->setSliderPosition(pBar->value() + std::max(1, nPage));
    else if (nAction == QAbstractSlider::SliderPageStepSub)
        pBar->setSliderPosition(pBar->value() - std::max(1, nPage));
}

void CRutmarkView::wheelEvent(QWheelEvent* pEvent)
{
    // A notch (120 eighths of a degree) scrolls the desktop's number of lines,
    // three by default; Shift turns an up-and-down wheel sideways.
    QPoint ptDelta = pEvent->angleDelta();
    if ((pEvent->modifiers() & Qt::ShiftModifier) && ptDelta.x() == 0)
        ptDelta = ptDelta.transposed();
    m_ptWheelRest += ptDelta * QApplication::wheelScrollLines();
    const QPoint ptLines(m_ptWheelRest.x() / 120, m_ptWheelRest.y() / 120);
    m_ptWheelRest -= ptLines * 120;
    const QSize line = LineSize();
    ScrollBy(QPoint(-ptLines.x() * std::max(1, line.width()), -ptLines.y() * std::max(1, line.height())));
    pEvent->accept();
}

void CRutmarkView::keyPressEvent(QKeyEvent* pEvent)
{
    // Home and End go to the left and right edges, with Ctrl to the top-left and
    // bottom-right corners; arrows and page keys are the scroll area's.
    const bool bCtrl = (pEvent->modifiers() & Qt::ControlModifier) != 0;
    const QPoint ptOffset = ScrollOffset();
    if (pEvent->key() == Qt::Key_Home)
        ScrollTo(QPoint(0, bCtrl ? 0 : ptOffset.y()));
    else if (pEvent->key() == Qt::Key_End)
        ScrollTo(QPoint(horizontalScrollBar()->maximum(), bCtrl ? verticalScrollBar()->maximum() : ptOffset.y()));
    else
        QAbstractScrollArea::keyPressEvent(pEvent);
}

void CRutmarkView::BeginPan(QPoint ptClient)
{
    m_bPanning = true;
    m_ptPanStart = ptClient;
    m_ptPanOffset = ScrollOffset();
    viewport()->setCursor(Qt::ClosedHandCursor);
}

void CRutmarkView::Pan(QPoint ptClient)
{
    // The map point under the cursor at the press stays under it.
    ScrollTo(m_ptPanOffset - (ptClient - m_ptPanStart));
}

void CRutmarkView::EndPan()
{
    m_bPanning = false;
    viewport()->unsetCursor();
}

void CRutmarkView::Repaint()
{
    viewport()->update();
}

QImage CRutmarkView::RenderMap(qreal dRatio)
{
    QImage image(qCeil(m_nMapWidth * dRatio), qCeil(m_nMapHeight * dRatio), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(dRatio);
    QPainter dc(&image);
    OnDraw(dc, QRect(0, 0, m_nMapWidth, m_nMapHeight));
    return image;
}

void CRutmarkView::OnDraw(QPainter& dc, const QRect& rcClip)
{
    // Screens that scale draw at their device pixel ratio: the map keeps one map
    // pixel per logical pixel, names and labels get the finer pixels.
    const qreal dRatio = dc.device()->devicePixelRatio();
    const std::uint64_t nSignature = BeginPaint(dRatio);
    const QRect rcMap(0, 0, m_nMapWidth, m_nMapHeight);
    const QSize sizeFrame(qCeil(m_nMapWidth * dRatio), qCeil(m_nMapHeight * dRatio));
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
    if (!m_bFrameValid || nSignature != m_nFrameSignature)
    {
        QPainter dcFrame(&m_frameImage);
        if (m_bFrameValid && !m_rgnFrameStale.isEmpty() && nSignature == m_nStaleSignature)
        {
            // Drag steps changed only this part. It is cut at whole pixels of the
            // picture, so that its edges match a paint of the whole map at any ratio.
            const QRect rc = m_rgnFrameStale.boundingRect() & rcMap;
            const QRect rcDevice = QRectF(QPointF(rc.topLeft()) * dRatio, QSizeF(rc.size()) * dRatio).toAlignedRect();
            const QRectF rcPart(QPointF(rcDevice.topLeft()) / dRatio, QSizeF(rcDevice.size()) / dRatio);
            dcFrame.setClipRect(rcPart);
            DrawScene(dcFrame, rcPart.toAlignedRect());
        }
        else
        {
            DrawScene(dcFrame, rcMap);
            m_bSceneRedrawn = true;
        }
        m_nFrameSignature = nSignature;
        m_bFrameValid = true;
    }
    m_rgnFrameStale = QRegion();
    const QRect rcShown = rcClip & rcMap;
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

std::uint64_t CRutmarkView::BeginPaint(qreal dRatio)
{
    m_bitmapCache.NewPaint();
    m_flagImages.clear();
    m_mapImage = m_bitmapCache.Load("chinamap.bmp");
    if (font().key() != m_strFontKey || dRatio != m_dRatio)
    {
        m_strFontKey = font().key();
        m_dRatio = dRatio;
        m_textImages.clear();
        m_lengthLabels.clear();
        m_circleImages.clear();
    }
    return SceneSignature();
}

std::uint64_t CRutmarkView::SceneSignature()
{
    // Everything a paint shows, so that an unchanged scene is copied instead of
    // drawn again. Records change in place, from anywhere, so nothing short of
    // looking at every drawn field can tell.
    CSignature signature;
    signature.Add(m_mapImage.cacheKey(), qHash(m_strFontKey), qRound64(m_dRatio * 1024));
    signature.Add(m_nMapWidth, m_nMapHeight, m_bShowPaths);
    for (const CityIcon& icon : g_CityIcons)
        signature.Add(icon.bitmap.cacheKey());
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

const QImage& CRutmarkView::FlagImage(int nFlagNum)
{
    auto it = m_flagImages.find(nFlagNum);
    if (it != m_flagImages.end())
        return it->second;
    char szFlag[40];
    std::snprintf(szFlag, sizeof(szFlag), "Flag\\Flag%.2d01.bmp", nFlagNum);
    return m_flagImages[nFlagNum] = m_bitmapCache.Load(szFlag);
}

void CRutmarkView::DrawScene(QPainter& dc, const QRect& rcClip)
{
    m_rcPainted = rcClip;

    // Map: the picture where it is, a plain background where it is missing or short.
    const QRect rcPicture = QRect(0, 0, m_nMapWidth, m_nMapHeight) & m_mapImage.rect() & rcClip;
    for (const QRect& rc : QRegion(rcClip) - QRegion(rcPicture))
        dc.fillRect(rc, QColor(WHITE));
    if (!rcPicture.isEmpty())
        dc.drawImage(rcPicture.topLeft(), m_mapImage, rcPicture);

    for (const auto& pCity : g_Cities)
        DrawCity(dc, *pCity);

    if (m_bShowPaths)
    {
        for (const auto& pPath : g_Paths)
            DrawPath(dc, *pPath);
    }

    // Every length label, also while the paths themselves are hidden.
    for (const auto& pPath : g_Paths)
    {
        QPointF ptText;
        const CTextImage* pText = LengthLabel(*pPath, ptText);
        if (pText && Reaches(m_rcPainted, ImageBox(ptText, pText->image)))
            dc.drawImage(ptText, pText->image);
    }
}

const CRutmarkView::CTextImage* CRutmarkView::LengthLabel(const CPath& path, QPointF& ptText)
{
    const std::vector<CPoint>& arrPoints = path.m_arrPoints;
    if (arrPoints.empty())
        return nullptr;
    // Found by the length, which spares writing out every label at every paint.
    auto it = m_lengthLabels.find(path.m_nLength);
    if (it == m_lengthLabels.end())
    {
        // Shown in the game's distance unit of fifty pixels; the product wraps at 32 bits as the game's does.
        const std::uint32_t nScaled = static_cast<std::uint32_t>(path.m_nLength) * 6u;
        char szLength[32];
        std::snprintf(szLength, sizeof(szLength), "%.2f", nScaled / 300.0);
        // Made first: making it can start the kept texts over.
        const CTextImage* pNew = &LabelImage(szLength);
        it = m_lengthLabels.emplace(path.m_nLength, pNew).first;
    }
    const CTextImage* pText = it->second;
    const CPoint pt = arrPoints[arrPoints.size() / 2];
    ptText = QPointF(pt.x, pt.y) + pText->ptOffset;
    return pText;
}

void CRutmarkView::DrawCity(QPainter& dc, CCity& city)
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
    const CTextImage& name = NameImage(city.m_szName, w + 64);
    dc.drawImage(QPointF(rc.left - 32.0, rc.top - 16.0) + name.ptOffset, name.image);

    if (city.m_pKing)
    {
        const QImage& flag = FlagImage(city.m_pKing->m_nFlagNum);
        const CPoint ptAnchor = city.GetFlagAnchor();
        // The flag stands on the anchor: its lowest row lies on the anchor's y.
        DrawTransparentBitmap(dc, ptAnchor.x, ptAnchor.y - 18, flag, BLACK, CRect(0, 0, 18, 19));
    }
}

void CRutmarkView::DrawPath(QPainter& dc, const CPath& path)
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

void CRutmarkView::DrawSegment(QPainter& dc, CPoint ptFrom, CPoint ptTo)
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

void CRutmarkView::DrawCircle(QPainter& dc, CPoint pt, int nRadius, QRgb crPen)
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

const CRutmarkView::CTextImage& CRutmarkView::NameImage(const char* pszName, int nWidth)
{
    std::string strKey(pszName, strnlen(pszName, 20));
    strKey += '\n';
    strKey += std::to_string(nWidth);
    auto it = m_textImages.find(strKey);
    if (it != m_textImages.end())
        return it->second;
    QImage image = ClearImage(nWidth, 16);
    {
        QPainter dcText(&image);
        dcText.setFont(font());
        dcText.setPen(QColor(BLACK));
        dcText.drawText(QRect(0, 0, nWidth, 16), Qt::AlignHCenter | Qt::AlignTop, NameToScreen(pszName));
    }
    return AddTextImage(strKey, image, QPointF(0, 0));
}

const CRutmarkView::CTextImage& CRutmarkView::LabelImage(const char* pszLabel)
{
    const std::string strKey = pszLabel;
    auto it = m_textImages.find(strKey);
    if (it != m_textImages.end())
        return it->second;
    const QFontMetrics metrics(font());
    const QString strLabel = QString::fromLatin1(pszLabel);
    // Room around the text for glyphs that reach past their advance.
    const int nMargin = metrics.height();
    QImage image = ClearImage(metrics.horizontalAdvance(strLabel) + 2 * nMargin, metrics.height() + 2 * nMargin);
    {
        QPainter dcText(&image);
        dcText.setFont(font());
        dcText.setPen(QColor(BLACK));
        dcText.drawText(QPoint(nMargin, nMargin + metrics.ascent()), strLabel);
    }
    return AddTextImage(strKey, image, QPointF(-nMargin, -nMargin));
}

QImage CRutmarkView::ClearImage(int nWidth, int nHeight) const
{
    QImage image(qCeil(nWidth * m_dRatio), qCeil(nHeight * m_dRatio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(m_dRatio);
    image.fill(Qt::transparent);
    return image;
}

const CRutmarkView::CTextImage& CRutmarkView::AddTextImage(const std::string& strKey, const QImage& image,
                                                           QPointF ptOffset)
{
    // Names come and go with edits; start over now and then rather than grow.
    if (m_textImages.size() >= 16384)
    {
        m_textImages.clear();
        m_lengthLabels.clear();
    }
    // Kept only where there is ink, which makes the copies small.
    QRect rcInk;
    for (int y = 0; y < image.height(); ++y)
    {
        const QRgb* pRow = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            if (pRow[x] != 0)
                rcInk |= QRect(x, y, 1, 1);
        }
    }
    CTextImage& text = m_textImages[strKey];
    text.image = rcInk.isEmpty() ? QImage() : image.copy(rcInk);
    text.ptOffset = ptOffset + QPointF(rcInk.topLeft()) / m_dRatio;
    return text;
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

void CRutmarkView::UpdateStatusText()
{
    char szPosition[32];
    std::snprintf(szPosition, sizeof(szPosition), "%d, %d ", m_ptMouse.x, m_ptMouse.y);
    QString strText = QString::fromLatin1(szPosition);
    if (CCity* pCity = FindSelectedCity())
        strText += QStringLiteral(" 当前选中城池: ") + NameToScreen(pCity->m_szName);
    if (CMainFrame* pFrame = Frame())
        pFrame->SetPaneText(1, strText);
}

CPoint CRutmarkView::MapPosition(const QMouseEvent* pEvent) const
{
    const QPoint pt = pEvent->position().toPoint() + ScrollOffset();
    return CPoint(pt.x(), pt.y());
}

void CRutmarkView::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        OnLButtonDown(MapPosition(pEvent));
    else if (pEvent->button() == Qt::RightButton)
        OnRButtonDown(MapPosition(pEvent));
    else if (pEvent->button() == Qt::MiddleButton)
        BeginPan(pEvent->position().toPoint());
}

void CRutmarkView::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    // The second press of a double click arrives only as this event. A right
    // double click does nothing: in particular it adds no second point.
    if (pEvent->button() == Qt::LeftButton)
        OnLButtonDblClk(MapPosition(pEvent));
}

void CRutmarkView::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_bPanning)
        Pan(pEvent->position().toPoint());
    const bool bLeftButton = (pEvent->buttons() & Qt::LeftButton) != 0;
    OnMouseMove(MapPosition(pEvent), bLeftButton);
    if (bLeftButton)
        UpdateAutoScroll(pEvent->position().toPoint());
    else
        m_autoScrollTimer.stop();
}

void CRutmarkView::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        OnLButtonUp();
    else if (pEvent->button() == Qt::MiddleButton && m_bPanning)
        EndPan();
}

void CRutmarkView::OnLButtonUp()
{
    m_autoScrollTimer.stop();
    EndDrag();
}

CUndoScope CRutmarkView::BeginEdit(const char* pszName)
{
    EndDrag();
    return CUndoScope(pszName);
}

void CRutmarkView::BeginDrag()
{
    CCity* pCity = FindSelectedCity();
    CPath* pPath = DraggedPath();
    if (!pCity && !pPath)
        return;
    if (!m_bDragStep)
    {
        g_UndoHistory.BeginStep(pCity ? "移动城池" : "移动路径点");
        m_bDragStep = true;
    }
    g_UndoHistory.WillChange(pCity);
    g_UndoHistory.WillChange(pPath);
}

void CRutmarkView::EndDrag()
{
    if (!m_bDragStep)
        return;
    m_bDragStep = false;
    g_UndoHistory.EndStep();
}

void CRutmarkView::OnLButtonDown(CPoint pt)
{
    EndDrag();
    if (m_bShowPaths)
    {
        // Every path is tested, so several can end up selected.
        for (const auto& pPath : g_Paths)
            pPath->HitTest(pt.x, pt.y);
        Repaint();
    }
    else
    {
        // Every city under the point is selected, every other one deselected.
        bool bChanged = false;
        for (const auto& pCity : g_Cities)
        {
            const int bHit = pCity->m_rcIcon.PtInRect(pt) ? 1 : 0;
            bChanged |= pCity->m_bSelected != bHit;
            pCity->m_bSelected = bHit;
        }
        if (bChanged)
            Repaint();
    }
    UpdateStatusText();
}

void CRutmarkView::OnLButtonDblClk(CPoint)
{
    // The first click has made the selection; the dialog shows the current city.
    CCity* pCity = FindSelectedCity();
    if (!pCity)
        return;
    // One step for the whole run: what the searchable buttons and the general
    // dialogs opened from it change joins what "保存" writes.
    const CUndoScope step = BeginEdit("城池属性设置");
    CCityPropertyDlg dlg(this);
    dlg.m_pCity = pCity;
    if (dlg.DoModal() == IDOK)
        Repaint();
}

void CRutmarkView::OnMouseMove(CPoint pt, bool bLeftButton)
{
    m_ptMouse = pt;
    CCity* pCity = bLeftButton ? FindSelectedCity() : nullptr;
    CPath* pPath = bLeftButton ? DraggedPath() : nullptr;
    if (pCity || pPath)
    {
        BeginDrag();
        const bool bFrameCurrent = FrameShowsScene();
        const QRegion rgnBefore = DraggedArea();
        // The view keeps the mouse while the button is held, so the cursor can be
        // far beyond the map; what it drags stays on the map.
        const CPoint ptOnMap = ClampToMap(pt);
        // The centre follows the cursor exactly, whatever the offset of the press.
        if (pCity)
        {
            pCity->m_nX = ptOnMap.x;
            pCity->m_nY = ptOnMap.y;
            pCity->UpdateIconRect();
        }
        if (pPath)
            MovePathPoint(*pPath, ptOnMap);
        RepaintDragged(rgnBefore, bFrameCurrent);
    }
    UpdateStatusText();
}

bool CRutmarkView::FrameShowsScene()
{
    if (!m_bFrameValid)
        return false;
    const std::uint64_t nSignature = SceneSignature();
    return nSignature == m_nFrameSignature || (!m_rgnFrameStale.isEmpty() && nSignature == m_nStaleSignature);
}

QRegion CRutmarkView::DraggedArea()
{
    // What a paint can show: the map, and beyond its edges the rest of the window.
    const QRect rcBound = QRect(0, 0, m_nMapWidth, m_nMapHeight) | QRect(ScrollOffset(), viewport()->size());
    QRegion rgnArea;
    if (const CCity* pCity = FindSelectedCity())
        rgnArea += PartWithin(CityBox(pCity->m_rcIcon), rcBound);
    if (const CPath* pPath = DraggedPath())
    {
        // The point's circle and the segments to its neighbours, whose circles are
        // drawn over the segments' ends.
        const std::vector<CPoint>& arrPoints = pPath->m_arrPoints;
        const std::size_t nPoint = static_cast<std::size_t>(pPath->m_nSelPoint);
        const std::size_t nFirst = nPoint > 0 ? nPoint - 1 : 0;
        const std::size_t nLast = std::min(nPoint + 1, arrPoints.size() - 1);
        rgnArea += PartWithin(PathBox(std::span(arrPoints).subspan(nFirst, nLast - nFirst + 1)), rcBound);
        // The length label stands at the middle point.
        QPointF ptText;
        const CTextImage* pText = nPoint == arrPoints.size() / 2 ? LengthLabel(*pPath, ptText) : nullptr;
        if (pText)
            rgnArea += PartWithin(ImageBox(ptText, pText->image), rcBound);
    }
    return rgnArea;
}

void CRutmarkView::RepaintDragged(const QRegion& rgnBefore, bool bFrameCurrent)
{
    if (!bFrameCurrent)
    {
        // Something else has changed as well: all of it is drawn again.
        m_rgnFrameStale = QRegion();
        Repaint();
        return;
    }
    const QRegion rgnChanged = rgnBefore + DraggedArea();
    m_rgnFrameStale += rgnChanged;
    m_nStaleSignature = SceneSignature();
    viewport()->update(rgnChanged.translated(-ScrollOffset()));
}

CPoint CRutmarkView::ClampToMap(CPoint pt) const
{
    return CPoint(std::clamp(pt.x, 0, std::max(m_nMapWidth - 1, 0)), std::clamp(pt.y, 0, std::max(m_nMapHeight - 1, 0)));
}

CPath* CRutmarkView::DraggedPath()
{
    // A hidden path is not edited: with the paths off a drag moves the city only.
    // A deleted point can leave the index past the end until the next click.
    CPath* pPath = m_bShowPaths ? FindSelectedPath() : nullptr;
    if (pPath && pPath->m_nSelPoint >= 0 && pPath->m_nSelPoint < static_cast<int>(pPath->m_arrPoints.size()))
        return pPath;
    return nullptr;
}

void CRutmarkView::MovePathPoint(CPath& path, CPoint pt)
{
    CPoint& ptSelected = path.m_arrPoints[static_cast<std::size_t>(path.m_nSelPoint)];
    const CPoint ptOld = ptSelected;
    const bool bFitted = path.FitsInFile();
    ptSelected = pt;
    // A path the file already could not carry may still be mended by a drag.
    if (bFitted && !path.FitsInFile())
    {
        ptSelected = ptOld;
        ShowPathNote(true);
        return;
    }
    ShowPathNote(false);
}

void CRutmarkView::ShowPathNote(bool bShow)
{
    // The note stays until a path edit works again.
    CMainFrame* pFrame = Frame();
    if (!pFrame)
        return;
    if (bShow)
        pFrame->SetPaneText(0, PATH_TOO_LONG);
    else if (pFrame->GetPaneText(0) == PATH_TOO_LONG)
        pFrame->SetPaneText(0, QStringLiteral("就绪"));
}

void CRutmarkView::UpdateAutoScroll(QPoint ptClient)
{
    m_ptDragClient = ptClient;
    if (!viewport()->rect().contains(ptClient) && (FindSelectedCity() || DraggedPath()))
    {
        if (!m_autoScrollTimer.isActive())
            m_autoScrollTimer.start();
    }
    else
        m_autoScrollTimer.stop();
}

void CRutmarkView::OnAutoScroll()
{
    // The farther beyond the edge the cursor is held, the faster the view moves.
    auto step = [](int nPos, int nSize) {
        if (nPos < 0)
            return std::max(nPos, -MAX_AUTOSCROLL_STEP);
        if (nPos >= nSize)
            return std::min(nPos - nSize + 1, MAX_AUTOSCROLL_STEP);
        return 0;
    };
    const QSize size = viewport()->size();
    const QPoint ptBefore = ScrollOffset();
    horizontalScrollBar()->setValue(ptBefore.x() + step(m_ptDragClient.x(), size.width()));
    verticalScrollBar()->setValue(ptBefore.y() + step(m_ptDragClient.y(), size.height()));
    if (ScrollOffset() == ptBefore)
        return;
    // The dragged city or point goes along with the map under the cursor.
    const QPoint pt = m_ptDragClient + ScrollOffset();
    OnMouseMove(CPoint(pt.x(), pt.y()), true);
}

void CRutmarkView::OnRButtonDown(CPoint pt)
{
    if (!m_bShowPaths)
        return;
    if (CPath* pPath = FindSelectedPath())
    {
        const CUndoScope step = BeginEdit("添加路径点");
        g_UndoHistory.WillChange(pPath);
        pPath->m_arrPoints.push_back(pt);
        if (pPath->FitsInFile())
        {
            pPath->m_nSelPoint = static_cast<int>(pPath->m_arrPoints.size()) - 1;
            pPath->ComputeLength();
            pPath->BindEnd();
            ShowPathNote(false);
        }
        else
        {
            // A point the file could not carry back is refused, not lost at the next load.
            pPath->m_arrPoints.pop_back();
            ShowPathNote(true);
        }
    }
    else
    {
        CCity* pStart = nullptr;
        for (const auto& pCity : g_Cities)
        {
            if (pCity->m_rcIcon.PtInRect(pt))
            {
                pStart = pCity.get();
                break;
            }
        }
        if (pStart)
        {
            // A new path starts at the click inside its first city, and is the current one.
            const CUndoScope step = BeginEdit("新建路径");
            auto pPath = std::make_unique<CPath>();
            pPath->m_pStart = pStart;
            pPath->m_arrPoints.push_back(pt);
            pPath->m_nSelPoint = 0;
            pPath->ComputeLength();
            for (const auto& pOther : g_Paths)
                pOther->m_bSelected = 0;
            pPath->m_bSelected = 1;
            g_UndoHistory.Append(std::move(pPath));
        }
    }
    Repaint();
}

void CRutmarkView::OnNewCity()
{
    const CUndoScope step = BeginEdit("新建城市");
    auto pCity = std::make_unique<CCity>();
    char szName[20];
    std::snprintf(szName, sizeof(szName), "CITY%d", static_cast<int>(g_Cities.size()));
    StoreName(pCity->m_szName, szName);
    pCity->m_nX = 100;
    pCity->m_nY = 100;
    pCity->m_nRate = 3;
    pCity->m_nPopulation = 0;
    pCity->m_nMoney = 0;
    pCity->m_nDefense = 0;
    pCity->m_nFlagX = 100;
    pCity->m_nFlagY = 100;
    pCity->UpdateIconRect();
    pCity->CollectGenerals();
    pCity->m_bSelected = 0;
    g_UndoHistory.Append(std::move(pCity));
    Repaint();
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

void CRutmarkView::OnNewLord()
{
    // The dialog makes the lord itself.
    const CUndoScope step = BeginEdit("新建君主");
    CNewKingDlg dlg(this);
    if (dlg.DoModal() == IDOK)
        Repaint();
}

void CRutmarkView::OnDeleteSelection()
{
    if (m_bShowPaths)
    {
        if (CPath* pPath = FindSelectedPath())
        {
            const int nPoint = pPath->m_nSelPoint;
            if (nPoint == 0)
            {
                const CUndoScope step = BeginEdit("删除路径");
                g_UndoHistory.Remove(pPath);
            }
            else if (nPoint > 0 && nPoint < static_cast<int>(pPath->m_arrPoints.size()))
            {
                const CUndoScope step = BeginEdit("删除路径点");
                g_UndoHistory.WillChange(pPath);
                // The index stays: it now names the point that followed.
                pPath->m_arrPoints.erase(pPath->m_arrPoints.begin() + nPoint);
            }
        }
    }
    else if (CCity* pCity = FindSelectedCity())
    {
        // No path or general may keep pointing at the city once it is gone.
        const CUndoScope step = BeginEdit("删除城池");
        pCity->ReleaseReferences();
        g_UndoHistory.Remove(pCity);
    }
    Repaint();
}

void CRutmarkView::OnFileSave()
{
    // The save replaces the file only once the new one is complete, and never a
    // read-only one; when it cannot, the old file stays and the user hears why.
    const std::string strPath = ResolveDataPath("Times1.ini");
    if (!MaySaveScenario(strPath))
        return;
    int nError = 0;
    if (!SaveScenario(strPath.c_str(), &nError))
    {
        MessageBox(this, QStringLiteral("无法保存 Times1.ini。\n") + SystemReason(nError), QStringLiteral("错误"));
        return;
    }
    m_nScenarioReadError = 0;
    m_stampScenario = StampOf(strPath);
}

void CRutmarkView::OnNewGeneral()
{
    // Generals are not drawn: nothing to repaint.
    const CUndoScope step = BeginEdit("新建武将");
    CNewGeneralDlg dlg(this);
    if (dlg.DoModal() == IDOK)
        AppendGeneral(dlg.TakeGeneral());
}

void CRutmarkView::OnEditUndo()
{
    EndDrag();
    g_UndoHistory.Undo();
    Repaint();
    UpdateStatusText();
}

void CRutmarkView::OnEditRedo()
{
    EndDrag();
    g_UndoHistory.Redo();
    Repaint();
    UpdateStatusText();
}
