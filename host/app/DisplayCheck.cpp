/*
 * On Unix other than macOS, answers a message when DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM
 * are all unset or empty; otherwise answers nothing.
 */
#include "DisplayCheck.h"

#include <QtGlobal>

namespace corvane {

std::optional<QString> missingDisplay()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return QStringLiteral("corvane: no display found (DISPLAY and WAYLAND_DISPLAY are not set); "
                              "run it in a desktop session, or under a virtual display: xvfb-run corvane");
#endif
    return std::nullopt;
}

} // namespace corvane
