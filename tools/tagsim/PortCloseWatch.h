#pragma once

#include "Result.h"

#include <string>

namespace tagsim {

// Tells when someone else closes the terminal's device, as the host does after every exchange.
// A real serial port drops what its reader left unread once it is closed, and a tag whose host
// has gone stops sending the reply nobody waits for; the tag keeps its own descriptor open, so
// without this the pseudo-terminal would hand a cut-short reply's rest to the next exchange.
class PortCloseWatch {
public:
    static Result<PortCloseWatch> watch(const std::string &devicePath);

    PortCloseWatch(PortCloseWatch &&other) noexcept;
    PortCloseWatch &operator=(PortCloseWatch &&) = delete;
    ~PortCloseWatch();

    int fd() const { return m_fd; } // readable when closes are waiting to be taken

    // Takes the waiting events; true when at least one was a close.
    bool takeCloses();

private:
    explicit PortCloseWatch(int fd) : m_fd(fd) {}

    int m_fd = -1;
};

} // namespace tagsim
