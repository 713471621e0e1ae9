#pragma once

#include "core/Result.h"
#include "firmware/DfuOutput.h"
#include "firmware/ToolLocator.h"

namespace corvane {

// A device told to enter DFU mode takes a moment to show up: `dfu-util --list` is
// asked up to five times, one second apart, each miss reported as "Checking for device...".
Status waitForDfuDevice(const ToolLocator &tools, const DfuOutput &output);

} // namespace corvane
