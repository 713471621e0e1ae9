#include "PtyPeer.h"
#include "serial/PortAccessCommand.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace corvane {
namespace {

CommandOutcome diagnose(const QString &port)
{
    CommandCall call;
    call.args = {{QStringLiteral("port"), port}};
    return diagnosePortCommand().run(call);
}

QString cause(const CommandOutcome &outcome)
{
    return outcome.value.toObject().value(QStringLiteral("cause")).toString();
}

TEST(DiagnosePortCommand, TellsAnOpenablePortFromAMissingOneAndRefusesBadNames)
{
    testing::PtyPeer peer;
    ASSERT_FALSE(peer.path().isEmpty()) << peer.setupError().toStdString();
    // Our own terminal opens for us, so whatever kept it from opening was not a permission.
    const CommandOutcome own = diagnose(peer.path());
    ASSERT_TRUE(own.ok()) << own.failure->toStdString();
    EXPECT_EQ(cause(own), QStringLiteral("none"));
    EXPECT_EQ(own.value.toObject().value(QStringLiteral("device")).toString(), peer.path());

    EXPECT_EQ(cause(diagnose(QStringLiteral("/dev/ttyACM_unplugged"))), QStringLiteral("not-found"));

    const CommandOutcome bad = diagnose(QStringLiteral("../etc/passwd"));
    ASSERT_FALSE(bad.ok());
    EXPECT_TRUE(bad.failure->startsWith(QStringLiteral("Invalid port name")));
}

} // namespace
} // namespace corvane
