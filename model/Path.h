#pragma once

#include <string>
#include <vector>

#include "Geometry.h"
#include "UnresolvedNames.h"

class CCity;

// The loader drops a path whose stored length, taken unsigned, is this or more.
constexpr unsigned int MAX_PATH_LENGTH = 30000;

// A route between two cities, drawn as a polyline on the map.
class CPath
{
public:
    // The references whose names m_unresolved keeps.
    static constexpr int REF_START = 0;
    static constexpr int REF_END = 1;

    virtual ~CPath() = default;
    bool operator==(const CPath&) const = default;

    // Setting an end drops the name kept for it.
    void SetStart(CCity* pCity);
    void SetEnd(CCity* pCity);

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
    // Start and End as the file gave them, where they named no city.
    CUnresolvedNames m_unresolved;
};
