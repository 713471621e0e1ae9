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

// `physical` in logical pixels, rounded down so that a minimum of this size is never above it.
QSize logicalAtMost(QSize physical, double scale)
{
    return QSize(static_cast<int>(std::floor(physical.width() / scale)), static_cast<int>(std::floor(physical.height() / scale)));
}

} // namespace

QSize mainWindowMinimumSize(const std::optional<MonitorGeometry> &monitor)
{
    QSize minimum = kMainWindowMinimumSize;
    if (monitor && !monitor->availableSize.isEmpty())
        minimum = minimum.boundedTo(monitor->availableSize);
    if (const std::optional<QSize> start = mainWindowPhysicalSize(monitor))
        minimum = minimum.boundedTo(logicalAtMost(*start, monitor->scaleFactor));
    return minimum;
}

std::optional<QSize> mainWindowPhysicalSize(const std::optional<MonitorGeometry> &monitor)
{
    if (!monitor || !isSensible(*monitor))
        return std::nullopt;
    const QSize physical = monitor->physicalSize;
    const double scale = monitor->scaleFactor;

    const double logicalWidth = physical.width() / scale;
    const double logicalHeight = physical.height() / scale;
    if (logicalWidth < 1600 || logicalHeight < 1000)
        return QSize(scaledByTenths(physical.width(), 6), scaledByTenths(physical.height(), 9));
    return QSize(1200, 800);
}

} // namespace corvane
