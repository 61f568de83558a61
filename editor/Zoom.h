#pragma once

#include <QSize>

// The zooms of the map view, in per cent: 25 to 400, in steps that a wheel notch
// or a key moves through.
class CZoom
{
public:
    static constexpr int MIN_ZOOM = 25;
    static constexpr int MAX_ZOOM = 400;

    // The next step up (nDirection > 0) or down from nZoom, which need not be a step.
    static int Step(int nZoom, int nDirection);
    // The largest zoom at which a map of sizeMap fits in sizeRoom, within the limits;
    // 100 when there is nothing to fit.
    static int Fit(QSize sizeMap, QSize sizeRoom);
};
