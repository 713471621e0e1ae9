#include "shell/StartupTrace.h"

#include <QElapsedTimer>

namespace corvane {

Q_LOGGING_CATEGORY(lcStartup, "corvane.startup", QtInfoMsg)

void startupStep(const char *what)
{
    if (!lcStartup().isDebugEnabled())
        return;
    // QElapsedTimer reads CLOCK_MONOTONIC where the system has it: milliseconds since an unspecified start.
    QElapsedTimer now;
    now.start();
    qCDebug(lcStartup).noquote() << QStringLiteral("start step: %1 at %2").arg(QLatin1String(what)).arg(now.msecsSinceReference());
}

} // namespace corvane
