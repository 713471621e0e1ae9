#pragma once

#include "core/Result.h"
#include "serial/PortFilter.h"

namespace corvane {

// Refuses a port name that could make the open reach something other than a serial
// device: empty names, spaces, quotes, relative segments, paths outside /dev.
Status checkPortName(const QString &port, PortNaming naming);

} // namespace corvane
