#pragma once

#include <QProcess>
#include <QString>

namespace corvane {

// "exit code: 74"; a code with the top bit set (Windows NTSTATUS values) as "exit code: 0xc0000005".
QString describeExitCode(int code);

// A Unix tool killed by a signal has no exit code: "terminated by signal 9".
QString describeSignal(int signal);

// The status of a finished tool as QProcess reports it. On Unix a CrashExit carries the
// signal number; on Windows it carries the (NTSTATUS) exit code.
QString describeToolStatus(QProcess::ExitStatus status, int code);

} // namespace corvane
