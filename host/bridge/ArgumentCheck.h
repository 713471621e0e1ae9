#pragma once

#include "bridge/Command.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace corvane {

// Checks a call's named arguments against what the command declares.
// Answers the reason for the first argument that is missing or of the wrong type; extra arguments are allowed.
std::optional<QString> argumentError(const CommandSpec &command, const QJsonObject &args);

} // namespace corvane
