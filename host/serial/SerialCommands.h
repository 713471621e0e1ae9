#pragma once

#include "bridge/Command.h"

#include <QStringList>

namespace corvane {

// get_usb_devices, write_data and cancel_write; extraPorts are listed as tags after the real ones.
// A write_data call given a cancelId stops when cancel_write names that id: it closes the port and
// fails with "Cancelled".
QList<CommandSpec> serialCommands(const QStringList &extraPorts);

} // namespace corvane
