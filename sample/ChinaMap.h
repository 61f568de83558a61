#pragma once

#include <cstdint>
#include <vector>

#include "Geometry.h"
#include "Image.h"

constexpr int MAP_WIDTH = 1280;
constexpr int MAP_HEIGHT = 960;

// The map covers longitude 99 to 124 east and latitude 42.5 down to 21.5 north,
// stretched to the map picture; every place of the sample is put down by its
// longitude and latitude through this one function.
CPoint ProjectToMap(double dLon, double dLat);

// The sample's map picture: sea and coast on the east, land shaded by its relief,
// the great rivers and the mountain ranges. Drawn from fixed seeds, so every
// build gives the same bytes.
class CChinaMap
{
public:
    CChinaMap();

    const CImage& GetImage() const { return m_image; }
    // Whether the map pixel is dry land (not sea, lake or off the map).
    bool IsLand(int x, int y) const;

private:
    void BuildLand();
    void BuildElevation();
    void Paint();
    void DrawRivers();

    std::vector<std::uint8_t> m_arrKind;   // LAND, SEA or LAKE per pixel
    std::vector<float> m_arrElevation;     // 0 at sea level, about 1 on the high plateau
    std::vector<float> m_arrTint;          // the height whose colour the land takes
    std::vector<float> m_arrSeaDistance;   // for sea pixels: pixels to the nearest land
    CImage m_image;
};
