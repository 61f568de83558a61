#include "Icons.h"

#include "City.h"

namespace
{
const CColor WALL = {184, 170, 140};
const CColor WALL_LIGHT = {214, 204, 176};
const CColor WALL_DARK = {120, 108, 88};
const CColor OUTLINE = {58, 48, 40};
const CColor GATE = {44, 34, 30};
const CColor ROOF = {170, 44, 34};
const CColor ROOF_DARK = {112, 28, 24};
const CColor TOWER = {200, 186, 150};

// A pavilion roof with upturned eaves over [x0, x1], its eaves at y.
void DrawRoof(CImage& img, double x0, double x1, double y, double dHeight)
{
    const double dOver = (x1 - x0) * 0.18;
    img.FillPolygon({x0 - dOver, y, x0 + dOver * 0.6, y - dHeight, x1 - dOver * 0.6, y - dHeight, x1 + dOver, y,
                     x1 + dOver * 0.7, y + 1.2, x0 - dOver * 0.7, y + 1.2},
                    ROOF);
    img.DrawLine(x0 - dOver, y + 0.6, x1 + dOver, y + 0.6, 1.0, ROOF_DARK);
}

// A tower: a light block under a roof.
void DrawTower(CImage& img, double x0, double x1, double yTop, double yBottom, double dRoof)
{
    img.FillPolygon({x0, yTop, x1, yTop, x1, yBottom, x0, yBottom}, TOWER);
    img.DrawLine(x0, yTop, x0, yBottom, 1.0, OUTLINE, 0.8);
    img.DrawLine(x1, yTop, x1, yBottom, 1.0, OUTLINE, 0.8);
    DrawRoof(img, x0, x1, yTop, dRoof);
}
} // namespace

CImage DrawCityIcon(int nClass)
{
    const int w = CITY_ICON_WIDTH[nClass];
    const int h = CITY_ICON_HEIGHT[nClass];
    CImage img(w, h);
    img.Fill({0, 0, 0});

    // The wall: a band across the lower part, lit from the left, with merlons.
    const double yWall = h * (nClass == 0 ? 0.42 : 0.48);
    const double xL = 1.0;
    const double xR = w - 1.0;
    img.FillPolygon({xL, yWall, xR, yWall, xR, h - 1.0, xL, h - 1.0}, WALL);
    img.FillPolygon({xL, yWall, xL + 3, yWall, xL + 3, h - 1.0, xL, h - 1.0}, WALL_LIGHT);
    img.FillPolygon({xR - 3, yWall, xR, yWall, xR, h - 1.0, xR - 3, h - 1.0}, WALL_DARK);
    const int nMerlon = nClass < 2 ? 2 : 3;
    for (int x = static_cast<int>(xL); x + nMerlon <= xR; x += 2 * nMerlon)
        img.FillPolygon({double(x), yWall - 2, double(x + nMerlon), yWall - 2, double(x + nMerlon), yWall,
                         double(x), yWall},
                        WALL);
    // Courses of stone.
    for (double y = yWall + 3; y < h - 2; y += 3)
        img.DrawLine(xL + 1, y, xR - 1, y, 0.6, WALL_DARK, 0.6);
    img.DrawLine(xL, h - 1.0, xR, h - 1.0, 1.0, OUTLINE);
    img.DrawLine(xL, yWall - 2, xL, h - 1.0, 1.0, OUTLINE);
    img.DrawLine(xR, yWall - 2, xR, h - 1.0, 1.0, OUTLINE);

    // The gate with its arch.
    const double cx = w / 2.0;
    const double gw = w * 0.09 + 1.5;
    const double gTop = yWall + (h - yWall) * 0.35;
    img.FillPolygon({cx - gw, h - 1.0, cx - gw, gTop + gw * 0.6, cx, gTop, cx + gw, gTop + gw * 0.6, cx + gw, h - 1.0},
                    GATE);

    // The gate tower, and corner towers on the larger cities.
    const double tw = w * 0.17 + 1;
    DrawTower(img, cx - tw, cx + tw, yWall - h * 0.2, yWall, h * 0.16 + 1);
    if (nClass == 3)
        DrawRoof(img, cx - tw * 0.6, cx + tw * 0.6, yWall - h * 0.2 - h * 0.16, h * 0.12);
    if (nClass >= 1)
    {
        const double cw = w * 0.08 + 0.8;
        DrawTower(img, xL + 1, xL + 1 + 2 * cw, yWall - h * 0.12, yWall, h * 0.12 + 0.5);
        DrawTower(img, xR - 1 - 2 * cw, xR - 1, yWall - h * 0.12, yWall, h * 0.12 + 0.5);
    }
    return img;
}

CImage DrawFlag(int nFlagNum)
{
    static const CColor COLORS[SAMPLE_FLAG_COUNT] = {
        {128, 128, 128}, {200, 36, 36}, {48, 84, 204}, {232, 192, 40}, {44, 150, 64}, {140, 56, 176},
        {234, 124, 32},  {40, 170, 190}, {226, 222, 210}, {140, 92, 44}, {232, 112, 160}, {36, 48, 120},
        {152, 200, 44},  {124, 24, 44}, {24, 112, 104}, {200, 160, 56},
    };
    const CColor c = COLORS[nFlagNum % SAMPLE_FLAG_COUNT];
    const CColor dark = MixColor(c, {20, 20, 20}, 0.45);
    const CColor light = MixColor(c, {250, 250, 240}, 0.35);

    CImage img(18, 19);
    img.Fill({0, 0, 0});
    // The cloth, with a swallow tail, a border and a round emblem.
    img.FillPolygon({3, 1, 17, 1, 14.5, 6.5, 17, 12, 3, 12}, dark);
    img.FillPolygon({4, 2, 15.2, 2, 13.2, 6.5, 15.2, 11, 4, 11}, c);
    img.FillPolygon({4, 2, 15.2, 2, 14.8, 3, 4, 3}, light);
    img.FillEllipse(8.5, 6.5, 2.6, 2.6, light);
    img.FillEllipse(8.5, 6.5, 1.3, 1.3, dark);
    // The pole with its gilt finial; its foot stands on the flag's lowest row.
    img.FillRect(1, 1, 3, 19, {124, 82, 44});
    img.FillRect(1, 1, 2, 19, {164, 116, 64});
    img.FillRect(0, 0, 4, 1, {226, 184, 64});
    return img;
}
