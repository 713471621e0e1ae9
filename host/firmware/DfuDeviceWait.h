#pragma once

#include "core/CancelToken.h"
#include "core/Result.h"
#include "firmware/DfuOutput.h"
#include "firmware/ToolLocator.h"

namespace corvane {

// A device told to enter DFU mode takes a moment to show up: `dfu-util --list` is
// asked up to five times, one second apart, each miss reported as "Checking for device...".
// A cancel stops the wait (and a hung check) at once.
Status waitForDfuDevice(const ToolLocator &tools, const DfuOutput &output, const CancelToken &cancel = {});

} // namespace corvane
