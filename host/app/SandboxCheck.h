#pragma once

#include <QString>

#include <optional>

namespace corvane {

// The web engine's sandbox refuses to start for the root user, and the engine then aborts with a cryptic
// message. Answers a one-line explanation instead. The app never turns the sandbox off by itself.
std::optional<QString> sandboxRefusesUser();

} // namespace corvane
