/*
 * Tests how diagnosePortAccess turns facts about a port into a cause and a group step, starting
 * from one refused port and changing a fact per case, and that toJson carries the cause, the port
 * name given to it, user, group and rule paths, writing a rule path that was not set as null.
 */
#include "serial/PortAccess.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace corvane {
namespace {

// The base case: the node exists but does not open and its group may read and write, while
// userListedInGroup and sessionInGroup keep their defaults, which the first case reads as the user
// being outside the group.
PortAccessFacts refused()
{
    PortAccessFacts facts;
    facts.exists = true;
    facts.canOpen = false;
    facts.device = QStringLiteral("/dev/ttyACM0");
    facts.group = QStringLiteral("dialout");
    facts.groupCanReadWrite = true;
    facts.user = QStringLiteral("alice");
    return facts;
}

TEST(PortAccessDiagnosis, NamesThePermissionProblemAndTheGroupStep)
{
    struct Case {
        const char *what;
        std::function<void(PortAccessFacts &)> change;
        const char *cause;
        GroupAdvice advice;
    };
    // Advice follows the group facts: not listed gives AddUser, listed but not in the session
    // gives LogInAgain, both gives none; a group without read-write bits or an unknown group gives
    // none too. A port that opens has cause "none" and a missing node "not-found".
    const Case cases[] = {
        {"user not in the group", [](PortAccessFacts &) {}, "permission", GroupAdvice::AddUser},
        {"listed, but the session predates it", [](PortAccessFacts &f) { f.userListedInGroup = true; }, "permission",
         GroupAdvice::LogInAgain},
        {"listed and in the session (an ACL or mode keeps the user out)",
         [](PortAccessFacts &f) { f.userListedInGroup = f.sessionInGroup = true; }, "permission", GroupAdvice::None},
        {"the group has no read-write bits", [](PortAccessFacts &f) { f.groupCanReadWrite = false; }, "permission",
         GroupAdvice::None},
        {"group unknown", [](PortAccessFacts &f) { f.group.clear(); }, "permission", GroupAdvice::None},
        {"the port opens: busy or another fault", [](PortAccessFacts &f) { f.canOpen = true; }, "none", GroupAdvice::None},
        {"the node is gone", [](PortAccessFacts &f) { f.exists = false; }, "not-found", GroupAdvice::None},
    };
    for (const Case &c : cases) {
        PortAccessFacts facts = refused();
        c.change(facts);
        const PortAccessDiagnosis diagnosis = diagnosePortAccess(facts);
        EXPECT_EQ(diagnosis.cause, QString::fromLatin1(c.cause)) << c.what;
        EXPECT_EQ(diagnosis.groupAdvice, c.advice) << c.what;
    }
}

TEST(PortAccessDiagnosis, JsonCarriesTheRulePathsOrNull)
{
    PortAccessFacts facts = refused();
    facts.installedRule = QStringLiteral("/etc/udev/rules.d/70-corvane.rules");
    const QJsonObject json = toJson(diagnosePortAccess(facts), QStringLiteral("/dev/serial/by-id/tag"));
    EXPECT_EQ(json.value(QStringLiteral("cause")).toString(), QStringLiteral("permission"));
    EXPECT_EQ(json.value(QStringLiteral("port")).toString(), QStringLiteral("/dev/serial/by-id/tag"));
    // GroupAdvice::AddUser is written in the JSON as "add-user".
    EXPECT_EQ(json.value(QStringLiteral("groupAdvice")).toString(), QStringLiteral("add-user"));
    EXPECT_EQ(json.value(QStringLiteral("user")).toString(), QStringLiteral("alice"));
    EXPECT_EQ(json.value(QStringLiteral("group")).toString(), QStringLiteral("dialout"));
    EXPECT_EQ(json.value(QStringLiteral("installedRule")).toString(), facts.installedRule);
    EXPECT_TRUE(json.value(QStringLiteral("shippedRule")).isNull());
}

} // namespace
} // namespace corvane
