#pragma once

#include "Bytes.h"
#include "Result.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace tagsim {

// Reply packets waiting to go out, each after its gap, written without blocking.
class OutputQueue {
public:
    using Clock = std::chrono::steady_clock;

    void push(std::vector<Bytes> packets, std::chrono::milliseconds gap, Clock::time_point now);
    // One reply's long text as full packets (see packTextPackets), `gap` between them. The packets are
    // laid out a block at a time as they go out, so the first leaves at once however long the text:
    // packing a log of many megabytes first kept the line silent for most of a client's timeout.
    void pushText(SharedText text, std::uint8_t ackByte, std::chrono::milliseconds gap, Clock::time_point now);
    void clear() { m_chunks.clear(); }
    bool empty() const { return m_chunks.empty(); }

    // Time until the next write is due: nothing when the queue is empty, zero when due now.
    std::optional<Clock::duration> dueIn(Clock::time_point now) const;

    // Writes what is due until the descriptor would block or the next gap starts.
    Status writeDue(int fd, Clock::time_point now);

    // When the last byte of the latest reply of at least `minBytes` bytes was handed to the terminal
    // (wall clock, for timing from outside); nothing before the first such reply ended.
    std::optional<std::chrono::system_clock::time_point> lastReplyEnd(std::size_t minBytes) const;

private:
    struct Chunk {
        Bytes bytes;
        std::size_t sent = 0;
        std::chrono::milliseconds gapBefore{0};
        std::size_t endsReplyOf = 0; // the last chunk of a reply: that reply's size
        std::chrono::milliseconds gapBetween{0}; // a long text's: after each of its packets
        // A long text still to be packed into `bytes`, from `textAt` on, a block at a time.
        SharedText text;
        std::size_t textAt = 0;
        std::uint8_t ackByte = 0;

        bool moreText() const { return text && textAt < text->size(); }
        void packNextBlock();
    };
    struct ReplyEnd {
        std::chrono::system_clock::time_point at;
        std::size_t bytes;
    };

    std::deque<Chunk> m_chunks;
    Clock::time_point m_nextDue{};
    std::deque<ReplyEnd> m_replyEnds; // the latest few, oldest first
};

// The first `limit` bytes of the packets, cut wherever the limit falls.
std::vector<Bytes> firstBytes(std::vector<Bytes> packets, std::size_t limit);

} // namespace tagsim
