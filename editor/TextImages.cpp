#include "TextImages.h"

#include <QtMath>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>

#include "GbkText.h"

namespace
{
// A name's box is a line of 16 logical pixels high.
constexpr int NAME_HEIGHT = 16;
// Names fill a field of 20 bytes.
constexpr std::size_t NAME_BYTES = 20;
// The side of a picture that holds kept texts, in its own pixels (4 MB).
constexpr int PAGE_SIDE = 1024;

// A transparent picture whose memory is only touched where texts are copied in.
QImage ClearPage(int nWidth, int nHeight, qreal dRatio)
{
    const qsizetype nBytesPerLine = qsizetype(nWidth) * 4;
    void* pBits = std::calloc(static_cast<std::size_t>(nBytesPerLine) * static_cast<std::size_t>(nHeight), 1);
    if (!pBits)
        return QImage();
    QImage page(static_cast<uchar*>(pBits), nWidth, nHeight, nBytesPerLine, QImage::Format_ARGB32_Premultiplied,
                std::free, pBits);
    page.setDevicePixelRatio(dRatio);
    return page;
}

// The first pixel of a row with ink, or nWidth; four at a time where there is none.
int FirstInk(const QRgb* pRow, int nWidth)
{
    int x = 0;
    while (x + 4 <= nWidth && (pRow[x] | pRow[x + 1] | pRow[x + 2] | pRow[x + 3]) == 0)
        x += 4;
    while (x < nWidth && pRow[x] == 0)
        ++x;
    return x;
}

// The last pixel with ink of a row that has ink at nFirst.
int LastInk(const QRgb* pRow, int nFirst, int nWidth)
{
    int x = nWidth;
    while (x - 4 > nFirst && (pRow[x - 1] | pRow[x - 2] | pRow[x - 3] | pRow[x - 4]) == 0)
        x -= 4;
    while (pRow[x - 1] == 0)
        --x;
    return x - 1;
}
} // namespace

std::size_t CTextImages::CKeyHash::operator()(const CKey& key) const
{
    const std::string_view strText(key.szText, strnlen(key.szText, sizeof(key.szText)));
    return std::hash<std::string_view>()(strText) ^ (static_cast<std::size_t>(key.nWidth) * 0x9E3779B97F4A7C15ULL);
}

void CTextImages::Reset(const QFont& font, qreal dRatio)
{
    m_font = font;
    m_dRatio = dRatio;
    m_scratches.clear();
    StartOver();
    for (QImage& page : m_pages)
        page.setDevicePixelRatio(dRatio);
}

void CTextImages::StartOver()
{
    ++m_nGeneration;
    m_texts.clear();
    // The pictures the last texts filled are filled again; the others go.
    m_pages.resize(static_cast<std::size_t>(m_nPage + 1));
    m_nPage = -1;
    m_ptNext = QPoint();
    m_nRowHeight = 0;
}

const CTextImages::CText& CTextImages::Name(const char* pszName, int nWidth)
{
    CKey key;
    std::memcpy(key.szText, pszName, strnlen(pszName, NAME_BYTES));
    key.nWidth = nWidth;
    auto it = m_texts.find(key);
    if (it != m_texts.end())
        return it->second;
    Scratch(nWidth, NAME_HEIGHT)
        .drawText(QRect(0, 0, nWidth, NAME_HEIGHT), Qt::AlignHCenter | Qt::AlignTop, NameToScreen(pszName));
    return Keep(key, nWidth, NAME_HEIGHT, QPointF(0, 0));
}

const CTextImages::CText& CTextImages::Label(const char* pszLabel)
{
    CKey key;
    std::memcpy(key.szText, pszLabel, strnlen(pszLabel, sizeof(key.szText)));
    auto it = m_texts.find(key);
    if (it != m_texts.end())
        return it->second;
    const QFontMetrics metrics(m_font);
    const QString strLabel = QString::fromLatin1(key.szText, strnlen(key.szText, sizeof(key.szText)));
    // Room around the text for glyphs that reach past their advance.
    const int nMargin = metrics.height();
    const int nWidth = metrics.horizontalAdvance(strLabel) + 2 * nMargin;
    const int nHeight = metrics.height() + 2 * nMargin;
    Scratch(nWidth, nHeight).drawText(QPoint(nMargin, nMargin + metrics.ascent()), strLabel);
    return Keep(key, nWidth, nHeight, QPointF(-nMargin, -nMargin));
}

QRectF CTextImages::LabelBound(std::size_t nLength) const
{
    // As Label makes it: no character is wider than the widest of the font.
    const QFontMetrics metrics(m_font);
    const int nMargin = metrics.height();
    return QRectF(-nMargin, -nMargin, static_cast<qreal>(nLength) * (metrics.maxWidth() + 1) + 2 * nMargin,
                  metrics.height() + 2 * nMargin);
}

void CTextImages::Draw(QPainter& dc, QPointF pt, const CText& text) const
{
    if (text.nPage >= 0)
        dc.drawImage(pt + text.ptOffset, m_pages[static_cast<std::size_t>(text.nPage)], QRectF(text.rcImage));
}

QPainter& CTextImages::Scratch(int nWidth, int nHeight)
{
    std::unique_ptr<CScratch>& pScratch = m_scratches[{nWidth, nHeight}];
    if (!pScratch)
    {
        // Each size has a picture of its own: a text drawn there is cut at its
        // edges exactly as on a picture made for it alone.
        pScratch = std::make_unique<CScratch>();
        QImage& image = pScratch->image;
        image = QImage(qCeil(nWidth * m_dRatio), qCeil(nHeight * m_dRatio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(m_dRatio);
        image.fill(Qt::transparent);
        pScratch->dc.begin(&image);
        pScratch->dc.setFont(m_font);
        pScratch->dc.setPen(QColor(Qt::black));
    }
    return pScratch->dc;
}

const CTextImages::CText& CTextImages::Keep(const CKey& key, int nWidth, int nHeight, QPointF ptOffset)
{
    if (m_texts.size() >= MAX_TEXTS)
        StartOver();
    // Only the ink is kept: the smallest rectangle that holds every pixel drawn.
    QImage& image = m_scratches[{nWidth, nHeight}]->image;
    const int nImageWidth = image.width();
    const int nImageHeight = image.height();
    const uchar* pBits = image.constBits();
    const qsizetype nBytesPerLine = image.bytesPerLine();
    int nLeft = nImageWidth, nRight = -1, nTop = -1, nBottom = -1;
    for (int y = 0; y < nImageHeight; ++y)
    {
        const QRgb* pRow = reinterpret_cast<const QRgb*>(pBits + y * nBytesPerLine);
        const int x = FirstInk(pRow, nImageWidth);
        if (x == nImageWidth)
            continue;
        nLeft = std::min(nLeft, x);
        nRight = std::max(nRight, LastInk(pRow, x, nImageWidth));
        if (nTop < 0)
            nTop = y;
        nBottom = y;
    }
    CText& text = m_texts[key];
    text = CText();
    text.ptOffset = ptOffset;
    if (nTop < 0)
        return text;
    const QRect rcInk(QPoint(nLeft, nTop), QPoint(nRight, nBottom));
    text.ptOffset += QPointF(rcInk.topLeft()) / m_dRatio;

    // The next place in the current row, else a new row, else the next picture; a
    // text larger than a picture gets one of its own. A clear pixel is left
    // right of and below each text: a scaled copy can reach one pixel past its
    // source, which then adds nothing, as past the edge of a picture of its own.
    const QSize sizeInk = rcInk.size();
    const QSize sizeCell = sizeInk + QSize(1, 1);
    if (m_nPage < 0 || m_ptNext.x() + sizeCell.width() > m_pages[static_cast<std::size_t>(m_nPage)].width())
    {
        m_ptNext = QPoint(0, m_ptNext.y() + m_nRowHeight);
        m_nRowHeight = 0;
    }
    if (m_nPage < 0 || m_ptNext.y() + sizeCell.height() > m_pages[static_cast<std::size_t>(m_nPage)].height())
    {
        const std::size_t nNext = static_cast<std::size_t>(m_nPage + 1);
        if (nNext == m_pages.size() || m_pages[nNext].width() < sizeCell.width() ||
            m_pages[nNext].height() < sizeCell.height())
        {
            QImage page = ClearPage(std::max(PAGE_SIDE, sizeCell.width()), std::max(PAGE_SIDE, sizeCell.height()), m_dRatio);
            if (page.isNull())
                return text; // no memory: the text is not drawn
            if (nNext == m_pages.size())
                m_pages.push_back(std::move(page));
            else
                m_pages[nNext] = std::move(page);
        }
        ++m_nPage;
        m_ptNext = QPoint(0, 0);
        m_nRowHeight = 0;
    }
    QImage& page = m_pages[static_cast<std::size_t>(m_nPage)];
    const std::size_t nInkBytes = static_cast<std::size_t>(sizeInk.width()) * 4;
    uchar* pScratchBits = image.bits();
    for (int y = 0; y < sizeInk.height(); ++y)
    {
        uchar* pFrom = pScratchBits + (nTop + y) * nBytesPerLine + nLeft * 4;
        QRgb* pTo = reinterpret_cast<QRgb*>(page.scanLine(m_ptNext.y() + y)) + m_ptNext.x();
        std::memcpy(pTo, pFrom, nInkBytes);
        // A kept picture holds texts of before: the clear pixel is set here.
        if (m_ptNext.x() + sizeInk.width() < page.width())
            pTo[sizeInk.width()] = 0;
        // The scratch picture is clear again for the next text.
        std::memset(pFrom, 0, nInkBytes);
    }
    if (m_ptNext.y() + sizeInk.height() < page.height())
    {
        QRgb* pBelow = reinterpret_cast<QRgb*>(page.scanLine(m_ptNext.y() + sizeInk.height())) + m_ptNext.x();
        std::fill(pBelow, pBelow + std::min(sizeCell.width(), page.width() - m_ptNext.x()), 0);
    }
    text.nPage = m_nPage;
    text.rcImage = QRect(m_ptNext, sizeInk);
    m_ptNext.rx() += sizeCell.width();
    m_nRowHeight = std::max(m_nRowHeight, sizeCell.height());
    return text;
}
