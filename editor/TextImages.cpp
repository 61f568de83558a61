#include "TextImages.h"

#include <QtMath>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_set>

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

// The smallest rectangle that holds every pixel drawn on the picture; empty when
// nothing is.
QRect InkRect(const QImage& image)
{
    const int nImageWidth = image.width();
    const uchar* pBits = image.constBits();
    const qsizetype nBytesPerLine = image.bytesPerLine();
    int nLeft = nImageWidth, nRight = -1, nTop = -1, nBottom = -1;
    for (int y = 0; y < image.height(); ++y)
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
    return nTop < 0 ? QRect() : QRect(QPoint(nLeft, nTop), QPoint(nRight, nBottom));
}

// The picture is clear again for the next text.
void ClearInk(QImage& image, const QRect& rcInk)
{
    for (int y = rcInk.top(); y <= rcInk.bottom(); ++y)
        std::memset(image.scanLine(y) + rcInk.left() * 4, 0, static_cast<std::size_t>(rcInk.width()) * 4);
}

// A name centred in its box, on a clear picture nWidth wide and a line high.
void DrawName(QPainter& dc, int nWidth, const QString& strName)
{
    dc.drawText(QRect(0, 0, nWidth, NAME_HEIGHT), Qt::AlignHCenter | Qt::AlignTop, strName);
}

// The one way a clear picture to draw texts on is made.
QImage ScratchImage(int nWidth, int nHeight, qreal dRatio)
{
    QImage image(qCeil(nWidth * dRatio), qCeil(nHeight * dRatio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dRatio);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

// A name for a thread to draw, and what it drew: its ink, cut out, and where
// that lay on the clear picture.
struct CTextImages::CNameJob
{
    CKey key;
    QString strName;
    std::size_t nThread = 0;
    QImage ink;
    QRect rcInk;
};

// A few threads that draw names, each on pictures of its own. Each thread keeps
// its own cache of the font's glyphs, so names that begin alike go to the same
// thread: most glyphs are then made once.
class CTextImages::CNameThreads
{
public:
    explicit CNameThreads(std::size_t nThreads)
    {
        for (std::size_t i = 0; i < nThreads; ++i)
            m_arrThreads.emplace_back([this, i] { Run(i); });
    }
    ~CNameThreads()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_bStop = true;
        }
        m_cvStart.notify_all();
        for (std::thread& thread : m_arrThreads)
            thread.join();
    }

    // Starts drawing each job's name in the font at the ratio; the jobs stay
    // untouched until Wait has returned.
    void Start(const QFont& font, qreal dRatio, std::vector<CNameJob>& arrJobs)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_font = font;
        m_dRatio = dRatio;
        m_pJobs = &arrJobs;
        m_nBusy = m_arrThreads.size();
        ++m_nRound;
        m_cvStart.notify_all();
    }
    // Returns once the names started last are drawn.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cvDone.wait(lock, [this] { return m_nBusy == 0; });
        m_pJobs = nullptr;
    }

private:
    void Run(std::size_t nThread)
    {
        std::map<std::pair<int, int>, std::unique_ptr<CScratch>> scratches;
        QString strFontKey;
        qreal dScratchRatio = 0;
        std::uint64_t nRound = 0;
        for (;;)
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cvStart.wait(lock, [&] { return m_bStop || m_nRound != nRound; });
            if (m_bStop)
                return;
            nRound = m_nRound;
            const QFont font = m_font;
            const qreal dRatio = m_dRatio;
            std::vector<CNameJob>& arrJobs = *m_pJobs;
            lock.unlock();
            if (font.key() != strFontKey || dRatio != dScratchRatio)
            {
                scratches.clear();
                strFontKey = font.key();
                dScratchRatio = dRatio;
            }
            for (CNameJob& job : arrJobs)
            {
                if (job.nThread != nThread)
                    continue;
                const int nWidth = job.key.nWidth;
                std::unique_ptr<CScratch>& pScratch = scratches[{nWidth, NAME_HEIGHT}];
                if (!pScratch)
                {
                    pScratch = std::make_unique<CScratch>();
                    pScratch->image = ScratchImage(nWidth, NAME_HEIGHT, dRatio);
                    pScratch->dc.begin(&pScratch->image);
                    pScratch->dc.setFont(font);
                    pScratch->dc.setPen(QColor(Qt::black));
                }
                DrawName(pScratch->dc, nWidth, job.strName);
                job.rcInk = InkRect(pScratch->image);
                if (job.rcInk.isEmpty())
                    continue;
                job.ink = pScratch->image.copy(job.rcInk);
                ClearInk(pScratch->image, job.rcInk);
            }
            lock.lock();
            if (--m_nBusy == 0)
                m_cvDone.notify_one();
        }
    }

    std::vector<std::thread> m_arrThreads;
    std::mutex m_mutex;
    std::condition_variable m_cvStart, m_cvDone;
    // The round being drawn: its font, ratio and names.
    std::uint64_t m_nRound = 0;
    QFont m_font;
    qreal m_dRatio = 1.0;
    std::vector<CNameJob>* m_pJobs = nullptr;
    std::size_t m_nBusy = 0;
    bool m_bStop = false;
};

CTextImages::CTextImages() = default;

CTextImages::~CTextImages() = default;

std::size_t CTextImages::CKeyHash::operator()(const CKey& key) const
{
    const std::string_view strText(key.szText, strnlen(key.szText, sizeof(key.szText)));
    return std::hash<std::string_view>()(strText) ^ (static_cast<std::size_t>(key.nWidth) * 0x9E3779B97F4A7C15ULL);
}

void CTextImages::Reset(const QFont& font, qreal dRatio)
{
    // Names started in the font before are not kept.
    if (!m_startedNames.empty())
    {
        m_pNameThreads->Wait();
        m_startedNames.clear();
    }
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
    DrawName(Scratch(nWidth, NAME_HEIGHT), nWidth, NameToScreen(pszName));
    return KeepScratch(key, nWidth, NAME_HEIGHT, QPointF(0, 0));
}

void CTextImages::StartNames(const std::vector<CNameRequest>& arrNames)
{
    // Beside the window's own thread, which goes on meanwhile. Each thread
    // makes the glyphs of its own names and maps the font file anew (3 MB
    // resident each), so more would cost the memory they save in time.
    const std::size_t nThreads = std::clamp<std::size_t>(std::max(1u, std::thread::hardware_concurrency()) - 1, 1, 3);
    std::vector<CNameJob> arrJobs;
    std::unordered_set<CKey, CKeyHash> setStarted;
    for (const CNameRequest& request : arrNames)
    {
        CKey key;
        std::memcpy(key.szText, request.pszName, strnlen(request.pszName, NAME_BYTES));
        key.nWidth = request.nWidth;
        if (m_texts.count(key) != 0 || !setStarted.insert(key).second)
            continue;
        CNameJob& job = arrJobs.emplace_back();
        job.key = key;
        job.strName = NameToScreen(request.pszName);
        job.nThread = job.strName.isEmpty() ? 0 : job.strName[0].unicode() % nThreads;
    }
    if (arrJobs.empty())
        return;
    // The threads draw one call's names at a time.
    if (m_pNameThreads)
        m_pNameThreads->Wait();
    else
        m_pNameThreads = std::make_unique<CNameThreads>(nThreads);
    m_startedNames.push_back(std::move(arrJobs));
    m_pNameThreads->Start(m_font, m_dRatio, m_startedNames.back());
}

void CTextImages::KeepStartedNames()
{
    if (m_startedNames.empty())
        return;
    if (m_startedNames.size() == 1)
        m_pNameThreads->Wait();
    const std::vector<CNameJob>& arrJobs = m_startedNames.front();
    std::size_t nNew = 0;
    for (const CNameJob& job : arrJobs)
        nNew += m_texts.count(job.key) == 0 ? 1 : 0;
    if (m_texts.size() + nNew > MAX_TEXTS)
        StartOver();
    for (const CNameJob& job : arrJobs)
    {
        if (m_texts.size() >= MAX_TEXTS)
            break;
        if (m_texts.count(job.key) == 0)
            Keep(job.key, job.ink.constBits(), job.ink.bytesPerLine(), job.rcInk, QPointF(0, 0));
    }
    m_startedNames.pop_front();
    // Their glyphs and fonts go with them: the next names are of another zoom or scenario.
    if (m_startedNames.empty())
        m_pNameThreads.reset();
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
    return KeepScratch(key, nWidth, nHeight, QPointF(-nMargin, -nMargin));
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
        pScratch->image = ScratchImage(nWidth, nHeight, m_dRatio);
        pScratch->dc.begin(&pScratch->image);
        pScratch->dc.setFont(m_font);
        pScratch->dc.setPen(QColor(Qt::black));
    }
    return pScratch->dc;
}

const CTextImages::CText& CTextImages::KeepScratch(const CKey& key, int nWidth, int nHeight, QPointF ptOffset)
{
    QImage& image = m_scratches[{nWidth, nHeight}]->image;
    const QRect rcInk = InkRect(image);
    const uchar* pInk = image.constBits() + rcInk.top() * image.bytesPerLine() + rcInk.left() * 4;
    const CText& text = Keep(key, pInk, image.bytesPerLine(), rcInk, ptOffset);
    ClearInk(image, rcInk);
    return text;
}

const CTextImages::CText& CTextImages::Keep(const CKey& key, const uchar* pInk, qsizetype nBytesPerLine,
                                            const QRect& rcInk, QPointF ptOffset)
{
    if (m_texts.size() >= MAX_TEXTS)
        StartOver();
    CText& text = m_texts[key];
    text = CText();
    text.ptOffset = ptOffset;
    if (rcInk.isEmpty())
        return text;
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
    for (int y = 0; y < sizeInk.height(); ++y)
    {
        QRgb* pTo = reinterpret_cast<QRgb*>(page.scanLine(m_ptNext.y() + y)) + m_ptNext.x();
        std::memcpy(pTo, pInk + y * nBytesPerLine, nInkBytes);
        // A kept picture holds texts of before: the clear pixel is set here.
        if (m_ptNext.x() + sizeInk.width() < page.width())
            pTo[sizeInk.width()] = 0;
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
