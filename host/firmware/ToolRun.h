#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace corvane {

// Runs a tool to its end with nothing on standard input and answers its standard
// output in full; standard error is drained and dropped. Fails, with the system's
// reason, only when the tool cannot be started. No time limit.
Result<QByteArray> runForOutput(const QString &program, const QStringList &arguments);

} // namespace corvane
