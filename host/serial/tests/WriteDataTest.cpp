/*
 * Exercises writeData end to end against a PtyPeer on the other end of the line. Each test scripts
 * what the peer sends once it has received a given number of request bytes, runs one exchange, and
 * checks the hex reply, the bytes the peer received, the error text and the elapsed time. The
 * fixture's exchange helper times each call into elapsedMs. The cases cover the timeout as a
 * silence between packets, raw byte passage, size limits, hang-up, flooding, cancellation,
 * progress reports and a second caller on a busy port.
 */
#include "PtyPeer.h"
#include "serial/SerialExchange.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::PtyPeer;

// Builds raw bytes from ints so that values above 0x7f can be written as numbers, e.g. {0xcd,
// 0x1a} gives two bytes.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Returns size copies of one byte, 64 by default. The tests give each packet a different fill
// byte, so a lost or reordered packet shows in the hex comparison.
QByteArray packet(char fill, qsizetype size = 64)
{
    return QByteArray(size, fill);
}

// Uppercase hex with no separators, the form replies are compared in, e.g. bytes {0xcd, 0x1a} give
// "CD1A".
QString hex(const QByteArray &raw)
{
    return QString::fromLatin1(raw.toHex().toUpper());
}

// Spaced lowercase request text for `raw`, as the UI sends it.
QString requestText(const QByteArray &raw)
{
    // Takes three characters per byte except the last, e.g. {0xcd, 0x05} gives "cd 05", so 4096
    // bytes make 12287 characters.
    return QString::fromLatin1(raw.toHex(' '));
}

class WriteDataTest : public ::testing::Test {
protected:
    // A peer without a path failed its setup; the assert stops the test there and shows the peer's
    // error.
    void SetUp() override { ASSERT_FALSE(peer.path().isEmpty()) << peer.setupError().toStdString(); }

    // Times only the writeData call, so elapsedMs leaves out peer setup and the test's checks.
    // Later checks read the value from the most recent call.
    Result<QString> exchange(quint64 timeoutMs, const QString &data, const ExchangeOptions &options = {})
    {
        QElapsedTimer clock;
        clock.start();
        Result<QString> reply = writeData(peer.path(), timeoutMs, data, options);
        elapsedMs = clock.elapsed();
        return reply;
    }

    PtyPeer peer;
    qint64 elapsedMs = 0;
};

// Runs one exchange on its own thread, as the bridge's pool does.
class BackgroundExchange {
public:
    // The thread body sets m_result, and result() reads it only after wait(), so the reply is
    // never read while the thread may still be writing it.
    BackgroundExchange(const QString &port, quint64 timeoutMs, const QString &data)
        : m_thread(QThread::create([=, this] { m_result = std::make_unique<Result<QString>>(writeData(port, timeoutMs, data)); }))
    {
        m_thread->start();
    }
    // Waits even when result() was never called, so the thread never outlives the object holding
    // its result.
    ~BackgroundExchange() { m_thread->wait(); }

    const Result<QString> &result()
    {
        m_thread->wait();
        return *m_result;
    }

private:
    std::unique_ptr<Result<QString>> m_result;
    std::unique_ptr<QThread> m_thread;
};

TEST_F(WriteDataTest, SilentDeviceGivesEmptyReplyAfterTheTimeout)
{
    const Result<QString> reply = exchange(150, QStringLiteral("cd 08 00"));
    ASSERT_TRUE(reply.ok()) << reply.error().toStdString();
    EXPECT_EQ(reply.value(), QString());
    // With no reply, the call returns ok and empty once the 150 ms timeout passes; the upper bound
    // leaves slack for a loaded machine.
    EXPECT_GE(elapsedMs, 145);
    EXPECT_LT(elapsedMs, 650);
}

TEST_F(WriteDataTest, PacketsWithShortGapsComeBackWhole)
{
    // The reply starts after 3 bytes, the length of "cd 05 00". The 10 ms gaps stay under the 100
    // ms timeout, so four 64-byte packets join into one reply of 256 bytes, which is 512 hex
    // characters.
    peer.replyAfter(3, {{0ms, packet('\x1a')}, {10ms, packet('\x2b')}, {10ms, packet('\x3c')}, {10ms, packet('\x4d')}});
    const Result<QString> reply = exchange(100, QStringLiteral("cd 05 00"));
    ASSERT_TRUE(reply.ok()) << reply.error().toStdString();
    EXPECT_EQ(reply.value().size(), 512);
    EXPECT_EQ(reply.value(), hex(packet('\x1a') + packet('\x2b') + packet('\x3c') + packet('\x4d')));
}

TEST_F(WriteDataTest, GapLongerThanTheTimeoutCutsTheReply)
{
    // The 300 ms delay exceeds the 100 ms timeout, so the reply ends with the first packet and the
    // call returns before the second packet would come.
    peer.replyAfter(3, {{0ms, packet('\x1a')}, {300ms, packet('\x2b')}});
    const Result<QString> reply = exchange(100, QStringLiteral("cd 05 00"));
    ASSERT_TRUE(reply.ok()) << reply.error().toStdString();
    EXPECT_EQ(reply.value(), hex(packet('\x1a')));
    EXPECT_LT(elapsedMs, 300);
}

TEST_F(WriteDataTest, EmptyRequestWritesNothingAndStillReadsTheReply)
{
    peer.replyAfter(0, {{50ms, bytes({0xcd, 0x1a, 0x05})}});
    // Whitespace alone is an empty request: nothing reaches the peer, yet the reply scheduled
    // after 0 received bytes is still read.
    const Result<QString> reply = exchange(300, QStringLiteral(" \t"));
    ASSERT_TRUE(reply.ok()) << reply.error().toStdString();
    EXPECT_EQ(reply.value(), QStringLiteral("CD1A05"));
    EXPECT_TRUE(peer.received().isEmpty());
}

TEST_F(WriteDataTest, BytesCrossTheLineUnchangedInBothDirections)
{
    // Control characters a cooked terminal would translate or act on.
    const QByteArray request = bytes({0xcd, 0x05, 0x00, 0x0a, 0x0d, 0x03, 0x11, 0x13, 0x7f, 0xff});
    const QByteArray answer = bytes({0x03, 0x0a, 0x0d, 0x11, 0x13, 0x1c, 0x7f, 0xff, 0x00, 0x04});
    peer.replyAfter(request.size(), {{0ms, answer}});
    // The text mixes tabs, newlines, extra spaces, single digits, a leading "+" and uppercase, and
    // still yields exactly request. For example, "0" gives 0x00, "+a" gives 0x0a and "3" gives
    // 0x03.
    const Result<QString> reply = exchange(100, QStringLiteral("  cd\t05   0\n\r\n+a 0D 3 11 13\t7f ff  "));
    ASSERT_TRUE(reply.ok()) << reply.error().toStdString();
    // Equality in both directions shows the line passes newline, carriage return, interrupt,
    // flow-control and delete bytes untranslated.
    EXPECT_EQ(peer.received(), request);
    EXPECT_EQ(reply.value(), hex(answer));
}

// Larger requests than any frame, allowed explicitly, to load the write path.
ExchangeOptions largeRequests()
{
    ExchangeOptions options;
    // 8 MiB lifts the default request limit, which the refusal test shows to be 4096 bytes, so the
    // 1 MiB and 4 MiB requests reach the port.
    options.maxRequestBytes = 8 * 1024 * 1024;
    return options;
}

TEST_F(WriteDataTest, MegabyteRequestArrivesWhole)
{
    QByteArray request(1024 * 1024, '\0');
    // Gives varied bytes instead of a constant, e.g. byte 40 is 280 mod 251 = 29, so a shifted
    // offset shows in the comparison.
    for (qsizetype i = 0; i < request.size(); ++i)
        request[i] = char((i * 7) % 251);
    peer.replyAfter(request.size(), {{0ms, bytes({0x1a})}});
    const Result<QString> reply = exchange(100, requestText(request), largeRequests());
    ASSERT_TRUE(reply.ok()) << reply.error().toStdString();
    EXPECT_EQ(reply.value(), QStringLiteral("1A"));
    // EXPECT_TRUE on the comparison keeps a failure from printing both megabyte arrays, which
    // EXPECT_EQ would do.
    EXPECT_TRUE(peer.received() == request);
}

TEST_F(WriteDataTest, StalledDeviceFailsAHugeWriteWithinBoundedTime)
{
    // With the peer no longer reading, a 4 MiB write cannot drain; writeData must give up with its
    // write error instead of blocking.
    peer.stopReading();
    const Result<QString> reply = exchange(100, requestText(QByteArray(4 * 1024 * 1024, '\x55')), largeRequests());
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), QStringLiteral("failed to write to port"));
    EXPECT_LT(elapsedMs, 5000);
}

TEST_F(WriteDataTest, HangUpDuringTheReplyFailsTheExchange)
{
    // The kernel drops unread input on hang-up, so the line closes once the packet was taken.
    peer.replyAfter(1, {{0ms, packet('\x1a')}, {50ms, {}}});
    peer.hangUpAfterReply();
    const Result<QString> reply = exchange(2000, QStringLiteral("01"));
    ASSERT_FALSE(reply.ok()) << "what arrived before a hang-up is not known to be the whole reply";
    EXPECT_EQ(reply.error(), QStringLiteral("The tag was disconnected during the reply"));
    EXPECT_LT(elapsedMs, 1500); // the end of the line stops the read, not the timeout
}

TEST_F(WriteDataTest, DeviceThatNeverStopsSendingEndsInABoundedFailure)
{
    // The peer never stops sending, so only the 67108864-byte (64 MiB) reply limit can end the
    // read. The time is printed, not asserted.
    peer.floodForever();
    const Result<QString> reply = exchange(100, QString());
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), QStringLiteral("Reply from %1 exceeded the limit of 67108864 bytes").arg(peer.path()));
    std::printf("[   INFO   ] flood refused after %lld ms\n", static_cast<long long>(elapsedMs));
}

TEST_F(WriteDataTest, ZeroTimeoutAnswersOnlyWhatHasAlreadyArrived)
{
    peer.replyAfter(0, {{0ms, bytes({0xcd, 0x1a})}});
    // Waiting until the peer has sent means the bytes are already on the line before the port is
    // opened. The zero-timeout call still returns them, and the second call, with nothing
    // scheduled, returns empty at once.
    ASSERT_TRUE(peer.waitUntilReplySent(1s));
    const Result<QString> early = exchange(0, QString());
    ASSERT_TRUE(early.ok()) << early.error().toStdString();
    EXPECT_EQ(early.value(), QStringLiteral("CD1A"));

    const Result<QString> silent = exchange(0, QStringLiteral("cd 08 00"));
    ASSERT_TRUE(silent.ok()) << silent.error().toStdString();
    EXPECT_EQ(silent.value(), QString());
    EXPECT_LT(elapsedMs, 100);
}

TEST_F(WriteDataTest, TimeoutBeyondTheFacilityLimitIsRefusedBeforeOpening)
{
    // The expected text puts kMaxTimeoutMs at 2147483647, the largest signed 32-bit value. One
    // more is refused, and the peer's empty received data shows the port was never written.
    const Result<QString> reply = exchange(kMaxTimeoutMs + 1, QStringLiteral("01"));
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), QStringLiteral("Timeout must be at most 2147483647 ms"));
    EXPECT_TRUE(peer.received().isEmpty());
}

TEST_F(WriteDataTest, MissingPortFailsWithTheSystemsText)
{
    // The path does not exist, and the error is the system's text for it, passed on unchanged.
    const Result<QString> reply = writeData(QStringLiteral("/dev/ttyACM_corvane_missing"), 100, QStringLiteral("01"));
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), QStringLiteral("No such file or directory"));
}

TEST_F(WriteDataTest, RequestsFarBeyondAFrameAreRefusedBeforeOpening)
{
    // 4097 bytes is one over the byte limit. 65537 spaces is one over the character limit and is
    // refused even though spaces alone convert to an empty request.
    const struct {
        QString data;
        QString failure;
    } cases[] = {
        {requestText(QByteArray(4097, '\x01')), QStringLiteral("Request is too long: 4097 bytes, at most 4096")},
        {QString(65537, u' '), QStringLiteral("Request is too long: 65537 characters, at most 65536")},
    };
    for (const auto &c : cases) {
        const Result<QString> reply = exchange(100, c.data);
        ASSERT_FALSE(reply.ok());
        EXPECT_EQ(reply.error(), c.failure);
    }
    // Exactly 4096 bytes, 12287 characters of text, pass both limits and reach the peer whole.
    const Result<QString> largest = exchange(50, requestText(QByteArray(4096, '\x01')));
    EXPECT_TRUE(largest.ok()) << largest.error().toStdString();
    EXPECT_EQ(peer.received(), QByteArray(4096, '\x01'));
}

TEST_F(WriteDataTest, OpensTheLineAt115200EightNoneOne)
{
    peer.replyAfter(1, {{0ms, bytes({0x1a})}});
    ASSERT_TRUE(exchange(100, QStringLiteral("01")).ok());
    // Gives the settings the peer saw when the first request byte came, i.e. the line as writeData
    // set it up before writing.
    const std::optional<termios> line = peer.lineSettingsAtFirstRequest();
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(cfgetospeed(&*line), speed_t(B115200));
    EXPECT_EQ(cfgetispeed(&*line), speed_t(B115200));
    EXPECT_EQ(line->c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(line->c_cflag & PARENB, tcflag_t(0)) << "no parity";
    EXPECT_EQ(line->c_cflag & CSTOPB, tcflag_t(0)) << "one stop bit";
    EXPECT_EQ(line->c_cflag & CRTSCTS, tcflag_t(0)) << "no hardware flow control";
    EXPECT_EQ(line->c_iflag & (IXON | IXOFF), tcflag_t(0)) << "no software flow control";
}

TEST_F(WriteDataTest, CancelEndsAWaitingExchangeAtOnceAndFreesThePort)
{
    ExchangeOptions options;
    // The token is captured by copy, yet cancel() on that copy ends the exchange using options, so
    // copies share one cancellation state.
    QThread *canceller = QThread::create([token = options.cancel] {
        QThread::msleep(200);
        token.cancel();
    });
    canceller->start();
    // A 60 s timeout with no reply scheduled: only the cancel, 200 ms in, can end the call under
    // the 1000 ms bound.
    const Result<QString> reply = exchange(60000, QStringLiteral("cd 08 00"), options);
    canceller->wait();
    delete canceller;
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), QStringLiteral("The exchange was cancelled because Corvane is closing"));
    EXPECT_LT(elapsedMs, 1000);

    peer.replyAfter(4, {{0ms, bytes({0xcd, 0x1a})}}); // 3 bytes of the cancelled request, then this one
    // The port opens again right away, which shows the cancelled call released it.
    const Result<QString> next = exchange(100, QStringLiteral("01"));
    ASSERT_TRUE(next.ok()) << next.error().toStdString();
    EXPECT_EQ(next.value(), QStringLiteral("CD1A"));
}

TEST_F(WriteDataTest, ReportsProgressWhileALongReplyArrives)
{
    std::vector<std::pair<qint64, qsizetype>> reports;
    std::vector<PtyPeer::Packet> packets;
    // Twelve 64-byte packets 20 ms apart, each gap within the 100 ms timeout, make a 768-byte
    // reply, which is 1536 hex characters.
    for (int i = 0; i < 12; ++i)
        packets.push_back({20ms, packet(char(i))});
    peer.replyAfter(1, packets);
    ExchangeOptions options;
    QElapsedTimer clock;
    clock.start();
    options.onProgress = [&](qsizetype received) { reports.emplace_back(clock.elapsed(), received); };
    const Result<QString> reply = exchange(100, QStringLiteral("01"), options);
    ASSERT_TRUE(reply.ok()) << reply.error().toStdString();
    ASSERT_EQ(reply.value().size(), 12 * 64 * 2);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().second, 12 * 64);
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_GE(reports[i].second, reports[i - 1].second);
        // Reports never go backwards, the last one counts all 768 bytes, and consecutive reports
        // are at most 4 × kCancelCheckMs apart.
        EXPECT_LE(reports[i].first - reports[i - 1].first, 4 * kCancelCheckMs) << "reported at least every slice";
    }
}

TEST_F(WriteDataTest, OverlappingCallOnTheSamePortFailsAtOpen)
{
    BackgroundExchange first(peer.path(), 400, QStringLiteral("01"));
    // Waiting for the first request byte ensures the background call has opened the port before
    // the second call tries.
    ASSERT_TRUE(peer.waitUntilReceived(1, 2s)); // the first call holds the port now

    const Result<QString> second = writeData(peer.path(), 100, QStringLiteral("02"));
    ASSERT_FALSE(second.ok());
    // The busy-port text comes from the system, so it is only printed, not compared.
    EXPECT_FALSE(second.error().isEmpty());
    std::printf("[   INFO   ] second open refused with: %s\n", qPrintable(second.error()));

    // A bad request is refused before the open, so it reports the request, not the busy port.
    const Result<QString> malformed = writeData(peer.path(), 100, QStringLiteral("zz"));
    EXPECT_EQ(malformed.error(), QStringLiteral("Failed to convert hex string to bytes"));

    // result() waits for the background call, which ends ok at its 400 ms timeout. The peer then
    // holds only 0x01, so neither refused call wrote anything.
    ASSERT_TRUE(first.result().ok()) << first.result().error().toStdString();
    EXPECT_EQ(peer.received(), bytes({0x01}));

    // Released on close: the next call gets the port.
    const Result<QString> after = writeData(peer.path(), 50, QStringLiteral("03"));
    ASSERT_TRUE(after.ok()) << after.error().toStdString();
    EXPECT_EQ(peer.received(), bytes({0x01, 0x03}));
}

} // namespace
} // namespace corvane
