#pragma once

#include "bridge/Command.h"

#include <memory>

namespace corvane {

class ShellWindows;

// `close_splashscreen`: closes the splash window if it exists, shows the main window, answers null.
CommandSpec closeSplashscreenCommand(ShellWindows *windows);

} // namespace corvane
