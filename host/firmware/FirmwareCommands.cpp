/*
 * Builds the two firmware commands and the gate both pass through before any tool runs. Each
 * handler reads its "file" argument and asks firmwareFileRefusal first. Only a file with no
 * refusal goes, with the resource folder, event emitter and cancel token, to validateFirmware or
 * flashFirmware. Both handlers capture the same ChosenFiles through the shared pointer, which
 * keeps it alive as long as the commands are held.
 */
#include "firmware/FirmwareCommands.h"

#include "firmware/FirmwareFileCheck.h"
#include "firmware/FirmwareFlashing.h"
#include "firmware/FirmwareValidation.h"

namespace corvane {


std::optional<QString> firmwareFileRefusal(const ChosenFiles &chosen, const QString &file)
{
    // The file's own checks come first, so a "-" path or an empty file gets checkFirmwareFile's
    // text before the chosen-files record is asked.
    if (const Status usable = checkFirmwareFile(file); !usable)
        return usable.error();
    const std::optional<ChosenFiles::Refused> refused = chosen.check(file);
    if (!refused)
        return std::nullopt;
    const QString shown = shownFirmwareFile(file);
    switch (refused->kind) {
    case ChosenFiles::Refusal::NotChosen:
        return QStringLiteral("Firmware file was not chosen in the file dialog: %1").arg(shown);
    case ChosenFiles::Refusal::Missing:
        return QStringLiteral("Firmware file not found: %1").arg(shown);
    case ChosenFiles::Refusal::NotRegular:
        return QStringLiteral("Firmware file is not a regular file: %1").arg(shown);
    // These two kinds leave the switch and use the generic text, which carries the refusal's own
    // reason; the other three kinds have fixed texts.
    case ChosenFiles::Refusal::Replaced:
    case ChosenFiles::Refusal::Unreadable:
        break;
    }
    return QStringLiteral("Firmware file cannot be used: %1: %2").arg(shown, refused->reason);
}

QList<CommandSpec> firmwareCommands(const QString &resourceDir, std::shared_ptr<const ChosenFiles> chosen)
{
    // Both commands share one text argument named "file".
    const QList<ArgSpec> fileArgument{{QStringLiteral("file"), ArgType::Text}};
    // Both run on the blocking lane because neither tool has a time limit; only flashing names a
    // message that keeps the app open while it runs.
    return {
        {QStringLiteral("validate_firmware"), fileArgument,
         [resourceDir, chosen](const CommandCall &call) {
             const QString file = call.text(QStringLiteral("file"));
             if (const std::optional<QString> refused = firmwareFileRefusal(*chosen, file))
                 return CommandOutcome::failed(*refused);
             return validateFirmware(resourceDir, file, call.emit, call.cancel);
         },
         Lane::Blocking},
        {QStringLiteral("flash_firmware"), fileArgument,
         [resourceDir, chosen](const CommandCall &call) {
             const QString file = call.text(QStringLiteral("file"));
             if (const std::optional<QString> refused = firmwareFileRefusal(*chosen, file))
                 return CommandOutcome::failed(*refused);
             return flashFirmware(resourceDir, file, call.emit, call.cancel);
         },
         Lane::Blocking,
         QStringLiteral("A firmware update is running. Corvane can be closed once it has ended.")},
    };
}

} // namespace corvane
