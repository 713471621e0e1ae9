#pragma once

#include "bridge/Command.h"
#include "core/Result.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>

namespace corvane {

// A call whose command exists and whose arguments passed the check: ready to run.
struct PreparedCall {
    QString command;
    QJsonObject args;
    std::function<CommandOutcome(const CommandCall &)> run;
};

// The host commands the UI may call, by exact, case-sensitive name.
class CommandRegistry {
public:
    // Fails when a name is already taken, so one command never silently hides another.
    Status add(const CommandSpec &command);
    Status add(const QList<CommandSpec> &commands);

    const CommandSpec *find(const QString &name) const;
    QStringList names() const;

    // Looks the command up and checks its arguments; `args` may be null (no arguments) or an object.
    Result<PreparedCall> prepare(const QString &name, const QJsonValue &args) const;

private:
    QHash<QString, CommandSpec> m_commands;
};

} // namespace corvane
