#include "serial/SerialCommands.h"

#include "serial/DeviceList.h"
#include "serial/SerialExchange.h"

#include <limits>

namespace corvane {

// The bridge only checks that the number is whole and not negative; a value beyond
// 64 bits must not reach an integer cast. Clamped, it is refused as too long a timeout.
static quint64 timeoutArgument(const CommandCall &call)
{
    const double raw = call.args.value(QStringLiteral("timeout")).toDouble();
    if (raw >= 18446744073709551616.0) // 2^64
        return std::numeric_limits<quint64>::max();
    return call.unsignedInteger(QStringLiteral("timeout"));
}

static CommandSpec getUsbDevices(const QStringList &extraPorts)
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

static CommandSpec writeDataCommand()
{
    return CommandSpec{
        QStringLiteral("write_data"),
        {
            {QStringLiteral("port"), ArgType::Text},
            {QStringLiteral("timeout"), ArgType::UnsignedInteger},
            {QStringLiteral("data"), ArgType::Text},
        },
        [](const CommandCall &call) {
            const Result<QString> reply = writeData(call.text(QStringLiteral("port")), timeoutArgument(call),
                                                    call.text(QStringLiteral("data")));
            if (!reply)
                return CommandOutcome::failed(reply.error());
            return CommandOutcome::success(reply.value());
        },
    };
}

QList<CommandSpec> serialCommands(const QStringList &extraPorts)
{
    return {getUsbDevices(extraPorts), writeDataCommand()};
}

} // namespace corvane
