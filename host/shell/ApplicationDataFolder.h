#pragma once

#include <QString>

namespace corvane {

// The per-user folder the page's file operations are limited to:
// %APPDATA%\Brenwick on Windows, $XDG_DATA_HOME/Brenwick (default ~/.local/share/Brenwick) on Linux,
// ~/Library/Application Support/Brenwick on macOS. It is not created here: the app writes no files of its own.
QString applicationDataFolder();

} // namespace corvane
