#include "Path.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "City.h"
#include "Global.h"
#include "IniText.h"
#include "Text.h"

namespace
{
double Distance(CPoint a, CPoint b)
{
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Whole segments in 1/256 pixel steps, summed in an unsigned 32-bit register as
// the game does, so that the stored lengths agree with its own.
std::uint32_t LengthOf(const std::vector<CPoint>& arrPoints)
{
    std::uint32_t nAccumulator = 0;
    for (std::size_t i = 1; i < arrPoints.size(); ++i)
    {
        const double dSum = Distance(arrPoints[i - 1], arrPoints[i]) * 256.0 + nAccumulator;
        nAccumulator = dSum >= 4294967296.0 ? static_cast<std::uint32_t>(std::fmod(dSum, 4294967296.0))
                                            : static_cast<std::uint32_t>(dSum);
    }
    return nAccumulator >> 8;
}
} // namespace

int CPath::HitTest(int x, int y)
{
    m_bSelected = 0;
    m_nSelPoint = 0;
    const std::size_t n = m_arrPoints.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        const double d = Distance(m_arrPoints[i], CPoint(x, y));
        const double nThreshold = (i == 0 || i + 1 == n) ? 10 : 5;
        // The distance counts in whole pixels, cut toward zero.
        if (std::trunc(d) < nThreshold)
        {
            m_bSelected = 1;
            m_nSelPoint = static_cast<int>(i);
            break;
        }
    }
    return m_bSelected;
}

void CPath::SetStart(CCity* pCity)
{
    m_pStart = pCity;
    m_unresolved.Drop(REF_START);
}

void CPath::SetEnd(CCity* pCity)
{
    m_pEnd = pCity;
    m_unresolved.Drop(REF_END);
}

void CPath::BindEnd()
{
    if (m_arrPoints.empty())
        return;
    const CPoint ptLast = m_arrPoints.back();
    for (const auto& pCity : g_Cities)
    {
        if (pCity->m_rcIcon.PtInRect(ptLast))
        {
            SetEnd(pCity.get());
            return;
        }
    }
}

void CPath::ComputeLength()
{
    m_nLength = static_cast<int>(LengthOf(m_arrPoints));
}

std::string CPath::FormatPoints() const
{
    std::string strPoints;
    for (const CPoint& pt : m_arrPoints)
    {
        AppendInt(strPoints, pt.x);
        strPoints += ',';
        AppendInt(strPoints, pt.y);
        strPoints += ' ';
    }
    return strPoints;
}

bool CPath::FitsInFile() const
{
    // The space that ends the line may fall into the next piece: it is trimmed anyway.
    const std::string strPoints = FormatPoints();
    const std::size_t nLine = std::strlen("Point=") + TrimWhite(strPoints).size();
    return nLine <= INI_MAX_LINE && LengthOf(m_arrPoints) < MAX_PATH_LENGTH;
}
