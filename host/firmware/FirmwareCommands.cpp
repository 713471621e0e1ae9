#include "firmware/FirmwareCommands.h"

#include "firmware/FirmwareFlashing.h"
#include "firmware/FirmwareValidation.h"

namespace corvane {

QList<CommandSpec> firmwareCommands(const QString &resourceDir)
{
    const QList<ArgSpec> fileArgument{{QStringLiteral("file"), ArgType::Text}};
    return {
        {QStringLiteral("validate_firmware"), fileArgument,
         [resourceDir](const CommandCall &call) {
             return validateFirmware(resourceDir, call.text(QStringLiteral("file")), call.emit, call.cancel);
         },
         Lane::Blocking},
        {QStringLiteral("flash_firmware"), fileArgument,
         [resourceDir](const CommandCall &call) {
             return flashFirmware(resourceDir, call.text(QStringLiteral("file")), call.emit, call.cancel);
         },
         Lane::Blocking,
         QStringLiteral("A firmware update is running. Corvane can be closed once it has ended.")},
    };
}

} // namespace corvane
