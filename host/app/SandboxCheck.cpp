/*
 * On Linux, explains that the web engine's sandbox cannot run when the effective user is root,
 * unless the environment already turns the sandbox off.
 */
#include "SandboxCheck.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <unistd.h>
#endif

namespace corvane {

std::optional<QString> sandboxRefusesUser()
{
#if defined(Q_OS_LINUX)
    // Any non-zero integer in QTWEBENGINE_DISABLE_SANDBOX counts as off, as does --no-sandbox
    // anywhere in the flags text.
    const bool sandboxOff = qEnvironmentVariableIntValue("QTWEBENGINE_DISABLE_SANDBOX") != 0
        || qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
    // The effective uid is tested, so a setuid-root start is also refused.
    if (geteuid() == 0 && !sandboxOff)
        return QStringLiteral("corvane: the web engine's sandbox cannot run as root; run corvane as a normal user, "
                              "or set QTWEBENGINE_DISABLE_SANDBOX=1 to run it without the sandbox");
#endif
    return std::nullopt;
}

} // namespace corvane
