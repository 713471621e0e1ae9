#pragma once

#include "Faults.h"
#include "Result.h"
#include "Tag.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tagsim {

struct Options {
    bool showHelp = false;
    std::string linkPath;       // --link: symlink to the device path
    bool stdinControl = false;  // --stdin-control: one control command per line on stdin
    std::string transcriptPath; // --transcript: every received frame as a hex line
    std::string logsDir;        // --logs-dir
    int generateCount = 0;      // --generate
    int generateRows = 1000;    // --rows
    std::uint64_t seed = 1;     // --seed
    unsigned packetGapMs = 1;   // --packet-gap-ms
    unsigned dfuReturnsMs = 0;  // --dfu-returns-ms; 0 = only the control command `leave-dfu` brings it back
    TagSettings tag;
    Faults faults;
};

Result<Options> parseOptions(const std::vector<std::string> &args);
std::string helpText();

} // namespace tagsim
