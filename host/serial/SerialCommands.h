#pragma once

#include "bridge/Command.h"

#include <QStringList>

namespace corvane {

// get_usb_devices and write_data; extraPorts are listed as tags after the real ones.
QList<CommandSpec> serialCommands(const QStringList &extraPorts);

} // namespace corvane
