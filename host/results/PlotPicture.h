#pragma once

#include <QSize>

#include <algorithm>
#include <cmath>

// What the host's plot pictures share besides their SVG text: the picture's size limits, the unit
// conversion and the choice of graduation steps.
namespace host::PlotPicture {

inline constexpr double kMillimetresPerInch = 25.4;

// Below this size the axes, captions and legends no longer fit.
inline constexpr int kMinimumWidth = 240;
inline constexpr int kMinimumHeight = 160;
// Far beyond any plot box; it bounds what a picture, and the pixel grid a scan plot is thinned on,
// can cost in memory.
inline constexpr int kMaximumSide = 4096;

inline QSize boundedSize(QSize pixels)
{
    return {std::clamp(pixels.width(), kMinimumWidth, kMaximumSide),
            std::clamp(pixels.height(), kMinimumHeight, kMaximumSide)};
}

// 1, 2 or 5 times a power of ten, the least such step not below raw.
inline double niceStep(double raw)
{
    if (!(raw > 0.0) || !std::isfinite(raw))
        return 1.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double fraction = raw / power;
    // log10 and pow are not exact: a raw step of exactly 2 may come out as a hair above it.
    constexpr double slack = 1e-9;
    if (fraction <= 1.0 + slack)
        return power;
    if (fraction <= 2.0 + slack)
        return 2.0 * power;
    if (fraction <= 5.0 + slack)
        return 5.0 * power;
    return 10.0 * power;
}

// The decimals that graduations of a niceStep need, at most most.
inline int decimalsOf(double step, int most)
{
    if (step >= 1.0)
        return 0;
    return std::clamp(int(std::ceil(-std::log10(step) - 1e-9)), 0, most);
}

} // namespace host::PlotPicture
