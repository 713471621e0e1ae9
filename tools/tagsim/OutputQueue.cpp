/*
 * Queues reply bytes and releases them to a non-blocking descriptor at due times, packet by
 * packet. push() and pushText() append chunks. The caller polls with dueIn() and calls writeDue()
 * when the descriptor is writable. writeDue() moves m_nextDue on by each chunk's gap, so replies
 * leave in order, one after another. The wall-clock end of each finished reply is kept for
 * lastReplyEnd().
 */
#include "OutputQueue.h"

#include "Reply.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace tagsim {

void OutputQueue::push(std::vector<Bytes> packets, std::chrono::milliseconds gap, Clock::time_point now)
{
    // An idle queue starts the new reply now. A busy one leaves m_nextDue alone, so the reply
    // waits behind what is already queued.
    if (m_chunks.empty())
        m_nextDue = now;
    bool first = true;
    std::size_t total = 0;
    for (Bytes &packet : packets) {
        // Empty packets are dropped. If every packet is empty, nothing is queued and `first` stays
        // true, so no reply end is recorded.
        if (packet.empty())
            continue;
        total += packet.size();
        Chunk chunk;
        chunk.bytes = std::move(packet);
        // The first packet needs no gap of its own: when it reaches the front, writeDue()
        // schedules it by gapBefore 0, right after the previous reply's last byte.
        chunk.gapBefore = first ? std::chrono::milliseconds(0) : gap;
        m_chunks.push_back(std::move(chunk));
        first = false;
    }
    if (!first)
        m_chunks.back().endsReplyOf = total;
}

void OutputQueue::pushText(SharedText text, std::uint8_t ackByte, std::chrono::milliseconds gap, Clock::time_point now)
{
    if (text->empty())
        return;
    if (m_chunks.empty())
        m_nextDue = now;
    Chunk chunk;
    // Rounded up to whole packets, as packTextPackets lays them out: a 100-byte text takes 2
    // packets, so 128 bytes.
    chunk.endsReplyOf = (text->size() + packetTextSize - 1) / packetTextSize * packetSize;
    chunk.gapBetween = gap;
    chunk.text = std::move(text);
    chunk.ackByte = ackByte;
    m_chunks.push_back(std::move(chunk));
}

void OutputQueue::Chunk::packNextBlock()
{
    // 1024 packets, 64 KiB: a few writes' worth when the line takes them back to back.
    constexpr std::size_t blockText = 1024 * packetTextSize;
    // At most 1024 × 61 = 62464 text bytes, which pack to 65536 wire bytes; the last block may be
    // shorter.
    const std::string_view rest = std::string_view(*text).substr(textAt, blockText);
    bytes = packTextPackets(rest, ackByte);
    sent = 0;
    textAt += rest.size();
}

std::optional<std::chrono::system_clock::time_point> OutputQueue::lastReplyEnd(std::size_t minBytes) const
{
    for (auto end = m_replyEnds.rbegin(); end != m_replyEnds.rend(); ++end) {
        if (end->bytes >= minBytes)
            return end->at;
    }
    return std::nullopt;
}

std::optional<OutputQueue::Clock::duration> OutputQueue::dueIn(Clock::time_point now) const
{
    if (m_chunks.empty())
        return std::nullopt;
    return m_nextDue > now ? m_nextDue - now : Clock::duration::zero();
}

Status OutputQueue::writeDue(int fd, Clock::time_point now)
{
    while (!m_chunks.empty() && m_nextDue <= now) {
        Chunk &chunk = m_chunks.front();
        // A text chunk starts with empty bytes, so its first block is packed here, at its first
        // write, not in pushText.
        if (chunk.sent == chunk.bytes.size() && chunk.moreText())
            chunk.packNextBlock();
        // A long text goes out one packet at a time, with its gap after each.
        const std::size_t packetEnd =
            chunk.text ? std::min(chunk.bytes.size(), (chunk.sent / packetSize + 1) * packetSize) : chunk.bytes.size();
        // A text chunk writes only up to the end of its current 64-byte packet; other chunks write
        // all remaining bytes at once.
        ssize_t written = ::write(fd, chunk.bytes.data() + chunk.sent, packetEnd - chunk.sent);
        if (written < 0) {
            if (errno == EAGAIN || errno == EINTR)
                return Done{};
            return Error{std::string("write to the terminal failed: ") + std::strerror(errno)};
        }
        chunk.sent += static_cast<std::size_t>(written);
        // After a short write, `sent` keeps the position, and the rest goes out on the next
        // writable poll.
        if (chunk.sent < packetEnd)
            return Done{};
        if (chunk.sent < chunk.bytes.size() || chunk.moreText()) {
            m_nextDue = Clock::now() + chunk.gapBetween;
            continue;
        }
        if (chunk.endsReplyOf > 0) {
            m_replyEnds.push_back({std::chrono::system_clock::now(), chunk.endsReplyOf});
            // A few are enough: a long reply is asked about soon after it ended, and its end stays
            // among the kept ones for as long as only short replies follow.
            if (m_replyEnds.size() > 64) {
                const auto longest = std::max_element(m_replyEnds.begin(), m_replyEnds.end(),
                                                      [](const ReplyEnd &a, const ReplyEnd &b) { return a.bytes < b.bytes; });
                // Past 64 ends, the oldest is dropped unless it is the largest, in which case the
                // second oldest goes. The longest kept reply therefore survives any run of shorter
                // ones.
                m_replyEnds.erase(longest == m_replyEnds.begin() ? m_replyEnds.begin() + 1 : m_replyEnds.begin());
            }
        }
        m_chunks.pop_front();
        if (!m_chunks.empty())
            m_nextDue = Clock::now() + m_chunks.front().gapBefore;
    }
    return Done{};
}

std::vector<Bytes> firstBytes(std::vector<Bytes> packets, std::size_t limit)
{
    std::vector<Bytes> kept;
    for (Bytes &packet : packets) {
        if (limit == 0)
            break;
        // Example: packets of 64 and 64 bytes with limit 70 keep 64 and 6. A limit of 0 keeps no
        // packet at all.
        if (packet.size() > limit)
            packet.resize(limit);
        limit -= packet.size();
        kept.push_back(std::move(packet));
    }
    return kept;
}

} // namespace tagsim
