#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ByteStream.h"

// The game's shape images (".shp"): 16-bit RGB565 pictures whose rows are
// stored as runs of visible pixels, black being transparent. This module turns
// them into 24-bit Windows bitmaps and back.
//
// Shape file: a 36-byte header, a table of H absolute row positions (row 0 is
// the top row), then the rows. A row is a list of runs {start, count, count
// pixels} ended by 0xFFFF where the next start would be; a run of count 0 also
// ends the row. All integers are little-endian.

constexpr std::uint32_t SHAPE_MAGIC = 0x53484C54;      // "TLHS"
constexpr std::uint32_t SHAPE_HEADER_SIZE = 36;
constexpr std::uint16_t SHAPE_END = 0xFFFF;            // row terminator, in a start position
constexpr std::uint32_t SHAPE_MAX_WIDTH = 0xFFFF;      // run start and count are 16-bit
// A run starts at 0xFFFE at the latest and holds at most 0xFFFF pixels, so no
// run reaches position SHAPE_MAX_COVERED or beyond.
constexpr std::uint32_t SHAPE_MAX_COVERED = 0xFFFE + 0xFFFF;
constexpr std::uint32_t BITMAP_HEADER_SIZE = 54;       // file header + 40-byte info header

struct ShapeHeader
{
    std::uint32_t Magic = SHAPE_MAGIC;
    std::uint32_t Unknown4 = 0;
    std::uint32_t Unknown8 = 2;
    std::uint32_t Unknown12 = 0;
    std::uint32_t Unknown16 = 0xFFFF;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::int32_t XOffset = 0;
    std::int32_t YOffset = 0;
};

// One run of visible pixels. A row is a singly linked list of runs whose head
// is held by value; a head whose Start is SHAPE_END stands for an empty row.
struct ShapeRun
{
    ShapeRun() = default;
    ShapeRun(ShapeRun&&) noexcept = default;
    ShapeRun& operator=(ShapeRun&& other) noexcept;
    ~ShapeRun();

    std::uint16_t Start = SHAPE_END;
    std::uint16_t Count = 0;
    std::vector<std::uint16_t> Pixels;   // RGB565, left to right
    std::unique_ptr<ShapeRun> Next;
};

// Outcome of a conversion: success, or failure with a one-line reason.
struct CConvertResult
{
    bool m_bOk = true;
    std::string m_strError;

    explicit operator bool() const { return m_bOk; }
    static CConvertResult Success() { return {}; }
    static CConvertResult Failure(std::string strReason) { return {false, std::move(strReason)}; }
};

// RGB565 to 0x00RRGGBB; the low bits of each channel stay 0.
constexpr std::uint32_t Rgb565To888(std::uint16_t nColor)
{
    const std::uint32_t r = (nColor >> 11) & 0x1F;
    const std::uint32_t g = (nColor >> 5) & 0x3F;
    const std::uint32_t b = nColor & 0x1F;
    return (r << 19) | (g << 10) | (b << 3);
}

// 0x00RRGGBB (the top byte is ignored) to RGB565, truncating each channel.
// The result is 0, transparent, exactly when red < 8, green < 4 and blue < 8.
constexpr std::uint16_t Rgb888To565(std::uint32_t nColor)
{
    const std::uint32_t r = (nColor >> 16) & 0xFF;
    const std::uint32_t g = (nColor >> 8) & 0xFF;
    const std::uint32_t b = nColor & 0xFF;
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Bytes of one row of a 24-bit bitmap: 3 per pixel, padded to a multiple of 4.
constexpr std::uint64_t BitmapStride(std::uint64_t nWidth)
{
    return (3 * nWidth + 3) & ~std::uint64_t{3};
}

// No row of a picture W pixels wide whose runs do not overlap takes more than 6W
// bytes before its end, whoever wrote it: at most W runs, each of a start, a count
// and a pixel word. Rows as this program's encoder writes them take half that.
constexpr std::uint64_t ShapeRowSizeLimit(std::uint64_t nWidth)
{
    return 6 * nWidth;
}

// Reads one row of a picture nWidth pixels wide from the reader's position into
// head. A row that ends early (the file is cut short) stops there; missing pixel
// words read as 0. Only the pixels within the width are kept, and reading stops
// once the row has taken ShapeRowSizeLimit bytes: rows that share their bytes in
// a crafted file then cost no more than rows of their own.
void ReadShapeRow(CByteReader& stream, ShapeRun& head, std::uint32_t nWidth);
// Fills row with the decoded pixels (0x00RRGGBB, 0 where no run covers).
// Usually row holds the picture's W pixels; runs reaching past its end are clipped.
void DecodeShapeRow(const ShapeRun& head, std::span<std::uint32_t> row);
// Encodes W pixels (0x00RRGGBB) into head. W must not exceed SHAPE_MAX_WIDTH.
void EncodeShapeRow(std::span<const std::uint32_t> pixels, ShapeRun& head);
// Size of the row in the file, in bytes.
std::uint64_t ShapeRowSize(const ShapeRun& head);
// Appends the row's bytes to the sink.
bool WriteShapeRow(const ShapeRun& head, CByteSink& stream);
// Releases every run of the row and leaves head empty.
void FreeShapeRow(ShapeRun& head);

// The conversions, from a file held in memory to a sink.
CConvertResult ShapeToBitmap(std::span<const std::uint8_t> shape, CByteSink& bitmap);
CConvertResult BitmapToShape(std::span<const std::uint8_t> bitmap, CByteSink& shape);
// The same, reading the bitmap's rows from the source as they are needed.
CConvertResult BitmapToShape(CByteSource& bitmap, CByteSink& shape);

// The conversions between files. The target is replaced only when the
// conversion succeeds; on failure it is left as it was.
CConvertResult ShapeToBitmap(const std::string& strShapePath, const std::string& strBitmapPath);
CConvertResult BitmapToShape(const std::string& strBitmapPath, const std::string& strShapePath);
