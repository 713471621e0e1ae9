/*
 * Checks a file's DFU suffix by running dfu-suffix -c on it and reading what it prints, reporting
 * each step as a dfu-output event. The file passes only when the output shows both the 0483 vendor
 * ID and the df11 product ID. Then the lines after the tool's six-line banner go out, followed by
 * a closing message. Standard error is dropped by runForOutput, so only standard output is read.
 */
#include "firmware/FirmwareValidation.h"

#include "firmware/DfuOutput.h"
#include "firmware/FirmwareLog.h"
#include "firmware/ToolLocator.h"
#include "firmware/ToolOutputRules.h"
#include "firmware/ToolRun.h"

namespace corvane {

CommandOutcome validateFirmware(const QString &resourceDir, const QString &file, const EventEmitter &emitEvent,
                                const CancelToken &cancel)
{
    const DfuOutput output(emitEvent);
    if (const Status sent = output.report(QStringLiteral("Validating selected firmware: %1").arg(file)); !sent)
        return CommandOutcome::failed(sent.error());

    const Result<QString> tool = ToolLocator(resourceDir).dfuSuffix();
    if (!tool)
        return CommandOutcome::failed(tool.error());
    const Result<QByteArray> printed = runForOutput(tool.value(), {QStringLiteral("-c"), file}, cancel);
    // After a cancel, the kToolCancelled text is passed on unchanged; any other run failure is
    // logged with the system's reason and answered with a fixed text.
    if (!printed && cancel.cancelled())
        return CommandOutcome::failed(printed.error());
    if (!printed) {
        qCWarning(lcFirmware).noquote() << QStringLiteral("Cannot run %1: %2").arg(tool.value(), printed.error());
        return CommandOutcome::failed(QStringLiteral("Failed to execute dfu-suffix"));
    }

    const QStringList lines = splitOutputLines(decodeToolOutput(printed.value()));
    // Empty output or output missing either ID reports the invalid-suffix text and fails as
    // "Invalid firmware file".
    if (!namesDfuBootloader(lines)) {
        const Status sent = output.report(
            QStringLiteral("The DFU Suffix metadata was non-existent or invalid for the selected file."));
        return CommandOutcome::failed(sent ? QStringLiteral("Invalid firmware file") : sent.error());
    }
    for (const QString &message : {linesFromSeventh(lines), QStringLiteral("Valid firmware found, proceeding to flash.")}) {
        if (const Status sent = output.report(message); !sent)
            return CommandOutcome::failed(sent.error());
    }
    return CommandOutcome::success();
}

} // namespace corvane
