#include "MapSize.h"

#include <cstdint>

#include "DataPath.h"
#include "Platform.h"

namespace
{
// No real map comes near this; a header claiming more is taken as damaged.
constexpr int MAX_MAP_SIDE = 32767;

std::int32_t ReadLittleEndian32(const unsigned char* p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}
} // namespace

void ReadMapSize(int& nWidth, int& nHeight)
{
    CReadFile file;
    if (!file.OpenRegular(ResolveDataPath("chinamap.bmp")))
        return;
    unsigned char header[14 + 40];
    std::size_t nRead = 0;
    if (!file.Read(header, sizeof(header), nRead) || nRead != sizeof(header))
        return;
    const std::int32_t nFileWidth = ReadLittleEndian32(header + 18);
    std::int32_t nFileHeight = ReadLittleEndian32(header + 22);
    // A negative height marks a picture stored top row first; it is as tall either way.
    if (nFileHeight < 0 && nFileHeight > INT32_MIN)
        nFileHeight = -nFileHeight;
    if (nFileWidth <= 0 || nFileWidth > MAX_MAP_SIDE || nFileHeight <= 0 || nFileHeight > MAX_MAP_SIDE)
        return;
    nWidth = nFileWidth;
    nHeight = nFileHeight;
}
