#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace corvane {

struct ToolExit {
    QProcess::ExitStatus status = QProcess::NormalExit;
    int code = 0;

    bool succeeded() const { return status == QProcess::NormalExit && code == 0; }
};

// Receive the tool's lines, each with its LF kept.
struct LineSinks {
    std::function<void(const QByteArray &line)> standardOutput;
    std::function<void(const QByteArray &line)> standardError;
    // Optional: the standard output's bytes as they come, before they are cut into lines.
    std::function<void(const QByteArray &chunk)> standardOutputBytes = {};
};

// A tool whose two output pipes are read together while it runs, so it can never
// block on a full pipe. Used from one thread; needs no event loop.
class StreamedTool {
public:
    // Starts with nothing on standard input: dfu-util would read an image named "-" from it.
    Status start(const QString &program, const QStringList &arguments);

    // Hands each line over as it arrives (and a last line without LF at the end),
    // then answers how the tool ended. No time limit.
    Result<ToolExit> forwardUntilExit(const LineSinks &sinks);

private:
    QProcess m_process;
};

} // namespace corvane
