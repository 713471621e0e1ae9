#include "firmware/ToolRun.h"

#include <QProcess>

namespace corvane {

namespace {
// How long the wait for a tool lasts at most before it looks at its cancel token.
constexpr int kCancelCheckMs = 50;
} // namespace

Result<QByteArray> runForOutput(const QString &program, const QStringList &arguments, const CancelToken &cancel)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return Failure{process.errorString()};
    // Blocks in poll(), buffering the pipe as it fills; a crashed tool still leaves its output.
    while (!process.waitForFinished(kCancelCheckMs) && process.state() != QProcess::NotRunning) {
        if (cancel.cancelled()) {
            process.kill();
            process.waitForFinished(-1);
            return Failure{QString::fromLatin1(kToolCancelled)};
        }
    }
    return process.readAllStandardOutput();
}

} // namespace corvane
