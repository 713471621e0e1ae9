#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <termios.h>
#include <thread>
#include <vector>

namespace corvane::testing {

// A scripted device on the master side of a pseudo-terminal. The port under test opens
// path(); the peer keeps a raw-mode slave descriptor open itself so the master never
// sees a hang-up between calls.
class PtyPeer {
public:
    struct Packet {
        std::chrono::milliseconds delay; // before sending, counted from the previous packet
        QByteArray bytes;
    };

    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer &) = delete;
    PtyPeer &operator=(const PtyPeer &) = delete;

    // Empty when the terminal could not be set up; see setupError().
    QString path() const { return m_path; }
    QString setupError() const { return m_setupError; }

    // Once `requestBytes` bytes have arrived in total, send the packets in order.
    void replyAfter(qsizetype requestBytes, std::vector<Packet> packets);
    // Close the terminal as soon as the planned reply is out.
    void hangUpAfterReply();
    // Send junk as fast as the line takes it, for as long as the peer lives.
    void floodForever();
    // Stop taking what the port writes, as a stalled device would.
    void stopReading();

    QByteArray received() const;
    // The terminal's line settings (tcgetattr) as they were when the first request bytes arrived,
    // i.e. while the port under test held the line open.
    std::optional<termios> lineSettingsAtFirstRequest() const;
    bool waitUntilReceived(qsizetype bytes, std::chrono::milliseconds within) const;
    bool waitUntilReplySent(std::chrono::milliseconds within) const;

private:
    using Clock = std::chrono::steady_clock;

    void run();
    void wake();
    void sendDuePackets(std::unique_lock<std::mutex> &lock);
    int pollTimeoutMs() const;
    void closeTerminal();

    QString m_path;
    QString m_setupError;
    int m_master = -1;
    int m_slave = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    QByteArray m_received;
    std::optional<termios> m_lineSettings;
    qsizetype m_replyTrigger = -1;
    std::deque<Packet> m_reply;
    bool m_replying = false;
    bool m_replySent = false;
    Clock::time_point m_nextPacketDue;
    bool m_hangUpAfterReply = false;
    bool m_flooding = false;
    bool m_reading = true;
    bool m_stopping = false;

    std::thread m_thread;
};

} // namespace corvane::testing
