#pragma once

#include "Faults.h"
#include "Result.h"
#include "Tag.h"

#include <functional>
#include <string>

namespace tagsim {

// What a control command may touch besides the tag and its faults.
struct ControlContext {
    Tag &tag;
    Faults &faults;
    std::function<void()> discardPending; // drop unsent reply bytes and unread port input
};

// Runs one control line ("fault gap 300", "set name Foo", ...).
Status runControl(const std::string &line, ControlContext &context);

} // namespace tagsim
