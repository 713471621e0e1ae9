#pragma once

#include "bridge/Command.h"

#include <QString>

namespace corvane {

// flash_firmware: waits for the DFU bootloader, then downloads the file with dfu-util,
// forwarding every line the tool prints as a dfu-output event. One flash at a time.
// A cancel ends the wait for the device; a download once started is never cut short
// (a half-written flash can leave the tag unusable).
CommandOutcome flashFirmware(const QString &resourceDir, const QString &file, const EventEmitter &emitEvent,
                             const CancelToken &cancel = {});

} // namespace corvane
