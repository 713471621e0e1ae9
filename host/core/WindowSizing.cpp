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

bool isSensible(const MonitorGeometry &monitor)
{
    return monitor.physicalSize.width() > 0 && monitor.physicalSize.height() > 0 && std::isfinite(monitor.scaleFactor)
           && monitor.scaleFactor > 0;
}

// `logical` in physical pixels, rounded up so that the window is never below it.
QSize physicalAtLeast(QSize logical, double scale)
{
    return QSize(static_cast<int>(std::ceil(logical.width() * scale)), static_cast<int>(std::ceil(logical.height() * scale)));
}

} // namespace

QSize mainWindowMinimumSize(const std::optional<MonitorGeometry> &monitor)
{
    if (!monitor || monitor->availableSize.isEmpty())
        return kMainWindowMinimumSize;
    return kMainWindowMinimumSize.boundedTo(monitor->availableSize);
}

std::optional<QSize> mainWindowPhysicalSize(const std::optional<MonitorGeometry> &monitor)
{
    if (!monitor || !isSensible(*monitor))
        return std::nullopt;
    const QSize physical = monitor->physicalSize;
    const double scale = monitor->scaleFactor;

    const double logicalWidth = physical.width() / scale;
    const double logicalHeight = physical.height() / scale;
    const QSize size = logicalWidth < 1600 || logicalHeight < 1000
                           ? QSize(scaledByTenths(physical.width(), 6), scaledByTenths(physical.height(), 9))
                           : QSize(1200, 800);
    return size.expandedTo(physicalAtLeast(mainWindowMinimumSize(monitor), scale));
}

} // namespace corvane
