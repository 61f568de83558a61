// Arbitrary bytes as a bitmap. Whatever encodes must decode, and encoding the
// decoded bitmap must give the same shape image again.

#include <cstddef>
#include <cstdint>

#include "FuzzSink.h"
#include "Shape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    CLimitedSink shape;
    if (!BitmapToShape(std::span(pData, nSize), shape))
        return 0;

    CLimitedSink bitmap;
    if (!ShapeToBitmap(shape.m_arrBytes, bitmap))
    {
        // Only a bitmap too large for the fuzzer's memory limit, or too large
        // for a bitmap file's 32-bit size field, may fail here. A short
        // bitmap claiming a huge picture encodes to a small shape image whose
        // rows are all empty, and decoding it back needs the full size.
        const std::uint64_t nWidth = GetU32(shape.m_arrBytes.data() + 20);
        const std::uint64_t nHeight = GetU32(shape.m_arrBytes.data() + 24);
        const std::uint64_t nFileSize = BITMAP_HEADER_SIZE + BitmapStride(nWidth) * nHeight;
        Require(bitmap.m_bOverflow || nFileSize > 0xFFFFFFFFu);
        return 0;
    }
    CLimitedSink again;
    Require(static_cast<bool>(BitmapToShape(bitmap.m_arrBytes, again)));
    Require(again.m_arrBytes == shape.m_arrBytes);
    return 0;
}
