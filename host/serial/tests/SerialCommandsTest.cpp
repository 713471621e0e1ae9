/*
 * Tests the serial commands of the bridge against a PtyPeer that plays the tag on a
 * pseudo-terminal. The fixture builds one peer and the command list for its path plus an extra
 * port that never exists. run() executes a command on the global thread pool and blocks on a
 * promise. RunningCall keeps a long call on its own thread so a test can cancel it or acknowledge
 * its chunks meanwhile. StreamingPage plays the page: it collects write-data-chunk events, takes
 * their bytes from the shared handoff and calls ack_stream. The peer counts every byte it received
 * since it was built, so later replies in a test are triggered at received().size() plus the new
 * request's length.
 */
#include "PtyPeer.h"
#include "bridge/CommandRegistry.h"
#include "bridge/InFlightBytes.h"
#include "serial/ReplyStream.h"
#include "serial/SerialCommands.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QJsonObject>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::PtyPeer;

// Where streamed chunks wait for the page, as the bridge's handoff.
const std::shared_ptr<ByteHandoff> &pageHandoff()
{
    // One handoff for the whole process, shared by every test. This is why tests check waiting()
    // == 0 to confirm that no call left chunks behind.
    static const auto handoff = std::make_shared<ByteHandoff>();
    return handoff;
}

class SerialCommandsTest : public ::testing::Test {
protected:
    // An empty path means the peer failed to set up. The assertion stops the test and shows the
    // system error.
    void SetUp() override { ASSERT_FALSE(peer.path().isEmpty()) << peer.setupError().toStdString(); }

    // A linear search by name. On a miss it records a failure but still returns the first command,
    // so the test goes on with the wrong command.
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
        // The promise lives on this frame while the pool thread sets it. get() blocks until
        // set_value, so the frame outlives the lambda's use of `outcome`, `commandSpec` and
        // `call`.
        std::promise<CommandOutcome> outcome;
        const CommandSpec &commandSpec = command(name);
        CommandCall call;
        call.args = args;
        call.emit = std::move(emit);
        call.handoff = pageHandoff();
        QThreadPool::globalInstance()->start([&] { outcome.set_value(commandSpec.run(call)); });
        return outcome.get_future().get();
    }

public:
    // The page's ack_stream call, run in place: it is a quick command.
    void ack(const QString &streamId, qint64 seq)
    {
        CommandCall call;
        // Sent as a double because JSON numbers are doubles.
        call.args = {{"streamId", streamId}, {"seq", double(seq)}};
        // StreamingPage calls this from inside its emitter, so ack_stream then runs on the
        // write_data call's own thread while that call is emitting.
        command(QStringLiteral("ack_stream")).run(call);
    }

protected:
    PtyPeer peer;
    // Members are initialised in declaration order, so peer has its path before this list is
    // built. The second port never exists and stands in for an extra port whose tag stopped.
    QList<CommandSpec> commands = serialCommands({peer.path(), QStringLiteral("/dev/ttyACM_other")});
};

TEST_F(SerialCommandsTest, DeclaresTheBridgeArguments)
{
    // The five commands used in these tests: get_usb_devices, write_data, ack_stream, cancel_write
    // and port_present.
    ASSERT_EQ(commands.size(), 5);
    EXPECT_TRUE(command(QStringLiteral("get_usb_devices")).args.isEmpty());
    const QList<ArgSpec> args = command(QStringLiteral("write_data")).args;
    ASSERT_EQ(args.size(), 6);
    EXPECT_EQ(args[0].name, QStringLiteral("port"));
    EXPECT_EQ(args[0].type, ArgType::Text);
    EXPECT_EQ(args[1].name, QStringLiteral("timeout"));
    EXPECT_EQ(args[1].type, ArgType::UnsignedInteger);
    EXPECT_EQ(args[2].name, QStringLiteral("data"));
    EXPECT_EQ(args[2].type, ArgType::Text);
    EXPECT_EQ(args[3].name, QStringLiteral("progressId"));
    EXPECT_TRUE(args[3].optional);
    EXPECT_EQ(args[4].name, QStringLiteral("cancelId"));
    EXPECT_EQ(args[4].type, ArgType::Text);
    EXPECT_TRUE(args[4].optional);
    EXPECT_EQ(args[5].name, QStringLiteral("streamId"));
    EXPECT_EQ(args[5].type, ArgType::Text);
    EXPECT_TRUE(args[5].optional);
    // Never waits behind the read it lets go on, nor behind a flood of other calls.
    EXPECT_EQ(command(QStringLiteral("ack_stream")).lane, Lane::Control);
    const QList<ArgSpec> cancelArgs = command(QStringLiteral("cancel_write")).args;
    ASSERT_EQ(cancelArgs.size(), 1);
    EXPECT_EQ(cancelArgs[0].name, QStringLiteral("cancelId"));
    EXPECT_EQ(cancelArgs[0].type, ArgType::Text);
    EXPECT_FALSE(cancelArgs[0].optional);
    EXPECT_EQ(command(QStringLiteral("cancel_write")).lane, Lane::Control) << "never waits behind the read it stops";
    EXPECT_EQ(command(QStringLiteral("port_present")).lane, Lane::Control) << "the workspace's watch answers whatever is queued";

    // Through the bridge's checks, as every call goes.
    CommandRegistry registry;
    ASSERT_TRUE(registry.add(commands));
    // Each entry gives the exact text CommandRegistry::prepare refuses with. These checks happen
    // before any command runs.
    const struct {
        const char *command;
        QJsonObject args;
        QString refusal;
    } refused[] = {
        {"cancel_write", {}, "missing argument cancelId of command cancel_write"},
        {"cancel_write", {{"cancelId", 7}}, "invalid argument cancelId of command cancel_write: expected a text, found 7"},
        {"write_data", {{"port", peer.path()}, {"timeout", 100}, {"data", "01"}, {"cancelId", true}},
         "invalid argument cancelId of command write_data: expected a text, found true"},
        {"ack_stream", {{"streamId", "s"}}, "missing argument seq of command ack_stream"},
        // The range said is the range kept.
        {"write_data", {{"port", peer.path()}, {"timeout", 2147483648.0}, {"data", "01"}},
         "invalid argument timeout of command write_data: expected a whole number from 0 to 2147483647, found 2147483648"},
    };
    for (const auto &c : refused) {
        // A falsy result is a refusal, and error() holds its text.
        const Result<PreparedCall> prepared = registry.prepare(QString::fromLatin1(c.command), c.args);
        ASSERT_FALSE(prepared) << c.command;
        EXPECT_EQ(prepared.error(), c.refusal);
    }
}

TEST_F(SerialCommandsTest, GetUsbDevicesListsTagsThenExistingExtraPortsAsJson)
{
    const CommandOutcome outcome = run(QStringLiteral("get_usb_devices"));
    ASSERT_TRUE(outcome.ok()) << outcome.failure->toStdString();
    ASSERT_TRUE(outcome.value.isArray());
    const QJsonArray devices = outcome.value.toArray();
    // At least the peer's own path is listed, and every listed device must carry the same vid.
    ASSERT_GE(devices.size(), 1);
    for (const QJsonValue &device : devices)
        EXPECT_EQ(device.toObject().value(QStringLiteral("vid")).toInt(), 0xAEF0);

    // The extra port that does not exist (an unplugged tag) is not listed.
    const QJsonObject simulated = devices.last().toObject();
    // 44784 is 0xAEF0 written in decimal, the same vid the loop above checks. The extra port is
    // listed with pid 0.
    EXPECT_EQ(simulated, (QJsonObject{{QStringLiteral("vid"), 44784},
                                      {QStringLiteral("pid"), 0},
                                      {QStringLiteral("port"), peer.path()}}));
}

TEST_F(SerialCommandsTest, PortPresentLooksAtTheTagsPortOnly)
{
    // A real file outside /dev, which must still not count as a port.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    QFile file(elsewhere.filePath(QStringLiteral("ttyACM0")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const struct {
        QString port;
        bool present;
    } cases[] = {
        {peer.path(), true},                         // the simulated tag, running
        {QStringLiteral("/dev/ttyACM_other"), false}, // an extra port whose tag stopped
        {QStringLiteral("/dev/ttyACM_never"), false}, // a tag port that was unplugged
        {file.fileName(), false},                     // a file outside /dev is no serial port
        {QStringLiteral("/dev/null"), false},         // there, but never listed as a tag
        {QStringLiteral("/dev/../etc/passwd"), false}, // ".." leads out of /dev
        {QStringLiteral("/dev/../") + file.fileName(), false},
    };
    for (const auto &c : cases) {
        const CommandOutcome outcome = run(QStringLiteral("port_present"), {{QStringLiteral("port"), c.port}});
        ASSERT_TRUE(outcome.ok()) << outcome.failure->toStdString();
        EXPECT_EQ(outcome.value, QJsonValue(c.present)) << c.port.toStdString();
    }
}

TEST_F(SerialCommandsTest, WriteDataAnswersTheReplyText)
{
    // The trigger of 3 matches the three bytes that "cd 08 00" parses to.
    peer.replyAfter(3, {{0ms, QByteArray::fromHex("cd1a05")}});
    const CommandOutcome outcome = run(QStringLiteral("write_data"),
                                       {{QStringLiteral("port"), peer.path()},
                                        {QStringLiteral("timeout"), 100},
                                        {QStringLiteral("data"), QStringLiteral("cd 08 00")}});
    ASSERT_TRUE(outcome.ok()) << outcome.failure->toStdString();
    // The reply comes back as uppercase hex with no spaces.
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
    // run() calls the command directly rather than through the registry, so the command itself
    // must refuse a bad hex string or an oversized timeout.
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
    // Neither refused case wrote anything to the port.
    EXPECT_TRUE(peer.received().isEmpty());
}

TEST_F(SerialCommandsTest, WriteDataOpensOnlySerialPortsOfThisComputer)
{
    // A link with a non-ASCII name, as udev may make under /dev/serial/by-id, leads to the extra port.
    QTemporaryDir links;
    // A symlink with a non-ASCII name in a temporary directory, pointing at the peer's path.
    const QString link = QDir(links.path()).filePath(QStringLiteral("usb-Brenwick_Größe-if00"));
    ASSERT_TRUE(QFile::link(peer.path(), link));
    peer.replyAfter(1, {{0ms, QByteArray::fromHex("cd1a")}});
    const CommandOutcome viaLink = run(QStringLiteral("write_data"), {{"port", link}, {"timeout", 100}, {"data", "01"}});
    ASSERT_TRUE(viaLink.ok()) << viaLink.failure->toStdString();
    EXPECT_EQ(viaLink.value.toString(), QStringLiteral("CD1A"));

    // /dev/ttyACM_other is in the list given to serialCommands but does not exist, and it is
    // refused like /dev/null. A relative path is refused too.
    for (const QString port : {"/dev/ptmx", "/dev/null", "/dev/zero", "/dev/tty", "../tmp/x", "/dev/ttyACM_other"}) {
        const CommandOutcome refused = run(QStringLiteral("write_data"), {{"port", port}, {"timeout", 100}, {"data", "01"}});
        ASSERT_FALSE(refused.ok()) << port.toStdString();
        EXPECT_EQ(*refused.failure, QStringLiteral("\"%1\" is not a serial port of this computer").arg(port));
    }
    // Only the single 01 byte from the call through the link reached the peer.
    EXPECT_EQ(peer.received(), QByteArray::fromHex("01"));
}

// The time is taken inside the emitter, so the gap between events can be checked.
struct ProgressEvent {
    std::chrono::steady_clock::time_point at;
    QString event;
    QJsonObject payload;
};

TEST_F(SerialCommandsTest, WriteDataReportsProgressOnlyWhenAskedAndAtMostEvery100Ms)
{
    std::vector<PtyPeer::Packet> packets;
    // 40 packets of 64 bytes, each filled with its own index and sent 15 ms apart: about 600 ms in
    // all. The 100 ms timeout is never reached between packets.
    for (int i = 0; i < 40; ++i)
        packets.push_back({15ms, QByteArray(64, char(i))});
    std::mutex mutex;
    std::vector<ProgressEvent> events;
    // Called on the command's thread, hence the mutex around events.
    const EventEmitter collect = [&](const QString &event, const QJsonValue &payload) -> std::optional<QString> {
        std::lock_guard lock(mutex);
        events.push_back({std::chrono::steady_clock::now(), event, payload.toObject()});
        return std::nullopt;
    };
    const auto writeData = [&](std::optional<QString> progressId) {
        // The first call triggers at 3 bytes. The second triggers at 6, because the peer already
        // holds the first request.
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
    // 40 × 64 = 2560 bytes, at two hex digits each, gives 5120 characters.
    EXPECT_EQ(reported.value.toString().size(), 40 * 64 * 2);
    // About 600 ms of reply, with events at most every 100 ms, gives several events.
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

    // 65 characters is one over the 64 allowed, and the call is refused before the port is opened.
    const CommandOutcome refused = run(QStringLiteral("write_data"),
                                       {{"port", peer.path()}, {"timeout", 100}, {"data", "01"}, {"progressId", QString(65, u'p')}});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(*refused.failure, QStringLiteral("progressId must be at most 64 characters, found 65"));
}

// A call running on a thread of its own, as the bridge runs it, until the test takes its outcome.
class RunningCall {
public:
    // The CommandCall is built inside the lambda capture from args, emit and the shared handoff.
    // `command` is held by reference, so the CommandSpec must outlive this object. m_thread is
    // declared last, so m_outcome and m_ended already exist when the thread starts writing them.
    RunningCall(const CommandSpec &command, QJsonObject args, EventEmitter emit = {})
        : m_thread(QThread::create([this, &command, call = CommandCall{std::move(args), std::move(emit), {}, pageHandoff()}] {
              m_outcome = command.run(call);
              m_ended = std::chrono::steady_clock::now();
          }))
    {
        // Starting in the constructor lets the call run at once, while the test goes on.
        m_thread->start();
    }
    // Waiting here keeps the thread from writing members after they are gone, even when a test
    // ends early on a failed assertion.
    ~RunningCall() { m_thread->wait(); }

    const CommandOutcome &outcome()
    {
        // Waiting for the thread to finish orders its write of m_outcome before this read.
        m_thread->wait();
        return m_outcome;
    }
    // When the call ended; read after outcome().
    std::chrono::steady_clock::time_point ended() const { return m_ended; }
    // Does not block, unlike outcome().
    bool hasEnded() const { return m_thread->isFinished(); }

private:
    CommandOutcome m_outcome;
    std::chrono::steady_clock::time_point m_ended;
    std::unique_ptr<QThread> m_thread;
};

TEST_F(SerialCommandsTest, CancelWriteStopsALongReadAtOnceAndFreesThePort)
{
    // The tag answers at once and then says nothing more: the read waits out a 10 s silence.
    peer.replyAfter(3, {{0ms, QByteArray::fromHex("cd1a00")}});
    // Fulfilled on the first progress event only. The emitter is called again and again, and a
    // promise can be set only once.
    std::promise<void> firstBytes;
    std::once_flag firstBytesOnce;
    const EventEmitter progress = [&](const QString &, const QJsonValue &) -> std::optional<QString> {
        std::call_once(firstBytesOnce, [&] { firstBytes.set_value(); });
        return std::nullopt;
    };
    RunningCall read(command(QStringLiteral("write_data")),
                     {{"port", peer.path()}, {"timeout", 10000}, {"data", "cd 05 00"}, {"progressId", "read-1"}, {"cancelId", "read-1"}},
                     progress);
    // A progress event shows the call has opened the port and is inside the read, so the cancel
    // below meets a running call.
    ASSERT_EQ(firstBytes.get_future().wait_for(5s), std::future_status::ready) << "the reply began to arrive";

    const auto cancelledAt = std::chrono::steady_clock::now();
    const CommandOutcome cancel = run(QStringLiteral("cancel_write"), {{"cancelId", "read-1"}});
    ASSERT_TRUE(cancel.ok()) << cancel.failure->toStdString();
    EXPECT_EQ(cancel.value, QJsonValue(true)) << "a running call was stopped";
    const CommandOutcome &stopped = read.outcome();
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(*stopped.failure, QStringLiteral("Cancelled"));
    // Well under the 10 s timeout, which shows the cancel interrupted the wait.
    EXPECT_LT(read.ended() - cancelledAt, 100ms);

    // The port was closed: the next call opens it and gets its answer.
    peer.replyAfter(6, {{0ms, QByteArray::fromHex("cd1a05")}});
    const CommandOutcome next = run(QStringLiteral("write_data"), {{"port", peer.path()}, {"timeout", 100}, {"data", "cd 08 00"}});
    ASSERT_TRUE(next.ok()) << next.failure->toStdString();
    EXPECT_EQ(next.value, QJsonValue(QStringLiteral("CD1A05")));

    // The id is free again, and the ended call is not found any more.
    EXPECT_EQ(run(QStringLiteral("cancel_write"), {{"cancelId", "read-1"}}).value, QJsonValue(false));
}

TEST_F(SerialCommandsTest, ACancelThatComesBeforeItsCallStopsTheCallBeforeThePortIsTouched)
{
    // No call holds the id yet. The answer is false, yet the cancel is remembered and stops the
    // next call that uses this id.
    const CommandOutcome cancel = run(QStringLiteral("cancel_write"), {{"cancelId", "early"}});
    ASSERT_TRUE(cancel.ok()) << cancel.failure->toStdString();
    EXPECT_EQ(cancel.value, QJsonValue(false)) << "nothing was running yet";

    QElapsedTimer clock;
    clock.start();
    const CommandOutcome late = run(QStringLiteral("write_data"), {{"port", peer.path()}, {"timeout", 5000}, {"data", "01"}, {"cancelId", "early"}});
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(*late.failure, QStringLiteral("Cancelled"));
    // Well under the 5000 ms timeout, so the call never waited on the port.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(peer.received().isEmpty());

    // Only once: a later call with the same id runs.
    peer.replyAfter(1, {{0ms, QByteArray::fromHex("cd1a")}});
    const CommandOutcome again = run(QStringLiteral("write_data"), {{"port", peer.path()}, {"timeout", 100}, {"data", "01"}, {"cancelId", "early"}});
    ASSERT_TRUE(again.ok()) << again.failure->toStdString();
    EXPECT_EQ(again.value, QJsonValue(QStringLiteral("CD1A")));
}

TEST_F(SerialCommandsTest, CancelIdsAreRefusedWhenTooLongOrTakenByARunningCall)
{
    // With no reply planned, the holder keeps the port and its cancelId for up to 10 s.
    RunningCall holder(command(QStringLiteral("write_data")),
                       {{"port", peer.path()}, {"timeout", 10000}, {"data", "01"}, {"cancelId", "taken"}});
    // The peer has the holder's byte, so the holder is already inside its read.
    ASSERT_TRUE(peer.waitUntilReceived(1, 5s));

    const struct {
        const char *command;
        QJsonObject args;
        QString failure;
    } cases[] = {
        {"write_data", {{"port", peer.path()}, {"timeout", 100}, {"data", "02"}, {"cancelId", "taken"}},
         "cancelId taken is already in use by a running write_data call"},
        {"write_data", {{"port", peer.path()}, {"timeout", 100}, {"data", "02"}, {"cancelId", QString(65, u'c')}},
         "cancelId must be at most 64 characters, found 65"},
        {"cancel_write", {{"cancelId", QString(65, u'c')}}, "cancelId must be at most 64 characters, found 65"},
    };
    for (const auto &c : cases) {
        const CommandOutcome outcome = run(QString::fromLatin1(c.command), c.args);
        ASSERT_FALSE(outcome.ok()) << c.command;
        EXPECT_EQ(*outcome.failure, c.failure);
    }
    // Cancelling the holder ends it. The check after that shows the refused calls never wrote
    // their 02.
    EXPECT_EQ(run(QStringLiteral("cancel_write"), {{"cancelId", "taken"}}).value, QJsonValue(true));
    EXPECT_EQ(*holder.outcome().failure, QStringLiteral("Cancelled"));
    EXPECT_EQ(peer.received(), QByteArray::fromHex("01")) << "refused calls never reached the port";
}

// The page's side of a streamed call: reads each chunk's bytes and acknowledges it at once, or
// holds both back until told.
class StreamingPage {
public:
    // With acknowledging false, chunks pile up until the test calls ack() itself.
    explicit StreamingPage(SerialCommandsTest &test, bool acknowledging = true) : m_test(test), m_acknowledging(acknowledging) {}

    EventEmitter emitter()
    {
        // Called on the write_data call's thread for every event. Events other than chunks are
        // ignored.
        return [this](const QString &event, const QJsonValue &payload) -> std::optional<QString> {
            if (event != QStringLiteral("write-data-chunk"))
                return std::nullopt;
            const QJsonObject chunk = payload.toObject();
            {
                std::lock_guard lock(m_mutex);
                m_chunks.push_back(chunk);
            }
            // Acknowledges from inside the emitter, so ack_stream runs before this event returns.
            if (m_acknowledging)
                ack(chunk.value("seq").toInteger());
            // Wakes waitForChunks after the new chunk is recorded.
            m_changed.notify_all();
            return std::nullopt;
        };
    }
    // Takes chunk `seq`'s bytes, as the page reads them, and acknowledges it.
    void ack(qint64 seq)
    {
        {
            std::lock_guard lock(m_mutex);
            // Uses seq as an index, which holds only while seqs start at 0 with no gaps, as the
            // streamed-reply test checks. at() throws on a seq with no chunk.
            const QJsonObject &chunk = m_chunks.at(std::size_t(seq));
            // take() removes the bytes stored under the chunk's key. An empty result counts as a
            // misfit, just like a size that differs from the event's count.
            const std::optional<QByteArray> bytes = pageHandoff()->take(chunk.value("handoff").toString());
            if (!bytes || bytes->size() != chunk.value("bytes").toInteger())
                m_misfits++;
            else
                m_bytes.append(*bytes);
            // Records the size the event announced, whether or not the bytes were found.
            m_largest = std::max(m_largest, chunk.value("bytes").toInteger());
        }
        // Every test using this class streams under "page-read", so that id is fixed here.
        m_test.ack(QStringLiteral("page-read"), seq);
    }
    bool waitForChunks(std::size_t count, std::chrono::milliseconds within)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, within, [&] { return m_chunks.size() >= count; });
    }
    std::vector<QJsonObject> chunks() const
    {
        std::lock_guard lock(m_mutex);
        return m_chunks;
    }
    QByteArray bytes() const
    {
        std::lock_guard lock(m_mutex);
        return m_bytes;
    }
    qint64 largestChunk() const { return m_largest; }
    // Chunks whose bytes were not left for the page, or not as many as the event said.
    int misfits() const { return m_misfits; }

private:
    SerialCommandsTest &m_test;
    bool m_acknowledging;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<QJsonObject> m_chunks;
    QByteArray m_bytes;
    qint64 m_largest = 0;
    int m_misfits = 0;
};

// Each byte is (i × 7 + i / 251) mod 256, so the pattern shifts every 251 bytes and does not
// repeat every 256. A reordered or dropped range therefore shows up as a mismatch. For example, i
// = 1 gives 7, and i = 251 gives 1758 mod 256 = 222.
QByteArray longReply(qsizetype size)
{
    QByteArray reply(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        reply[i] = char((i * 7 + i / 251) & 0xff);
    return reply;
}

// The first packet goes out at once, and each later one after `gap`. The last packet may be
// shorter: 1200 KiB in 64 KiB packets gives 19 packets, the last one 48 KiB.
std::vector<PtyPeer::Packet> inPackets(const QByteArray &reply, qsizetype packetSize, std::chrono::milliseconds gap)
{
    std::vector<PtyPeer::Packet> packets;
    for (qsizetype at = 0; at < reply.size(); at += packetSize)
        packets.push_back({at == 0 ? 0ms : gap, reply.mid(at, packetSize)});
    return packets;
}

TEST_F(SerialCommandsTest, AStreamedReplyComesInOrderedBoundedChunksAndTheAnswerCountsThem)
{
    const QByteArray reply = longReply(1200 * 1024);
    peer.replyAfter(3, inPackets(reply, 64 * 1024, 2ms));
    StreamingPage page(*this);
    const CommandOutcome outcome = run(QStringLiteral("write_data"),
                                       {{"port", peer.path()}, {"timeout", 200}, {"data", "cd 0c 00"}, {"streamId", "page-read"}},
                                       page.emitter());
    ASSERT_TRUE(outcome.ok()) << outcome.failure->toStdString();
    const std::vector<QJsonObject> chunks = page.chunks();
    // A streamed call answers with the byte and chunk counts instead of hex.
    EXPECT_EQ(outcome.value, QJsonValue(QJsonObject{{"streamed", double(reply.size())}, {"chunks", double(chunks.size())}}));
    EXPECT_EQ(page.bytes(), reply) << "every byte, in order";
    EXPECT_GE(chunks.size(), 3u);
    // Checked against the default StreamLimits.
    EXPECT_LE(page.largestChunk(), StreamLimits{}.chunkBytes) << "chunks of bounded size";
    EXPECT_EQ(page.misfits(), 0) << "each chunk's bytes left for the page, as many as it says";
    // Every chunk was taken from the handoff by the page.
    EXPECT_EQ(pageHandoff()->waiting(), 0) << "the page took every chunk";
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].value("seq").toInteger(), qint64(i));
        EXPECT_EQ(chunks[i].value("streamId").toString(), QStringLiteral("page-read"));
    }
    // Once its call ends the stream is gone, so an acknowledgement answers false.
    EXPECT_EQ(run(QStringLiteral("ack_stream"), {{"streamId", "page-read"}, {"seq", 0}}).value, QJsonValue(false))
        << "the stream ended with its call";

    // Without a streamId the same reply comes whole as hex text, and no chunk is sent.
    peer.replyAfter(peer.received().size() + 3, inPackets(reply.first(4096), 1024, 0ms));
    StreamingPage none(*this);
    const CommandOutcome whole = run(QStringLiteral("write_data"), {{"port", peer.path()}, {"timeout", 100}, {"data", "cd 0c 00"}}, none.emitter());
    ASSERT_TRUE(whole.ok()) << whole.failure->toStdString();
    EXPECT_EQ(whole.value.toString(), QString::fromLatin1(reply.first(4096).toHex().toUpper()));
    EXPECT_TRUE(none.chunks().empty());
}

TEST_F(SerialCommandsTest, AStreamSendsNoMoreThanFourChunksAheadOfThePageYetReadsOn)
{
    // 4 MiB as 64 back-to-back packets of 64 KiB. This page never acknowledges on its own.
    const QByteArray reply = longReply(4 * 1024 * 1024);
    peer.replyAfter(3, inPackets(reply, 64 * 1024, 0ms));
    StreamingPage page(*this, false);
    RunningCall read(command(QStringLiteral("write_data")),
                     {{"port", peer.path()}, {"timeout", 150}, {"data", "cd 0c 00"}, {"streamId", "page-read"}}, page.emitter());
    // Four chunks fill the window the page has not yet acknowledged.
    ASSERT_TRUE(page.waitForChunks(4, 5s));
    // The peer wrote the whole reply, so the call kept reading from the port while the page took
    // nothing.
    ASSERT_TRUE(peer.waitUntilReplySent(5s)) << "the read goes on while the page takes nothing";
    // 300 ms is twice the 150 ms timeout, so the read has finished and only the page holds the
    // call back.
    std::this_thread::sleep_for(300ms); // the line has gone quiet: the call waits for the page now
    EXPECT_EQ(page.chunks().size(), 4u);

    // Each acknowledgement lets one more chunk go, until all are out.
    qint64 seq = 0;
    // Each acknowledgement of seq should let chunk seq + 4 out, bringing the count to seq + 5. The
    // loop stops when no new chunk comes within 2 s, meaning all are out, with chunks after seq
    // still unacknowledged.
    for (;; ++seq) {
        page.ack(seq);
        if (!page.waitForChunks(std::size_t(seq) + 5, 2s))
            break;
    }
    // The call ends once the page took the last chunks too: its answer finds the whole reply there.
    std::this_thread::sleep_for(100ms);
    // The chunks after seq are still unacknowledged, so the call must still be running.
    EXPECT_FALSE(read.hasEnded());
    for (++seq; seq < qint64(page.chunks().size()); ++seq)
        page.ack(seq);
    const CommandOutcome &outcome = read.outcome();
    ASSERT_TRUE(outcome.ok()) << outcome.failure->toStdString();
    EXPECT_EQ(page.bytes(), reply);
    // The answer's chunk count matches what the page saw.
    EXPECT_EQ(outcome.value.toObject().value("chunks").toInteger(), qint64(page.chunks().size()));
}

TEST_F(SerialCommandsTest, CancelWriteStopsAStreamedReadAtOnceWhetherItReadsOrWaitsForThePage)
{
    // Reading: a slow tag still sending. Waiting: the line is quiet and the page acknowledges nothing.
    for (const bool waitingForPage : {false, true}) {
        SCOPED_TRACE(waitingForPage ? "waiting for the page" : "reading");
        const QByteArray reply = longReply(waitingForPage ? 4 * 1024 * 1024 : 16 * 1024);
        // The same peer serves both iterations, so the trigger counts from the bytes it already
        // holds.
        peer.replyAfter(peer.received().size() + 3, inPackets(reply, waitingForPage ? 64 * 1024 : 64, waitingForPage ? 0ms : 5ms));
        StreamingPage page(*this, !waitingForPage);
        RunningCall read(command(QStringLiteral("write_data")),
                         {{"port", peer.path()}, {"timeout", 100}, {"data", "cd 0c 00"}, {"streamId", "page-read"}, {"cancelId", "leave"}},
                         page.emitter());
        // Four chunks fill the window in the waiting case. Two are enough to show the stream is
        // under way while reading.
        ASSERT_TRUE(page.waitForChunks(waitingForPage ? 4 : 2, 5s));
        if (waitingForPage)
            ASSERT_TRUE(peer.waitUntilReplySent(5s));
        const auto cancelledAt = std::chrono::steady_clock::now();
        EXPECT_EQ(run(QStringLiteral("cancel_write"), {{"cancelId", "leave"}}).value, QJsonValue(true));
        const CommandOutcome &stopped = read.outcome();
        ASSERT_FALSE(stopped.ok());
        EXPECT_EQ(*stopped.failure, QStringLiteral("Cancelled"));
        EXPECT_LT(read.ended() - cancelledAt, 100ms);
        const std::size_t sent = page.chunks().size();
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(page.chunks().size(), sent) << "no chunk after the cancel";
        // Chunks sent but not taken are removed from the shared handoff when the call is
        // cancelled.
        EXPECT_EQ(pageHandoff()->waiting(), 0) << "chunks the page did not take are dropped";
        if (!waitingForPage)
            peer.waitUntilReplySent(5s); // the rest of the reply goes nowhere; let it end before the next case
    }
}


TEST_F(SerialCommandsTest, AnAcknowledgementBeyondTheChunksSentIsRefusedAndTheWindowHolds)
{
    const QByteArray reply = longReply(4 * 1024 * 1024);
    peer.replyAfter(peer.received().size() + 3, inPackets(reply, 64 * 1024, 0ms));
    StreamingPage page(*this, false);
    RunningCall read(command(QStringLiteral("write_data")),
                     {{"port", peer.path()}, {"timeout", 150}, {"data", "cd 0c 00"}, {"streamId", "page-read"}, {"cancelId", "end"}},
                     page.emitter());
    ASSERT_TRUE(page.waitForChunks(4, 5s));
    // 9007199254740992 is 2^53, a whole number a JSON double still holds exactly, far past the
    // four chunks out.
    const CommandOutcome ahead = run(QStringLiteral("ack_stream"), {{"streamId", "page-read"}, {"seq", 9007199254740992.0}});
    ASSERT_FALSE(ahead.ok());
    EXPECT_EQ(*ahead.failure, "streamId page-read: chunk 9007199254740992 was not sent: 4 chunks are out");
    ASSERT_TRUE(peer.waitUntilReplySent(5s));
    std::this_thread::sleep_for(300ms);
    // The refused acknowledgement did not widen the window.
    EXPECT_EQ(page.chunks().size(), 4u) << "the window of four chunks still holds";
    // The cancel's own answer is not checked here. Only the read's "Cancelled" outcome is.
    run(QStringLiteral("cancel_write"), {{"cancelId", "end"}});
    EXPECT_EQ(*read.outcome().failure, QStringLiteral("Cancelled"));
}

TEST_F(SerialCommandsTest, ChunksThePageAcknowledgedAreLetGoEvenWhenItNeverFetchedThem)
{
    // 12 MiB as 192 packets of 64 KiB.
    const QByteArray reply = longReply(12 * 1024 * 1024);
    peer.replyAfter(peer.received().size() + 3, inPackets(reply, 64 * 1024, 0ms));
    // A page that acknowledges each chunk without reading its bytes.
    qint64 chunks = 0;
    qsizetype mostWaiting = 0;
    // Acknowledges each chunk without ever calling take(), so only the stream itself can release
    // those bytes from the handoff.
    const EventEmitter acknowledging = [&](const QString &event, const QJsonValue &payload) -> std::optional<QString> {
        if (event == QStringLiteral("write-data-chunk")) {
            ++chunks;
            // Measured as each chunk is announced, so the count includes that new chunk, hence
            // window + 1.
            mostWaiting = std::max(mostWaiting, pageHandoff()->waiting());
            ack(QStringLiteral("page-read"), payload.toObject().value("seq").toInteger());
        }
        return std::nullopt;
    };
    const CommandOutcome outcome = run(QStringLiteral("write_data"),
                                       {{"port", peer.path()}, {"timeout", 150}, {"data", "cd 0c 00"}, {"streamId", "page-read"}},
                                       acknowledging);
    ASSERT_TRUE(outcome.ok()) << outcome.failure->toStdString();
    EXPECT_GT(chunks, 16);
    EXPECT_LE(mostWaiting, StreamLimits{}.window + 1) << "acknowledged chunks do not pile up while the read goes on";
    EXPECT_EQ(pageHandoff()->waiting(), 0) << "nothing is left behind for good";
}

TEST_F(SerialCommandsTest, ATagLostDuringTheReplyFailsTheCallStreamedOrNot)
{
    // A fresh peer and command list per case, apart from the fixture's peer, so the hang-up does
    // not affect other calls.
    for (const bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "streamed" : "collected");
        PtyPeer tag;
        ASSERT_FALSE(tag.path().isEmpty()) << tag.setupError().toStdString();
        const QList<CommandSpec> tagCommands = serialCommands({tag.path()});
        const QByteArray reply = longReply(256 * 1024);
        // 256 KiB as 64 packets of 4 KiB, 1 ms apart. After the last packet the peer closes both
        // ends of the pty.
        tag.replyAfter(3, inPackets(reply, 4096, 1ms));
        tag.hangUpAfterReply(); // pulled out while the reply was still coming, as far as the host can know
        QJsonObject args{{"port", tag.path()}, {"timeout", 500}, {"data", "cd 0c 00"}};
        if (streamed)
            args.insert("streamId", "page-read");
        StreamingPage page(*this);
        // Runs on the test thread directly, with the page's emitter and the shared handoff.
        CommandCall call{args, page.emitter(), {}, pageHandoff()};
        const CommandSpec *writeData = nullptr;
        for (const CommandSpec &each : tagCommands)
            if (each.name == QStringLiteral("write_data"))
                writeData = &each;
        ASSERT_NE(writeData, nullptr);
        // Blocks until the read sees the hang-up.
        const CommandOutcome outcome = writeData->run(call);
        ASSERT_FALSE(outcome.ok()) << "a reply cut by a lost tag is not a whole reply";
        EXPECT_EQ(*outcome.failure, "The tag was disconnected during the reply");
    }
}

TEST_F(SerialCommandsTest, AReplyThatWouldPassTheBudgetOfBytesInFlightFailsClearly)
{
    // Other calls hold all but a megabyte; a collected reply of 256 KiB costs six times its size.
    InFlightBytes &budget = appInFlightBytes();
    // Reserves all but 1 MiB of the app-wide budget. Six times 256 KiB is 1536 KiB, more than the
    // 1 MiB left.
    const qint64 held = budget.limit() - budget.used() - 1024 * 1024;
    ASSERT_TRUE(budget.reserve(held));
    peer.replyAfter(peer.received().size() + 3, inPackets(longReply(256 * 1024), 4096, 0ms));
    const CommandOutcome outcome = run(QStringLiteral("write_data"), {{"port", peer.path()}, {"timeout", 200}, {"data", "cd 0c 00"}});
    // Released before any assertion, so a failure cannot leave the shared budget held for later
    // tests.
    budget.release(held);
    ASSERT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.failure->startsWith("Corvane already holds ")) << outcome.failure->toStdString();
    EXPECT_TRUE(outcome.failure->contains("at most 512 MB")) << outcome.failure->toStdString();
    // Lets the peer finish sending before the fixture is torn down.
    peer.waitUntilReplySent(5s);
}

TEST_F(SerialCommandsTest, APortHeldByAnotherCallIsSaidToBeInUse)
{
    // With no reply planned, the holder keeps the port open for up to 10 s.
    RunningCall holder(command(QStringLiteral("write_data")),
                       {{"port", peer.path()}, {"timeout", 10000}, {"data", "01"}, {"cancelId", "holder"}});
    ASSERT_TRUE(peer.waitUntilReceived(1, 5s));
    const CommandOutcome second = run(QStringLiteral("write_data"), {{"port", peer.path()}, {"timeout", 100}, {"data", "02"}});
    ASSERT_FALSE(second.ok());
    // The second open of the same port fails, and the message names the port.
    EXPECT_EQ(*second.failure, peer.path() + " is in use by another program");
    run(QStringLiteral("cancel_write"), {{"cancelId", "holder"}});
    EXPECT_EQ(*holder.outcome().failure, QStringLiteral("Cancelled"));
}

TEST_F(SerialCommandsTest, StreamIdsAreRefusedWhenTooLongOrTakenByARunningCall)
{
    // The holder registers both ids and then waits on the silent port.
    RunningCall holder(command(QStringLiteral("write_data")),
                       {{"port", peer.path()}, {"timeout", 10000}, {"data", "01"}, {"streamId", "taken"}, {"cancelId", "holder"}});
    ASSERT_TRUE(peer.waitUntilReceived(1, 5s));
    const struct {
        const char *command;
        QJsonObject args;
        QString failure;
    } cases[] = {
        {"write_data", {{"port", peer.path()}, {"timeout", 100}, {"data", "02"}, {"streamId", "taken"}},
         "streamId taken is already in use by a running write_data call"},
        {"write_data", {{"port", peer.path()}, {"timeout", 100}, {"data", "02"}, {"streamId", QString(65, u's')}},
         "streamId must be at most 64 characters, found 65"},
        {"ack_stream", {{"streamId", QString(65, u's')}, {"seq", 0}}, "streamId must be at most 64 characters, found 65"},
    };
    for (const auto &c : cases) {
        const CommandOutcome outcome = run(QString::fromLatin1(c.command), c.args);
        ASSERT_FALSE(outcome.ok()) << c.command;
        EXPECT_EQ(*outcome.failure, c.failure);
    }
    // Nothing has been streamed yet, so even chunk 0 is refused, with 0 chunks out.
    const CommandOutcome early = run(QStringLiteral("ack_stream"), {{"streamId", "taken"}, {"seq", 0}});
    ASSERT_FALSE(early.ok()) << "no chunk was sent yet";
    EXPECT_EQ(*early.failure, "streamId taken: chunk 0 was not sent: 0 chunks are out");
    run(QStringLiteral("cancel_write"), {{"cancelId", "holder"}});
    EXPECT_EQ(*holder.outcome().failure, QStringLiteral("Cancelled"));
}

} // namespace
} // namespace corvane
