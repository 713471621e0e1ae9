#pragma once

#include "bridge/ByteHandoff.h"
#include "bridge/Command.h"
#include "core/Result.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace corvane {

inline constexpr char kWriteDataChunkEvent[] = "write-data-chunk";
inline constexpr qsizetype kMaxStreamIdLength = 64;

struct StreamLimits {
    // Reply bytes in one chunk at most: a short task for the page (each chunk costs it a request
    // besides its bytes, so chunks are not made much smaller).
    qsizetype chunkBytes = 512 * 1024;
    // Chunks sent but not yet acknowledged: the page is never handed more than it can take.
    qint64 window = 4;
    // While the page keeps up, bytes go as soon as this many wait: the page, not a timer, sets the pace,
    // and a page that falls behind gets fuller chunks, as the window holds the rest back.
    qsizetype eagerBytes = 256 * 1024;
    // Fewer bytes go once they waited this long, so a slow line still shows its progress.
    std::chrono::milliseconds flushAfter{30};
    // A page that acknowledges nothing for this long is gone: the call fails rather than wait for ever.
    std::chrono::milliseconds ackPatience{10000};
};

// How far the page has acknowledged one stream's chunks. Shared between the call that sends
// them and the ack_stream calls, which run on other pool threads.
class StreamAcks {
public:
    // Fails for a chunk that was not sent: an acknowledgement runs ahead of nothing.
    Status acknowledge(qint64 seq);
    void sent(qint64 count);
    qint64 acknowledged() const; // chunks 0 .. acknowledged()-1 were taken
    // Waits until more than `count` chunks are acknowledged or `within` passed; answers whether they are.
    bool waitBeyond(qint64 count, std::chrono::milliseconds within) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    qint64 m_acknowledged = 0;
    qint64 m_sent = 0;
};

// The streamed write_data calls running now, by the page's streamId.
class ReplyStreams {
public:
    // A call with this id begins; refused while another call streams under the same id.
    Result<std::shared_ptr<StreamAcks>> begin(const QString &id);
    void end(const QString &id);
    // The page took chunk `seq`; answers whether a call streams under that id, or fails for a chunk not sent.
    Result<bool> acknowledge(const QString &id, qint64 seq);

private:
    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<StreamAcks>> m_running;
};

// Ends a begun stream when it goes out of scope.
class ReplyStreamScope {
public:
    ReplyStreamScope(ReplyStreams &streams, QString id) : m_streams(streams), m_id(std::move(id)) {}
    ~ReplyStreamScope() { m_streams.end(m_id); }
    ReplyStreamScope(const ReplyStreamScope &) = delete;
    ReplyStreamScope &operator=(const ReplyStreamScope &) = delete;

private:
    ReplyStreams &m_streams;
    QString m_id;
};

// Hands a reply to the page while it is read: the event "write-data-chunk" with
// {streamId, seq, bytes, handoff}: the chunk's `bytes` reply bytes (at most chunkBytes) are left
// in the ByteHandoff under the name `handoff`, for the page to read as they are, without
// encoding; seq counts from 0, in reply order. At most `window` chunks are out unacknowledged;
// bytes beyond that wait here, so the read never waits for the page. Used from the one thread
// that runs the call; chunks the page never read are dropped when the stream goes.
class ReplyStream {
public:
    using Clock = std::chrono::steady_clock;

    ReplyStream(QString id, EventEmitter emit, std::shared_ptr<ByteHandoff> handoff, std::shared_ptr<StreamAcks> acks,
                StreamLimits limits = {});
    ~ReplyStream();
    ReplyStream(const ReplyStream &) = delete;
    ReplyStream &operator=(const ReplyStream &) = delete;

    // New reply bytes; sends what is due.
    void take(const QByteArray &bytes);
    // Sends what is due: called between reads, also when nothing arrived.
    void pump();
    // The read ended: sends every byte still here and waits until the page took every chunk.
    // `stop` answers why the call must end now, if it must (a cancel, the app closing).
    Status finish(const std::function<std::optional<Failure>()> &stop);

    qint64 chunksSent() const { return m_sent; }
    qint64 bytesTaken() const { return m_taken; }

private:
    qsizetype pendingBytes() const { return m_pending.size() - m_pendingStart; }
    bool hasCredit() const;
    void sendChunk();
    // Chunks the page acknowledged are with it: the host lets go of those it never fetched.
    void dropAcknowledged();

    QString m_id;
    EventEmitter m_emit;
    std::shared_ptr<ByteHandoff> m_handoff;
    std::shared_ptr<StreamAcks> m_acks;
    QList<std::pair<qint64, QString>> m_handedOff; // seq and handoff name of chunks not yet acknowledged
    StreamLimits m_limits;
    QByteArray m_pending;
    qsizetype m_pendingStart = 0; // bytes before it are sent
    qint64 m_sent = 0;
    qint64 m_taken = 0;
    Clock::time_point m_lastSend = Clock::now();
    std::optional<QString> m_emitFailure;
};

} // namespace corvane
