#pragma once

#include "core/Result.h"
#include "serial/Device.h"

#include <QStringList>

namespace corvane {

// The system's tag ports in enumeration order, then each extra port that exists
// as a tag with product ID 0 (how the simulated tag is found).
Result<QList<Device>> listTagDevices(const QStringList &extraPorts);

} // namespace corvane
