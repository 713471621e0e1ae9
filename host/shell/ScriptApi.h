#pragma once

#include "core/Result.h"

#include <QWebEngineScript>

namespace corvane {

// Names under which the host objects are published on the web channel; the script API expects exactly these.
inline constexpr char kCommandsObject[] = "commands";
inline constexpr char kFilesObject[] = "files";
inline constexpr char kDesktopObject[] = "desktop";

// The script that defines window.corvane in the main world at document creation, before any page script.
Result<QWebEngineScript> scriptApi();

} // namespace corvane
