#include "serial/SerialCommands.h"

#include "serial/DeviceList.h"
#include "serial/PortAdmission.h"
#include "serial/SerialExchange.h"
#include "serial/SerialLog.h"
#include "serial/WriteCancels.h"
#include "serial/WriteDataProgress.h"

#include <memory>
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

const QString kCancelId = QStringLiteral("cancelId");

std::optional<QString> cancelIdError(const QString &cancelId)
{
    if (cancelId.size() <= kMaxCancelIdLength)
        return std::nullopt;
    return QStringLiteral("cancelId must be at most %1 characters, found %2").arg(kMaxCancelIdLength).arg(cancelId.size());
}

CommandOutcome runWriteData(const CommandCall &call, const QStringList &extraPorts, WriteCancels &cancels)
{
    const QString port = call.text(QStringLiteral("port"));
    if (Status admitted = admitHostPort(port, extraPorts); !admitted)
        return CommandOutcome::failed(admitted.error());

    ExchangeOptions options;
    options.cancel = call.cancel;
    std::optional<WriteCancelScope> cancelScope;
    if (call.has(kCancelId)) {
        const QString cancelId = call.text(kCancelId);
        if (std::optional<QString> error = cancelIdError(cancelId))
            return CommandOutcome::failed(*error);
        Result<CancelToken> token = cancels.begin(cancelId);
        if (!token)
            return CommandOutcome::failed(token.error());
        cancelScope.emplace(cancels, cancelId);
        options.requestCancel = token.value();
    }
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

CommandSpec writeDataCommand(const QStringList &extraPorts, const std::shared_ptr<WriteCancels> &cancels)
{
    return CommandSpec{
        QStringLiteral("write_data"),
        {
            {QStringLiteral("port"), ArgType::Text},
            {QStringLiteral("timeout"), ArgType::UnsignedInteger},
            {QStringLiteral("data"), ArgType::Text},
            {QStringLiteral("progressId"), ArgType::Text, true},
            {kCancelId, ArgType::Text, true},
        },
        [extraPorts, cancels](const CommandCall &call) { return runWriteData(call, extraPorts, *cancels); },
        Lane::Blocking,
    };
}

CommandSpec cancelWriteCommand(const std::shared_ptr<WriteCancels> &cancels)
{
    return CommandSpec{
        QStringLiteral("cancel_write"),
        {{kCancelId, ArgType::Text}},
        [cancels](const CommandCall &call) {
            const QString cancelId = call.text(kCancelId);
            if (std::optional<QString> error = cancelIdError(cancelId))
                return CommandOutcome::failed(*error);
            const bool stopped = cancels->cancel(cancelId);
            qCDebug(lcSerial).noquote() << "cancel_write" << cancelId << (stopped ? "stops its running call" : "finds no running call");
            return CommandOutcome::success(stopped);
        },
    };
}

} // namespace

QList<CommandSpec> serialCommands(const QStringList &extraPorts)
{
    const auto cancels = std::make_shared<WriteCancels>();
    return {getUsbDevices(extraPorts), writeDataCommand(extraPorts, cancels), cancelWriteCommand(cancels)};
}

} // namespace corvane
