#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CColor
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

// The colour between a and b at t (0 gives a, 1 gives b).
CColor MixColor(CColor a, CColor b, double t);

// A 24-bit picture in memory, top row first, as the sample's pictures are drawn.
class CImage
{
public:
    CImage(int nWidth, int nHeight);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight; }

    CColor GetPixel(int x, int y) const { return m_arrPixels[Index(x, y)]; }
    // Pixels outside the picture are left alone.
    void SetPixel(int x, int y, CColor c);
    // Mixes c into the pixel with weight dAlpha (0 to 1).
    void BlendPixel(int x, int y, CColor c, double dAlpha);
    void Fill(CColor c);
    void FillRect(int nLeft, int nTop, int nRight, int nBottom, CColor c);

    // Smooth-edged shapes, in pixel coordinates with pixel centres at +0.5.
    void FillEllipse(double cx, double cy, double rx, double ry, CColor c, double dAlpha = 1.0);
    // Outline as x, y pairs; filled with the even-odd rule.
    void FillPolygon(const std::vector<double>& arrXY, CColor c, double dAlpha = 1.0);
    void DrawLine(double x0, double y0, double x1, double y1, double dWidth, CColor c, double dAlpha = 1.0);

    // The picture as a 24-bit bottom-up Windows bitmap file.
    std::vector<std::uint8_t> ToBitmap() const;
    // Writes ToBitmap() to a file; on failure sets strError and returns false.
    bool SaveBitmap(const std::string& strPath, std::string& strError) const;

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * m_nWidth + x; }

    int m_nWidth;
    int m_nHeight;
    std::vector<CColor> m_arrPixels;
};

// Writes bytes to a file; on failure sets strError and returns false.
bool WriteFileBytes(const std::string& strPath, const void* pData, std::size_t nSize, std::string& strError);
