// Arbitrary bytes as a shape image. Whatever decodes must survive a trip back
// through the encoder unchanged.

#include <cstddef>
#include <cstdint>

#include "FuzzSink.h"
#include "Shape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    CLimitedSink bitmap;
    if (!ShapeToBitmap(std::span(pData, nSize), bitmap))
        return 0;

    // The bitmap holds 565 colours only, so encoding and decoding it again
    // gives the same bytes (pictures too wide for a shape image are refused).
    CLimitedSink shape;
    const CConvertResult encoded = BitmapToShape(bitmap.m_arrBytes, shape);
    const std::uint32_t nWidth = GetU32(pData + 20);
    Require(static_cast<bool>(encoded) || nWidth > SHAPE_MAX_WIDTH || shape.m_bOverflow);
    if (!encoded)
        return 0;
    CLimitedSink again;
    Require(static_cast<bool>(ShapeToBitmap(shape.m_arrBytes, again)));
    Require(again.m_arrBytes == bitmap.m_arrBytes);
    return 0;
}
