#pragma once

#include "bridge/Command.h"
#include "core/Result.h"

#include <QString>

#include <optional>

namespace corvane {

// The "dfu-output" event: one message or one tool line as a JSON string.
class DfuOutput {
public:
    explicit DfuOutput(EventEmitter emitEvent);

    // Answers the bridge's reason when the event could not be delivered.
    std::optional<QString> send(const QString &text) const;

    // A progress message the command cannot go on without: "Failed to emit event: {error}".
    Status report(const QString &text) const;

private:
    EventEmitter m_emitEvent;
};

} // namespace corvane
