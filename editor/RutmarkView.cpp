#include "RutmarkView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "GbkText.h"
#include "Global.h"
#include "Zoom.h"

namespace
{
// Autoscroll: a step every 30 ms, of as many pixels as the cursor is beyond the
// edge, up to this many.
constexpr int AUTOSCROLL_INTERVAL = 30;
constexpr int MAX_AUTOSCROLL_STEP = 60;

// The notes in the message line when a path edit would go beyond what the file carries.
const char* const PATH_TOO_LONG = QT_TRANSLATE_NOOP("CRutmarkView", "路径点过多，无法保存");
const char* const TOO_MANY_PATHS = QT_TRANSLATE_NOOP("CRutmarkView", "路径已达 512 条，无法保存更多路径");
} // namespace

CRutmarkView::CRutmarkView(QWidget* pParent, CRutmarkDoc* pDocument)
    : QAbstractScrollArea(pParent), m_pDocument(pDocument ? pDocument : new CRutmarkDoc(this))
{
    // Chinese names need a font that has them on every machine.
    setFont(CMapRenderer::DefaultFont());
    setAccessibleName(tr("地图"));
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    // The thumbs show the visible part of the map; a page click moves a page of the map.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int nAction) { OnScrollBarAction(horizontalScrollBar(), nAction, PageSize().width()); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int nAction) { OnScrollBarAction(verticalScrollBar(), nAction, PageSize().height()); });
    m_autoScrollTimer.setInterval(AUTOSCROLL_INTERVAL);
    connect(&m_autoScrollTimer, &QTimer::timeout, this, &CRutmarkView::OnAutoScroll);
    connect(m_pDocument, &CRutmarkDoc::Changed, this, &CRutmarkView::OnDocumentChanged);
}

CRutmarkDoc::CLoadResult CRutmarkView::OnInitialUpdate()
{
    ReadMapSize(m_nMapWidth, m_nMapHeight);
    UpdateScrollBars();
    CRutmarkDoc::CLoadResult result = m_pDocument->LoadScenarioFile();
    if (!result)
        emit Message(tr("数据文件夹中没有找到 Times1.ini，剧本是空的"));
    else if (const std::size_t nLeftovers = m_pDocument->RemovedSaveLeftovers())
        emit Message(tr("已删除 %1 个中断的保存留下的临时文件").arg(nLeftovers));
    return result;
}

void CRutmarkView::OnDocumentChanged(const CScenarioChange& change)
{
    // A drag step repaints what it moves itself.
    if (m_bMovingDragged)
        return;
    const std::optional<QRect> rcChanged = ChangedArea(change);
    // A change of the view's own not painted yet (a selection) is not in the area.
    if (!rcChanged || m_bRepaintPending)
        Repaint();
    else if (!rcChanged->isEmpty())
    {
        // The kept map is drawn again within the rectangle of them all.
        m_renderer.MarkChanged(*rcChanged);
        viewport()->update(m_renderer.ViewArea(*rcChanged).translated(-ScrollOffset()));
    }
    UpdateStatusText();
}

std::optional<QRect> CRutmarkView::ChangedArea(const CScenarioChange& change)
{
    if (change.IsEverything() || change.Records().size() > MAX_NAMED_AREAS)
        return std::nullopt;
    const QRect rcBound = PaintBound();
    QRect rcArea;
    for (const CScenarioChange::CRecord& changed : change.Records())
    {
        // Where it is drawn now, and where it was.
        if (const CCity* pCity = changed.record.Get<CCity>())
        {
            rcArea |= Renderer().CityArea(*pCity, rcBound);
            if (const CCity* pBefore = changed.other.Get<CCity>())
                rcArea |= Renderer().CityArea(*pBefore, rcBound);
        }
        else if (const CPath* pPath = changed.record.Get<CPath>())
        {
            rcArea |= Renderer().PathRect(*pPath, rcBound);
            if (const CPath* pBefore = changed.other.Get<CPath>())
                rcArea |= Renderer().PathRect(*pBefore, rcBound);
        }
        else if (changed.record.Kind() == ERecordKind::Lord)
            // His flag shows over every city of his.
            return std::nullopt;
        // Generals are not drawn.
    }
    return rcArea;
}

QPoint CRutmarkView::ScrollOffset() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QSize CRutmarkView::sizeHint() const
{
    return Renderer().ViewSize() + QSize(2 * frameWidth(), 2 * frameWidth());
}

void CRutmarkView::paintEvent(QPaintEvent* pEvent)
{
    QPainter dc(viewport());
    const QPoint ptOffset = ScrollOffset();
    dc.translate(-ptOffset);
    Renderer().Draw(dc, pEvent->rect().translated(ptOffset));
    if (pEvent->region().contains(viewport()->rect()))
        m_bRepaintPending = false;
    // A change that a drag step did not announce shows in the whole view, not only
    // where this paint was asked for.
    if (m_renderer.SceneRedrawn() && !(QRegion(viewport()->rect()) - pEvent->region()).isEmpty())
        viewport()->update();
}

void CRutmarkView::resizeEvent(QResizeEvent* pEvent)
{
    QAbstractScrollArea::resizeEvent(pEvent);
    UpdateScrollBars();
}

QSize CRutmarkView::PageSize() const
{
    const QSize size = Renderer().ViewSize();
    return QSize(size.width() / 10, size.height() / 10);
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

void CRutmarkView::UpdateScrollBars()
{
    QScrollBar* pHorizontal = horizontalScrollBar();
    QScrollBar* pVertical = verticalScrollBar();
    // The room without bars decides which bars the map needs: a bar takes room
    // the other way, which can make the other bar needed too.
    const QSize sizeRoom = contentsRect().size();
    const QSize sizeMap = Renderer().ViewSize();
    const int nBarHeight = pHorizontal->sizeHint().height();
    const int nBarWidth = pVertical->sizeHint().width();
    auto needs = [](Qt::ScrollBarPolicy policy, bool bMapLarger) {
        return policy == Qt::ScrollBarAlwaysOn || (policy == Qt::ScrollBarAsNeeded && bMapLarger);
    };
    bool bHorizontal = needs(horizontalScrollBarPolicy(), sizeMap.width() > sizeRoom.width());
    bool bVertical = needs(verticalScrollBarPolicy(), sizeMap.height() > sizeRoom.height());
    if (bHorizontal && !bVertical)
        bVertical = needs(verticalScrollBarPolicy(), sizeMap.height() > sizeRoom.height() - nBarHeight);
    if (bVertical && !bHorizontal)
        bHorizontal = needs(horizontalScrollBarPolicy(), sizeMap.width() > sizeRoom.width() - nBarWidth);
    const QSize size(std::max(0, sizeRoom.width() - (bVertical ? nBarWidth : 0)),
                     std::max(0, sizeRoom.height() - (bHorizontal ? nBarHeight : 0)));

    // The bars' own page step sizes their thumbs to the visible part; page
    // clicks and keys move by PageSize instead (OnScrollBarAction).
    const QSize line = LineSize();
    pHorizontal->setRange(0, std::max(0, sizeMap.width() - size.width()));
    pHorizontal->setPageStep(size.width());
    pHorizontal->setSingleStep(std::max(1, line.width()));
    pVertical->setRange(0, std::max(0, sizeMap.height() - size.height()));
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
    pEvent->accept();
    if (pEvent->modifiers() & Qt::ControlModifier)
    {
        // With Ctrl a notch is a zoom step, around the map point under the cursor.
        m_nZoomWheelRest += pEvent->angleDelta().y();
        int nSteps = m_nZoomWheelRest / 120;
        m_nZoomWheelRest -= nSteps * 120;
        for (; nSteps != 0; nSteps -= nSteps > 0 ? 1 : -1)
            ZoomTo(CZoom::Step(m_nZoom, nSteps), pEvent->position().toPoint());
        return;
    }
    // A notch (120 eighths of a degree) scrolls the desktop's number of lines,
    // three by default; Shift turns an up-and-down wheel sideways.
    QPoint ptDelta = pEvent->angleDelta();
    if ((pEvent->modifiers() & Qt::ShiftModifier) && ptDelta.x() == 0)
        ptDelta = ptDelta.transposed();
    m_ptWheelRest += ptDelta * QApplication::wheelScrollLines();
    const QPoint ptLines(m_ptWheelRest.x() / 120, m_ptWheelRest.y() / 120);
    m_ptWheelRest -= ptLines * 120;
    const QSize line = LineSize();
    ScrollTo(ScrollOffset() -
             QPoint(ptLines.x() * std::max(1, line.width()), ptLines.y() * std::max(1, line.height())));
}

void CRutmarkView::ZoomTo(int nZoom, QPoint ptClient)
{
    nZoom = std::clamp(nZoom, CZoom::MIN_ZOOM, CZoom::MAX_ZOOM);
    if (nZoom == m_nZoom)
        return;
    // The map point at ptClient stays there.
    const QPointF ptMap = QPointF(ptClient + ScrollOffset()) / Scale();
    m_nZoom = nZoom;
    UpdateScrollBars();
    ScrollTo((ptMap * Scale() - QPointF(ptClient)).toPoint());
    Repaint();
    emit ZoomChanged(m_nZoom);
}

void CRutmarkView::OnZoomIn()
{
    ZoomTo(CZoom::Step(m_nZoom, 1), viewport()->rect().center());
}

void CRutmarkView::OnZoomOut()
{
    ZoomTo(CZoom::Step(m_nZoom, -1), viewport()->rect().center());
}

void CRutmarkView::OnZoomActual()
{
    ZoomTo(100, viewport()->rect().center());
}

void CRutmarkView::OnZoomFit()
{
    // The room without scroll bars: the whole map needs none.
    ZoomTo(CZoom::Fit(QSize(m_nMapWidth, m_nMapHeight), contentsRect().size()), QPoint(0, 0));
    ScrollTo(QPoint(0, 0));
}

qreal CRutmarkView::Scale() const
{
    return m_nZoom / 100.0;
}

CPoint CRutmarkView::MapPoint(QPoint ptClient) const
{
    // The map pixel drawn at the centre of the view pixel.
    const QPointF pt = (QPointF(ptClient + ScrollOffset()) + QPointF(0.5, 0.5)) / Scale();
    return CPoint(static_cast<int>(std::floor(pt.x())), static_cast<int>(std::floor(pt.y())));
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

bool CRutmarkView::viewportEvent(QEvent* pEvent)
{
    if (pEvent->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(pEvent);
    const auto* pHelp = static_cast<QHelpEvent*>(pEvent);
    const CPoint pt = MapPoint(pHelp->pos());
    // The city drawn last is the one on top.
    const auto it = std::find_if(g_Cities.rbegin(), g_Cities.rend(),
                                 [pt](const auto& pCity) { return CMapRenderer::HitsCity(*pCity, pt); });
    if (it == g_Cities.rend())
        QToolTip::hideText();
    else
        QToolTip::showText(pHelp->globalPos(), CityTip(**it), viewport());
    return true;
}

QString CRutmarkView::CityTip(const CCity& city)
{
    constexpr int MAX_NAMES = 10;
    QStringList arrServing;
    int nServing = 0;
    int nWild = 0;
    for (const auto& pGeneral : g_Generals)
    {
        if (pGeneral->m_pCity != &city)
            continue;
        if (pGeneral->m_nStatus == STATUS_WILD)
            ++nWild;
        else if (pGeneral->m_nStatus == STATUS_ENLISTED && nServing++ < MAX_NAMES)
            arrServing << NameToScreen(pGeneral->m_szName);
    }
    QString strTip = NameToScreen(city.m_szName);
    strTip += u'\n' + tr("君主：%1").arg(city.m_pKing ? NameToScreen(city.m_pKing->m_szName) : tr("（无）"));
    strTip += u'\n' + tr("人口：%1").arg(city.m_nPopulation);
    strTip += u'\n' + tr("武将：%1 人").arg(nServing);
    if (!arrServing.isEmpty())
        strTip += tr("，%1").arg(arrServing.join(tr("、"))) + (nServing > MAX_NAMES ? tr("等") : QString());
    if (nWild > 0)
        strTip += u'\n' + tr("在野：%1 人").arg(nWild);
    return strTip;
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
    // Anything may have changed: the kept map is compared whole at the next paint.
    m_renderer.ForgetStale();
    m_bRepaintPending = true;
    viewport()->update();
}

CMapRenderer& CRutmarkView::Renderer() const
{
    m_renderer.m_nMapWidth = m_nMapWidth;
    m_renderer.m_nMapHeight = m_nMapHeight;
    m_renderer.m_bShowPaths = m_bShowPaths != 0;
    m_renderer.m_dScale = Scale();
    m_renderer.SetFont(font());
    return m_renderer;
}

QImage CRutmarkView::RenderMap(qreal dRatio)
{
    return Renderer().Render(dRatio);
}

void CRutmarkView::UpdateStatusText()
{
    QString strText = QStringLiteral("%1, %2 ").arg(m_ptMouse.x).arg(m_ptMouse.y);
    if (CCity* pCity = m_pDocument->FindSelectedCity())
        strText += tr(" 当前选中城池: %1").arg(NameToScreen(pCity->m_szName));
    emit StatusText(strText);
}

void CRutmarkView::CenterOn(CPoint pt)
{
    const QSize size = viewport()->size();
    const qreal dScale = Scale();
    ScrollTo(QPoint(qRound(pt.x * dScale) - size.width() / 2, qRound(pt.y * dScale) - size.height() / 2));
}

CPoint CRutmarkView::MapPosition(const QMouseEvent* pEvent) const
{
    return MapPoint(pEvent->position().toPoint());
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
    m_pDocument->EndDrag();
}

void CRutmarkView::OnLButtonDown(CPoint pt)
{
    m_pDocument->EndDrag();
    if (m_bShowPaths)
    {
        // Every path is tested, so several can end up selected. A city shown by a
        // search is let go, so that the drag moves the path's point alone.
        for (const auto& pPath : g_Paths)
            pPath->HitTest(pt.x, pt.y);
        for (const auto& pCity : g_Cities)
            pCity->m_bSelected = 0;
        Repaint();
    }
    else
    {
        // Every city under the point is selected, every other one deselected.
        bool bChanged = false;
        for (const auto& pCity : g_Cities)
        {
            const int bHit = CMapRenderer::HitsCity(*pCity, pt) ? 1 : 0;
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
    if (CCity* pCity = m_pDocument->FindSelectedCity())
        emit CityDoubleClicked(pCity);
}

void CRutmarkView::OnMouseMove(CPoint pt, bool bLeftButton)
{
    m_ptMouse = pt;
    CCity* pCity = bLeftButton ? m_pDocument->FindSelectedCity() : nullptr;
    CPath* pPath = bLeftButton ? DraggedPath() : nullptr;
    if (pCity || pPath)
    {
        const bool bFrameCurrent = Renderer().FrameShowsScene();
        const QRegion rgnBefore = DraggedArea();
        // The view keeps the mouse while the button is held, so the cursor can be
        // far beyond the map; what it drags stays on the map.
        const CPoint ptOnMap = ClampToMap(pt);
        m_bMovingDragged = true;
        if (pCity)
            m_pDocument->MoveCity(*pCity, ptOnMap);
        if (pPath)
            ShowPathNote(m_pDocument->MovePathPoint(*pPath, ptOnMap) ? QString() : tr(PATH_TOO_LONG));
        m_bMovingDragged = false;
        RepaintDragged(rgnBefore, bFrameCurrent);
    }
    UpdateStatusText();
}

QRect CRutmarkView::PaintBound() const
{
    // The map, and beyond its edges the rest of the window.
    return QRect(0, 0, m_nMapWidth, m_nMapHeight) | Renderer().MapRect(QRect(ScrollOffset(), viewport()->size()));
}

QRegion CRutmarkView::DraggedArea()
{
    const QRect rcBound = PaintBound();
    QRegion rgnArea;
    // A path's length label, at its middle point, changes with any of its points.
    auto addPoint = [&](const CPath& path, int nPoint) {
        rgnArea += Renderer().PathPointArea(path, nPoint, rcBound);
        rgnArea += Renderer().PathPointArea(path, static_cast<int>(path.m_arrPoints.size() / 2), rcBound);
    };
    if (const CCity* pCity = m_pDocument->FindSelectedCity())
    {
        rgnArea += Renderer().CityArea(*pCity, rcBound);
        // The ends of its roads go along with a city.
        for (const auto& pPath : g_Paths)
        {
            if (pPath->m_arrPoints.empty())
                continue;
            if (pPath->m_pStart == pCity)
                addPoint(*pPath, 0);
            if (pPath->m_pEnd == pCity)
                addPoint(*pPath, static_cast<int>(pPath->m_arrPoints.size()) - 1);
        }
    }
    if (const CPath* pPath = DraggedPath())
        addPoint(*pPath, pPath->m_nSelPoint);
    return rgnArea;
}

void CRutmarkView::RepaintDragged(const QRegion& rgnBefore, bool bFrameCurrent)
{
    if (!bFrameCurrent)
    {
        // Something else has changed as well: all of it is drawn again.
        m_renderer.ForgetStale();
        Repaint();
        return;
    }
    const QRegion rgnChanged = rgnBefore + DraggedArea();
    m_renderer.MarkStale(rgnChanged);
    viewport()->update(m_renderer.ViewArea(rgnChanged).translated(-ScrollOffset()));
}

CPoint CRutmarkView::ClampToMap(CPoint pt) const
{
    return CPoint(std::clamp(pt.x, 0, std::max(m_nMapWidth - 1, 0)), std::clamp(pt.y, 0, std::max(m_nMapHeight - 1, 0)));
}

CPath* CRutmarkView::DraggedPath()
{
    // A hidden path is not edited: with the paths off a drag moves the city only.
    // A deleted point can leave the index past the end until the next click.
    CPath* pPath = m_bShowPaths ? m_pDocument->FindSelectedPath() : nullptr;
    if (pPath && pPath->m_nSelPoint >= 0 && pPath->m_nSelPoint < static_cast<int>(pPath->m_arrPoints.size()))
        return pPath;
    return nullptr;
}

void CRutmarkView::ShowPathNote(const QString& strNote)
{
    // The note stays until a path edit works again.
    if (!strNote.isEmpty())
        emit Message(strNote);
    else if (!m_strPathNote.isEmpty())
        emit MessageWithdrawn(m_strPathNote);
    m_strPathNote = strNote;
}

void CRutmarkView::UpdateAutoScroll(QPoint ptClient)
{
    m_ptDragClient = ptClient;
    if (!viewport()->rect().contains(ptClient) && (m_pDocument->FindSelectedCity() || DraggedPath()))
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
    OnMouseMove(MapPoint(m_ptDragClient), true);
}

void CRutmarkView::OnRButtonDown(CPoint pt)
{
    if (!m_bShowPaths)
        return;
    if (CPath* pPath = m_pDocument->FindSelectedPath())
        ShowPathNote(m_pDocument->AddPathPoint(*pPath, pt) ? QString() : tr(PATH_TOO_LONG));
    else
    {
        // A new path starts at the click inside its first city, and is the current one.
        for (const auto& pCity : g_Cities)
        {
            if (CMapRenderer::HitsCity(*pCity, pt))
            {
                ShowPathNote(m_pDocument->NewPath(*pCity, pt) ? QString() : tr(TOO_MANY_PATHS));
                break;
            }
        }
    }
    Repaint();
}

void CRutmarkView::EnsureVisible(const QRect& rcMap)
{
    const QRect rcVisible(ScrollOffset(), viewport()->size());
    if (rcVisible.contains(rcMap))
        return;
    // Whatever is out of sight comes to the middle of the view.
    ScrollTo(rcMap.center() - QPoint(rcVisible.width() / 2, rcVisible.height() / 2));
}

void CRutmarkView::OnTogglePaths()
{
    m_bShowPaths = !m_bShowPaths;
    // Each mode drops the current selection of the other, and only that one.
    if (m_bShowPaths)
    {
        if (CCity* pCity = m_pDocument->FindSelectedCity())
            pCity->m_bSelected = 0;
    }
    else if (CPath* pPath = m_pDocument->FindSelectedPath())
        pPath->m_bSelected = 0;
    Repaint();
}
