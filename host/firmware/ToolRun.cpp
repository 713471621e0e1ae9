#include "firmware/ToolRun.h"

#include <QProcess>

namespace corvane {

Result<QByteArray> runForOutput(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return Failure{process.errorString()};
    // Blocks in poll(), buffering the pipe as it fills; a crashed tool still leaves its output.
    process.waitForFinished(-1);
    return process.readAllStandardOutput();
}

} // namespace corvane
