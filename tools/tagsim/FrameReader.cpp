/*
 * Frames requests in both directions: wireBytes writes one as 0xCD, code, length, payload. feed
 * collects incoming bytes across reads and cuts out each complete frame. An unfinished tail is
 * kept between calls and discarded once it has waited past the stale limit.
 */
#include "FrameReader.h"

#include <algorithm>

namespace tagsim {

Bytes RequestFrame::wireBytes() const
{
    Bytes bytes(3 + payload.size());
    bytes[0] = frameStart;
    bytes[1] = code;
    bytes[2] = static_cast<std::uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), bytes.begin() + 3);
    return bytes;
}

FrameReader::FrameReader(std::chrono::milliseconds staleLimit) : m_staleLimit(staleLimit) {}

FrameReader::Batch FrameReader::feed(const std::uint8_t *data, std::size_t size, Clock::time_point now)
{
    Batch batch;
    if (!m_pending.empty() && now - m_lastByte > m_staleLimit) {
        batch.skippedBytes += m_pending.size();
        m_pending.clear();
    }
    // Only reads that bring bytes restart the stale timer, so empty polls cannot keep a partial
    // frame alive.
    if (size > 0)
        m_lastByte = now;
    m_pending.insert(m_pending.end(), data, data + size);

    // Walk with an offset and erase once at the end: many frames in one read stay linear.
    std::size_t at = 0;
    while (at < m_pending.size()) {
        if (m_pending[at] != frameStart) {
            auto start = std::find(m_pending.begin() + static_cast<std::ptrdiff_t>(at), m_pending.end(), frameStart);
            // With no 0xCD left, next is the end and all the remaining bytes count as skipped.
            std::size_t next = static_cast<std::size_t>(start - m_pending.begin());
            batch.skippedBytes += next - at;
            at = next;
            continue;
        }
        if (m_pending.size() - at < 3)
            break;
        std::size_t length = m_pending[at + 2];
        // For example, "cd 05 02 aa" waits here; once "bb" arrives, it becomes code 05 with
        // payload aa bb.
        if (m_pending.size() - at < 3 + length)
            break;
        RequestFrame frame;
        frame.code = m_pending[at + 1];
        frame.payload.assign(m_pending.begin() + static_cast<std::ptrdiff_t>(at + 3),
                             m_pending.begin() + static_cast<std::ptrdiff_t>(at + 3 + length));
        batch.frames.push_back(std::move(frame));
        at += 3 + length;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(at));
    return batch;
}

} // namespace tagsim
