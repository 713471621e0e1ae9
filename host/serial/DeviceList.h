#pragma once

#include "core/Result.h"
#include "serial/Device.h"

#include <QStringList>

namespace corvane {

// The system's tag ports in enumeration order, then each extra port that exists
// as a tag with product ID 0 (how the simulated tag is found).
Result<QList<Device>> listTagDevices(const QStringList &extraPorts);

// Whether the tag port `port`, as listed above, is still there. Where ports are device files
// this is a look at the file (a tag unplugged takes its file with it), where a full listing
// reads the attributes of every terminal of the system; elsewhere the listing decides.
Result<bool> tagPortPresent(const QString &port, const QStringList &extraPorts);

} // namespace corvane
