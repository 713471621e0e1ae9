#include "OutputQueue.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tagsim {

void OutputQueue::push(std::vector<Bytes> packets, std::chrono::milliseconds gap, Clock::time_point now)
{
    if (m_chunks.empty())
        m_nextDue = now;
    bool first = true;
    for (Bytes &packet : packets) {
        if (packet.empty())
            continue;
        m_chunks.push_back({std::move(packet), 0, first ? std::chrono::milliseconds(0) : gap});
        first = false;
    }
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
        ssize_t written = ::write(fd, chunk.bytes.data() + chunk.sent, chunk.bytes.size() - chunk.sent);
        if (written < 0) {
            if (errno == EAGAIN || errno == EINTR)
                return Done{};
            return Error{std::string("write to the terminal failed: ") + std::strerror(errno)};
        }
        chunk.sent += static_cast<std::size_t>(written);
        if (written > 0)
            m_lastWritten = std::chrono::system_clock::now();
        if (chunk.sent < chunk.bytes.size())
            return Done{};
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
        if (packet.size() > limit)
            packet.resize(limit);
        limit -= packet.size();
        kept.push_back(std::move(packet));
    }
    return kept;
}

} // namespace tagsim
