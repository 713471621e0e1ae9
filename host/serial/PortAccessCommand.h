#pragma once

#include "bridge/Command.h"

#include <QStringList>

namespace corvane {

// diagnose_port {port}: read-only look at why a port could not be opened.
// Only ports write_data would open are looked at: the system's serial ports and the extra ports.
CommandSpec diagnosePortCommand(const QStringList &extraPorts);

} // namespace corvane
