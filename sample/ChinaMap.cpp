/*
 * Draws a shaded relief map from tables of coasts, lakes, rivers and mountain ranges given in
 * degrees, and keeps a grid that tells land, lake and sea apart. The constructor does all the work
 * in four passes that build on each other: the kinds of pixel, the heights, the painted ground,
 * then the rivers over it. The grids are stored row by row, with pixel (x, y) at y * MAP_WIDTH +
 * x. Irregular detail comes from noise with fixed seeds, so the picture comes out the same in each
 * run.
 */
#include "ChinaMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

namespace
{
// The kinds in m_arrKind. The grid starts as SEA, the outlines turn parts of it into LAND, and
// lakes are then cut out of the land.
constexpr std::uint8_t SEA = 0;
constexpr std::uint8_t LAND = 1;
constexpr std::uint8_t LAKE = 2;

constexpr double PI = 3.14159265358979323846;

// A place in degrees east and north; lat grows upwards, whereas y in CVec grows down the picture.
struct CGeo
{
    double lon;
    double lat;
};

// A place in map pixels, with fractions kept so that curves and outlines stay smooth until they
// are drawn.
struct CVec
{
    double x;
    double y;
};

// Degrees map evenly to pixels: 99 to 124 east across the width, 42.5 to 21.5 north down the
// height. 111.5 east, 32 north falls in the middle, as 12.5 / 25 and 10.5 / 21 are both one half.
// BuildLand and BuildElevation repeat these numbers and must change with them.
CVec ProjectExact(CGeo g)
{
    return {(g.lon - 99.0) * MAP_WIDTH / 25.0, (42.5 - g.lat) * MAP_HEIGHT / 21.0};
}

// The mainland coast, clockwise from the top right corner; points beyond the map
// close the outline off the picture.
const CGeo MAINLAND[] = {
    {125.0, 43.5}, {125.0, 39.9}, {124.2, 39.8}, {123.2, 39.5}, {122.3, 39.3}, {121.6, 38.9},
    {121.2, 38.8}, {121.5, 39.4}, {121.9, 39.9}, {122.2, 40.4}, {121.9, 40.8}, {121.2, 40.9},
    {120.6, 40.5}, {119.8, 40.0}, {119.2, 39.5}, {118.5, 39.1}, {117.8, 38.9}, {117.6, 38.5},
    {117.9, 38.2}, {118.6, 37.9}, {118.9, 37.4}, {119.3, 37.1}, {119.8, 37.3}, {120.3, 37.6},
    {120.8, 37.8}, {121.5, 37.5}, {122.0, 37.5}, {122.6, 37.3}, {122.3, 36.9}, {121.4, 36.7},
    {120.8, 36.3}, {120.3, 36.0}, {119.8, 35.5}, {119.3, 34.9}, {119.6, 34.5}, {120.2, 34.0},
    {120.6, 33.3}, {120.9, 32.6}, {121.4, 32.2}, {121.9, 31.8}, {121.9, 31.2}, {121.4, 30.9},
    {121.0, 30.6}, {120.6, 30.4}, {121.2, 30.2}, {121.8, 29.9}, {122.0, 29.5}, {121.6, 29.0},
    {121.5, 28.5}, {121.0, 28.0}, {120.6, 27.5}, {120.1, 26.9}, {119.7, 26.4}, {119.5, 25.8},
    {119.0, 25.3}, {118.6, 24.8}, {118.0, 24.5}, {117.3, 23.9}, {116.6, 23.3}, {115.8, 22.9},
    {115.0, 22.7}, {114.3, 22.5}, {113.6, 22.3}, {113.2, 22.0}, {112.4, 21.8}, {111.6, 21.6},
    {110.9, 21.4}, {110.4, 21.1}, {110.2, 20.5}, {109.8, 21.0}, {109.4, 21.5}, {108.7, 21.7},
    {108.2, 21.6}, {107.6, 21.5}, {106.8, 20.8}, {106.5, 19.5}, {98.0, 19.5}, {98.0, 43.5},
};

// A second closed outline, whose last point joins the first. It must stay clear of the mainland,
// because FillOutline turns land it meets back into sea.
const CGeo TAIWAN[] = {
    {121.0, 25.3}, {121.6, 25.3}, {122.0, 25.0}, {121.7, 24.3}, {121.4, 23.3}, {120.9, 22.3},
    {120.6, 22.3}, {120.2, 22.8}, {120.1, 23.4}, {120.3, 24.2}, {120.7, 24.8},
};

// An ellipse before its shore is made uneven; BuildLand scales the two radii to pixels separately.
struct CLake
{
    CGeo centre;
    double rx; // degrees of longitude
    double ry; // degrees of latitude
};

const CLake LAKES[] = {
    {{112.7, 29.25}, 0.55, 0.35}, // Dongting
    {{116.3, 29.05}, 0.25, 0.55}, // Poyang
    {{120.2, 31.2}, 0.3, 0.25},   // Tai
    {{117.5, 31.6}, 0.3, 0.15},   // Chao
    {{118.6, 33.3}, 0.3, 0.25},   // Hongze
};

// The points must run from source to mouth, because the width grows along the list.
struct CRiver
{
    double dWidthFrom; // pixels at the source
    double dWidthTo;   // pixels at the mouth
    std::span<const CGeo> points;
};

const CGeo YELLOW_RIVER[] = {
    {99.0, 35.0}, {100.5, 35.6}, {101.8, 36.0}, {103.1, 36.0}, {103.8, 36.2}, {104.6, 37.0},
    {105.3, 37.5}, {106.2, 38.3}, {106.6, 39.3}, {107.1, 40.3}, {108.2, 40.9}, {109.8, 40.7},
    {111.1, 40.3}, {111.3, 39.4}, {110.9, 38.6}, {110.6, 37.5}, {110.5, 36.4}, {110.4, 35.3},
    {110.3, 34.65}, {111.0, 34.8}, {111.9, 34.85}, {112.8, 34.95}, {113.7, 34.95}, {114.6, 35.2},
    {115.4, 35.7}, {116.2, 36.2}, {117.0, 36.8}, {117.8, 37.4}, {118.6, 37.75}, {119.2, 37.8},
};

const CGeo YANGTZE[] = {
    {99.0, 32.0}, {99.6, 30.2}, {99.9, 28.5}, {100.2, 27.0}, {101.0, 26.4}, {102.0, 26.3},
    {103.0, 27.0}, {103.9, 28.2}, {104.6, 28.8}, {105.5, 28.9}, {106.55, 29.55}, {107.5, 30.0},
    {108.4, 30.8}, {109.5, 31.05}, {110.4, 30.9}, {111.3, 30.7}, {112.2, 30.25}, {112.9, 29.7},
    {113.3, 29.5}, {113.9, 30.1}, {114.3, 30.55}, {115.1, 30.2}, {115.9, 29.75}, {116.6, 30.0},
    {117.1, 30.5}, {117.8, 30.9}, {118.4, 31.4}, {118.8, 32.1}, {119.6, 32.25}, {120.3, 32.0},
    {121.0, 31.8}, {121.9, 31.5}, {122.6, 31.3},
};

// The last point is also a point of the Yangtze, which makes the two meet. The Wei, Min and
// Jialing end on a point of a larger river in the same way, so such a point has to be moved in
// both tables.
const CGeo HAN_RIVER[] = {
    {106.3, 33.0}, {107.0, 33.1}, {108.0, 32.8}, {109.0, 32.7}, {110.0, 32.6}, {110.8, 32.6},
    {111.5, 32.4}, {112.1, 32.05}, {112.4, 31.5}, {112.7, 31.0}, {113.4, 30.7}, {114.3, 30.55},
};

const CGeo WEI_RIVER[] = {
    {104.2, 35.1}, {105.2, 34.8}, {106.2, 34.5}, {107.3, 34.35}, {108.4, 34.4}, {109.2, 34.5},
    {109.9, 34.6}, {110.3, 34.65},
};

const CGeo HUAI_RIVER[] = {
    {113.3, 32.6}, {114.2, 32.4}, {115.2, 32.5}, {116.3, 32.6}, {117.2, 32.9}, {118.0, 33.2},
    {118.6, 33.3}, {119.3, 33.6}, {120.0, 33.9}, {120.5, 34.0},
};

const CGeo XIANG_RIVER[] = {
    {110.9, 25.4}, {111.5, 26.1}, {112.2, 26.7}, {112.7, 27.3}, {112.9, 27.9}, {112.95, 28.5},
    {112.8, 29.0},
};

const CGeo GAN_RIVER[] = {
    {115.0, 25.7}, {115.1, 26.6}, {115.4, 27.5}, {115.8, 28.3}, {116.1, 28.8},
};

const CGeo MIN_RIVER[] = {
    {103.4, 32.5}, {103.6, 31.6}, {103.8, 30.8}, {103.9, 30.0}, {104.2, 29.2}, {104.6, 28.8},
};

const CGeo JIALING_RIVER[] = {
    {106.4, 33.6}, {106.0, 32.7}, {105.8, 32.0}, {106.0, 31.2}, {106.3, 30.3}, {106.55, 29.55},
};

const CGeo FEN_RIVER[] = {
    {112.0, 38.8}, {112.4, 38.0}, {112.1, 37.2}, {111.6, 36.3}, {111.0, 35.6}, {110.5, 35.5},
};

const CGeo PEARL_RIVER[] = {
    {107.0, 24.0}, {108.3, 23.6}, {109.5, 23.5}, {110.6, 23.5}, {111.6, 23.3}, {112.6, 23.1},
    {113.4, 22.6}, {113.7, 22.2},
};

// The position in this table picks the noise seed of the meanders: a river put in the middle
// changes the course of those after it.
const CRiver RIVERS[] = {
    {1.2, 4.5, YELLOW_RIVER}, {1.2, 5.0, YANGTZE}, {1.0, 3.0, HAN_RIVER}, {1.0, 2.4, WEI_RIVER},
    {1.0, 2.8, HUAI_RIVER}, {1.0, 2.4, XIANG_RIVER}, {1.0, 2.4, GAN_RIVER}, {1.0, 2.4, MIN_RIVER},
    {1.0, 2.4, JIALING_RIVER}, {1.0, 2.0, FEN_RIVER}, {1.0, 3.0, PEARL_RIVER},
};

// The height is in the units of the colour stops in Paint, about 0 to 1. The width is in pixels,
// so it does not follow a change of the map's size.
struct CRange
{
    double dHeight;
    double dSigma; // pixels
    std::span<const CGeo> points;
};

const CGeo QINLING[] = {{103.8, 34.2}, {105.5, 33.9}, {107.0, 33.75}, {108.5, 33.8}, {109.8, 33.9}, {111.0, 33.7}, {112.2, 33.6}};
const CGeo DABA[] = {{105.2, 32.6}, {106.5, 32.3}, {108.0, 32.0}, {109.3, 31.8}, {110.6, 31.6}};
const CGeo TAIHANG[] = {{112.6, 35.1}, {113.2, 35.8}, {113.5, 36.7}, {113.7, 37.6}, {114.0, 38.6}, {114.4, 39.4}};
const CGeo LULIANG[] = {{111.0, 35.9}, {111.2, 36.9}, {111.4, 37.9}, {111.7, 38.8}};
const CGeo YINSHAN[] = {{106.5, 41.0}, {108.0, 41.3}, {109.6, 41.2}, {111.2, 41.1}, {112.8, 41.2}};
const CGeo YANSHAN[] = {{114.8, 40.5}, {116.0, 40.6}, {117.4, 40.5}, {118.8, 40.3}, {119.6, 40.4}};
const CGeo QILIAN[] = {{98.5, 39.3}, {99.8, 38.6}, {101.0, 38.0}, {102.2, 37.5}, {103.3, 37.1}};
const CGeo HENGDUAN[] = {{99.6, 33.5}, {100.5, 31.5}, {101.3, 29.8}, {101.7, 28.2}, {101.2, 26.8}};
const CGeo MINSHAN[] = {{102.6, 33.3}, {103.3, 32.3}, {103.0, 31.0}, {102.7, 29.8}};
const CGeo WULING[] = {{108.2, 27.6}, {109.1, 28.3}, {110.0, 29.0}, {110.8, 29.6}};
const CGeo NANLING[] = {{108.5, 25.4}, {110.0, 25.4}, {111.5, 25.1}, {113.0, 25.0}, {114.5, 24.9}, {115.8, 24.5}};
const CGeo WUYI[] = {{115.8, 25.6}, {116.6, 26.6}, {117.4, 27.4}, {118.2, 28.2}, {118.8, 29.2}};
const CGeo DABIE[] = {{113.6, 31.9}, {114.6, 31.6}, {115.6, 31.3}, {116.4, 31.0}};
const CGeo FUNIU[] = {{110.8, 33.9}, {111.8, 33.7}, {112.7, 33.5}};
const CGeo TAISHAN[] = {{116.8, 36.1}, {117.5, 36.3}, {118.2, 36.2}};
const CGeo GUIZHOU[] = {{104.0, 27.2}, {105.3, 26.8}, {106.6, 26.6}, {107.8, 26.4}};
const CGeo WUMENG[] = {{102.8, 25.5}, {103.5, 26.5}, {104.0, 27.5}};
const CGeo LUOXIAO[] = {{113.8, 29.0}, {114.0, 28.0}, {113.9, 27.0}, {114.2, 26.0}};
const CGeo CHANGBAI[] = {{122.6, 42.0}, {123.4, 41.2}, {124.3, 40.6}};

// Order matters only for the noise: each range takes the next seed, while overlapping ranges keep
// the greater height whichever comes first.
const CRange RANGES[] = {
    {0.55, 15, QINLING}, {0.42, 14, DABA}, {0.45, 12, TAIHANG}, {0.3, 10, LULIANG},
    {0.3, 13, YINSHAN}, {0.32, 11, YANSHAN}, {0.6, 18, QILIAN}, {0.65, 20, HENGDUAN},
    {0.5, 13, MINSHAN}, {0.3, 12, WULING}, {0.35, 14, NANLING}, {0.33, 12, WUYI},
    {0.25, 10, DABIE}, {0.25, 9, FUNIU}, {0.22, 7, TAISHAN}, {0.22, 13, GUIZHOU},
    {0.3, 12, WUMENG}, {0.22, 10, LUOXIAO}, {0.3, 12, CHANGBAI},
};

// Broad swells and basins: centre, radius in degrees, height.
struct CSwell
{
    CGeo centre;
    double dRadius;
    // Negative for a basin. At one radius from the centre about 37% of it is left, at two radii
    // about 2%.
    double dHeight;
};

const CSwell SWELLS[] = {
    {{98.5, 31.5}, 4.5, 0.75}, {{99.5, 36.0}, 3.5, 0.6},  {{108.5, 37.2}, 2.6, 0.28},
    {{104.0, 25.8}, 2.8, 0.32}, {{111.5, 42.0}, 3.0, 0.28}, {{105.6, 30.3}, 1.9, -0.3},
    {{116.0, 36.0}, 2.8, -0.25}, {{116.0, 30.8}, 2.0, -0.15}, {{113.0, 29.8}, 1.5, -0.15},
    {{109.5, 34.4}, 0.9, -0.12}, {{112.5, 25.5}, 2.5, 0.1}, {{102.0, 40.5}, 2.5, 0.2},
};

// Lattice noise from an integer hash: the same numbers on every machine.
double Hash(int x, int y, int nSeed)
{
    // Unsigned arithmetic wraps around by definition, so large products and negative coordinates
    // give the same result everywhere; signed overflow would be undefined.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(nSeed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 24 bits over 2 to the 24th give a value from 0 up to, but not including, 1.
    return (h & 0xFFFFFF) / double(0x1000000);
}

double SmoothStep(double t)
{
    // The slope is zero at 0 and at 1, so neighbouring noise cells join without a visible crease.
    return t * t * (3 - 2 * t);
}

// Value noise in -1..1.
double Noise(double x, double y, int nSeed)
{
    // floor, unlike a cast, also rounds down below zero, which keeps tx and ty within 0..1 for
    // negative coordinates.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const double tx = SmoothStep(x - fx);
    const double ty = SmoothStep(y - fy);
    const double a = Hash(ix, iy, nSeed);
    const double b = Hash(ix + 1, iy, nSeed);
    const double c = Hash(ix, iy + 1, nSeed);
    const double d = Hash(ix + 1, iy + 1, nSeed);
    // Blends the four corner values, first along x and then along y; the last step stretches 0..1
    // to -1..1.
    const double top = a + (b - a) * tx;
    const double bottom = c + (d - c) * tx;
    return 2 * (top + (bottom - top) * ty) - 1;
}

double Fractal(double x, double y, int nOctaves, int nSeed)
{
    // Adds ever finer noise, each octave with half the weight of the one before. Dividing by the
    // total weight, 1.875 for four octaves, keeps the result in -1..1. nOctaves must be at least
    // 1, or that total is zero.
    double dSum = 0;
    double dAmp = 1;
    double dNorm = 0;
    for (int i = 0; i < nOctaves; ++i)
    {
        dSum += dAmp * Noise(x, y, nSeed + i);
        dNorm += dAmp;
        dAmp *= 0.5;
        // Slightly more than double, so that the lattice lines of the octaves do not fall on each
        // other.
        x *= 2.03;
        y *= 2.03;
    }
    return dSum / dNorm;
}

// Sharp crests: 1 along the noise's zero lines, falling off to either side.
double Ridged(double x, double y, int nOctaves, int nSeed)
{
    double dSum = 0;
    double dAmp = 1;
    double dNorm = 0;
    for (int i = 0; i < nOctaves; ++i)
    {
        // Squaring narrows the crest: 0.9 becomes 0.81, but 0.5 only 0.25. The weighted mean stays
        // in 0..1.
        const double r = 1 - std::fabs(Noise(x, y, nSeed + i));
        dSum += dAmp * r * r;
        dNorm += dAmp;
        dAmp *= 0.5;
        x *= 2.1;
        y *= 2.1;
    }
    return dSum / dNorm;
}

// Breaks up a straight outline: each edge gets a displaced midpoint, recursively.
void Roughen(CVec a, CVec b, int nDepth, double dAmount, int& nSeed, std::vector<CVec>& arrOut)
{
    // Only the start of an edge is stored, since its end is the start of the next edge. Depth 4
    // thus gives 16 points for an edge, with no corner stored twice.
    if (nDepth == 0)
    {
        arrOut.push_back(a);
        return;
    }
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // The shift is a share of the edge's length: at 0.22 the midpoint of a 100 pixel edge moves at
    // most 22 pixels to either side. nSeed is passed by reference, so each midpoint draws a new
    // number.
    const double dOffset = (Hash(nSeed++, nDepth, 17) * 2 - 1) * dAmount;
    const CVec mid = {(a.x + b.x) / 2 - dy * dOffset, (a.y + b.y) / 2 + dx * dOffset};
    Roughen(a, mid, nDepth - 1, dAmount, nSeed, arrOut);
    Roughen(mid, b, nDepth - 1, dAmount, nSeed, arrOut);
}

std::vector<CVec> RoughOutline(std::span<const CGeo> points, int nSeed)
{
    std::vector<CVec> arrOut;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const CVec a = ProjectExact(points[i]);
        // The index wraps around, so the last point is joined to the first and the outline is
        // closed.
        const CVec b = ProjectExact(points[(i + 1) % points.size()]);
        const double dLen = std::hypot(b.x - a.x, b.y - a.y);
        // Long closing edges far off the map need no detail.
        const int nDepth = dLen > 400 ? 0 : 4;
        Roughen(a, b, nDepth, 0.22, nSeed, arrOut);
    }
    return arrOut;
}

// Even-odd scanline fill of an outline into the kind map.
void FillOutline(const std::vector<CVec>& arrOutline, std::vector<std::uint8_t>& arrKind)
{
    std::vector<double> arrCross;
    for (int y = 0; y < MAP_HEIGHT; ++y)
    {
        // Rows are tested at the middle of the pixel.
        const double dy = y + 0.5;
        arrCross.clear();
        for (std::size_t i = 0; i < arrOutline.size(); ++i)
        {
            const CVec a = arrOutline[i];
            const CVec b = arrOutline[(i + 1) % arrOutline.size()];
            // Counting an end that lies on the row to one side only makes a corner there count
            // correctly. It also skips level edges, for which the division would be by zero.
            if ((a.y <= dy) != (b.y <= dy))
                arrCross.push_back(a.x + (dy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(arrCross.begin(), arrCross.end());
        for (std::size_t i = 0; i + 1 < arrCross.size(); i += 2)
        {
            // Takes the pixels whose middle lies between two crossings: from 2.2 to 5.7 these are
            // pixels 2 to 5. The limits also cut off the parts of the outline beyond the map.
            const int x0 = std::max(0, static_cast<int>(std::ceil(arrCross[i] - 0.5)));
            const int x1 = std::min(MAP_WIDTH - 1, static_cast<int>(std::floor(arrCross[i + 1] - 0.5)));
            for (int x = x0; x <= x1; ++x)
            {
                std::uint8_t& k = arrKind[static_cast<std::size_t>(y) * MAP_WIDTH + x];
                // A toggle, so a second outline over land would cut sea into it, and a lake would
                // become land. The outlines must therefore be filled before the lakes are made.
                k = k == LAND ? SEA : LAND;
            }
        }
    }
}

// Two-pass chamfer distance, in pixels, to the nearest pixel of kind nSource.
std::vector<float> DistanceFrom(const std::vector<std::uint8_t>& arrKind, std::uint8_t nSource)
{
    // Stands for "not reached yet", and stays in the grid when it has no pixel of the source kind.
    const float BIG = 1e9f;
    const float DIAG = 1.41421356f;
    std::vector<float> d(arrKind.size());
    for (std::size_t i = 0; i < d.size(); ++i)
        d[i] = arrKind[i] == nSource ? 0.0f : BIG;
    auto at = [&](int x, int y) -> float& { return d[static_cast<std::size_t>(y) * MAP_WIDTH + x]; };
    // The first pass carries distances right and down, the second left and up. Each pixel reads
    // neighbours already settled in its pass, so the scan directions must stay. Distances are
    // slightly long: 3 across and 1 down gives 2 + 1.41 = 3.41 instead of 3.16.
    for (int y = 0; y < MAP_HEIGHT; ++y)
        for (int x = 0; x < MAP_WIDTH; ++x)
        {
            float& v = at(x, y);
            if (x > 0)
                v = std::min(v, at(x - 1, y) + 1);
            if (y > 0)
            {
                v = std::min(v, at(x, y - 1) + 1);
                if (x > 0)
                    v = std::min(v, at(x - 1, y - 1) + DIAG);
                if (x + 1 < MAP_WIDTH)
                    v = std::min(v, at(x + 1, y - 1) + DIAG);
            }
        }
    for (int y = MAP_HEIGHT - 1; y >= 0; --y)
        for (int x = MAP_WIDTH - 1; x >= 0; --x)
        {
            float& v = at(x, y);
            if (x + 1 < MAP_WIDTH)
                v = std::min(v, at(x + 1, y) + 1);
            if (y + 1 < MAP_HEIGHT)
            {
                v = std::min(v, at(x, y + 1) + 1);
                if (x + 1 < MAP_WIDTH)
                    v = std::min(v, at(x + 1, y + 1) + DIAG);
                if (x > 0)
                    v = std::min(v, at(x - 1, y + 1) + DIAG);
            }
        }
    return d;
}

// A smooth curve through the points (Catmull-Rom), sampled about every 2 pixels.
std::vector<CVec> SmoothCurve(std::span<const CGeo> points)
{
    std::vector<CVec> arrP;
    for (const CGeo& g : points)
        arrP.push_back(ProjectExact(g));
    std::vector<CVec> arrOut;
    for (std::size_t i = 0; i + 1 < arrP.size(); ++i)
    {
        // The first and last points stand in for the neighbours missing at the ends, so the curve
        // reaches both.
        const CVec p0 = arrP[i == 0 ? 0 : i - 1];
        const CVec p1 = arrP[i];
        const CVec p2 = arrP[i + 1];
        const CVec p3 = arrP[std::min(i + 2, arrP.size() - 1)];
        // A stretch of 9 pixels gets 4 steps of about 2.25 pixels; very short stretches still get
        // one.
        const int nSteps = std::max(1, static_cast<int>(std::hypot(p2.x - p1.x, p2.y - p1.y) / 2));
        // t stops short of 1, because that point is the first of the next stretch. The very last
        // point is added after the loop, which needs a list that is not empty.
        for (int s = 0; s < nSteps; ++s)
        {
            const double t = double(s) / nSteps;
            const double t2 = t * t;
            const double t3 = t2 * t;
            auto f = [&](double a, double b, double c, double d) {
                // Gives b at t = 0 and c at t = 1, so the curve passes through each given point.
                return 0.5 * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (3 * b - a - 3 * c + d) * t3);
            };
            arrOut.push_back({f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    arrOut.push_back(arrP.back());
    return arrOut;
}

double DistanceToSegment(CVec p, CVec a, CVec b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double dLen2 = dx * dx + dy * dy;
    // A segment without length counts as the point a. The limit to 0..1 measures from the nearer
    // end beyond the segment, which gives river pieces round ends.
    double t = dLen2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / dLen2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

const CColor RIVER_COLOR = {52, 104, 184};
} // namespace

// Rounds to the nearest pixel and does not limit the result: a place outside the map's degrees
// gives a point outside the picture.
CPoint ProjectToMap(double dLon, double dLat)
{
    const CVec v = ProjectExact({dLon, dLat});
    return CPoint(static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y)));
}

// The other grids take their size from m_arrKind, so it must be declared before them. The calls
// must keep their order: heights need the coast, painting needs heights and sea distances, and
// rivers are blended into the painted ground.
CChinaMap::CChinaMap()
    : m_arrKind(static_cast<std::size_t>(MAP_WIDTH) * MAP_HEIGHT, SEA),
      m_arrElevation(m_arrKind.size(), 0.0f),
      m_arrTint(m_arrKind.size(), 0.0f),
      m_image(MAP_WIDTH, MAP_HEIGHT)
{
    BuildLand();
    BuildElevation();
    Paint();
    DrawRivers();
}

// False for lakes as well as sea, and for any point off the map, so callers need no bounds check
// of their own.
bool CChinaMap::IsLand(int x, int y) const
{
    if (x < 0 || y < 0 || x >= MAP_WIDTH || y >= MAP_HEIGHT)
        return false;
    return m_arrKind[static_cast<std::size_t>(y) * MAP_WIDTH + x] == LAND;
}

void CChinaMap::BuildLand()
{
    // An edge uses at most 15 seeds, so the mainland's 78 edges stay below 2170 and never share
    // one with the second outline.
    FillOutline(RoughOutline(MAINLAND, 1000), m_arrKind);
    FillOutline(RoughOutline(TAIWAN, 3000), m_arrKind);

    for (const CLake& lake : LAKES)
    {
        const CVec c = ProjectExact(lake.centre);
        const double rx = lake.rx * MAP_WIDTH / 25.0;
        const double ry = lake.ry * MAP_HEIGHT / 21.0;
        // The noise can push the shore out to the root of 1.45, about 1.2 radii, so a box of 1.5
        // radii holds the whole lake.
        for (int y = static_cast<int>(c.y - ry * 1.5); y <= c.y + ry * 1.5; ++y)
            for (int x = static_cast<int>(c.x - rx * 1.5); x <= c.x + rx * 1.5; ++x)
            {
                const double u = (x - c.x) / rx;
                const double v = (y - c.y) / ry;
                // IsLand keeps a lake from spreading over sea, and also keeps the write inside the
                // grid where the box leaves the map.
                if (u * u + v * v < 1 + 0.45 * Noise(x / 7.0, y / 7.0, 40) && IsLand(x, y))
                    m_arrKind[static_cast<std::size_t>(y) * MAP_WIDTH + x] = LAKE;
            }
    }
    // For sea pixels, how far the land is; Paint takes the depth of the blue and the coast line
    // from it.
    m_arrSeaDistance = DistanceFrom(m_arrKind, LAND);
}

void CChinaMap::BuildElevation()
{
    // Measured from the sea only, so lake shores do not lower the colours around them.
    const std::vector<float> arrCoast = DistanceFrom(m_arrKind, SEA);
    std::vector<float> arrRidge(m_arrElevation.size(), 0.0f);
    int nSeed = 700;

    // Mountain ranges: a crest of Gaussian cross-section along each range, stamped
    // at short steps along the smoothed line.
    for (const CRange& range : RANGES)
    {
        const std::vector<CVec> arrCurve = SmoothCurve(range.points);
        ++nSeed;
        // Every second point of the curve, about 4 pixels apart, is close enough for the stamps to
        // merge into one ridge.
        for (std::size_t i = 0; i < arrCurve.size(); i += 2)
        {
            const CVec c = arrCurve[i];
            // Ranges swell and narrow along their length, with some higher massifs.
            const double dSigma = range.dSigma * (1.0 + 0.35 * Noise(i / 23.0, 0.5, nSeed));
            // The factor runs from 0.55 to 1.15 of the range's height. The other row of the noise,
            // 3.5 instead of 0.5, keeps it from following the width.
            const double dHeight = range.dHeight * (0.85 + 0.3 * Noise(i / 17.0, 3.5, nSeed));
            // At four sigma the crest has fallen to about 0.0003 of its height, so the cut leaves
            // no edge.
            const int nRadius = static_cast<int>(dSigma * 4);
            for (int y = static_cast<int>(c.y) - nRadius; y <= c.y + nRadius; ++y)
            {
                if (y < 0 || y >= MAP_HEIGHT)
                    continue;
                for (int x = static_cast<int>(c.x) - nRadius; x <= c.x + nRadius; ++x)
                {
                    if (x < 0 || x >= MAP_WIDTH)
                        continue;
                    const double d2 = (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y);
                    const float h = static_cast<float>(dHeight * std::exp(-d2 / (2 * dSigma * dSigma)));
                    float& r = arrRidge[static_cast<std::size_t>(y) * MAP_WIDTH + x];
                    // The greater height wins. Adding would pile up the overlapping stamps of one
                    // range and raise a wall where two ranges meet.
                    r = std::max(r, h);
                }
            }
        }
    }

    for (int y = 0; y < MAP_HEIGHT; ++y)
        for (int x = 0; x < MAP_WIDTH; ++x)
        {
            const std::size_t i = static_cast<std::size_t>(y) * MAP_WIDTH + x;
            // The reverse of ProjectExact, because the swells are given in degrees.
            const double dLon = 99.0 + x * 25.0 / MAP_WIDTH;
            const double dLat = 42.5 - y * 21.0 / MAP_HEIGHT;
            double e = 0.22;
            for (const CSwell& s : SWELLS)
            {
                const double dx = (dLon - s.centre.lon) / s.dRadius;
                const double dy = (dLat - s.centre.lat) / s.dRadius;
                const double d2 = dx * dx + dy * dy;
                // Beyond three radii a swell adds about 0.0001 of its height at most, so it is
                // skipped.
                if (d2 < 9)
                    e += s.dHeight * std::exp(-d2);
            }
            const double dHills = Fractal(x / 90.0, y / 90.0, 4, 100);
            const double dCrests = Ridged(x / 32.0, y / 32.0, 3, 200);
            e += 0.08 * dHills;
            // Rough ground on heights and ranges; plains stay smooth.
            const double dRough = std::clamp((e - 0.3) * 1.2, 0.0, 1.0) * 0.35 + arrRidge[i] * 1.6;
            // Along a range the crest noise scales the height between 0.45 and 1.15, which breaks
            // the even ridge into peaks and saddles.
            e += arrRidge[i] * (0.45 + 0.7 * dCrests) + dRough * 0.12 * (dCrests - 0.4);
            // A soft floor, so that basins and plains stay gently modelled.
            e -= 0.1;
            // Stays above zero and bends smoothly: 0 becomes about 0.03 and -0.1 about 0.009,
            // while 0.5 hardly changes. A plain cut at zero would leave flat areas with a visible
            // rim.
            e = 0.5 * (e + std::sqrt(e * e + 0.004));
            // The shading reads this grid and the colours read m_arrTint, which reaches the full
            // height 35 pixels from the sea, as 0.3 + 35 / 50 = 1.
            m_arrElevation[i] = static_cast<float>(e);
            // The colours fall to the lowland green along the coast; the shading
            // keeps the relief, so the coast shows no seam.
            m_arrTint[i] = static_cast<float>(e * std::min(1.0, 0.3 + arrCoast[i] / 50.0));
        }
}

void CChinaMap::Paint()
{
    struct CStop
    {
        double e;
        CColor c;
    };
    // The heights must rise from stop to stop, since tint takes the first stop that is not below
    // e.
    const CStop STOPS[] = {
        {0.00, {104, 156, 88}}, {0.10, {128, 168, 96}}, {0.20, {168, 184, 112}}, {0.32, {196, 184, 128}},
        {0.46, {182, 150, 104}}, {0.62, {158, 124, 92}}, {0.80, {156, 136, 116}}, {1.00, {208, 200, 190}},
    };
    auto tint = [&](double e) {
        // Also makes sure that the loop below always has a stop before the one it finds. A height
        // of 0.15 lies halfway between the stops 0.10 and 0.20; heights above the last stop take
        // its colour.
        if (e <= STOPS[0].e)
            return STOPS[0].c;
        for (std::size_t k = 1; k < std::size(STOPS); ++k)
            if (e <= STOPS[k].e)
                return MixColor(STOPS[k - 1].c, STOPS[k].c, (e - STOPS[k - 1].e) / (STOPS[k].e - STOPS[k - 1].e));
        return STOPS[std::size(STOPS) - 1].c;
    };

    // Light from the north-west, as relief maps are shaded.
    const double lx = -0.6, ly = -0.6, lz = 0.55;
    // Turns height differences into slopes in pixels; a greater value makes light and shadow
    // stronger without changing the colours.
    const double dRelief = 260.0;
    const CColor SHALLOW = {150, 196, 222};
    const CColor DEEP = {58, 106, 168};
    const CColor COAST = {72, 96, 120};
    const CColor LAKE_COLOR = {96, 150, 206};

    // Pixels beyond the border repeat the border's height, so slopes can be taken at the edge of
    // the map.
    auto elev = [&](int x, int y) {
        x = std::clamp(x, 0, MAP_WIDTH - 1);
        y = std::clamp(y, 0, MAP_HEIGHT - 1);
        return static_cast<double>(m_arrElevation[static_cast<std::size_t>(y) * MAP_WIDTH + x]);
    };

    for (int y = 0; y < MAP_HEIGHT; ++y)
        for (int x = 0; x < MAP_WIDTH; ++x)
        {
            const std::size_t i = static_cast<std::size_t>(y) * MAP_WIDTH + x;
            if (m_arrKind[i] == SEA)
            {
                const double d = m_arrSeaDistance[i];
                // The power below 1 deepens the blue quickly near the shore: at 55 pixels the
                // share is already 0.62 rather than 0.5. From 110 pixels on it is full.
                CColor c = MixColor(SHALLOW, DEEP, std::pow(std::min(1.0, d / 110.0), 0.7));
                // Fractal plus 1 lies in 0..2, so the share of DEEP runs from 0 to 0.16 and never
                // goes negative.
                c = MixColor(c, DEEP, 0.08 * (Fractal(x / 40.0, y / 40.0, 2, 300) + 1));
                // Takes in the sea pixels that touch land, at 1 beside it and 1.41 across a
                // corner, so the coast line lies on the water side.
                if (d <= 1.5)
                    c = COAST;
                else if (d > 6 && d < 7.5)
                    c = MixColor(c, COAST, 0.25); // a faint water line along the coast
                m_image.SetPixel(x, y, c);
                continue;
            }
            // Lakes get one flat colour without shading; their shore is drawn over it after this
            // loop.
            if (m_arrKind[i] == LAKE)
            {
                m_image.SetPixel(x, y, LAKE_COLOR);
                continue;
            }
            // The slope comes from the neighbours on both sides, over a distance of two pixels,
            // hence the half.
            const double dx = (elev(x + 1, y) - elev(x - 1, y)) * dRelief / 2;
            const double dy = (elev(x, y + 1) - elev(x, y - 1)) * dRelief / 2;
            const double nLen = std::sqrt(dx * dx + dy * dy + 1);
            // The cosine between the ground's upright direction (-dx, -dy, 1) and the light. Both
            // lengths are divided out, so only the angle counts.
            const double dLight = (-dx * lx - dy * ly + lz) / nLen / std::sqrt(lx * lx + ly * ly + lz * lz);
            // Level ground gets 0.55 + 0.6 * 0.54, about 0.88, so slopes facing the light can
            // still grow brighter and the others darker.
            const double dShade = std::clamp(0.55 + 0.6 * dLight, 0.45, 1.2);
            const CColor t = tint(m_arrTint[i]);
            auto scale = [&](std::uint8_t v) {
                // Without the limit a bright channel could pass 255: 250 * 1.2 is 300, which does
                // not fit into a byte.
                return static_cast<std::uint8_t>(std::clamp(v * dShade, 12.0, 250.0));
            };
            m_image.SetPixel(x, y, {scale(t.r), scale(t.g), scale(t.b)});
        }

    // Lake shores.
    for (int y = 1; y + 1 < MAP_HEIGHT; ++y)
        for (int x = 1; x + 1 < MAP_WIDTH; ++x)
        {
            // The loops leave out the outermost pixels, so the four neighbours read below lie
            // inside the grid.
            const std::size_t i = static_cast<std::size_t>(y) * MAP_WIDTH + x;
            if (m_arrKind[i] == LAKE &&
                (m_arrKind[i - 1] == LAND || m_arrKind[i + 1] == LAND || m_arrKind[i - MAP_WIDTH] == LAND ||
                 m_arrKind[i + MAP_WIDTH] == LAND))
                m_image.SetPixel(x, y, COAST);
        }
}

void CChinaMap::DrawRivers()
{
    // The cover of all rivers is collected first and blended once. Blending each piece by itself
    // would darken the colour where pieces overlap or rivers meet.
    std::vector<float> arrCover(m_arrKind.size(), 0.0f);
    int nSeed = 500;
    for (const CRiver& river : RIVERS)
    {
        std::vector<CVec> arrCurve = SmoothCurve(river.points);
        // Meanders: a small sideways wander along the course.
        for (std::size_t i = 1; i + 1 < arrCurve.size(); ++i)
        {
            // This neighbour has already been moved, the next one has not; together they give the
            // direction of the course. The first and last points stay where the table puts them.
            const CVec a = arrCurve[i - 1];
            const CVec b = arrCurve[i + 1];
            // The lower limit avoids a division by zero when both neighbours coincide.
            const double dLen = std::max(1e-6, std::hypot(b.x - a.x, b.y - a.y));
            // At most 2.5 pixels to either side, changing slowly from point to point.
            const double dWander = 2.5 * Noise(i / 9.0, 0.5, nSeed);
            arrCurve[i].x += -(b.y - a.y) / dLen * dWander;
            arrCurve[i].y += (b.x - a.x) / dLen * dWander;
        }
        ++nSeed;
        for (std::size_t i = 0; i + 1 < arrCurve.size(); ++i)
        {
            const double t = double(i) / arrCurve.size();
            // The root widens a river early in its course: a quarter of the way along, the Yangtze
            // is 1.2 + 3.8 * 0.5 = 3.1 pixels wide.
            const double dHalf = (river.dWidthFrom + (river.dWidthTo - river.dWidthFrom) * std::sqrt(t)) / 2;
            const CVec a = arrCurve[i];
            const CVec b = arrCurve[i + 1];
            // The box around the piece is widened by half the river's width and one more pixel for
            // the soft edge.
            const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - dHalf - 1));
            const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + dHalf + 1));
            const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - dHalf - 1));
            const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + dHalf + 1));
            for (int y = std::max(0, y0); y <= std::min(MAP_HEIGHT - 1, y1); ++y)
                for (int x = std::max(0, x0); x <= std::min(MAP_WIDTH - 1, x1); ++x)
                {
                    const double d = DistanceToSegment({x + 0.5, y + 0.5}, a, b);
                    // Full cover up to half a pixel inside the bank, none from half a pixel
                    // outside it. With dHalf at 1.5, distances of 1, 1.5 and 2 give 1, 0.5 and 0.
                    const float c = static_cast<float>(std::clamp(dHalf + 0.5 - d, 0.0, 1.0));
                    float& v = arrCover[static_cast<std::size_t>(y) * MAP_WIDTH + x];
                    v = std::max(v, c);
                }
        }
    }
    for (int y = 0; y < MAP_HEIGHT; ++y)
        for (int x = 0; x < MAP_WIDTH; ++x)
        {
            const std::size_t i = static_cast<std::size_t>(y) * MAP_WIDTH + x;
            // Rivers show on land only, so a course may run on into a lake or the sea, as the
            // Yangtze's does, and still end at the shore.
            if (m_arrKind[i] == LAND)
                m_image.BlendPixel(x, y, RIVER_COLOR, arrCover[i]);
        }
}
