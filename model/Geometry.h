#pragma once

// Points and rectangles in map pixels. A rectangle contains its left and top edges
// and excludes its right and bottom edges, the rule the game's tools use everywhere.
struct CPoint
{
    int x = 0;
    int y = 0;

    CPoint() = default;
    CPoint(int nX, int nY) : x(nX), y(nY) {}
    bool operator==(const CPoint&) const = default;
};

struct CRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    CRect() = default;
    CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    bool operator==(const CRect&) const = default;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool PtInRect(CPoint pt) const
    {
        return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom;
    }
};
