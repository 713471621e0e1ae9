/*
 * Creates the pseudo-terminal the simulator talks through and manages its lifetime. open() opens
 * the master non-blocking and opens the device side itself. It sets that side raw at 115200 baud,
 * then optionally points a symlink at the device path. Each failure closes whatever was opened so
 * far. close() releases both descriptors and removes the link only while it still points at this
 * terminal's path.
 */
#include "Pty.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <utility>

namespace tagsim {
namespace {

std::string systemError(const std::string &what)
{
    return what + ": " + std::strerror(errno);
}

// Points linkPath at the device; an existing symlink is replaced, anything else is left alone.
Status makeLink(const std::string &linkPath, const std::string &target)
{
    struct stat existing {};
    // lstat examines the link itself, not its target. A dangling symlink is therefore replaced,
    // while a regular file at that path makes open() fail.
    if (::lstat(linkPath.c_str(), &existing) == 0) {
        if (!S_ISLNK(existing.st_mode))
            return Error{"--link " + linkPath + " exists and is not a symbolic link"};
        if (::unlink(linkPath.c_str()) != 0)
            return Error{systemError("cannot replace " + linkPath)};
    }
    if (::symlink(target.c_str(), linkPath.c_str()) != 0)
        return Error{systemError("cannot create the link " + linkPath)};
    return Done{};
}

} // namespace

Result<Pty> Pty::open(const std::string &linkPath)
{
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return Error{systemError("posix_openpt")};
    // The message is built before close(), so the reported errno is the one from the failing call.
    auto fail = [&](const std::string &what) -> Result<Pty> {
        std::string text = systemError(what);
        ::close(master);
        return Error{text};
    };
    if (::grantpt(master) != 0)
        return fail("grantpt");
    if (::unlockpt(master) != 0)
        return fail("unlockpt");
    const char *name = ::ptsname(master);
    if (!name)
        return fail("ptsname");
    std::string path = name;
    // Only the master is made non-blocking; the server reads and writes it from its poll loop.
    if (::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK) != 0)
        return fail("fcntl O_NONBLOCK");

    // Holding this descriptor keeps the device side open between the host's openings of the port.
    int device = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (device < 0)
        return fail("open " + path);
    // Raw bytes both ways: no echo, no line editing, no CR/LF translation.
    termios settings {};
    if (::tcgetattr(device, &settings) != 0) {
        ::close(device);
        return fail("tcgetattr");
    }
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, B115200);
    if (::tcsetattr(device, TCSANOW, &settings) != 0) {
        ::close(device);
        return fail("tcsetattr");
    }
    if (!linkPath.empty()) {
        if (auto linked = makeLink(linkPath, path); !linked) {
            ::close(device);
            ::close(master);
            return Error{linked.error()};
        }
    }
    return Pty(master, device, path, linkPath);
}

Pty::Pty(int master, int device, std::string path, std::string linkPath)
    : m_master(master), m_device(device), m_path(std::move(path)), m_linkPath(std::move(linkPath))
{
}

// linkPath is emptied in the moved-from Pty, so its close() cannot unlink the link.
Pty::Pty(Pty &&other) noexcept
    : m_master(std::exchange(other.m_master, -1)),
      m_device(std::exchange(other.m_device, -1)),
      m_path(std::move(other.m_path)),
      m_linkPath(std::exchange(other.m_linkPath, {}))
{
}

Pty::~Pty() { close(); }

void Pty::close()
{
    // Exchanging to -1 makes a second close() harmless, as when the destructor runs after an
    // explicit close.
    if (m_master >= 0)
        ::close(std::exchange(m_master, -1));
    if (m_device >= 0)
        ::close(std::exchange(m_device, -1));
    if (!m_linkPath.empty()) {
        // Remove the link only while it is still ours.
        char target[4096];
        // readlink adds no terminator, so at most 4095 bytes are read and `length` bounds the
        // string. A link that now points elsewhere is left in place.
        ssize_t length = ::readlink(m_linkPath.c_str(), target, sizeof target - 1);
        if (length >= 0 && std::string(target, static_cast<std::size_t>(length)) == m_path)
            ::unlink(m_linkPath.c_str());
        m_linkPath.clear();
    }
}

} // namespace tagsim
