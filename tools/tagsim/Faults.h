#pragma once

#include "Reply.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>

namespace tagsim {

// Ways the tag misbehaves on purpose; each stays in force until switched off.
struct Faults {
    bool silent = false;                        // read requests, answer nothing, do nothing
    std::uint8_t ackByte = acknowledgement;     // byte 1 of every acknowledged packet
    std::optional<std::size_t> truncateAfter;   // send only the first N bytes of a reply
    std::optional<unsigned> gapMs;              // pause between packets instead of the usual gap
    std::optional<std::size_t> hangupAfter;     // close the terminal after N reply bytes, then exit
    std::set<std::uint8_t> ignoredCommands;     // command codes read but never answered nor acted on
    std::optional<unsigned> dripMs;             // a slow line: every reply byte on its own, MS apart
};

} // namespace tagsim
