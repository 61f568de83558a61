#pragma once

#include <string>
#include <vector>

#include "Geometry.h"

class CCity;

// The loader drops a path whose stored length, taken unsigned, is this or more.
constexpr unsigned int MAX_PATH_LENGTH = 30000;

// A route between two cities, drawn as a polyline on the map.
class CPath
{
public:
    virtual ~CPath() = default;
    bool operator==(const CPath&) const = default;

    int HitTest(int x, int y);
    void BindEnd();
    void ComputeLength();

    // The value of the path's Point line: "x,y " for each point.
    std::string FormatPoints() const;
    // Whether the path comes back whole from a save and a load: its Point line is
    // no longer than the reader reads in one piece, and its length stays below
    // the loader's limit.
    bool FitsInFile() const;

    CCity* m_pStart = nullptr;
    CCity* m_pEnd = nullptr;
    int m_nLength = 0;
    std::vector<CPoint> m_arrPoints;
    int m_bSelected = 0;
    int m_nSelPoint = 0;
};
