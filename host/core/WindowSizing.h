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

// The smallest size of the main window, in logical pixels: 1024 x 768, at which every screen lays
// out whole, so that it fits the small screens of school laptops; never more than the monitor
// leaves to windows.
inline constexpr QSize kMainWindowMinimumSize{1024, 768};
QSize mainWindowMinimumSize(const std::optional<MonitorGeometry> &monitor);

// The physical size the main window takes on its monitor at start-up:
// 60 % x 90 % of the monitor when it is smaller than 1600 x 1000 logical pixels, else 1200 x 800;
// at least the minimum size either way.
// No monitor (or a nonsensical one) gives no size: the window keeps the size it was created with.
std::optional<QSize> mainWindowPhysicalSize(const std::optional<MonitorGeometry> &monitor);

} // namespace corvane
