/*
 * Turns the facts gathered about a port that would not open into a cause and group advice, then
 * into the JSON reply. diagnosePortAccess checks existence before access, and only the permission
 * cause asks groupAdviceFor, which checks the account database before the running session.
 */
#include "serial/PortAccess.h"

#include <QJsonValue>

namespace corvane {

static GroupAdvice groupAdviceFor(const PortAccessFacts &facts)
{
    // Advice applies only to a named group whose mode bits grant both read and write.
    if (facts.group.isEmpty() || !facts.groupCanReadWrite)
        return GroupAdvice::None;
    if (!facts.userListedInGroup)
        return GroupAdvice::AddUser;
    if (!facts.sessionInGroup)
        return GroupAdvice::LogInAgain;
    return GroupAdvice::None;
}

PortAccessDiagnosis diagnosePortAccess(const PortAccessFacts &facts)
{
    if (!facts.exists)
        return {QStringLiteral("not-found"), GroupAdvice::None, facts};
    if (facts.canOpen)
        return {QStringLiteral("none"), GroupAdvice::None, facts};
    return {QStringLiteral("permission"), groupAdviceFor(facts), facts};
}

static QJsonValue pathOrNull(const QString &path)
{
    // Empty rule paths become JSON null.
    return path.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(path);
}

static QString adviceName(GroupAdvice advice)
{
    switch (advice) {
    case GroupAdvice::AddUser:
        return QStringLiteral("add-user");
    case GroupAdvice::LogInAgain:
        return QStringLiteral("log-in-again");
    case GroupAdvice::None:
        break;
    }
    // None, and any value outside the enum, ends here as "none".
    return QStringLiteral("none");
}

QJsonObject toJson(const PortAccessDiagnosis &diagnosis, const QString &port)
{
    const PortAccessFacts &facts = diagnosis.facts;
    return QJsonObject{
        {QStringLiteral("cause"), diagnosis.cause},
        {QStringLiteral("port"), port},
        {QStringLiteral("device"), facts.device},
        {QStringLiteral("user"), facts.user},
        {QStringLiteral("group"), facts.group},
        {QStringLiteral("groupAdvice"), adviceName(diagnosis.groupAdvice)},
        {QStringLiteral("installedRule"), pathOrNull(facts.installedRule)},
        {QStringLiteral("shippedRule"), pathOrNull(facts.shippedRule)},
    };
}

} // namespace corvane
