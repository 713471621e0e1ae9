#pragma once

#include <QSize>

#include <optional>

namespace corvane {

// A monitor as the window system reports it.
struct MonitorGeometry {
    QSize physicalSize;    // in physical pixels
    double scaleFactor;    // physical pixels per logical pixel
    QSize availableSize{}; // logical pixels left to windows (without panels and docks); empty when unknown
};

// The smallest size the user can shrink the main window to, in logical pixels: 800 x 600, a
// guard against a window too small to use. It never overrides the size the window starts at,
// nor takes more than the monitor leaves to windows.
inline constexpr QSize kMainWindowMinimumSize{800, 600};
QSize mainWindowMinimumSize(const std::optional<MonitorGeometry> &monitor);

// The physical size the main window takes on its monitor at start-up:
// 60 % x 90 % of the monitor when it is smaller than 1600 x 1000 logical pixels, else 1200 x 800.
// No monitor (or a nonsensical one) gives no size: the window keeps the size it was created with.
std::optional<QSize> mainWindowPhysicalSize(const std::optional<MonitorGeometry> &monitor);

} // namespace corvane
