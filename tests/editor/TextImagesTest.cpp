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
