/*
 * Shapes are turned into soft-edged pixels in one array of colours, and that array into the bytes
 * of a bitmap file. Each smooth shape walks the pixels of its bounding box, works out how much of
 * a pixel it covers, and hands that share to BlendPixel as a weight. BlendPixel drops pixels
 * outside the picture, so shapes may hang over the edge, and mixes with what is there, so the
 * order of drawing decides what ends up in front. SaveBitmap passes the result of ToBitmap to
 * WriteFileBytes, which other code can also call with bytes of its own.
 */
#include "Image.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
void PutU16(std::uint8_t* p, std::uint32_t n)
{
    p[0] = static_cast<std::uint8_t>(n);
    p[1] = static_cast<std::uint8_t>(n >> 8);
}

// Low half first, whatever the byte order of the machine: 1118 (0x45E) is stored as 5E 04 00 00.
void PutU32(std::uint8_t* p, std::uint32_t n)
{
    PutU16(p, n & 0xFFFF);
    PutU16(p + 2, n >> 16);
}

// Needs t within 0 to 1, which MixColor ensures by clamping. The difference b - a is taken as int
// and may be negative: from 200 to 100 at 0.25 gives 175.
std::uint8_t MixByte(std::uint8_t a, std::uint8_t b, double t)
{
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}
} // namespace

CColor MixColor(CColor a, CColor b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {MixByte(a.r, b.r, t), MixByte(a.g, b.g, t), MixByte(a.b, b.b, t)};
}

CImage::CImage(int nWidth, int nHeight)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_arrPixels(static_cast<std::size_t>(nWidth) * nHeight)
{
}

void CImage::SetPixel(int x, int y, CColor c)
{
    if (Contains(x, y))
        m_arrPixels[Index(x, y)] = c;
}

void CImage::BlendPixel(int x, int y, CColor c, double dAlpha)
{
    if (Contains(x, y) && dAlpha > 0)
        m_arrPixels[Index(x, y)] = MixColor(m_arrPixels[Index(x, y)], c, dAlpha);
}

void CImage::Fill(CColor c)
{
    std::fill(m_arrPixels.begin(), m_arrPixels.end(), c);
}

void CImage::FillRect(int nLeft, int nTop, int nRight, int nBottom, CColor c)
{
    for (int y = nTop; y < nBottom; ++y)
        for (int x = nLeft; x < nRight; ++x)
            SetPixel(x, y, c);
}

// Both radii must be above zero, since each offset is divided by its radius.
void CImage::FillEllipse(double cx, double cy, double rx, double ry, CColor c, double dAlpha)
{
    // Scaling by the smaller radius is exact for a circle. On a long ellipse it understates the
    // distance along the long axis, so the edge is softer there.
    const double dMin = std::min(rx, ry);
    for (int y = static_cast<int>(cy - ry - 1); y <= cy + ry + 1; ++y)
        for (int x = static_cast<int>(cx - rx - 1); x <= cx + rx + 1; ++x)
        {
            const double u = (x + 0.5 - cx) / rx;
            const double v = (y + 0.5 - cy) / ry;
            // Approximate distance to the outline, in pixels, for the soft edge.
            const double d = (std::sqrt(u * u + v * v) - 1) * dMin;
            // Half a pixel inside the outline gives full weight, on it half, and half a pixel
            // outside none.
            BlendPixel(x, y, c, dAlpha * std::clamp(0.5 - d, 0.0, 1.0));
        }
}

void CImage::FillPolygon(const std::vector<double>& arrXY, CColor c, double dAlpha)
{
    const std::size_t n = arrXY.size() / 2;
    if (n < 3)
        return;
    double x0 = arrXY[0], x1 = arrXY[0], y0 = arrXY[1], y1 = arrXY[1];
    for (std::size_t i = 0; i < n; ++i)
    {
        x0 = std::min(x0, arrXY[2 * i]);
        x1 = std::max(x1, arrXY[2 * i]);
        y0 = std::min(y0, arrXY[2 * i + 1]);
        y1 = std::max(y1, arrXY[2 * i + 1]);
    }
    // Four by four samples per pixel give the edge coverage.
    const int SAMPLES = 4;
    for (int y = static_cast<int>(std::floor(y0)); y <= static_cast<int>(y1); ++y)
        for (int x = static_cast<int>(std::floor(x0)); x <= static_cast<int>(x1); ++x)
        {
            int nInside = 0;
            for (int sy = 0; sy < SAMPLES; ++sy)
                for (int sx = 0; sx < SAMPLES; ++sx)
                {
                    const double px = x + (sx + 0.5) / SAMPLES;
                    const double py = y + (sy + 0.5) / SAMPLES;
                    bool bInside = false;
                    // j trails i by one corner and starts at the last, so the outline closes by
                    // itself.
                    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
                    {
                        const double xi = arrXY[2 * i], yi = arrXY[2 * i + 1];
                        const double xj = arrXY[2 * j], yj = arrXY[2 * j + 1];
                        // The first test holds only if the edge's ends lie on different sides of
                        // the sample's row, so yj - yi is not zero in the division. A corner
                        // exactly on the row counts as not below it, so an edge pair passing
                        // through it is crossed once.
                        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                            bInside = !bInside;
                    }
                    nInside += bInside;
                }
            // The product is a double before the division: 8 of 16 samples inside give half of
            // dAlpha.
            BlendPixel(x, y, c, dAlpha * nInside / (SAMPLES * SAMPLES));
        }
}

void CImage::DrawLine(double x0, double y0, double x1, double y1, double dWidth, CColor c, double dAlpha)
{
    const double dHalf = dWidth / 2;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double dLen2 = dx * dx + dy * dy;
    for (int y = static_cast<int>(std::floor(std::min(y0, y1) - dHalf - 1)); y <= std::max(y0, y1) + dHalf + 1; ++y)
        for (int x = static_cast<int>(std::floor(std::min(x0, x1) - dHalf - 1)); x <= std::max(x0, x1) + dHalf + 1; ++x)
        {
            const double px = x + 0.5;
            const double py = y + 0.5;
            // t is the place along the line nearest to the pixel centre. A line of no length keeps
            // t at 0 and comes out as a dot.
            double t = dLen2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / dLen2 : 0;
            // Holding t to the two ends gives the line round caps.
            t = std::clamp(t, 0.0, 1.0);
            const double d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
            BlendPixel(x, y, c, dAlpha * std::clamp(dHalf + 0.5 - d, 0.0, 1.0));
        }
}

std::vector<std::uint8_t> CImage::ToBitmap() const
{
    // Bitmap rows are padded to a multiple of four bytes: a width of 18 needs 54 bytes and takes
    // 56.
    const std::uint32_t nStride = (static_cast<std::uint32_t>(m_nWidth) * 3 + 3) & ~3u;
    const std::uint32_t nSize = 54 + nStride * m_nHeight;
    std::vector<std::uint8_t> arrBytes(nSize, 0);
    std::uint8_t* p = arrBytes.data();
    p[0] = 'B';
    p[1] = 'M';
    PutU32(p + 2, nSize);
    // The pixels follow a 14-byte file header and a 40-byte info header. Fields not set here stay
    // zero, among them the compression, which means plain pixels.
    PutU32(p + 10, 54);
    PutU32(p + 14, 40);
    PutU32(p + 18, m_nWidth);
    PutU32(p + 22, m_nHeight);
    PutU16(p + 26, 1);
    PutU16(p + 28, 24);
    for (int y = 0; y < m_nHeight; ++y)
    {
        // The top row goes last in the file, as the positive height in the header demands.
        std::uint8_t* pRow = p + 54 + static_cast<std::size_t>(m_nHeight - 1 - y) * nStride;
        for (int x = 0; x < m_nWidth; ++x)
        {
            const CColor c = GetPixel(x, y);
            pRow[3 * x] = c.b;
            pRow[3 * x + 1] = c.g;
            pRow[3 * x + 2] = c.r;
        }
    }
    return arrBytes;
}

bool CImage::SaveBitmap(const std::string& strPath, std::string& strError) const
{
    const std::vector<std::uint8_t> arrBytes = ToBitmap();
    return WriteFileBytes(strPath, arrBytes.data(), arrBytes.size(), strError);
}

bool WriteFileBytes(const std::string& strPath, const void* pData, std::size_t nSize, std::string& strError)
{
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (!pFile)
    {
        strError = "cannot create \"" + strPath + "\": " + std::strerror(errno);
        return false;
    }
    const bool bWritten = std::fwrite(pData, 1, nSize, pFile) == nSize;
    // Closing flushes buffered bytes, so a full disk may show up only here. It is done after a
    // short write too, so the file handle is released either way.
    const bool bClosed = std::fclose(pFile) == 0;
    if (!bWritten || !bClosed)
    {
        strError = "cannot write \"" + strPath + "\"";
        return false;
    }
    return true;
}
