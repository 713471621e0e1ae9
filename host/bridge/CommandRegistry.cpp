/*
 * Holds the commands the UI may call and turns a raw call (name plus JSON arguments) into a
 * PreparedCall. add() must fill the table before calls arrive, since lookups take no lock.
 * prepare() runs the checks in order: the name must exist, the arguments must be null, undefined
 * or an object, and then argumentError() checks them against the spec.
 */
#include "bridge/CommandRegistry.h"

#include "bridge/ArgumentCheck.h"
#include "bridge/JsonText.h"

namespace corvane {

Status CommandRegistry::add(const CommandSpec &command)
{
    // The duplicate is refused before anything is inserted, so the command registered first stays
    // in force.
    if (m_commands.contains(command.name))
        return Failure{QStringLiteral("command %1 is registered twice").arg(command.name)};
    if (!command.run)
        return Failure{QStringLiteral("command %1 has nothing to run").arg(command.name)};
    m_commands.insert(command.name, command);
    return Done{};
}

Status CommandRegistry::add(const QList<CommandSpec> &commands)
{
    for (const CommandSpec &command : commands) {
        // Stops at the first failure: commands earlier in the list remain registered, and later
        // ones are not tried.
        if (Status added = add(command); !added)
            return added;
    }
    return Done{};
}

const CommandSpec *CommandRegistry::find(const QString &name) const
{
    const auto found = m_commands.constFind(name);
    // The pointer refers into m_commands, so it holds only while no further command is added.
    return found == m_commands.constEnd() ? nullptr : &found.value();
}

QStringList CommandRegistry::names() const
{
    // The hash keys come out in no fixed order; sorting gives callers a stable, alphabetical list.
    QStringList names = m_commands.keys();
    names.sort();
    return names;
}

Result<PreparedCall> CommandRegistry::prepare(const QString &name, const QJsonValue &args) const
{
    const CommandSpec *command = find(name);
    if (!command)
        return Failure{QStringLiteral("command %1 not found").arg(name)};

    QJsonObject object;
    if (args.isObject()) {
        object = args.toObject();
    } else if (!args.isNull() && !args.isUndefined()) {
        return Failure{QStringLiteral("arguments of command %1 must be an object, found %2")
                           .arg(name, shortJsonText(args))};
    }

    if (std::optional<QString> error = argumentError(*command, object))
        return Failure{*error};
    // The lookup is exact, so command->name equals `name`; the run function is copied so the call
    // does not depend on the registry afterwards.
    return PreparedCall{command->name, object, command->run};
}

} // namespace corvane
