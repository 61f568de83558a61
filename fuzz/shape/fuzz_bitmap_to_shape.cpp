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
        // Only a bitmap too large for the fuzzer's memory limit may fail here.
        Require(bitmap.m_bOverflow);
        return 0;
    }
    CLimitedSink again;
    Require(static_cast<bool>(BitmapToShape(bitmap.m_arrBytes, again)));
    Require(again.m_arrBytes == shape.m_arrBytes);
    return 0;
}
