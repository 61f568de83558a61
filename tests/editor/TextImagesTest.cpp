#include <QPainter>
#include <QtMath>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MapRenderer.h"
#include "TextImages.h"

namespace
{
// The text drawn at pt on a clear picture by a painter at the zoom, as the map is drawn.
QImage Drawn(const CTextImages& texts, const CTextImages::CText& text, QPointF pt, qreal dZoom)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter dc(&image);
    dc.scale(dZoom, dZoom);
    texts.Draw(dc, pt, text);
    return image;
}
} // namespace

// Texts kept side by side and row under row in one picture draw exactly as each
// kept alone, at any zoom and position: a scaled copy that reaches a pixel past its
// text finds nothing of the next one, nor of the texts kept there before a change
// of zoom.
TEST(TextImages, AKeptTextDrawsAsIfKeptAlone)
{
    std::vector<std::string> arrNames;
    for (int i = 0; i < 80; ++i)
        arrNames.push_back("W" + std::to_string(i) + "Mj");
    for (const qreal dZoom : {0.67, 1.25, 1.5, 1.75})
    {
        CTextImages packed;
        packed.Reset(CMapRenderer::DefaultFont(), 2.0);
        for (const std::string& strName : arrNames)
            packed.Name(("##" + strName).c_str(), 120);
        packed.Reset(CMapRenderer::DefaultFont(), dZoom);
        for (const std::string& strName : arrNames)
            packed.Name(strName.c_str(), 86);
        for (const std::string& strName : arrNames)
        {
            CTextImages alone;
            alone.Reset(CMapRenderer::DefaultFont(), dZoom);
            const CTextImages::CText& textAlone = alone.Name(strName.c_str(), 86);
            const CTextImages::CText& textPacked = packed.Name(strName.c_str(), 86);
            ASSERT_GE(textPacked.nPage, 0);
            ASSERT_EQ(textPacked.rcImage.size(), textAlone.rcImage.size());
            for (int k = 0; k < 16; ++k)
            {
                // As the map places names, at whole map pixels: at the zoom their
                // edges fall at many fractions of a pixel.
                const QPointF pt(k - qFloor(textAlone.ptOffset.x()), k - qFloor(textAlone.ptOffset.y()));
                ASSERT_TRUE(Drawn(packed, textPacked, pt, dZoom) == Drawn(alone, textAlone, pt, dZoom))
                    << strName << " at " << dZoom << ", map pixel " << k;
            }
        }
    }
}

// Past the limit the kept texts start over, once, and a text made then draws as
// if kept alone although it fills pictures that held others.
TEST(TextImages, ManyTextsStartOverAndStillDrawRight)
{
    CTextImages texts;
    texts.Reset(CMapRenderer::DefaultFont(), 1.0);
    const int nStart = texts.Generation();
    char szName[20];
    for (std::size_t i = 0; i < CTextImages::MAX_TEXTS; ++i)
    {
        std::snprintf(szName, sizeof(szName), "%zu", i);
        texts.Name(szName, 60);
    }
    EXPECT_EQ(texts.Generation(), nStart);
    const CTextImages::CText& textNew = texts.Name("W1Mj", 86);
    EXPECT_EQ(texts.Generation(), nStart + 1);
    CTextImages alone;
    alone.Reset(CMapRenderer::DefaultFont(), 1.0);
    const CTextImages::CText& textAlone = alone.Name("W1Mj", 86);
    const QPointF pt = QPointF(4, 4) - textAlone.ptOffset;
    EXPECT_TRUE(Drawn(texts, textNew, pt, 1.0) == Drawn(alone, textAlone, pt, 1.0));
}

namespace
{
// Distinct names of one to three Big5 characters, some with a letter, one
// twice and an empty one.
std::vector<std::string> ManyNames(int nCount)
{
    std::vector<std::string> arrNames;
    for (int i = 0; i < nCount; ++i)
    {
        // The first character is the name's own; the others are shared.
        std::string strName{static_cast<char>(0xA4 + i / 63 % 16), static_cast<char>(0x40 + i % 63)};
        for (int k = 0; k < i % 3; ++k)
            strName += {static_cast<char>(0xA5 + k), static_cast<char>(0x40 + (i * 7 + k * 13) % 63)};
        if (i % 5 == 0)
            strName += "W";
        arrNames.push_back(strName);
    }
    arrNames.push_back(arrNames[3]);
    arrNames.push_back("");
    return arrNames;
}
} // namespace

// Names made together, by several threads, are kept in the order given and draw
// exactly as names made one at a time; a name made already is left as it is.
TEST(TextImages, NamesMadeTogetherAreKeptInOrderAndDrawAsMadeAlone)
{
    const std::vector<std::string> arrNames = ManyNames(400);
    for (const qreal dRatio : {1.0, 1.5})
    {
        CTextImages together;
        together.Reset(CMapRenderer::DefaultFont(), dRatio);
        const CTextImages::CText textFirst = together.Name(arrNames[1].c_str(), 80);
        std::vector<CTextImages::CNameRequest> arrRequests;
        for (std::size_t i = 0; i < arrNames.size(); ++i)
            arrRequests.push_back({arrNames[i].c_str(), i % 2 == 0 ? 80 : 96});
        // In two calls, the second started while the first is still to keep.
        const std::size_t nHalf = arrRequests.size() / 2;
        together.StartNames({arrRequests.begin(), arrRequests.begin() + nHalf});
        together.StartNames({arrRequests.begin() + nHalf, arrRequests.end()});
        together.KeepStartedNames();
        together.KeepStartedNames();
        CTextImages alone;
        alone.Reset(CMapRenderer::DefaultFont(), dRatio);
        // Asked for last to first: a name that KeepStartedNames did not keep would take
        // the next free place instead of its own.
        for (std::size_t i = arrRequests.size(); i-- > 0;)
        {
            const CTextImages::CText& textTogether = together.Name(arrRequests[i].pszName, arrRequests[i].nWidth);
            const CTextImages::CText& textAlone = alone.Name(arrRequests[i].pszName, arrRequests[i].nWidth);
            ASSERT_EQ(textTogether.rcImage.size(), textAlone.rcImage.size()) << i;
            ASSERT_EQ(textTogether.ptOffset, textAlone.ptOffset) << i;
            const QPointF pt = QPointF(4, 4) - textAlone.ptOffset;
            ASSERT_TRUE(Drawn(together, textTogether, pt, 1.0) == Drawn(alone, textAlone, pt, 1.0)) << i;
        }
        EXPECT_EQ(together.Name(arrNames[1].c_str(), 80).rcImage, textFirst.rcImage);
        const CTextImages::CText& textSecond = together.Name(arrNames[0].c_str(), 80);
        EXPECT_EQ(textSecond.nPage, textFirst.nPage);
        EXPECT_EQ(textSecond.rcImage.top(), textFirst.rcImage.top());
        EXPECT_EQ(textSecond.rcImage.left(), textFirst.rcImage.right() + 2);
    }
}

// Names that would not all fit beside the kept texts have them start over first,
// once, so that each of them is kept.
TEST(TextImages, NamesMadeTogetherStartOverFirstWhenFull)
{
    CTextImages texts;
    texts.Reset(CMapRenderer::DefaultFont(), 1.0);
    char szName[20];
    for (std::size_t i = 0; i + 100 < CTextImages::MAX_TEXTS; ++i)
    {
        std::snprintf(szName, sizeof(szName), "%zu", i);
        texts.Name(szName, 60);
    }
    const int nStart = texts.Generation();
    const std::vector<std::string> arrNames = ManyNames(300);
    std::vector<CTextImages::CNameRequest> arrRequests;
    for (const std::string& strName : arrNames)
        arrRequests.push_back({strName.c_str(), 80});
    texts.StartNames(arrRequests);
    texts.KeepStartedNames();
    EXPECT_EQ(texts.Generation(), nStart + 1);
    // Each distinct one was kept: the texts start over again only once the
    // others fill what is left.
    const std::size_t nDistinct = arrNames.size() - 1;
    for (const std::string& strName : arrNames)
        texts.Name(strName.c_str(), 80);
    for (std::size_t i = nDistinct; i < CTextImages::MAX_TEXTS; ++i)
    {
        std::snprintf(szName, sizeof(szName), "%zu", i);
        texts.Name(szName, 60);
    }
    EXPECT_EQ(texts.Generation(), nStart + 1);
    texts.Name("one more", 60);
    EXPECT_EQ(texts.Generation(), nStart + 2);
}
