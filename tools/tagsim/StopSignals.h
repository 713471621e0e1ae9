#pragma once

#include <csignal>

namespace tagsim {

// SIGTERM, SIGINT and SIGHUP end the tag cleanly. They are blocked from the very start
// and read through a descriptor, so one that arrives early is not lost or fatal.
sigset_t stopSignals();
void blockStopSignals();

} // namespace tagsim
