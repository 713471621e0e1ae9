#include "PtyPeer.h"
#include "serial/SerialCommands.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QJsonObject>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <optional>
#include <vector>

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
    CommandOutcome run(const QString &name, const QJsonObject &args = {}, EventEmitter emit = {})
    {
        std::promise<CommandOutcome> outcome;
        const CommandSpec &commandSpec = command(name);
        CommandCall call;
        call.args = args;
        call.emit = std::move(emit);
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
    ASSERT_EQ(args.size(), 4);
    EXPECT_EQ(args[0].name, QStringLiteral("port"));
    EXPECT_EQ(args[0].type, ArgType::Text);
    EXPECT_EQ(args[1].name, QStringLiteral("timeout"));
    EXPECT_EQ(args[1].type, ArgType::UnsignedInteger);
    EXPECT_EQ(args[2].name, QStringLiteral("data"));
    EXPECT_EQ(args[2].type, ArgType::Text);
    EXPECT_EQ(args[3].name, QStringLiteral("progressId"));
    EXPECT_TRUE(args[3].optional);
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

TEST_F(SerialCommandsTest, WriteDataOpensOnlySerialPortsOfThisComputer)
{
    // A link with a non-ASCII name, as udev may make under /dev/serial/by-id, leads to the extra port.
    QTemporaryDir links;
    const QString link = QDir(links.path()).filePath(QStringLiteral("usb-Brenwick_Größe-if00"));
    ASSERT_TRUE(QFile::link(peer.path(), link));
    peer.replyAfter(1, {{0ms, QByteArray::fromHex("cd1a")}});
    const CommandOutcome viaLink = run(QStringLiteral("write_data"), {{"port", link}, {"timeout", 100}, {"data", "01"}});
    ASSERT_TRUE(viaLink.ok()) << viaLink.failure->toStdString();
    EXPECT_EQ(viaLink.value.toString(), QStringLiteral("CD1A"));

    for (const QString port : {"/dev/ptmx", "/dev/null", "/dev/zero", "/dev/tty", "../tmp/x", "/dev/ttyACM_other"}) {
        const CommandOutcome refused = run(QStringLiteral("write_data"), {{"port", port}, {"timeout", 100}, {"data", "01"}});
        ASSERT_FALSE(refused.ok()) << port.toStdString();
        EXPECT_EQ(*refused.failure, QStringLiteral("\"%1\" is not a serial port of this computer").arg(port));
    }
    EXPECT_EQ(peer.received(), QByteArray::fromHex("01"));
}

struct ProgressEvent {
    std::chrono::steady_clock::time_point at;
    QString event;
    QJsonObject payload;
};

TEST_F(SerialCommandsTest, WriteDataReportsProgressOnlyWhenAskedAndAtMostEvery100Ms)
{
    std::vector<PtyPeer::Packet> packets;
    for (int i = 0; i < 40; ++i)
        packets.push_back({15ms, QByteArray(64, char(i))});
    std::mutex mutex;
    std::vector<ProgressEvent> events;
    const EventEmitter collect = [&](const QString &event, const QJsonValue &payload) -> std::optional<QString> {
        std::lock_guard lock(mutex);
        events.push_back({std::chrono::steady_clock::now(), event, payload.toObject()});
        return std::nullopt;
    };
    const auto writeData = [&](std::optional<QString> progressId) {
        peer.replyAfter(peer.received().size() + 3, packets);
        QJsonObject args{{"port", peer.path()}, {"timeout", 100}, {"data", "cd 0c 00"}};
        if (progressId)
            args.insert("progressId", *progressId);
        return run(QStringLiteral("write_data"), args, collect);
    };

    const CommandOutcome quiet = writeData(std::nullopt);
    ASSERT_TRUE(quiet.ok()) << quiet.failure->toStdString();
    EXPECT_TRUE(events.empty()) << "no progressId, no events";

    const CommandOutcome reported = writeData(QStringLiteral("log-1"));
    ASSERT_TRUE(reported.ok()) << reported.failure->toStdString();
    EXPECT_EQ(reported.value.toString().size(), 40 * 64 * 2);
    ASSERT_GE(events.size(), 3u) << "a 600 ms reply reports several times";
    double previous = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].event, QStringLiteral("write-data-progress"));
        EXPECT_EQ(events[i].payload.value("progressId").toString(), QStringLiteral("log-1"));
        const double received = events[i].payload.value("received").toDouble();
        EXPECT_GT(received, previous) << "only when bytes arrived since the last event";
        EXPECT_LE(received, 40 * 64);
        previous = received;
        if (i > 0)
            EXPECT_GE(events[i].at - events[i - 1].at, 99ms);
    }

    const CommandOutcome refused = run(QStringLiteral("write_data"),
                                       {{"port", peer.path()}, {"timeout", 100}, {"data", "01"}, {"progressId", QString(65, u'p')}});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(*refused.failure, QStringLiteral("progressId must be at most 64 characters, found 65"));
}

} // namespace
} // namespace corvane
