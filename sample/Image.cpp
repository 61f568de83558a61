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

void PutU32(std::uint8_t* p, std::uint32_t n)
{
    PutU16(p, n & 0xFFFF);
    PutU16(p + 2, n >> 16);
}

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

std::vector<std::uint8_t> CImage::ToBitmap() const
{
    const std::uint32_t nStride = (static_cast<std::uint32_t>(m_nWidth) * 3 + 3) & ~3u;
    const std::uint32_t nSize = 54 + nStride * m_nHeight;
    std::vector<std::uint8_t> arrBytes(nSize, 0);
    std::uint8_t* p = arrBytes.data();
    p[0] = 'B';
    p[1] = 'M';
    PutU32(p + 2, nSize);
    PutU32(p + 10, 54);
    PutU32(p + 14, 40);
    PutU32(p + 18, m_nWidth);
    PutU32(p + 22, m_nHeight);
    PutU16(p + 26, 1);
    PutU16(p + 28, 24);
    for (int y = 0; y < m_nHeight; ++y)
    {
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
    const bool bClosed = std::fclose(pFile) == 0;
    if (!bWritten || !bClosed)
    {
        strError = "cannot write \"" + strPath + "\"";
        return false;
    }
    return true;
}
