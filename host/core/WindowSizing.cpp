#include "core/WindowSizing.h"

#include <cmath>

namespace corvane {

namespace {

// tenths * value / 10, rounded half away from zero, in integers so that x.5 is never blurred by floating point.
int scaledByTenths(int value, int tenths)
{
    const long long scaled = static_cast<long long>(value) * tenths;
    return static_cast<int>((scaled + 5) / 10);
}

} // namespace

std::optional<QSize> mainWindowPhysicalSize(const std::optional<MonitorGeometry> &monitor)
{
    if (!monitor)
        return std::nullopt;
    const QSize physical = monitor->physicalSize;
    const double scale = monitor->scaleFactor;
    if (physical.width() <= 0 || physical.height() <= 0 || !std::isfinite(scale) || scale <= 0)
        return std::nullopt;

    const double logicalWidth = physical.width() / scale;
    const double logicalHeight = physical.height() / scale;
    if (logicalWidth < 1600 || logicalHeight < 1000)
        return QSize(scaledByTenths(physical.width(), 6), scaledByTenths(physical.height(), 9));
    return QSize(1200, 800);
}

} // namespace corvane
