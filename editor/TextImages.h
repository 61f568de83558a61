#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

// The names and length labels of the map, drawn once for the pixels of a paint
// and kept, so that a repaint copies them. Each is drawn into a clear picture of
// its own size, as if alone, and only its ink is kept, packed beside the others
// in a few large pictures.
class CTextImages
{
public:
    CTextImages();
    ~CTextImages();
    CTextImages(const CTextImages&) = delete;
    CTextImages& operator=(const CTextImages&) = delete;

    // Where a kept text lies, and how it stands to the text's position.
    struct CText
    {
        // The picture that holds it; none for a text without ink.
        int nPage = -1;
        // Its pixels in that picture.
        QRect rcImage;
        // In logical pixels, from the text's position to its top-left pixel.
        QPointF ptOffset;
    };

    // Forgets every kept text, and draws the next ones in the font for a paint
    // of dRatio pixels per logical pixel.
    void Reset(const QFont& font, qreal dRatio);
    // Names come and go with edits: the kept texts also start over, rather than
    // grow, when a new one finds this many kept.
    static constexpr std::size_t MAX_TEXTS = 16384;
    // Counts the times the kept texts were forgotten: a text found before is
    // gone once this has changed.
    int Generation() const { return m_nGeneration; }

    // A city's name centred in a box nWidth wide and a line high, cut to the box.
    const CText& Name(const char* pszName, int nWidth);
    // Names made ahead, by a few threads side by side while the caller goes on
    // (the first paint of a huge scenario shows thousands): StartNames hands over
    // those not kept yet, and KeepStartedNames keeps those of the oldest call not
    // kept yet, once drawn, in the order given, as Name would one after the
    // other. The kept texts start over first when they would not all fit beside
    // them.
    struct CNameRequest
    {
        const char* pszName;
        int nWidth;
    };
    void StartNames(const std::vector<CNameRequest>& arrNames);
    void KeepStartedNames();
    // A short text (up to 23 characters) whose baseline starts at its position.
    const CText& Label(const char* pszLabel);
    // Where the pixels of a label of so many characters can lie, from its
    // position, before it is made.
    QRectF LabelBound(std::size_t nLength) const;

    // The text drawn with its position at pt (logical pixels of the painter).
    void Draw(QPainter& dc, QPointF pt, const CText& text) const;
    // The logical size of its pixels.
    QSizeF Size(const CText& text) const { return QSizeF(text.rcImage.size()) / m_dRatio; }

private:
    // A clear picture of one size to draw texts on, and its painter.
    struct CScratch
    {
        QImage image;
        QPainter dc;
    };
    class CNameThreads;
    struct CNameJob;
    // A name and its box width; a label has none.
    struct CKey
    {
        char szText[24] = {};
        std::int32_t nWidth = -1;
        bool operator==(const CKey&) const = default;
    };
    struct CKeyHash
    {
        std::size_t operator()(const CKey& key) const;
    };

    // The painter of a clear picture nWidth x nHeight logical pixels at the ratio.
    QPainter& Scratch(int nWidth, int nHeight);
    // Keeps the ink of what was drawn on the scratch picture of that size, and
    // clears it again.
    const CText& KeepScratch(const CKey& key, int nWidth, int nHeight, QPointF ptOffset);
    // Keeps a text whose ink lay at rcInk of the picture it was drawn on; pInk
    // is its top-left pixel, rows nBytesPerLine apart.
    const CText& Keep(const CKey& key, const uchar* pInk, qsizetype nBytesPerLine, const QRect& rcInk,
                      QPointF ptOffset);

    // Forgets the kept texts; their pictures are filled again.
    void StartOver();

    QFont m_font;
    qreal m_dRatio = 1.0;
    int m_nGeneration = 0;
    std::unordered_map<CKey, CText, CKeyHash> m_texts;
    std::map<std::pair<int, int>, std::unique_ptr<CScratch>> m_scratches;
    // Filled one after the other, row by row, left to right; a row is as high
    // as its highest text. m_nPage is the one being filled.
    std::vector<QImage> m_pages;
    int m_nPage = -1;
    QPoint m_ptNext;
    int m_nRowHeight = 0;
    // The names started, oldest first: all drawn but the last, which the threads
    // may still be drawing. The threads start with StartNames, end once all are
    // kept, and end before the names go.
    std::deque<std::vector<CNameJob>> m_startedNames;
    std::unique_ptr<CNameThreads> m_pNameThreads;
};
