/*
 * Waits for a DFU device by running the dfu-util list command up to maxChecks times, checkInterval
 * apart. Each miss is reported before the sleep, so five misses take about five seconds. It ends
 * in success, a tool or report failure, a cancel, or "Device not found".
 */
#include "firmware/DfuDeviceWait.h"

#include "firmware/FirmwareLog.h"
#include "firmware/ToolOutputRules.h"
#include "firmware/ToolRun.h"

#include <chrono>

namespace corvane {

namespace {
constexpr int maxChecks = 5;
constexpr std::chrono::seconds checkInterval{1};
} // namespace

Status waitForDfuDevice(const ToolLocator &tools, const DfuOutput &output, const CancelToken &cancel)
{
    for (int check = 0; check < maxChecks; ++check) {
        // The tool is located anew on every check, and failing to find it ends the wait.
        const Result<QString> tool = tools.dfuUtil();
        if (!tool)
            return Failure{tool.error()};
        const Result<QByteArray> listed = runForOutput(tool.value(), {QStringLiteral("--list")}, cancel);
        // A run that fails after a cancel passes on the run's own error instead of the generic
        // execute failure.
        if (!listed && cancel.cancelled())
            return Failure{listed.error()};
        if (!listed) {
            qCWarning(lcFirmware).noquote() << QStringLiteral("Cannot run %1: %2").arg(tool.value(), listed.error());
            return Failure{QStringLiteral("Failed to execute dfu-util")};
        }
        if (listsDfuDevice(decodeToolOutput(listed.value())))
            return Done{};
        if (const Status sent = output.report(QStringLiteral("Checking for device...")); !sent)
            return sent;
        // sleepFor answers false only when cancelled.
        if (!cancel.sleepFor(checkInterval))
            return Failure{QString::fromLatin1(kToolCancelled)};
    }
    // After the fifth miss, one more message is reported; if that delivery fails, its failure is
    // returned in place of "Device not found".
    if (const Status sent = output.report(QStringLiteral(
            "Device with Vendor ID 0483 and Product ID df11 is not connected after 5 seconds."));
        !sent)
        return sent;
    return Failure{QStringLiteral("Device not found")};
}

} // namespace corvane
