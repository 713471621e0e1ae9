/*
 * Turns a finished tool's status into failure text, as a signal or an exit code depending on
 * platform and how the tool ended.
 */
#include "firmware/ExitStatusText.h"

namespace corvane {

QString describeExitCode(int code)
{
    const auto bits = static_cast<quint32>(code);
    // A negative code has the top bit set, so -1 shows as 0xffffffff.
    if (bits & 0x80000000u)
        return QStringLiteral("exit code: 0x%1").arg(bits, 8, 16, QLatin1Char('0'));
    return QStringLiteral("exit code: %1").arg(bits);
}

QString describeSignal(int signal)
{
    return QStringLiteral("terminated by signal %1").arg(signal);
}

QString describeToolStatus(QProcess::ExitStatus status, int code)
{
#ifndef Q_OS_WIN
    if (status == QProcess::CrashExit)
        return describeSignal(code);
#else
    Q_UNUSED(status);
#endif
    return describeExitCode(code);
}

} // namespace corvane
