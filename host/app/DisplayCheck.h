#pragma once

#include <QString>

#include <optional>

namespace corvane {

// On Linux a window needs an X11 or Wayland display. Without one (and without an explicit QT_QPA_PLATFORM),
// answers a one-line explanation instead of letting the platform plugin abort the process.
std::optional<QString> missingDisplay();

} // namespace corvane
