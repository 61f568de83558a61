#pragma once

#include <vector>

#include "Geometry.h"

class CCity;

// A route between two cities, drawn as a polyline on the map.
class CPath
{
public:
    virtual ~CPath() = default;
    bool operator==(const CPath&) const = default;

    int HitTest(int x, int y);
    void BindEnd();
    void ComputeLength();

    CCity* m_pStart = nullptr;
    CCity* m_pEnd = nullptr;
    int m_nLength = 0;
    std::vector<CPoint> m_arrPoints;
    int m_bSelected = 0;
    int m_nSelPoint = 0;
};
