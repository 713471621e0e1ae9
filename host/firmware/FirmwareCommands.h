#pragma once

#include "bridge/Command.h"
#include "core/ChosenFiles.h"

#include <QList>
#include <QString>

#include <memory>

namespace corvane {

// validate_firmware(file) and flash_firmware(file), both answering null; their
// progress goes out as "dfu-output" events. resourceDir empty: tools beside the executable.
// Only a file the user chose in the open-file dialog (`chosen`) is handed to the tools.
QList<CommandSpec> firmwareCommands(const QString &resourceDir, std::shared_ptr<const ChosenFiles> chosen);

// Why `file` must not go to the tools, or nothing: the same texts for both commands.
std::optional<QString> firmwareFileRefusal(const ChosenFiles &chosen, const QString &file);

} // namespace corvane
