/*
 * Runs a tool and forwards its output while it runs, with no event loop. During waitForFinished,
 * each readyRead signal drains its pipe, and a separate LineAssembler cuts each stream into lines.
 * After the wait, both pipes are drained once more and any unfinished last line is handed over.
 * start must succeed before forwardUntilExit is called.
 */
#include "firmware/StreamedTool.h"

#include "firmware/LineAssembler.h"

namespace corvane {

namespace {

void forwardLines(LineAssembler &assembler, const QByteArray &chunk,
                  const std::function<void(const QByteArray &)> &sink)
{
    if (chunk.isEmpty())
        return;
    for (const QByteArray &line : assembler.feed(chunk))
        sink(line);
}

void forwardRest(LineAssembler &assembler, const std::function<void(const QByteArray &)> &sink)
{
    if (const QByteArray rest = assembler.takeRest(); !rest.isEmpty())
        sink(rest);
}

} // namespace

Status StreamedTool::start(const QString &program, const QStringList &arguments)
{
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.start(program, arguments);
    // -1 waits with no time limit until the start succeeds or fails.
    if (!m_process.waitForStarted(-1))
        return Failure{m_process.errorString()};
    return Done{};
}

Result<ToolExit> StreamedTool::forwardUntilExit(const LineSinks &sinks)
{
    LineAssembler out;
    LineAssembler err;
    const auto drainOut = [&] {
        const QByteArray chunk = m_process.readAllStandardOutput();
        // The raw bytes go out before the lines cut from the same chunk, so a progress row is seen
        // before its line feed arrives.
        if (sinks.standardOutputBytes && !chunk.isEmpty())
            sinks.standardOutputBytes(chunk);
        forwardLines(out, chunk, sinks.standardOutput);
    };
    const auto drainErr = [&] { forwardLines(err, m_process.readAllStandardError(), sinks.standardError); };

    // waitForFinished() polls both pipes and emits these signals on this thread as data comes.
    const auto outConnection = QObject::connect(&m_process, &QProcess::readyReadStandardOutput, drainOut);
    const auto errConnection = QObject::connect(&m_process, &QProcess::readyReadStandardError, drainErr);
    // Drained once before the wait, in case output came before the connections were made.
    drainOut();
    drainErr();
    const bool finished = m_process.waitForFinished(-1);
    // Disconnected so later signals cannot call the lambdas, which refer to locals that are gone
    // once this function returns.
    QObject::disconnect(outConnection);
    QObject::disconnect(errConnection);

    // What the tool wrote just before it ended.
    drainOut();
    drainErr();
    forwardRest(out, sinks.standardOutput);
    forwardRest(err, sinks.standardError);

    // Lines are forwarded even when the wait failed; only after that is the failure answered.
    if (!finished)
        return Failure{m_process.errorString()};
    return ToolExit{m_process.exitStatus(), m_process.exitCode()};
}

} // namespace corvane
