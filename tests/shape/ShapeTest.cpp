// The shape codec on rows and whole pictures held in memory.

#include <gtest/gtest.h>

#include "Shape.h"
#include "ShapeTestUtil.h"

namespace
{

// The low bits of these colours are already clear, so they come back from RGB565 unchanged; a red
// of 0xFF0000 would return as 0xF80000 and upset the comparisons.
constexpr std::uint32_t RED = 0xF80000;    // RGB565 F800
constexpr std::uint32_t GREEN = 0x00FC00;  // RGB565 07E0
constexpr std::uint32_t BLUE = 0x0000F8;   // RGB565 001F

// Encodes through the run list and the writer, and checks on the way that ShapeRowSize foretells
// the exact number of bytes written. That size matters because a row's place in the file follows
// from the sizes of the rows before it.
Bytes EncodeRow(const std::vector<std::uint32_t>& arrPixels)
{
    ShapeRun head;
    EncodeShapeRow(arrPixels, head);
    CMemorySink sink;
    EXPECT_TRUE(WriteShapeRow(head, sink));
    EXPECT_EQ(ShapeRowSize(head), sink.m_arrBytes.size());
    return sink.m_arrBytes;
}

// Reads the bytes into a run list and draws it over a row of nWidth pixels; the bytes themselves
// do not tell the width.
std::vector<std::uint32_t> DecodeRow(const Bytes& arrRow, std::uint32_t nWidth)
{
    CByteReader reader(arrRow);
    ShapeRun head;
    ReadShapeRow(reader, head, nWidth);
    // The filler is no colour a test expects, so a pixel the decoder fails to write shows up.
    // Black has to be written, not assumed.
    std::vector<std::uint32_t> arrPixels(nWidth, 0xDEADBEEF);
    DecodeShapeRow(head, arrPixels);
    return arrPixels;
}

// Reports the converter's own reason when it refuses. The test then goes on with whatever reached
// the sink, so the caller's comparison fails as well.
Bytes ToBitmap(const Bytes& arrShape)
{
    CMemorySink sink;
    const CConvertResult result = ShapeToBitmap(arrShape, sink);
    EXPECT_TRUE(result) << result.m_strError;
    return sink.m_arrBytes;
}

Bytes ToShape(const Bytes& arrBitmap)
{
    CMemorySink sink;
    const CConvertResult result = BitmapToShape(arrBitmap, sink);
    EXPECT_TRUE(result) << result.m_strError;
    return sink.m_arrBytes;
}

// What a pixel becomes after a trip through a shape image.
std::uint32_t Quantized(std::uint32_t c)
{
    // Red and blue keep 5 bits and green 6, and the lost bits return as zeros: 0x123456 becomes
    // 0x11AA and then 0x103450.
    return Rgb565To888(Rgb888To565(c));
}

// pszName also becomes part of the test's name, so it has to be unique in its list and made of
// letters and digits. pszBytes is the expected row in hex.
struct EncodeCase
{
    const char* pszName;
    std::vector<std::uint32_t> arrPixels;
    const char* pszBytes;
};

// GoogleTest finds this by the argument's type and prints the name in place of a dump of the
// object's bytes.
void PrintTo(const EncodeCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

class ShapeRowEncode : public testing::TestWithParam<EncodeCase> {};

TEST_P(ShapeRowEncode, WritesExactBytes)
{
    EXPECT_EQ(EncodeRow(GetParam().arrPixels), Hex(GetParam().pszBytes));
}

// A run is a 16-bit position, a 16-bit count and that many RGB565 pixels, low byte first; FF FF
// ends the row. In BlackRedRedBlack, 01 00 02 00 puts two reds at position 1, and 04 00 00 00 is
// an empty run at the width, written because the row ends in black. EndsVisible has no such run.
// In NearBlackSplitsRun, 0x070307 turns into 0 in RGB565, so it counts as transparent and parts
// the two reds.
INSTANTIATE_TEST_SUITE_P(
    Rows, ShapeRowEncode,
    testing::Values(
        EncodeCase{"TransparentWidth5", {0, 0, 0, 0, 0}, "05 00 00 00 FF FF"},
        EncodeCase{"BlackRedRedBlack", {0, RED, RED, 0}, "01 00 02 00 00 F8 00 F8 04 00 00 00 FF FF"},
        EncodeCase{"EndsVisible", {0, RED, GREEN}, "01 00 02 00 00 F8 E0 07 FF FF"},
        EncodeCase{"WholeRowVisible", {BLUE, 0xFFFFFF}, "00 00 02 00 1F 00 FF FF FF FF"},
        EncodeCase{"NearBlackSplitsRun", {RED, 0x070307, RED}, "00 00 01 00 00 F8 02 00 01 00 00 F8 FF FF"},
        EncodeCase{"WidthZero", {}, "FF FF"}),
    [](const testing::TestParamInfo<EncodeCase>& info) { return info.param.pszName; });

// At this width the empty run for trailing black starts at 65535, whose bytes are FF FF. A reader
// takes them for the end of the row, which does no harm, as the remaining pixels are black anyway.
TEST(ShapeRow, WidestRowEndsWithRunThatReadsAsTerminator)
{
    std::vector<std::uint32_t> arrPixels(SHAPE_MAX_WIDTH, 0);
    arrPixels[0] = RED;
    const Bytes arrRow = EncodeRow(arrPixels);
    EXPECT_EQ(arrRow, Hex("00 00 01 00 00 F8 FF FF 00 00 FF FF"));

    std::vector<std::uint32_t> arrExpected(SHAPE_MAX_WIDTH, 0);
    arrExpected[0] = RED;
    EXPECT_EQ(DecodeRow(arrRow, SHAPE_MAX_WIDTH), arrExpected);

    // A row of this width that is black throughout comes out as the terminator alone, without the
    // empty run that narrower black rows get.
    const std::vector<std::uint32_t> arrBlack(SHAPE_MAX_WIDTH, 0);
    EXPECT_EQ(EncodeRow(arrBlack), Hex("FF FF"));
}

// The length of arrPixels is also the width the row is decoded at, so a case with three pixels
// decodes a row of width 3.
struct DecodeCase
{
    const char* pszName;
    const char* pszBytes;
    std::vector<std::uint32_t> arrPixels;
};

void PrintTo(const DecodeCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

class ShapeRowDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(ShapeRowDecode, PlacesRunsInRow)
{
    const auto nWidth = static_cast<std::uint32_t>(GetParam().arrPixels.size());
    EXPECT_EQ(DecodeRow(Hex(GetParam().pszBytes), nWidth), GetParam().arrPixels);
}

// Damaged rows still give a full row. A run with count 0 ends the row, so the red after it in
// CountZeroEndsRow is not drawn. In RunPastWidthClipped four pixels start at 1 in a row of 3, and
// two are kept. In CutInsidePixels three pixels are promised but one and a half are there: the
// whole one is drawn and the odd byte dropped. FF FF ends a row where a position is expected;
// inside a run it is a white pixel, as in WhiteInsideRun.
INSTANTIATE_TEST_SUITE_P(
    Rows, ShapeRowDecode,
    testing::Values(
        DecodeCase{"TerminatorAlone", "FF FF", {0, 0, 0}},
        DecodeCase{"WhiteInsideRun", "00 00 02 00 FF FF 00 F8 FF FF", {0xF8FCF8, RED, 0}},
        DecodeCase{"CountZeroEndsRow", "00 00 00 00 01 00 01 00 00 F8 FF FF", {0, 0, 0}},
        DecodeCase{"RunPastWidthClipped", "01 00 04 00 00 F8 E0 07 1F 00 00 F8 FF FF", {0, RED, GREEN}},
        DecodeCase{"RunStartingPastWidthIgnored", "05 00 01 00 00 F8 00 00 01 00 1F 00 FF FF", {BLUE, 0}},
        DecodeCase{"LaterRunOverwrites", "01 00 01 00 00 F8 00 00 02 00 1F 00 1F 00 FF FF", {BLUE, BLUE, 0}},
        DecodeCase{"CutInsidePixels", "00 00 03 00 00 F8 E0", {RED, 0, 0}},
        DecodeCase{"CutBeforeCount", "01 00", {0, 0}},
        // No row of width 2 whose runs do not overlap is longer than 12 bytes; reading
        // stops there. A run for every pixel still reads whole.
        DecodeCase{"LongerThanAnyRowOfItsWidth", "00 00 01 00 00 F8 01 00 01 00 E0 07 00 00 01 00 1F 00 FF FF",
                   {RED, GREEN}},
        DecodeCase{"ARunForEveryPixel",
                   "00 00 01 00 00 F8 01 00 01 00 E0 07 02 00 01 00 1F 00 03 00 01 00 00 F8 FF FF",
                   {RED, GREEN, BLUE, RED}},
        DecodeCase{"NothingLeft", "", {0, 0}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.pszName; });

// nIn converts to n565, and n565 expands to nOut, which differs from nIn where low bits were lost.
struct ColorCase
{
    std::uint32_t nIn;
    std::uint16_t n565;
    std::uint32_t nOut;
};

TEST(ShapeColor, ThresholdsAndExpansion)
{
    // A channel vanishes below 8 for red and blue and below 4 for green. 0x080408 leaves one unit
    // in each: 0x0800 + 0x0020 + 0x0001 = 0x0821.
    const ColorCase cases[] = {
        {0x070307, 0x0000, 0x000000},   // just below every threshold: transparent
        {0x080408, 0x0821, 0x080408},   // just at every threshold: kept
        {0x070407, 0x0020, 0x000400},   // green alone keeps it visible
        {0xFFFFFF, 0xFFFF, 0xF8FCF8},   // white loses the low bits
        {0xFF123456, 0x11AA, 0x103450}, // the top byte is ignored
    };
    for (const ColorCase& c : cases)
    {
        EXPECT_EQ(Rgb888To565(c.nIn), c.n565) << std::hex << c.nIn;
        // Starts from the expected value and not from the result above, so a fault in one
        // direction does not hide or cause one in the other.
        EXPECT_EQ(Rgb565To888(c.n565), c.nOut) << std::hex << c.nIn;
    }
}

TEST(ShapeToBitmap, WritesHeaderAndBottomUpPaddedRows)
{
    // Width 3: 9 pixel bytes and 3 padding bytes per row.
    const Bytes arrShape = MakeShape(3, {Hex("00 00 01 00 00 F8 03 00 00 00 FF FF"),
                                         Hex("02 00 01 00 1F 00 FF FF")});
    // 4E is the file size, 78 = 54 + 2 * 12; 36 is 54, where the pixels start; 18 is 24 bits per
    // pixel.
    Bytes arrExpected = Hex("42 4D 4E 00 00 00 00 00 00 00 36 00 00 00 28 00 00 00 03 00 00 00 02 00 00 00 "
                            "01 00 18 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    // Pixels are stored blue, green, red. The last row of the shape has blue at position 2, so F8
    // stands at byte 6 of its 12.
    Append(arrExpected, Hex("00 00 00 00 00 00 F8 00 00 00 00 00")); // bottom row first
    Append(arrExpected, Hex("00 00 F8 00 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(ToBitmap(arrShape), arrExpected);

    // Width 4: 12 pixel bytes and no padding.
    const Bytes arrWide = ToBitmap(MakeShape(4, {Hex("03 00 01 00 E0 07 FF FF")}));
    ASSERT_EQ(arrWide.size(), 54u + 12u);
    // 0x42 is 66 = 54 + 12: a row of 12 bytes is already a multiple of 4.
    EXPECT_EQ(Bytes(arrWide.begin() + 2, arrWide.begin() + 6), Hex("42 00 00 00"));
    EXPECT_EQ(Bytes(arrWide.begin() + 54, arrWide.end()), Hex("00 00 00 00 00 00 00 00 00 00 FC 00"));
}

TEST(ShapeToBitmap, ZeroHeight)
{
    const Bytes arrShape = MakeShape(7, {});
    // With no rows there is no offset table either, so the shape is its 36-byte header alone and
    // the bitmap its 54 bytes of headers.
    ASSERT_EQ(arrShape.size(), 36u);
    const Bytes arrBitmap = ToBitmap(arrShape);
    ASSERT_EQ(arrBitmap.size(), 54u);
    EXPECT_EQ(Bytes(arrBitmap.begin() + 2, arrBitmap.begin() + 6), Hex("36 00 00 00"));
    EXPECT_EQ(Bytes(arrBitmap.begin() + 18, arrBitmap.begin() + 26), Hex("07 00 00 00 00 00 00 00"));
}

TEST(ShapeToBitmap, RowsOutsideTheFileAreBlack)
{
    // Row 1 points at the end of the file, row 2 far past it; row 0 is cut short.
    Bytes arrShape = MakeShape(2, {Hex("00 00 02 00 00 F8 00"), {}, {}});
    // The offset table starts at byte 36 with 4 bytes a row, so the entry of row k is at 36 + 4 *
    // k.
    Put32(arrShape, 36 + 4, static_cast<std::uint32_t>(arrShape.size()));
    // So close to the 32-bit limit that adding 16 to it in 32 bits would wrap to 0 and seem to lie
    // inside the file.
    Put32(arrShape, 36 + 8, 0xFFFFFFF0);
    const Bytes arrBitmap = ToBitmap(arrShape);
    Bytes arrExpected(54 + 3 * 8, 0);
    // Two pixels take 6 bytes, padded to 8. The top row is stored last, after two others, and red
    // is the third byte of a pixel.
    arrExpected[54 + 2 * 8 + 2] = 0xF8; // top row, first pixel red; the rest black
    EXPECT_EQ(Bytes(arrBitmap.begin() + 54, arrBitmap.end()), Bytes(arrExpected.begin() + 54, arrExpected.end()));
}

TEST(ShapeToBitmap, WidthBeyondAnyRunIsWrittenBlack)
{
    // Runs reach position 0x1FFFC at most; a wider row is black beyond that.
    const std::uint32_t nWidth = 200000;
    // Position 0xFFFE is the highest a run can start at, since 0xFFFF reads as the end of the row.
    // With the largest count, 0xFFFF, its last pixel is at 65534 + 65534 = 131068, or 0x1FFFC.
    Bytes arrRow = Hex("FE FF FF FF");
    for (int i = 0; i < 0xFFFF; ++i)
        Append(arrRow, Hex("1F 00"));
    Append(arrRow, Hex("FF FF"));
    const Bytes arrBitmap = ToBitmap(MakeShape(nWidth, {arrRow}));
    // Rounds up to a multiple of 4. Here 3 * 200000 = 600000 is one already, so there is no
    // padding.
    const std::size_t nStride = (3 * nWidth + 3) / 4 * 4;
    ASSERT_EQ(arrBitmap.size(), 54 + nStride);
    std::size_t nBlue = 0;
    for (std::size_t x = 0; x < nWidth; ++x)
    {
        const bool bInRun = x >= 0xFFFE && x < 0xFFFE + 0xFFFF;
        const std::uint8_t* p = arrBitmap.data() + 54 + 3 * x;
        ASSERT_EQ(p[0], bInRun ? 0xF8 : 0) << x;
        ASSERT_EQ(p[1] | p[2], 0) << x;
        nBlue += bInRun;
    }
    // Confirms that the whole run fits within the width, so that the loop has seen its start and
    // its end.
    EXPECT_EQ(nBlue, 0xFFFFu);
}

// Rows that share their bytes in a crafted file cost no more than rows of their
// own: every row points into one long run list, and each decodes as far as a row
// of its width can reach (the speed is measured in bench_shape).
TEST(ShapeToBitmap, RowsSharingOneLongRowDecodeEachAsFarAsItsWidth)
{
    const std::uint32_t nWidth = 3;
    const std::uint32_t nHeight = 2000;
    // The rows are empty, so the shape ends right behind its table and nRow is the offset at which
    // the shared run list is appended.
    Bytes arrShape = MakeShape(nWidth, std::vector<Bytes>(nHeight));
    const auto nRow = static_cast<std::uint32_t>(arrShape.size());
    // Runs of 6 bytes take turns: one red pixel at 0, then one blue pixel at 2.
    for (int i = 0; i < 20000; ++i)
        Append(arrShape, Hex(i % 2 ? "02 00 01 00 1F 00" : "00 00 01 00 00 F8"));
    Append(arrShape, Hex("FF FF"));
    // Even rows start at the first red run, odd ones 6 bytes later at the first blue run. Two runs
    // in a row hold both colours whichever comes first, so the rows look alike.
    for (std::uint32_t k = 0; k < nHeight; ++k)
        Put32(arrShape, 36 + 4 * k, nRow + 6 * (k % 2));
    const Bytes arrBitmap = ToBitmap(arrShape);
    ASSERT_EQ(arrBitmap.size(), 54u + 12u * nHeight);
    // Red, black, blue and the padding, from whichever of the two runs a row starts.
    const Bytes arrRow = Hex("00 00 F8 00 00 00 F8 00 00 00 00 00");
    for (std::uint32_t k = 0; k < nHeight; ++k)
    {
        const auto itRow = arrBitmap.begin() + 54 + 12 * k;
        ASSERT_EQ(Bytes(itRow, itRow + 12), arrRow) << k;
    }
}

TEST(BitmapToShape, TwoByTwoLayout)
{
    // Pixels are listed from the top row down: red and black, then black and white.
    const TestPicture pic{2, 2, {RED, 0, 0, 0xFFFFFF}};
    Bytes arrExpected = Hex("54 4C 48 53 00 00 00 00 02 00 00 00 00 00 00 00 FF FF 00 00 "
                            "02 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00");
    // The table takes 8 bytes after the 36-byte header, so the first row is at 44; it is 12 bytes
    // long, which puts the second at 56.
    Append(arrExpected, Hex("2C 00 00 00 38 00 00 00"));       // rows at 44 and 56
    Append(arrExpected, Hex("00 00 01 00 00 F8 02 00 00 00 FF FF")); // top row
    // The first FF FF is the white pixel, covered by the count of 1; the second ends the row.
    Append(arrExpected, Hex("01 00 01 00 FF FF FF FF"));                   // bottom row
    EXPECT_EQ(ToShape(MakeBitmap(pic)), arrExpected);
}

TEST(BitmapToShape, ZeroHeightAndZeroWidth)
{
    const Bytes arrFlat = ToShape(MakeBitmap(TestPicture{5, 0, {}}));
    EXPECT_EQ(arrFlat, Hex("54 4C 48 53 00 00 00 00 02 00 00 00 00 00 00 00 FF FF 00 00 "
                           "05 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));

    // Bytes after the headers are no pixels when rows are empty.
    Bytes arrZeroWidth = MakeBitmap(TestPicture{0, 2, {}});
    // These bytes would read as white, so they would show in the rows if they were taken for
    // pixels.
    Append(arrZeroWidth, Hex("FF FF FF FF"));
    const Bytes arrThin = ToShape(arrZeroWidth);
    ASSERT_EQ(arrThin.size(), 36u + 8u + 4u);
    // Each empty row is a bare terminator of 2 bytes, so the offsets are 44 and 46.
    EXPECT_EQ(Bytes(arrThin.begin() + 36, arrThin.end()), Hex("2C 00 00 00 2E 00 00 00 FF FF FF FF"));
}

TEST(BitmapToShape, RoundTripIsStableAfterFirstPass)
{
    // A row of 37 pixels is 111 bytes and gets one byte of padding, so the trip covers padded rows
    // as well.
    const TestPicture pic = SamplePicture(37, 11);
    const Bytes arrShape = ToShape(MakeBitmap(pic));
    const Bytes arrBitmap = ToBitmap(arrShape);

    TestPicture expected = pic;
    for (std::uint32_t& c : expected.px)
        c = Quantized(c);
    EXPECT_EQ(arrBitmap, MakeBitmap(expected));
    // The first pass has cut the colours to what RGB565 holds, so a second one has nothing left to
    // lose and must give the same bytes.
    EXPECT_EQ(ToShape(arrBitmap), arrShape);
}

TEST(BitmapToShape, ReadsPixelsWhereTheHeaderPutsThem)
{
    // A 124-byte info header with a colour table gap, and a top-down bitmap,
    // hold the same picture as the plain layout.
    const TestPicture pic = SamplePicture(5, 4);
    const Bytes arrPlain = ToShape(MakeBitmap(pic));
    // With a longer info header and a gap the pixels no longer start at byte 54; a reader that
    // took 54 for granted would read header bytes as colours.
    EXPECT_EQ(ToShape(MakeBitmap(pic, {.nInfoSize = 124, .nGap = 12})), arrPlain);
    EXPECT_EQ(ToShape(MakeBitmap(pic, {.bTopDown = true})), arrPlain);
    EXPECT_EQ(ToShape(MakeBitmap(pic, {.nInfoSize = 108, .bTopDown = true})), arrPlain);
}

TEST(BitmapToShape, MissingPixelDataIsBlack)
{
    const TestPicture pic = SamplePicture(3, 2);
    Bytes arrBitmap = MakeBitmap(pic);
    // Keep the bottom row (stored first) and one byte of the top row's first pixel.
    arrBitmap.resize(54 + 12 + 1);
    TestPicture expected = pic;
    for (std::uint32_t x = 0; x < 3; ++x)
        expected.px[x] = x == 0 ? (pic.px[0] & 0xFF) : 0;
    EXPECT_EQ(ToShape(arrBitmap), ToShape(MakeBitmap(expected)));

    // Pixel data that starts past the end of the file: a wholly black picture.
    Bytes arrNoData = MakeBitmap(TestPicture{2, 1, {0, 0}});
    // The field at byte 10 says where the pixels start, and the file has just 62 bytes.
    Put32(arrNoData, 10, 1000);
    EXPECT_EQ(ToShape(arrNoData), MakeShape(2, {Hex("02 00 00 00 FF FF")}));
}

TEST(BitmapToShape, RowTableSpanningManyBlocks)
{
    // A 1-pixel-wide bitmap of 40000 rows that holds no pixel data: every row
    // is black, and the table is written in several blocks.
    const std::uint32_t nHeight = 40000;
    // Built with height 0 and then patched at byte 22, the height field, so the header promises
    // rows for which there are no bytes.
    Bytes arrBitmap = MakeBitmap(TestPicture{1, 0, {}});
    Put32(arrBitmap, 22, nHeight);
    const Bytes arrShape = ToShape(arrBitmap);
    // A row costs 10 bytes: 4 in the table and 6 for its run list, 01 00 00 00 FF FF.
    ASSERT_EQ(arrShape.size(), 36u + 10u * nHeight);
    for (std::uint32_t k = 0; k < nHeight; ++k)
    {
        const std::uint8_t* p = arrShape.data() + 36 + 4 * k;
        // The highest byte is widened to unsigned before the shift, as an int would take its top
        // bit for the sign.
        const std::uint32_t nOffset = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
        // The run lists follow the table in row order, 6 bytes apart: row 0 is at 160036 and row 1
        // at 160042.
        ASSERT_EQ(nOffset, 36 + 4 * nHeight + 6 * k) << k;
    }
    EXPECT_EQ(Bytes(arrShape.end() - 6, arrShape.end()), Hex("01 00 00 00 FF FF"));
}

// pszReason is a part of the expected message and not the whole of it, so the wording around it
// may change.
struct RefusalCase
{
    const char* pszName;
    Bytes arrInput;
    const char* pszReason;
};

void PrintTo(const RefusalCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

// Starts from a valid bitmap of one red pixel and overwrites a single field, so a refusal can be
// put down to that field.
Bytes BitmapWith(std::size_t nPos, std::uint32_t nValue, int nSize = 4)
{
    Bytes arr = MakeBitmap(TestPicture{1, 1, {RED}});
    // The depth at byte 28 is two bytes wide with the compression field right behind it, so a
    // four-byte write would reach into its neighbour.
    if (nSize == 2)
        Put16(arr, nPos, nValue);
    else
        Put32(arr, nPos, nValue);
    return arr;
}

class BitmapToShapeRefuses : public testing::TestWithParam<RefusalCase> {};

TEST_P(BitmapToShapeRefuses, WithReason)
{
    CMemorySink sink;
    const CConvertResult result = BitmapToShape(GetParam().arrInput, sink);
    EXPECT_FALSE(result);
    EXPECT_NE(result.m_strError.find(GetParam().pszReason), std::string::npos) << result.m_strError;
    // The message has to stay on one line.
    EXPECT_EQ(result.m_strError.find('\n'), std::string::npos);
}

// The positions are header fields: 10 the pixel offset, 14 the info header's size, 18 the width,
// 22 the height, 28 the depth and 30 the compression. 0xFFFFFFFF is a width of -1, 65536 is one
// more than a shape row can have, and an offset of 40 falls inside the 54 bytes of headers.
// InfoHeaderPastEnd claims 14 + 200 bytes in a file of 58.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BitmapToShapeRefuses,
    testing::Values(
        RefusalCase{"Empty", {}, "not a bitmap"},
        RefusalCase{"ShapeFile", MakeShape(1, {Hex("FF FF")}), "not a bitmap"},
        RefusalCase{"HeaderCut", Hex("42 4D 00 00"), "ends inside its header"},
        RefusalCase{"InfoHeaderPastEnd", BitmapWith(14, 200), "ends inside its header"},
        RefusalCase{"CoreHeader", BitmapWith(14, 12), "info header has 12 bytes"},
        RefusalCase{"EightBit", BitmapWith(28, 8, 2), "8 bits per pixel"},
        RefusalCase{"ThirtyTwoBit", BitmapWith(28, 32, 2), "32 bits per pixel"},
        RefusalCase{"Compressed", BitmapWith(30, 1), "compressed"},
        RefusalCase{"NegativeWidth", BitmapWith(18, 0xFFFFFFFF), "width is negative"},
        RefusalCase{"TooWide", BitmapWith(18, 65536), "at most 65535"},
        RefusalCase{"DataInsideHeader", BitmapWith(10, 40), "pixel data offset"},
        RefusalCase{"TooTall", BitmapWith(22, 0x7FFFFFFF), "too large for a shape image"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.pszName; });

// Patches a valid shape of one black pixel; the width is at byte 20 and the number of rows at 24.
Bytes ShapeWith(std::size_t nPos, std::uint32_t nValue)
{
    Bytes arr = MakeShape(1, {Hex("FF FF")});
    Put32(arr, nPos, nValue);
    return arr;
}

class ShapeToBitmapRefuses : public testing::TestWithParam<RefusalCase> {};

TEST_P(ShapeToBitmapRefuses, WithReason)
{
    CMemorySink sink;
    const CConvertResult result = ShapeToBitmap(GetParam().arrInput, sink);
    EXPECT_FALSE(result);
    EXPECT_NE(result.m_strError.find(GetParam().pszReason), std::string::npos) << result.m_strError;
}

// Three rows need a table up to byte 48, but the file has 42 bytes. With 0xFFFFFFFF rows, four
// times the count no longer fits in 32 bits, so the size has to be worked out wider. A width of
// 0x80000000 exceeds the bitmap's signed field; 0x60000000 fits it, but three bytes a pixel make
// 0x120000000, more than the 32-bit file size can hold.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ShapeToBitmapRefuses,
    testing::Values(
        RefusalCase{"Empty", {}, "shorter than the 36-byte header"},
        RefusalCase{"HeaderCut", Bytes(35, 0), "shorter than the 36-byte header"},
        RefusalCase{"TableLongerThanFile", ShapeWith(24, 3), "table of 3 rows runs past the end"},
        RefusalCase{"HugeTable", ShapeWith(24, 0xFFFFFFFF), "runs past the end"},
        RefusalCase{"TooWideForBitmap", ShapeWith(20, 0x80000000), "too large for a bitmap"},
        RefusalCase{"TooLargeForBitmap", ShapeWith(20, 0x60000000), "too large for a bitmap"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.pszName; });

} // namespace
