/*
 * Moves a zoom along a sorted table of steps by binary search, and computes the zoom at which a
 * map fits a room.
 */
#include "Zoom.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr int ZOOM_STEPS[] = {25, 33, 50, 67, 100, 150, 200, 300, 400};
} // namespace

int CZoom::Step(int nZoom, int nDirection)
{
    if (nDirection > 0)
    {
        // Strictly above nZoom, so 100 gives 150, as 110 does.
        const auto it = std::upper_bound(std::begin(ZOOM_STEPS), std::end(ZOOM_STEPS), nZoom);
        return it == std::end(ZOOM_STEPS) ? MAX_ZOOM : *it;
    }
    const auto it = std::lower_bound(std::begin(ZOOM_STEPS), std::end(ZOOM_STEPS), nZoom);
    return it == std::begin(ZOOM_STEPS) ? MIN_ZOOM : *std::prev(it);
}

int CZoom::Fit(QSize sizeMap, QSize sizeRoom)
{
    if (sizeMap.isEmpty() || sizeRoom.isEmpty())
        return 100;
    // The tighter side decides: a 2000x1000 map in a 1000x800 room gives min(50, 80) = 50.
    const long long nFit = std::min(100LL * sizeRoom.width() / sizeMap.width(), 100LL * sizeRoom.height() / sizeMap.height());
    return static_cast<int>(std::clamp<long long>(nFit, MIN_ZOOM, MAX_ZOOM));
}
