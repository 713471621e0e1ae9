#pragma once

#include <QSize>

#include <optional>

namespace corvane {

// A monitor as the window system reports it.
struct MonitorGeometry {
    QSize physicalSize;  // in physical pixels
    double scaleFactor;  // physical pixels per logical pixel
};

// The physical size the main window takes on its monitor at start-up:
// 60 % x 90 % of the monitor when it is smaller than 1600 x 1000 logical pixels, else 1200 x 800.
// No monitor (or a nonsensical one) gives no size: the window keeps the size it was created with.
std::optional<QSize> mainWindowPhysicalSize(const std::optional<MonitorGeometry> &monitor);

} // namespace corvane
