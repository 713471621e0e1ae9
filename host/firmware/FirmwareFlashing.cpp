/*
 * Runs one flash from start to end. It claims the flash guard, checks the file again, waits for
 * the DFU device, then streams dfu-util's output while it downloads. Stdout lines go out as
 * dfu-output events, and stderr lines go out with a "stderr: " prefix. The raw stdout bytes also
 * feed a DfuProgressReader, so a redrawn progress row is sent as soon as it is drawn. Failed
 * stdout and progress sends are only logged, but a failed stderr send fails the command once the
 * tool has ended. A final report tells success or the tool's exit status.
 */
#include "firmware/FirmwareFlashing.h"

#include "firmware/DfuDeviceWait.h"
#include "firmware/DfuOutput.h"
#include "firmware/DfuProgress.h"
#include "firmware/ExitStatusText.h"
#include "firmware/FirmwareFileCheck.h"
#include "firmware/FirmwareLog.h"
#include "firmware/FlashGuard.h"
#include "firmware/StreamedTool.h"
#include "firmware/ToolLocator.h"
#include "firmware/ToolOutputRules.h"

#include <optional>

namespace corvane {

namespace {

// Device 0483:df11, alternate setting 0, flash start; no ":leave", the user restarts the tag.
QStringList downloadArguments(const QString &file)
{
    return {QStringLiteral("-d"), QStringLiteral("0483:df11"), QStringLiteral("-a"), QStringLiteral("0"),
            QStringLiteral("-s"), QStringLiteral("0x08000000"), QStringLiteral("-D"), file};
}

} // namespace

CommandOutcome flashFirmware(const QString &resourceDir, const QString &file, const EventEmitter &emitEvent,
                             const CancelToken &cancel)
{
    // The guard lives until the function returns, so each early return below releases the claim.
    const FlashGuard guard;
    if (!guard.acquired())
        return CommandOutcome::failed(QStringLiteral("Firmware flashing is already in progress"));
    // Checked here too, so a direct call gets the same refusals as the command gate.
    if (const Status usable = checkFirmwareFile(file); !usable)
        return CommandOutcome::failed(usable.error());

    const ToolLocator tools(resourceDir);
    const DfuOutput output(emitEvent);
    // The cancel token is used only in this wait; the download below never sees it, so it runs to
    // its end.
    if (const Status present = waitForDfuDevice(tools, output, cancel); !present)
        return CommandOutcome::failed(present.error());
    if (const Status sent = output.report(QStringLiteral("Device with Vendor ID 0483 and Product ID df11 is connected."));
        !sent)
        return CommandOutcome::failed(sent.error());

    const Result<QString> program = tools.dfuUtil();
    if (!program)
        return CommandOutcome::failed(program.error());
    StreamedTool tool;
    if (const Status started = tool.start(program.value(), downloadArguments(file)); !started)
        return CommandOutcome::failed(QStringLiteral("Failed to start dfu-util: %1").arg(started.error()));

    // Once the event channel is gone the tool is still left to finish writing the flash:
    // cutting a download short leaves the device half-written.
    std::optional<QString> stderrFailure;
    DfuProgressReader progress;
    const LineSinks sinks{
        [&output](const QByteArray &line) {
            if (const auto error = output.send(decodeToolOutput(line)))
                qCWarning(lcFirmware).noquote() << QStringLiteral("Failed to emit stdout event: %1").arg(*error);
        },
        [&output, &stderrFailure](const QByteArray &line) {
            // After the first failed stderr send, later stderr lines are dropped, but the tool
            // keeps running.
            if (stderrFailure)
                return;
            stderrFailure = output.send(QStringLiteral("stderr: ") + decodeToolOutput(line));
        },
        // Beside the lines, which carry a redrawn row only once its line feed comes.
        [&output, &progress](const QByteArray &chunk) {
            // One chunk can yield several states, for example 0%, 50% and 100% from one read, and
            // each is sent in order.
            for (const DfuProgress &shown : progress.feed(chunk)) {
                if (const auto error = output.sendProgress(shown))
                    qCWarning(lcFirmware).noquote() << QStringLiteral("Failed to emit progress event: %1").arg(*error);
            }
        },
    };
    const Result<ToolExit> exit = tool.forwardUntilExit(sinks);
    // A failed stderr send is checked before the tool's own result, so it wins over a dfu-util
    // failure.
    if (stderrFailure)
        return CommandOutcome::failed(QStringLiteral("Failed to emit stderr event: %1").arg(*stderrFailure));
    if (!exit)
        return CommandOutcome::failed(QStringLiteral("dfu-util failed: %1").arg(exit.error()));

    if (exit.value().succeeded()) {
        const Status sent = output.report(QStringLiteral("DFU flashing completed successfully."));
        return sent ? CommandOutcome::success() : CommandOutcome::failed(sent.error());
    }
    // On Unix, a dfu-util killed by signal 9 gives "dfu-util failed with status: terminated by
    // signal 9".
    const QString failure = QStringLiteral("dfu-util failed with status: %1")
                                .arg(describeToolStatus(exit.value().status, exit.value().code));
    const Status sent = output.report(failure);
    // If the failure report cannot be sent, the send error replaces the failure text.
    return CommandOutcome::failed(sent ? failure : sent.error());
}

} // namespace corvane
