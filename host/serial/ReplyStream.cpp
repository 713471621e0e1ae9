/*
 * Streams a serial reply to the page in numbered chunks under sliding-window flow control. The
 * reading thread feeds bytes to ReplyStream::take and calls pump between reads; each chunk is put
 * in the ByteHandoff and announced with an event. ack_stream calls, on other threads, reach the
 * same StreamAcks through ReplyStreams, which record the highest acknowledged chunk and wake the
 * sender. The sender keeps at most window chunks outstanding. finish drains the rest and waits
 * until every chunk is acknowledged, stopped, or out of patience.
 */
#include "serial/ReplyStream.h"

#include <QJsonObject>

#include <algorithm>

namespace corvane {

Status StreamAcks::acknowledge(qint64 seq)
{
    {
        std::lock_guard lock(m_mutex);
        // m_sent is updated in sendChunk before the event goes out, so an acknowledgement of a
        // chunk just announced is never refused as unsent.
        if (seq >= m_sent)
            return Failure{QStringLiteral("chunk %1 was not sent: %2 chunks are out").arg(seq).arg(m_sent)};
        // Taking the maximum lets acknowledgements come repeated or out of order: acknowledging 2
        // and then 1 leaves 3 chunks taken.
        m_acknowledged = std::max(m_acknowledged, seq + 1);
    }
    // The notification is sent after the lock is released, so a woken waiter does not block at
    // once on the mutex.
    m_changed.notify_all();
    return Done{};
}

void StreamAcks::sent(qint64 count)
{
    std::lock_guard lock(m_mutex);
    m_sent = count;
}

qint64 StreamAcks::acknowledged() const
{
    std::lock_guard lock(m_mutex);
    return m_acknowledged;
}

bool StreamAcks::waitBeyond(qint64 count, std::chrono::milliseconds within) const
{
    std::unique_lock lock(m_mutex);
    // The predicate guards against spurious wakeups, and the returned value tells whether the
    // condition holds even when time ran out.
    return m_changed.wait_for(lock, within, [&] { return m_acknowledged > count; });
}

Result<std::shared_ptr<StreamAcks>> ReplyStreams::begin(const QString &id)
{
    std::lock_guard lock(m_mutex);
    // A second call under an id still registered is refused, so two calls never share one
    // acknowledgement record.
    if (m_running.contains(id))
        return Failure{QStringLiteral("streamId %1 is already in use by a running write_data call").arg(id)};
    auto acks = std::make_shared<StreamAcks>();
    m_running.insert(id, acks);
    return acks;
}

void ReplyStreams::end(const QString &id)
{
    std::lock_guard lock(m_mutex);
    m_running.remove(id);
}

Result<bool> ReplyStreams::acknowledge(const QString &id, qint64 seq)
{
    std::shared_ptr<StreamAcks> acks;
    {
        std::lock_guard lock(m_mutex);
        // The shared pointer is copied under the registry lock and used after it, so the registry
        // mutex is never held while the stream's own mutex is taken. The record also stays alive
        // if end() removes it meanwhile.
        acks = m_running.value(id);
    }
    // An unknown id is answered with false, not a failure: the call may have ended already.
    if (!acks)
        return false;
    if (Status taken = acks->acknowledge(seq); !taken)
        return Failure{QStringLiteral("streamId %1: %2").arg(id, taken.error())};
    return true;
}

ReplyStream::ReplyStream(QString id, EventEmitter emit, std::shared_ptr<ByteHandoff> handoff, std::shared_ptr<StreamAcks> acks,
                         StreamLimits limits)
    : m_id(std::move(id)), m_emit(std::move(emit)), m_handoff(std::move(handoff)), m_acks(std::move(acks)), m_limits(limits)
{
}

ReplyStream::~ReplyStream()
{
    // A page that left, or a call that failed, leaves chunks nobody will read.
    if (m_handoff) {
        for (const auto &[seq, name] : std::as_const(m_handedOff))
            m_handoff->drop(name);
    }
}

void ReplyStream::take(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    // Once every pending byte has been sent, the buffer is emptied before appending instead of
    // growing behind the start offset.
    if (pendingBytes() == 0) {
        m_pending.clear();
        m_pendingStart = 0;
    }
    m_pending.append(bytes);
    m_taken += bytes.size();
    pump();
}

bool ReplyStream::hasCredit() const
{
    // With window 4, 6 chunks sent and 2 acknowledged, 4 are out, which is not below 4, so nothing
    // more is sent.
    return m_sent - m_acks->acknowledged() < m_limits.window;
}

void ReplyStream::dropAcknowledged()
{
    const qint64 acknowledged = m_acks->acknowledged();
    qsizetype taken = 0;
    // m_handedOff is in seq order, so the scan stops at the first chunk not yet acknowledged.
    while (taken < m_handedOff.size() && m_handedOff.at(taken).first < acknowledged) {
        if (m_handoff)
            m_handoff->drop(m_handedOff.at(taken).second);
        ++taken;
    }
    m_handedOff.remove(0, taken);
}

void ReplyStream::pump()
{
    dropAcknowledged();
    while (pendingBytes() > 0 && hasCredit()) {
        const bool enough = pendingBytes() >= m_limits.eagerBytes;
        // A partial chunk below eagerBytes waits until flushAfter has passed since the last send;
        // pump is called again later, so the bytes are not lost.
        if (!enough && Clock::now() - m_lastSend < m_limits.flushAfter)
            return;
        sendChunk();
    }
}

void ReplyStream::sendChunk()
{
    const qsizetype size = std::min(pendingBytes(), m_limits.chunkBytes);
    QByteArray chunk(m_pending.constData() + m_pendingStart, size);
    m_pendingStart += size;
    // Sent bytes are dropped once they are most of the buffer: each byte is moved a bounded number of times.
    if (m_pendingStart >= m_limits.chunkBytes && m_pendingStart * 2 >= m_pending.size()) {
        m_pending.remove(0, m_pendingStart);
        m_pendingStart = 0;
    }
    // The seq is used and counted even when there is no page to send to, so the counts stay
    // consistent; finish then reports the noted failure.
    const qint64 seq = m_sent++;
    m_acks->sent(m_sent);
    m_lastSend = Clock::now();
    if (!m_emit || !m_handoff) {
        m_emitFailure = QStringLiteral("no page to send the reply to");
        return;
    }
    const QString name = m_handoff->put(std::move(chunk));
    m_handedOff.append({seq, name});
    const QJsonObject payload{{QStringLiteral("streamId"), m_id},
                              {QStringLiteral("seq"), double(seq)},
                              {QStringLiteral("bytes"), double(size)},
                              {QStringLiteral("handoff"), name}};
    // Only the first emit failure is kept; later chunks are still put in the handoff and counted.
    if (std::optional<QString> failed = m_emit(QString::fromLatin1(kWriteDataChunkEvent), payload); failed && !m_emitFailure)
        m_emitFailure = *failed;
}

Status ReplyStream::finish(const std::function<std::optional<Failure>()> &stop)
{
    constexpr std::chrono::milliseconds slice{20};
    Clock::time_point lastProgress = Clock::now();
    qint64 acknowledged = m_acks->acknowledged();
    // Until the page took the last chunk: the call's answer then finds the whole reply with the page.
    while (pendingBytes() > 0 || m_acks->acknowledged() < m_sent) {
        // An emit failure ends the wait, since the page will never acknowledge what it never
        // received.
        if (m_emitFailure)
            break;
        if (std::optional<Failure> reason = stop())
            return *reason;
        // Sending has priority over waiting whenever the window has room.
        if (pendingBytes() > 0 && hasCredit()) {
            sendChunk();
            continue;
        }
        // With bytes pending, the wait is for credit: sent 6, window 4 waits for more than 2
        // acknowledged. With nothing pending, it waits for more than sent-1, that is, all of them.
        m_acks->waitBeyond(pendingBytes() > 0 ? m_sent - m_limits.window : m_sent - 1, slice);
        dropAcknowledged();
        // The page's patience runs only while a chunk is out and not taken: from the last one it
        // took, or from the send of one that followed.
        if (const qint64 now = m_acks->acknowledged(); now != acknowledged) {
            acknowledged = now;
            lastProgress = Clock::now();
        } else if (Clock::now() - std::max(lastProgress, m_lastSend) >= m_limits.ackPatience) {
            // The patience is shown in seconds: 10000 ms reads "10 s".
            return Failure{QStringLiteral("The page took no part of the reply for %1 s").arg(m_limits.ackPatience.count() / 1000.0)};
        }
    }
    if (m_emitFailure)
        return Failure{QStringLiteral("The reply could not be handed to the page: %1").arg(*m_emitFailure)};
    return Done{};
}

} // namespace corvane
