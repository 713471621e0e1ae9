#pragma once

#include "core/CancelToken.h"
#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace corvane {

// Runs a tool to its end with nothing on standard input and answers its standard
// output in full; standard error is drained and dropped. Fails, with the system's
// reason, when the tool cannot be started. No time limit: only a cancel ends a hung
// tool early (it is killed, and the run fails with kToolCancelled).
Result<QByteArray> runForOutput(const QString &program, const QStringList &arguments, const CancelToken &cancel = {});

inline constexpr char kToolCancelled[] = "The tool was stopped because Corvane is closing";

} // namespace corvane
