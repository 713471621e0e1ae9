#pragma once

#include "Bytes.h"
#include "Result.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

namespace tagsim {

// Reply packets waiting to go out, each after its gap, written without blocking.
class OutputQueue {
public:
    using Clock = std::chrono::steady_clock;

    void push(std::vector<Bytes> packets, std::chrono::milliseconds gap, Clock::time_point now);
    void clear() { m_chunks.clear(); }
    bool empty() const { return m_chunks.empty(); }

    // Time until the next write is due: nothing when the queue is empty, zero when due now.
    std::optional<Clock::duration> dueIn(Clock::time_point now) const;

    // Writes what is due until the descriptor would block or the next gap starts.
    Status writeDue(int fd, Clock::time_point now);

    // When the last reply byte was handed to the terminal (wall clock, for timing from outside); nothing before the first.
    std::optional<std::chrono::system_clock::time_point> lastWritten() const { return m_lastWritten; }

private:
    struct Chunk {
        Bytes bytes;
        std::size_t sent = 0;
        std::chrono::milliseconds gapBefore{0};
    };

    std::deque<Chunk> m_chunks;
    Clock::time_point m_nextDue{};
    std::optional<std::chrono::system_clock::time_point> m_lastWritten;
};

// The first `limit` bytes of the packets, cut wherever the limit falls.
std::vector<Bytes> firstBytes(std::vector<Bytes> packets, std::size_t limit);

} // namespace tagsim
