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
    m_texts.clear();
    m_scratches.clear();
    m_pages.clear();
    m_ptNext = QPoint();
    m_nRowHeight = 0;
}

const CTextImages::CText& CTextImages::Name(const char* pszName, int nWidth)
{
    CKey key;
    std::memcpy(key.szText, pszName, strnlen(pszName, sizeof(key.szText)));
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
        int x = 0;
        while (x < nImageWidth && pRow[x] == 0)
            ++x;
        if (x == nImageWidth)
            continue;
        nLeft = std::min(nLeft, x);
        x = nImageWidth - 1;
        while (pRow[x] == 0)
            --x;
        nRight = std::max(nRight, x);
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

    // The next place in the current row, else a new row, else a new picture; a
    // text larger than a picture gets one of its own. A clear pixel is left
    // right of and below each text: a scaled copy can reach one pixel past its
    // source, which then adds nothing, as past the edge of a picture of its own.
    const QSize sizeInk = rcInk.size();
    const QSize sizeCell = sizeInk + QSize(1, 1);
    if (m_pages.empty() || m_ptNext.x() + sizeCell.width() > m_pages.back().width())
    {
        m_ptNext = QPoint(0, m_ptNext.y() + m_nRowHeight);
        m_nRowHeight = 0;
    }
    if (m_pages.empty() || m_ptNext.y() + sizeCell.height() > m_pages.back().height())
    {
        QImage page = ClearPage(std::max(PAGE_SIDE, sizeCell.width()), std::max(PAGE_SIDE, sizeCell.height()), m_dRatio);
        if (page.isNull())
            return text; // no memory: the text is not drawn
        m_pages.push_back(std::move(page));
        m_ptNext = QPoint(0, 0);
        m_nRowHeight = 0;
    }
    QImage& page = m_pages.back();
    const std::size_t nInkBytes = static_cast<std::size_t>(sizeInk.width()) * 4;
    uchar* pPageBits = page.bits();
    uchar* pScratchBits = image.bits();
    for (int y = 0; y < sizeInk.height(); ++y)
    {
        uchar* pFrom = pScratchBits + (nTop + y) * nBytesPerLine + nLeft * 4;
        std::memcpy(pPageBits + (m_ptNext.y() + y) * page.bytesPerLine() + m_ptNext.x() * 4, pFrom, nInkBytes);
        // The scratch picture is clear again for the next text.
        std::memset(pFrom, 0, nInkBytes);
    }
    text.nPage = static_cast<int>(m_pages.size() - 1);
    text.rcImage = QRect(m_ptNext, sizeInk);
    m_ptNext.rx() += sizeCell.width();
    m_nRowHeight = std::max(m_nRowHeight, sizeCell.height());
    return text;
}
