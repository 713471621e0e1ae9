#pragma once

#include "bridge/Command.h"

#include <QString>

namespace corvane {

// validate_firmware: asks `dfu-suffix -c <file>` whether the file's DFU suffix names
// 0483:df11, reporting progress as dfu-output events. Blocks until the tool ends.
// A cancel stops a hung tool.
CommandOutcome validateFirmware(const QString &resourceDir, const QString &file, const EventEmitter &emitEvent,
                                const CancelToken &cancel = {});

} // namespace corvane
