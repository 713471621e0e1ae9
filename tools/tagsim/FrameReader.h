#pragma once

#include "Bytes.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tagsim {

inline constexpr std::uint8_t frameStart = 0xCD;

// One request: 0xCD, command code, payload length, payload.
struct RequestFrame {
    std::uint8_t code = 0;
    Bytes payload;

    Bytes wireBytes() const;
};

// Cuts request frames out of the byte stream, however the bytes are split across reads.
// Bytes before a frame start are skipped. A frame left unfinished for longer than the
// stale limit is dropped when the next bytes arrive, so one stray 0xCD cannot swallow
// the caller's next request as its payload.
class FrameReader {
public:
    using Clock = std::chrono::steady_clock;

    explicit FrameReader(std::chrono::milliseconds staleLimit = std::chrono::milliseconds(100));

    struct Batch {
        std::vector<RequestFrame> frames;
        std::size_t skippedBytes = 0; // garbage and dropped partial frames
    };

    Batch feed(const std::uint8_t *data, std::size_t size, Clock::time_point now);

private:
    std::chrono::milliseconds m_staleLimit;
    Bytes m_pending;
    Clock::time_point m_lastByte{};
};

} // namespace tagsim
