#include "PtyPeer.h"
#include "serial/PortAccessCommand.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace corvane {
namespace {

CommandOutcome diagnose(const QString &port, const QStringList &extraPorts = {})
{
    CommandCall call;
    call.args = {{QStringLiteral("port"), port}};
    return diagnosePortCommand(extraPorts).run(call);
}

QString cause(const CommandOutcome &outcome)
{
    return outcome.value.toObject().value(QStringLiteral("cause")).toString();
}

TEST(DiagnosePortCommand, LooksAtAnAdmittedPortAndRefusesEveryOtherPath)
{
    testing::PtyPeer peer;
    ASSERT_FALSE(peer.path().isEmpty()) << peer.setupError().toStdString();
    // Our own terminal opens for us, so whatever kept it from opening was not a permission.
    const CommandOutcome own = diagnose(peer.path(), {peer.path()});
    ASSERT_TRUE(own.ok()) << own.failure->toStdString();
    EXPECT_EQ(cause(own), QStringLiteral("none"));
    EXPECT_EQ(own.value.toObject().value(QStringLiteral("device")).toString(), peer.path());

    // Only what write_data would open is looked at: not an unplugged port, not any other file.
    for (const QString &port : {QStringLiteral("/dev/ttyACM_unplugged"), QStringLiteral("../etc/passwd"), QStringLiteral("/etc/passwd")}) {
        const CommandOutcome refused = diagnose(port, {peer.path()});
        ASSERT_FALSE(refused.ok()) << port.toStdString();
        EXPECT_TRUE(refused.failure->endsWith(QStringLiteral("is not a serial port of this computer"))) << refused.failure->toStdString();
    }
}

} // namespace
} // namespace corvane
