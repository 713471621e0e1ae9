#pragma once

#include "bridge/Command.h"

#include <chrono>

namespace corvane {

// File operations answer within this long, whatever the file system does.
inline constexpr std::chrono::milliseconds kFileOperationBound{10000};
// Operations past their bound that are still running; beyond this many, new ones are refused at once.
inline constexpr int kMaxStuckOperations = 16;

// The command with its work on a thread of its own, answered within `bound`: a file on a mount
// that does not answer can hold that thread, never the pool's, nor the page waiting for its
// answer, nor the app's exit (the thread is left behind, never joined).
CommandSpec boundedCommand(CommandSpec command, std::chrono::milliseconds bound = kFileOperationBound);

// Operations over their bound that have not ended yet.
int stuckOperations();

} // namespace corvane
