#pragma once

// Builders for small shape and bitmap files, written independently of the codec
// so that tests compare its output against bytes laid out by hand.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../UniqueFolder.h"

using Bytes = std::vector<std::uint8_t>;

// "05 00 FF" -> {0x05, 0x00, 0xFF}
inline Bytes Hex(const std::string& strHex)
{
    Bytes arr;
    std::istringstream in(strHex);
    std::string strByte;
    while (in >> strByte)
        arr.push_back(static_cast<std::uint8_t>(std::stoul(strByte, nullptr, 16)));
    return arr;
}

inline void Put16(Bytes& arr, std::size_t nPos, std::uint32_t n)
{
    arr[nPos] = static_cast<std::uint8_t>(n);
    arr[nPos + 1] = static_cast<std::uint8_t>(n >> 8);
}

inline void Put32(Bytes& arr, std::size_t nPos, std::uint32_t n)
{
    for (int i = 0; i < 4; ++i)
        arr[nPos + i] = static_cast<std::uint8_t>(n >> (8 * i));
}

inline void Append(Bytes& arr, const Bytes& more)
{
    arr.insert(arr.end(), more.begin(), more.end());
}

// A picture as 0x00RRGGBB values, top row first.
struct TestPicture
{
    std::uint32_t W = 0;
    std::uint32_t H = 0;
    std::vector<std::uint32_t> px;

    std::uint32_t At(std::uint32_t x, std::uint32_t y) const { return px[y * W + x]; }
};

struct BitmapLayout
{
    std::uint32_t nInfoSize = 40;
    std::uint32_t nGap = 0;          // bytes between the headers and the pixels
    bool bTopDown = false;
    std::uint16_t nBitCount = 24;
    std::uint32_t nCompression = 0;
};

inline Bytes MakeBitmap(const TestPicture& pic, const BitmapLayout& layout = {})
{
    const std::uint32_t nStride = (3 * pic.W + 3) / 4 * 4;
    const std::uint32_t nOff = 14 + layout.nInfoSize + layout.nGap;
    Bytes arr(nOff + nStride * pic.H, 0);
    arr[0] = 'B';
    arr[1] = 'M';
    Put32(arr, 2, static_cast<std::uint32_t>(arr.size()));
    Put32(arr, 10, nOff);
    Put32(arr, 14, layout.nInfoSize);
    Put32(arr, 18, pic.W);
    Put32(arr, 22, layout.bTopDown ? 0u - pic.H : pic.H);
    Put16(arr, 26, 1);
    Put16(arr, 28, layout.nBitCount);
    Put32(arr, 30, layout.nCompression);
    for (std::uint32_t y = 0; y < pic.H; ++y)
    {
        const std::uint32_t nStored = layout.bTopDown ? y : pic.H - 1 - y;
        for (std::uint32_t x = 0; x < pic.W; ++x)
        {
            const std::uint32_t c = pic.At(x, y);
            const std::size_t p = nOff + nStored * nStride + 3 * x;
            arr[p] = static_cast<std::uint8_t>(c);
            arr[p + 1] = static_cast<std::uint8_t>(c >> 8);
            arr[p + 2] = static_cast<std::uint8_t>(c >> 16);
        }
    }
    return arr;
}

// A picture with transparent margins, near-black holes, white and odd colours.
inline TestPicture SamplePicture(std::uint32_t W, std::uint32_t H)
{
    TestPicture pic{W, H, {}};
    std::uint32_t nSeed = 12345;
    for (std::uint32_t y = 0; y < H; ++y)
        for (std::uint32_t x = 0; x < W; ++x)
        {
            nSeed = nSeed * 1103515245 + 12345;
            std::uint32_t c = (nSeed >> 8) & 0xFFFFFF;
            if (x < y % 4 || (x + y) % 7 == 0)
                c = (nSeed >> 4) & 0x070307; // near black: transparent
            else if ((x * y) % 11 == 3)
                c = 0xFFFFFF;
            pic.px.push_back(c);
        }
    return pic;
}

// Undoes MakeBitmap for the same layout: the picture whose bytes are there,
// missing bytes read as 0.
inline TestPicture PictureFromBitmap(const Bytes& arr, std::uint32_t W, std::uint32_t H, const BitmapLayout& layout = {})
{
    const std::uint32_t nStride = (3 * W + 3) / 4 * 4;
    const std::uint32_t nOff = 14 + layout.nInfoSize + layout.nGap;
    auto at = [&](std::size_t nPos) -> std::uint32_t { return nPos < arr.size() ? arr[nPos] : 0; };
    TestPicture pic{W, H, {}};
    for (std::uint32_t y = 0; y < H; ++y)
    {
        const std::uint32_t nStored = layout.bTopDown ? y : H - 1 - y;
        for (std::uint32_t x = 0; x < W; ++x)
        {
            const std::size_t p = nOff + std::size_t{nStored} * nStride + 3 * x;
            pic.px.push_back(at(p) | (at(p + 1) << 8) | (at(p + 2) << 16));
        }
    }
    return pic;
}

// A shape file from its rows' bytes, laid out back to back after the table.
inline Bytes MakeShape(std::uint32_t nWidth, const std::vector<Bytes>& arrRows)
{
    const auto nHeight = static_cast<std::uint32_t>(arrRows.size());
    Bytes arr(36 + 4 * nHeight, 0);
    Put32(arr, 0, 0x53484C54);
    Put32(arr, 8, 2);
    Put32(arr, 16, 0xFFFF);
    Put32(arr, 20, nWidth);
    Put32(arr, 24, nHeight);
    for (std::uint32_t k = 0; k < nHeight; ++k)
    {
        Put32(arr, 36 + 4 * k, static_cast<std::uint32_t>(arr.size()));
        Append(arr, arrRows[k]);
    }
    return arr;
}

// A fresh directory, removed with everything in it at the end of the test.
class CTempDir
{
public:
    CTempDir()
    {
        m_path = MakeUniqueFolder("shape-test-");
    }
    ~CTempDir()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& Path() const { return m_path; }
    std::string operator/(const std::string& strName) const { return (m_path / strName).string(); }

private:
    std::filesystem::path m_path;
};

inline Bytes ReadAll(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& strPath, const Bytes& arr)
{
    std::ofstream out(strPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(arr.data()), static_cast<std::streamsize>(arr.size()));
}
