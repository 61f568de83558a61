#include "Shape.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "FileIo.h"

// ---------------------------------------------------------------------------
// Run lists

ShapeRun& ShapeRun::operator=(ShapeRun&& other) noexcept
{
    if (this != &other)
    {
        FreeShapeRow(*this);
        Start = other.Start;
        Count = other.Count;
        Pixels = std::move(other.Pixels);
        Next = std::move(other.Next);
    }
    return *this;
}

ShapeRun::~ShapeRun()
{
    // Unlink the tail one run at a time: a row may hold tens of thousands of
    // runs, too many for the recursion of nested destructors.
    std::unique_ptr<ShapeRun> pRun = std::move(Next);
    while (pRun)
        pRun = std::move(pRun->Next);
}

void FreeShapeRow(ShapeRun& head)
{
    std::unique_ptr<ShapeRun> pRun = std::move(head.Next);
    while (pRun)
        pRun = std::move(pRun->Next);
    head.Start = SHAPE_END;
    head.Count = 0;
    head.Pixels = {};
}

void ReadShapeRow(CByteReader& stream, ShapeRun& head, std::uint32_t nWidth)
{
    FreeShapeRow(head);

    const std::uint64_t nRowStart = stream.Tell();
    std::uint16_t nStart = 0;
    if (!stream.ReadU16(nStart) || nStart == SHAPE_END)
        return; // empty row, or the file ends where the row should be

    ShapeRun* pRun = &head;
    for (;;)
    {
        pRun->Start = nStart;
        std::uint16_t nCount = 0;
        if (!stream.ReadU16(nCount))
            return; // cut short before the count: a run without pixels
        pRun->Count = nCount;
        if (nCount == 0)
            return; // a run of count 0 ends the row

        // Pixel words the file lacks stay 0, i.e. black.
        const std::size_t nKept = nStart < nWidth ? std::min<std::uint32_t>(nCount, nWidth - nStart) : 0;
        pRun->Pixels.assign(nKept, 0);
        const std::span<const std::uint8_t> bytes = stream.BytesAt(stream.Tell(), 2ull * nKept);
        const std::size_t nWords = bytes.size() / 2;
        if constexpr (std::endian::native == std::endian::little)
        {
            if (nWords > 0)
                std::memcpy(pRun->Pixels.data(), bytes.data(), 2 * nWords);
        }
        else
        {
            for (std::size_t i = 0; i < nWords; ++i)
                pRun->Pixels[i] = GetU16(bytes.data() + 2 * i);
        }
        stream.Seek(stream.Tell() + 2ull * nCount);
        if (stream.Tell() - nRowStart >= ShapeRowSizeLimit(nWidth))
            return;

        std::uint16_t nNext = 0;
        if (!stream.ReadU16(nNext) || nNext == SHAPE_END)
            return;
        pRun->Next = std::make_unique<ShapeRun>();
        pRun = pRun->Next.get();
        nStart = nNext;
    }
}

void DecodeShapeRow(const ShapeRun& head, std::span<std::uint32_t> row)
{
    std::fill(row.begin(), row.end(), 0u);
    if (head.Start == SHAPE_END)
        return;
    for (const ShapeRun* pRun = &head; pRun; pRun = pRun->Next.get())
    {
        if (pRun->Start >= row.size())
            continue;
        // A run that reaches past the row's end is clipped to the row.
        const std::size_t nCount = std::min<std::size_t>(pRun->Pixels.size(), row.size() - pRun->Start);
        std::uint32_t* pOut = row.data() + pRun->Start;
        for (std::size_t i = 0; i < nCount; ++i)
            pOut[i] = Rgb565To888(pRun->Pixels[i]);
    }
}

namespace
{

// The first position from x on whose colour is transparent (bVisible) or
// visible (!bVisible), or nEnd. Four colours are tested at a time.
std::size_t SkipColors(const std::uint16_t* pColors, std::size_t x, std::size_t nEnd, bool bVisible)
{
    constexpr std::uint64_t LOW = 0x0001000100010001u;
    constexpr std::uint64_t HIGH = 0x8000800080008000u;
    for (; x + 4 <= nEnd; x += 4)
    {
        std::uint64_t nWord;
        std::memcpy(&nWord, pColors + x, sizeof nWord);
        // Whether any of the four 16-bit colours is 0 / all of them are 0.
        const bool bStop = bVisible ? ((nWord - LOW) & ~nWord & HIGH) != 0 : nWord != 0;
        if (bStop)
            break;
    }
    while (x < nEnd && (pColors[x] != 0) == bVisible)
        ++x;
    return x;
}

} // namespace

void EncodeShapeRow(std::span<const std::uint32_t> pixels, ShapeRun& head)
{
    FreeShapeRow(head);
    const std::size_t nWidth = std::min<std::size_t>(pixels.size(), SHAPE_MAX_WIDTH);
    // Each pixel is converted once, into this row-wide buffer (left
    // uninitialised: the loop below fills all of it); a run's pixels are then
    // copied out of it whole.
    const std::unique_ptr<std::uint16_t[]> arrColors(new std::uint16_t[nWidth]);

    ShapeRun* pLast = nullptr;
    auto append = [&](std::size_t nStart, std::size_t nEnd) {
        if (!pLast)
        {
            pLast = &head;
        }
        else
        {
            pLast->Next = std::make_unique<ShapeRun>();
            pLast = pLast->Next.get();
        }
        pLast->Start = static_cast<std::uint16_t>(nStart);
        pLast->Count = static_cast<std::uint16_t>(nEnd - nStart);
        pLast->Pixels.assign(arrColors.get() + nStart, arrColors.get() + nEnd);
    };

    // Converting the whole row first keeps this loop free of branches, so the
    // compiler can vectorise it; the runs are then found among the 16-bit colours.
    for (std::size_t x = 0; x < nWidth; ++x)
        arrColors[x] = Rgb888To565(pixels[x]);

    std::size_t x = 0;
    while (x < nWidth)
    {
        x = SkipColors(arrColors.get(), x, nWidth, false);
        if (x == nWidth)
        {
            // The row ends in transparent pixels: close it with {W, 0}. At
            // W = 65535 a wholly transparent row's only run {65535, 0} has the
            // empty row's start and is written as the terminator alone; both
            // forms read back as a black row.
            append(nWidth, nWidth);
            break;
        }
        // A run ends at the first transparent pixel, or at the row's end.
        const std::size_t e = SkipColors(arrColors.get(), x, nWidth, true);
        append(x, e);
        x = e;
    }
    // With W = 0 no run was appended and the head stays empty.
}

std::uint64_t ShapeRowSize(const ShapeRun& head)
{
    std::uint64_t nSize = 2; // the terminator
    if (head.Start == SHAPE_END)
        return nSize;
    for (const ShapeRun* pRun = &head; pRun; pRun = pRun->Next.get())
        nSize += 4 + 2ull * pRun->Pixels.size();
    return nSize;
}

bool WriteShapeRow(const ShapeRun& head, CByteSink& stream)
{
    // Gathered in a small buffer so that a row costs a few writes, not one per run.
    std::uint8_t buffer[8192];
    std::size_t nUsed = 0;
    auto flush = [&]() {
        const bool bOk = stream.Write(buffer, nUsed);
        nUsed = 0;
        return bOk;
    };
    auto put16 = [&](std::uint16_t nValue) {
        if (nUsed + 2 > sizeof buffer && !flush())
            return false;
        PutU16(buffer + nUsed, nValue);
        nUsed += 2;
        return true;
    };
    auto putPixels = [&](const std::vector<std::uint16_t>& arrPixels) {
        if constexpr (std::endian::native == std::endian::little)
        {
            // The words are already in file order: copy them whole.
            const std::size_t nBytes = 2 * arrPixels.size();
            if (nUsed + nBytes > sizeof buffer && !flush())
                return false;
            if (nBytes > sizeof buffer)
                return stream.Write(arrPixels.data(), nBytes);
            if (nBytes > 0)
                std::memcpy(buffer + nUsed, arrPixels.data(), nBytes);
            nUsed += nBytes;
            return true;
        }
        for (std::uint16_t nColor : arrPixels)
            if (!put16(nColor))
                return false;
        return true;
    };

    if (head.Start != SHAPE_END)
    {
        for (const ShapeRun* pRun = &head; pRun; pRun = pRun->Next.get())
        {
            if (!put16(pRun->Start) || !put16(static_cast<std::uint16_t>(pRun->Pixels.size()))
                || !putPixels(pRun->Pixels))
                return false;
        }
    }
    return put16(SHAPE_END) && flush();
}

// ---------------------------------------------------------------------------
// Conversions

namespace
{

std::string SizeText(std::uint64_t nWidth, std::uint64_t nHeight)
{
    return std::to_string(nWidth) + " x " + std::to_string(nHeight);
}

// Blue, green, red byte triples to 0x00RRGGBB values.
void BytesToPixels(const std::uint8_t* pBytes, std::span<std::uint32_t> pixels)
{
    std::size_t x = 0;
    if constexpr (std::endian::native == std::endian::little)
    {
        // Four pixels from three 32-bit words: B0 G0 R0 B1 | G1 R1 B2 G2 | R2 B3 G3 R3.
        for (; x + 4 <= pixels.size(); x += 4)
        {
            std::uint32_t w0, w1, w2;
            std::memcpy(&w0, pBytes + 3 * x, 4);
            std::memcpy(&w1, pBytes + 3 * x + 4, 4);
            std::memcpy(&w2, pBytes + 3 * x + 8, 4);
            pixels[x] = w0 & 0xFFFFFF;
            pixels[x + 1] = (w0 >> 24) | ((w1 & 0xFFFF) << 8);
            pixels[x + 2] = (w1 >> 16) | ((w2 & 0xFF) << 16);
            pixels[x + 3] = w2 >> 8;
        }
    }
    for (; x < pixels.size(); ++x)
    {
        const std::uint8_t* p = pBytes + 3 * x;
        pixels[x] = p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
    }
}

// 0x00RRGGBB values to blue, green, red byte triples.
void PixelsToBytes(std::span<const std::uint32_t> pixels, std::uint8_t* pBytes)
{
    std::size_t x = 0;
    if constexpr (std::endian::native == std::endian::little)
    {
        // Four pixels into three 32-bit words, the reverse of BytesToPixels.
        for (; x + 4 <= pixels.size(); x += 4)
        {
            const std::uint32_t w0 = (pixels[x] & 0xFFFFFF) | (pixels[x + 1] << 24);
            const std::uint32_t w1 = ((pixels[x + 1] >> 8) & 0xFFFF) | (pixels[x + 2] << 16);
            const std::uint32_t w2 = ((pixels[x + 2] >> 16) & 0xFF) | (pixels[x + 3] << 8);
            std::memcpy(pBytes + 3 * x, &w0, 4);
            std::memcpy(pBytes + 3 * x + 4, &w1, 4);
            std::memcpy(pBytes + 3 * x + 8, &w2, 4);
        }
    }
    for (; x < pixels.size(); ++x)
    {
        std::uint8_t* p = pBytes + 3 * x;
        p[0] = static_cast<std::uint8_t>(pixels[x]);
        p[1] = static_cast<std::uint8_t>(pixels[x] >> 8);
        p[2] = static_cast<std::uint8_t>(pixels[x] >> 16);
    }
}

CConvertResult WriteFailed()
{
    return CConvertResult::Failure("write error");
}

CConvertResult ReadFailed()
{
    return CConvertResult::Failure("read error");
}

} // namespace

CConvertResult ShapeToBitmap(std::span<const std::uint8_t> shape, CByteSink& bitmap)
{
    if (shape.size() < SHAPE_HEADER_SIZE)
        return CConvertResult::Failure("not a shape image: the file is shorter than the 36-byte header");
    const std::uint32_t nWidth = GetU32(shape.data() + 20);
    const std::uint32_t nHeight = GetU32(shape.data() + 24);
    if (SHAPE_HEADER_SIZE + 4ull * nHeight > shape.size())
        return CConvertResult::Failure("not a shape image: its table of " + std::to_string(nHeight)
                                       + " rows runs past the end of the file");

    // The bitmap header holds the width and height as signed and the file size
    // as unsigned 32-bit numbers; a picture that does not fit cannot be written.
    const std::uint64_t nStride = BitmapStride(nWidth);
    const std::uint64_t nFileSize = BITMAP_HEADER_SIZE + nStride * nHeight;
    if (nWidth > 0x7FFFFFFFu || nHeight > 0x7FFFFFFFu || nFileSize > 0xFFFFFFFFu)
        return CConvertResult::Failure("the picture (" + SizeText(nWidth, nHeight)
                                       + " pixels) is too large for a bitmap");

    std::uint8_t header[BITMAP_HEADER_SIZE] = {};
    header[0] = 'B';
    header[1] = 'M';
    PutU32(header + 2, static_cast<std::uint32_t>(nFileSize));
    PutU32(header + 10, BITMAP_HEADER_SIZE);
    PutU32(header + 14, 40);
    PutU32(header + 18, nWidth);
    PutU32(header + 22, nHeight);
    PutU16(header + 26, 1);
    PutU16(header + 28, 24);
    if (!bitmap.Write(header, sizeof header))
        return WriteFailed();

    // No run reaches past SHAPE_MAX_COVERED, so only that much of a row needs
    // decoding; the rest of a wider row is black and written as zeros.
    const std::size_t nDecoded = std::min<std::uint32_t>(nWidth, SHAPE_MAX_COVERED);
    std::vector<std::uint32_t> arrRow(nDecoded);
    std::vector<std::uint8_t> arrBytes(nDecoded == nWidth ? nStride : 3 * nDecoded);
    const std::uint64_t nTail = nStride - arrBytes.size();

    CByteReader reader(shape);
    ShapeRun head;
    // Bitmap rows go bottom-up: the last shape row first.
    for (std::uint32_t k = nHeight; k-- > 0;)
    {
        reader.Seek(GetU32(shape.data() + SHAPE_HEADER_SIZE + 4ull * k));
        ReadShapeRow(reader, head, static_cast<std::uint32_t>(nDecoded));
        DecodeShapeRow(head, arrRow);
        PixelsToBytes(arrRow, arrBytes.data());
        if (!bitmap.Write(arrBytes.data(), arrBytes.size()) || !bitmap.WriteZeros(nTail))
            return WriteFailed();
    }
    FreeShapeRow(head);
    return CConvertResult::Success();
}

CConvertResult BitmapToShape(CByteSource& bitmap, CByteSink& shape)
{
    // The file header and the first 40 bytes of the info header; larger info
    // headers only add fields after these.
    std::uint8_t header[BITMAP_HEADER_SIZE] = {};
    std::size_t nHeader = 0;
    if (!bitmap.ReadAt(0, header, sizeof header, nHeader))
        return ReadFailed();
    if (nHeader < 2 || header[0] != 'B' || header[1] != 'M')
        return CConvertResult::Failure("not a bitmap: it does not start with \"BM\"");
    if (nHeader < 18)
        return CConvertResult::Failure("not a bitmap: the file ends inside its header");
    const std::uint32_t nInfoSize = GetU32(header + 14);
    if (nInfoSize < 40)
        return CConvertResult::Failure("unsupported bitmap: its info header has " + std::to_string(nInfoSize)
                                       + " bytes, 40 or more are needed");
    if (14ull + nInfoSize > bitmap.Size())
        return CConvertResult::Failure("not a bitmap: the file ends inside its header");

    const std::uint32_t nDataOffset = GetU32(header + 10);
    const auto nSignedWidth = static_cast<std::int32_t>(GetU32(header + 18));
    const auto nSignedHeight = static_cast<std::int32_t>(GetU32(header + 22));
    const std::uint16_t nBitCount = GetU16(header + 28);
    const std::uint32_t nCompression = GetU32(header + 30);
    if (nBitCount != 24)
        return CConvertResult::Failure("unsupported bitmap: it has " + std::to_string(nBitCount)
                                       + " bits per pixel, only 24-bit bitmaps can be converted");
    if (nCompression != 0)
        return CConvertResult::Failure("unsupported bitmap: it is compressed (type " + std::to_string(nCompression)
                                       + "), only uncompressed bitmaps can be converted");
    if (nSignedWidth < 0)
        return CConvertResult::Failure("not a valid bitmap: its width is negative");
    if (static_cast<std::uint32_t>(nSignedWidth) > SHAPE_MAX_WIDTH)
        return CConvertResult::Failure("the bitmap is " + std::to_string(nSignedWidth)
                                       + " pixels wide; a shape image holds at most 65535");
    if (nDataOffset < 14ull + nInfoSize)
        return CConvertResult::Failure("not a valid bitmap: its pixel data offset points into its header");

    // A negative height marks a top-down bitmap.
    const bool bTopDown = nSignedHeight < 0;
    const std::uint32_t nWidth = static_cast<std::uint32_t>(nSignedWidth);
    const std::uint32_t nHeight = bTopDown ? 0u - static_cast<std::uint32_t>(nSignedHeight)
                                           : static_cast<std::uint32_t>(nSignedHeight);
    const std::uint64_t nStride = BitmapStride(nWidth);

    // Row positions are 32-bit: refuse at once what cannot fit even when every
    // row takes its least room (the terminator, plus the run {W, 0} if W > 0).
    const std::uint64_t nTableEnd = SHAPE_HEADER_SIZE + 4ull * nHeight;
    const std::uint64_t nLeastRow = nWidth > 0 ? 6 : 2;
    if (nHeight > 0 && nTableEnd + (nHeight - 1ull) * nLeastRow > 0xFFFFFFFFu)
        return CConvertResult::Failure("the picture (" + SizeText(nWidth, nHeight)
                                       + " pixels) is too large for a shape image");

    std::uint8_t shapeHeader[SHAPE_HEADER_SIZE] = {};
    const ShapeHeader fields{.Width = nWidth, .Height = nHeight};
    PutU32(shapeHeader + 0, fields.Magic);
    PutU32(shapeHeader + 4, fields.Unknown4);
    PutU32(shapeHeader + 8, fields.Unknown8);
    PutU32(shapeHeader + 12, fields.Unknown12);
    PutU32(shapeHeader + 16, fields.Unknown16);
    PutU32(shapeHeader + 20, fields.Width);
    PutU32(shapeHeader + 24, fields.Height);
    PutU32(shapeHeader + 28, static_cast<std::uint32_t>(fields.XOffset));
    PutU32(shapeHeader + 32, static_cast<std::uint32_t>(fields.YOffset));
    if (!shape.Write(shapeHeader, sizeof shapeHeader))
        return WriteFailed();
    // The row table is filled in as the rows are written, a block at a time.
    if (!shape.WriteZeros(4ull * nHeight))
        return WriteFailed();

    // Pixel rows are read a block of rows at a time, small enough to stay in
    // the processor's cache while they are encoded. Shape row 0 is the top
    // row, which a bottom-up bitmap stores last, so such blocks are taken
    // from the end of the pixel data towards its start.
    const std::uint64_t nBlockRows = nStride == 0 ? nHeight : std::max<std::uint64_t>(1, (256u << 10) / nStride);
    std::vector<std::uint8_t> arrBlock(static_cast<std::size_t>(std::min<std::uint64_t>(nBlockRows, nHeight) * nStride));
    std::uint64_t nBlockFirst = 0; // stored index of the block's first row
    std::uint64_t nBlockCount = 0; // rows in the block
    std::uint64_t nBlockValid = 0; // bytes of the block that the file holds

    std::vector<std::uint32_t> arrPixels(nWidth);
    ShapeRun head;
    // Rows that lie wholly past the end of the file are all black; they are
    // encoded once, so that a header claiming a huge picture the file does
    // not hold costs time in proportion to the output only.
    ShapeRun blackRow;
    bool bBlackRowEncoded = false;
    constexpr std::uint32_t TABLE_BLOCK = 16384;
    std::vector<std::uint8_t> arrTable;
    arrTable.reserve(4 * std::min(nHeight, TABLE_BLOCK));
    std::uint32_t nTableFirst = 0;
    std::uint64_t nOffset = nTableEnd;
    for (std::uint32_t k = 0; k < nHeight; ++k)
    {
        const std::uint64_t nStored = bTopDown ? k : nHeight - 1ull - k;
        if (nStride > 0 && (nStored < nBlockFirst || nStored >= nBlockFirst + nBlockCount))
        {
            nBlockCount = std::min<std::uint64_t>(nBlockRows, bTopDown ? nHeight - nStored : nStored + 1);
            nBlockFirst = bTopDown ? nStored : nStored + 1 - nBlockCount;
            std::size_t nRead = 0;
            if (!bitmap.ReadAt(nDataOffset + nBlockFirst * nStride, arrBlock.data(),
                               static_cast<std::size_t>(nBlockCount * nStride), nRead))
                return ReadFailed();
            nBlockValid = nRead;
            // Bytes the file lacks read as 0, i.e. black.
            if (nRead < nBlockCount * nStride)
                std::memset(arrBlock.data() + nRead, 0, static_cast<std::size_t>(nBlockCount * nStride - nRead));
        }
        const std::uint64_t nRowPos = (nStored - nBlockFirst) * nStride;

        const ShapeRun* pRow = &head;
        if (nWidth == 0 || nRowPos >= nBlockValid)
        {
            if (!bBlackRowEncoded)
            {
                std::fill(arrPixels.begin(), arrPixels.end(), 0u);
                EncodeShapeRow(arrPixels, blackRow);
                bBlackRowEncoded = true;
            }
            pRow = &blackRow;
        }
        else
        {
            BytesToPixels(arrBlock.data() + nRowPos, arrPixels);
            EncodeShapeRow(arrPixels, head);
        }

        if (nOffset > 0xFFFFFFFFu)
            return CConvertResult::Failure("the picture (" + SizeText(nWidth, nHeight)
                                           + " pixels) is too large for a shape image");
        arrTable.resize(arrTable.size() + 4);
        PutU32(arrTable.data() + arrTable.size() - 4, static_cast<std::uint32_t>(nOffset));
        nOffset += ShapeRowSize(*pRow);
        if (!WriteShapeRow(*pRow, shape))
            return WriteFailed();

        if (arrTable.size() == 4ull * TABLE_BLOCK || k + 1 == nHeight)
        {
            if (!shape.WriteAt(SHAPE_HEADER_SIZE + 4ull * nTableFirst, arrTable.data(), arrTable.size()))
                return WriteFailed();
            nTableFirst = k + 1;
            arrTable.clear();
        }
    }
    FreeShapeRow(head);
    return CConvertResult::Success();
}

CConvertResult BitmapToShape(std::span<const std::uint8_t> bitmap, CByteSink& shape)
{
    CMemorySource source(bitmap);
    return BitmapToShape(source, shape);
}

namespace
{

// The file-level outcome of a conversion: the target replaces any old file
// only on success (otherwise it is discarded with the CTargetFile), and a
// failure names the file at fault.
CConvertResult Finish(const CConvertResult& result, const std::string& strSource, CTargetFile& target,
                      const CSourceFile* pSource = nullptr)
{
    std::string strError;
    if (result)
    {
        if (!target.Commit(strError))
            return CConvertResult::Failure(strError);
        return result;
    }
    if (target.HasWriteError())
        return CConvertResult::Failure(target.WriteErrorText());
    if (pSource && pSource->HasReadError())
        return CConvertResult::Failure(pSource->ReadErrorText());
    return CConvertResult::Failure("'" + strSource + "': " + result.m_strError);
}

} // namespace

CConvertResult ShapeToBitmap(const std::string& strShapePath, const std::string& strBitmapPath)
{
    // Rows are found through the table at any position, so the shape file,
    // the smaller of the two, is read whole.
    FileBytes arrShape;
    CTargetFile target;
    std::string strError;
    if (!ReadFileBytes(strShapePath, arrShape, strError) || !target.Open(strBitmapPath, strError))
        return CConvertResult::Failure(strError);
    return Finish(ShapeToBitmap(std::span<const std::uint8_t>(arrShape), target), strShapePath, target);
}

CConvertResult BitmapToShape(const std::string& strBitmapPath, const std::string& strShapePath)
{
    CSourceFile source;
    CTargetFile target;
    std::string strError;
    if (!source.Open(strBitmapPath, strError) || !target.Open(strShapePath, strError))
        return CConvertResult::Failure(strError);
    return Finish(BitmapToShape(source, target), strBitmapPath, target, &source);
}
