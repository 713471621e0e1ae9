#pragma once

#include "bridge/Command.h"
#include "core/Result.h"
#include "firmware/DfuProgress.h"

#include <QString>

#include <optional>

namespace corvane {

// The "dfu-output" event: one message or one tool line as a JSON string; and the
// "dfu-progress" event, read from the tool's redraws as they come.
class DfuOutput {
public:
    explicit DfuOutput(EventEmitter emitEvent);

    // Answers the bridge's reason when the event could not be delivered.
    std::optional<QString> send(const QString &text) const;

    // A progress message the command cannot go on without: "Failed to emit event: {error}".
    Status report(const QString &text) const;

    // The "dfu-progress" event beside it: {phase, percent} of the tool's progress row.
    std::optional<QString> sendProgress(const DfuProgress &progress) const;

private:
    EventEmitter m_emitEvent;
};

} // namespace corvane
