#pragma once

#include "bridge/Command.h"

#include <QList>
#include <QString>

namespace corvane {

// validate_firmware(file) and flash_firmware(file), both answering null; their
// progress goes out as "dfu-output" events. resourceDir empty: tools beside the executable.
QList<CommandSpec> firmwareCommands(const QString &resourceDir);

} // namespace corvane
