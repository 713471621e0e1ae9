#include "PtyPeer.h"
#include "serial/SerialCommands.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <future>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::PtyPeer;

class SerialCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(peer.path().isEmpty()) << peer.setupError().toStdString(); }

    const CommandSpec &command(const QString &name)
    {
        for (const CommandSpec &commandSpec : commands)
            if (commandSpec.name == name)
                return commandSpec;
        ADD_FAILURE() << "no command " << name.toStdString();
        return commands.front();
    }

    // Runs the command on a pool thread, as the bridge does.
    CommandOutcome run(const QString &name, const QJsonObject &args = {})
    {
        std::promise<CommandOutcome> outcome;
        const CommandSpec &commandSpec = command(name);
        CommandCall call;
        call.args = args;
        QThreadPool::globalInstance()->start([&] { outcome.set_value(commandSpec.run(call)); });
        return outcome.get_future().get();
    }

    PtyPeer peer;
    QList<CommandSpec> commands = serialCommands({peer.path(), QStringLiteral("/dev/ttyACM_other")});
};

TEST_F(SerialCommandsTest, DeclaresTheBridgeArguments)
{
    ASSERT_EQ(commands.size(), 2);
    EXPECT_TRUE(command(QStringLiteral("get_usb_devices")).args.isEmpty());
    const QList<ArgSpec> args = command(QStringLiteral("write_data")).args;
    ASSERT_EQ(args.size(), 3);
    EXPECT_EQ(args[0].name, QStringLiteral("port"));
    EXPECT_EQ(args[0].type, ArgType::Text);
    EXPECT_EQ(args[1].name, QStringLiteral("timeout"));
    EXPECT_EQ(args[1].type, ArgType::UnsignedInteger);
    EXPECT_EQ(args[2].name, QStringLiteral("data"));
    EXPECT_EQ(args[2].type, ArgType::Text);
}

TEST_F(SerialCommandsTest, GetUsbDevicesListsTagsThenExistingExtraPortsAsJson)
{
    const CommandOutcome outcome = run(QStringLiteral("get_usb_devices"));
    ASSERT_TRUE(outcome.ok()) << outcome.failure->toStdString();
    ASSERT_TRUE(outcome.value.isArray());
    const QJsonArray devices = outcome.value.toArray();
    ASSERT_GE(devices.size(), 1);
    for (const QJsonValue &device : devices)
        EXPECT_EQ(device.toObject().value(QStringLiteral("vid")).toInt(), 0xAEF0);

    // The extra port that does not exist (an unplugged tag) is not listed.
    const QJsonObject simulated = devices.last().toObject();
    EXPECT_EQ(simulated, (QJsonObject{{QStringLiteral("vid"), 44784},
                                      {QStringLiteral("pid"), 0},
                                      {QStringLiteral("port"), peer.path()}}));
}

TEST_F(SerialCommandsTest, WriteDataAnswersTheReplyText)
{
    peer.replyAfter(3, {{0ms, QByteArray::fromHex("cd1a05")}});
    const CommandOutcome outcome = run(QStringLiteral("write_data"),
                                       {{QStringLiteral("port"), peer.path()},
                                        {QStringLiteral("timeout"), 100},
                                        {QStringLiteral("data"), QStringLiteral("cd 08 00")}});
    ASSERT_TRUE(outcome.ok()) << outcome.failure->toStdString();
    EXPECT_EQ(outcome.value, QJsonValue(QStringLiteral("CD1A05")));
    EXPECT_EQ(peer.received(), QByteArray::fromHex("cd0800"));
}

TEST_F(SerialCommandsTest, WriteDataFailuresAreTexts)
{
    struct Case {
        QJsonValue timeout;
        QString data;
        QString failure;
    };
    const Case cases[] = {
        {100, QStringLiteral("cd zz"), QStringLiteral("Failed to convert hex string to bytes")},
        {4294967296.0, QStringLiteral("01"), QStringLiteral("Timeout must be at most 2147483647 ms")},
        {1e30, QStringLiteral("01"), QStringLiteral("Timeout must be at most 2147483647 ms")},
    };
    for (const Case &c : cases) {
        const CommandOutcome outcome = run(QStringLiteral("write_data"), {{QStringLiteral("port"), peer.path()},
                                                                          {QStringLiteral("timeout"), c.timeout},
                                                                          {QStringLiteral("data"), c.data}});
        ASSERT_FALSE(outcome.ok()) << c.data.toStdString();
        EXPECT_EQ(*outcome.failure, c.failure);
        EXPECT_TRUE(outcome.value.isNull());
    }
    EXPECT_TRUE(peer.received().isEmpty());
}

} // namespace
} // namespace corvane
