#include <QPainter>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include "DataFolder.h"
#include "ImageUtil.h"

TEST(ImageUtil, TransparentColourLeavesTargetAndSourceRectangleCuts)
{
    // Row 0: black, almost black, red, white; row 1: red.
    QImage bitmap = SolidImage(4, 2, 0xFFFF0000);
    bitmap.setPixel(0, 0, BLACK);
    bitmap.setPixel(1, 0, 0xFF010000);
    bitmap.setPixel(3, 0, WHITE);
    QImage target = SolidImage(10, 10, GREEN);
    {
        QPainter dc(&target);
        DrawTransparentBitmap(dc, 2, 3, bitmap, BLACK, CRect(0, 0, 3, 1));
    }
    EXPECT_EQ(Pixel(target, 2, 3), GREEN);       // the keyed colour exactly
    EXPECT_EQ(Pixel(target, 3, 3), 0xFF010000u); // one step off is drawn
    EXPECT_EQ(Pixel(target, 4, 3), 0xFFFF0000u);
    EXPECT_EQ(Pixel(target, 5, 3), GREEN); // outside the source rectangle
    EXPECT_EQ(Pixel(target, 2, 4), GREEN);
}

TEST(ImageUtil, NothingDrawnWithoutBitmap)
{
    QImage target = SolidImage(4, 4, GREEN);
    QPainter dc(&target);
    DrawTransparentBitmap(dc, 0, 0, QImage(), BLACK, CRect(0, 0, 4, 4));
    DrawTransparentBitmapFramed(dc, 0, 0, QImage(), BLACK, YELLOW, CRect(0, 0, 4, 4));
    dc.end();
    EXPECT_EQ(target, SolidImage(4, 4, GREEN));
    EXPECT_TRUE(CreateRegionFromBitmap(QImage(), WHITE, 0).isEmpty());
}

TEST(ImageUtil, RegionLeavesOutTheColourRange)
{
    const struct
    {
        QRgb crPixel;
        bool bInRegion;
    } CASES[] = {
        {0xFFF0F0F0, false}, // the colour itself
        {0xFFFFFFFF, false}, // colour + tolerance, capped at 255
        {0xFFF5FAFF, false},
        {0xFFEFF0F0, true}, // one component below
        {0xFF000000, true},
        {0xFF00FFFF, true},
    };
    for (const auto& c : CASES)
    {
        QImage bitmap = SolidImage(3, 3, BLACK);
        bitmap.setPixel(1, 1, c.crPixel);
        const QRegion rgn = CreateRegionFromBitmap(bitmap, 0xFFF0F0F0, qRgb(16, 16, 16));
        EXPECT_EQ(rgn.contains(QPoint(1, 1)), c.bInRegion) << std::hex << c.crPixel;
        EXPECT_TRUE(rgn.contains(QPoint(0, 0)));
        EXPECT_TRUE(rgn.contains(QPoint(2, 2)));
        EXPECT_FALSE(rgn.contains(QPoint(3, 1)));
    }
}

TEST(ImageUtil, RegionOfManyRunsHasEveryPixel)
{
    // A checkerboard of 100 x 100 gives 5000 runs.
    QImage bitmap = SolidImage(100, 100, WHITE);
    for (int y = 0; y < 100; ++y)
        for (int x = (y & 1); x < 100; x += 2)
            bitmap.setPixel(x, y, BLACK);
    const QRegion rgn = CreateRegionFromBitmap(bitmap, WHITE, qRgb(16, 16, 16));
    int nWrong = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            nWrong += rgn.contains(QPoint(x, y)) != (Pixel(bitmap, x, y) == BLACK);
    EXPECT_EQ(nWrong, 0);
}

TEST(ImageUtil, FrameFollowsOutlineAndHoles)
{
    // A 7 x 7 icon, black except one white pixel in the middle; black is keyed out.
    QImage bitmap = SolidImage(7, 7, BLACK);
    bitmap.setPixel(3, 3, WHITE);
    QImage target = SolidImage(12, 12, GREEN);
    {
        QPainter dc(&target);
        dc.translate(-1, -1); // drawing happens in a moved coordinate system too
        DrawTransparentBitmapFramed(dc, 3, 3, bitmap, BLACK, YELLOW, CRect(0, 0, 7, 7));
    }
    // The icon covers (2, 2) to (8, 8) on the target; the hole is at (5, 5).
    for (int i = 2; i <= 8; ++i)
    {
        EXPECT_EQ(Pixel(target, i, 2), YELLOW) << i;
        EXPECT_EQ(Pixel(target, i, 8), YELLOW) << i;
        EXPECT_EQ(Pixel(target, 2, i), YELLOW) << i;
        EXPECT_EQ(Pixel(target, 8, i), YELLOW) << i;
    }
    EXPECT_EQ(Pixel(target, 5, 5), WHITE);
    EXPECT_EQ(Pixel(target, 4, 5), YELLOW);
    EXPECT_EQ(Pixel(target, 6, 5), YELLOW);
    EXPECT_EQ(Pixel(target, 5, 4), YELLOW);
    EXPECT_EQ(Pixel(target, 5, 6), YELLOW);
    EXPECT_EQ(Pixel(target, 4, 4), GREEN); // only touches the hole at a corner
    EXPECT_EQ(Pixel(target, 3, 3), GREEN);
    EXPECT_EQ(Pixel(target, 1, 5), GREEN);
}

TEST(ImageUtil, CacheReloadsChangedFilesAtTheNextPaint)
{
    CDataFolder folder;
    folder.WriteBitmap("Flag/Flag0301.bmp", SolidImage(18, 19, 0xFFFF0000));
    CBitmapCache cache;
    cache.NewPaint();
    EXPECT_EQ(Pixel(cache.Load("flag\\FLAG0301.bmp"), 0, 0), 0xFFFF0000u);

    // The same size, a different picture, an older time stamp.
    folder.WriteBitmap("Flag/Flag0301.bmp", SolidImage(18, 19, 0xFF0000FF));
    struct utimbuf times = {1000000000, 1000000000};
    ASSERT_EQ(::utime((folder.Path() + "/Flag/Flag0301.bmp").c_str(), &times), 0);
    EXPECT_EQ(Pixel(cache.Load("Flag\\Flag0301.bmp"), 0, 0), 0xFFFF0000u); // same paint
    cache.NewPaint();
    EXPECT_EQ(Pixel(cache.Load("Flag\\Flag0301.bmp"), 0, 0), 0xFF0000FFu);

    // Damaged or removed: nothing to draw, and no stale picture.
    folder.Write("Flag/Flag0301.bmp", "BM this is no bitmap");
    cache.NewPaint();
    EXPECT_TRUE(cache.Load("Flag\\Flag0301.bmp").isNull());
    ::unlink((folder.Path() + "/Flag/Flag0301.bmp").c_str());
    cache.NewPaint();
    EXPECT_TRUE(cache.Load("Flag\\Flag0301.bmp").isNull());
    EXPECT_TRUE(cache.Load("..\\Flag\\Flag0301.bmp").isNull());
}
