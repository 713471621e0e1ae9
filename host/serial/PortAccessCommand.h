#pragma once

#include "bridge/Command.h"

namespace corvane {

// diagnose_port {port}: read-only look at why a port could not be opened.
CommandSpec diagnosePortCommand();

} // namespace corvane
