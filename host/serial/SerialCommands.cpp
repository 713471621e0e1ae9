#include "serial/SerialCommands.h"

#include "serial/DeviceList.h"
#include "serial/PortAdmission.h"
#include "serial/SerialExchange.h"
#include "serial/WriteDataProgress.h"

#include <optional>

namespace corvane {

namespace {

CommandSpec getUsbDevices(const QStringList &extraPorts)
{
    return CommandSpec{
        QStringLiteral("get_usb_devices"),
        {},
        [extraPorts](const CommandCall &) {
            const Result<QList<Device>> devices = listTagDevices(extraPorts);
            if (!devices)
                return CommandOutcome::failed(devices.error());
            return CommandOutcome::success(toJson(devices.value()), toOrderedJsonText(devices.value()));
        },
    };
}

CommandOutcome runWriteData(const CommandCall &call, const QStringList &extraPorts)
{
    const QString port = call.text(QStringLiteral("port"));
    if (Status admitted = admitHostPort(port, extraPorts); !admitted)
        return CommandOutcome::failed(admitted.error());

    ExchangeOptions options;
    options.cancel = call.cancel;
    std::optional<WriteDataProgress> progress;
    if (call.has(QStringLiteral("progressId"))) {
        const QString progressId = call.text(QStringLiteral("progressId"));
        if (progressId.size() > kMaxProgressIdLength)
            return CommandOutcome::failed(QStringLiteral("progressId must be at most %1 characters, found %2")
                                              .arg(kMaxProgressIdLength)
                                              .arg(progressId.size()));
        progress.emplace(progressId, call.emit);
        options.onProgress = [&progress](qsizetype received) { progress->update(received); };
    }

    // The bridge has checked that timeout is a whole number below 2^64.
    const Result<QString> reply = writeData(port, call.unsignedInteger(QStringLiteral("timeout")),
                                            call.text(QStringLiteral("data")), options);
    if (!reply)
        return CommandOutcome::failed(reply.error());
    return CommandOutcome::success(reply.value());
}

CommandSpec writeDataCommand(const QStringList &extraPorts)
{
    return CommandSpec{
        QStringLiteral("write_data"),
        {
            {QStringLiteral("port"), ArgType::Text},
            {QStringLiteral("timeout"), ArgType::UnsignedInteger},
            {QStringLiteral("data"), ArgType::Text},
            {QStringLiteral("progressId"), ArgType::Text, true},
        },
        [extraPorts](const CommandCall &call) { return runWriteData(call, extraPorts); },
        Lane::Blocking,
    };
}

} // namespace

QList<CommandSpec> serialCommands(const QStringList &extraPorts)
{
    return {getUsbDevices(extraPorts), writeDataCommand(extraPorts)};
}

} // namespace corvane
