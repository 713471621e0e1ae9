/*
 * Wraps an inotify descriptor that reports each close of the terminal's device path. The server
 * polls fd() and calls takeCloses() to drain the queued events and learn whether any was a close.
 */
#include "PortCloseWatch.h"

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

#include <utility>

namespace tagsim {

Result<PortCloseWatch> PortCloseWatch::watch(const std::string &devicePath)
{
    int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return Error{std::string("inotify_init1: ") + std::strerror(errno)};
    if (::inotify_add_watch(fd, devicePath.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
        std::string text = "cannot watch " + devicePath + ": " + std::strerror(errno);
        ::close(fd);
        return Error{text};
    }
    return PortCloseWatch(fd);
}

// The moved-from watch is left holding -1, so only one destructor closes the descriptor.
PortCloseWatch::PortCloseWatch(PortCloseWatch &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

PortCloseWatch::~PortCloseWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool PortCloseWatch::takeCloses()
{
    // Events are small and whole: a buffer of this size always takes at least one.
    alignas(inotify_event) char buffer[4096];
    bool closed = false;
    for (;;) {
        ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        // The descriptor is non-blocking, so read returns -1 once the queue is drained, and any
        // close seen by then is reported.
        if (got <= 0)
            return closed; // EAGAIN once everything is taken
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            if (event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE))
                closed = true;
            // Each record is a fixed header followed by `len` name bytes, so this steps to the
            // next event.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace tagsim
