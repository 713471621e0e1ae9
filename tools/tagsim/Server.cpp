#include "Server.h"

#include "Control.h"
#include "Parse.h"
#include "PortCloseWatch.h"
#include "StopSignals.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

namespace tagsim {
namespace {

using namespace std::chrono_literals;

// After the last byte of a cut reply, give the reader up to this long to take it
// before the terminal closes: closing a terminal throws away what is still unread.
constexpr auto hangupFirstCheck = 10ms;
constexpr auto hangupRecheck = 5ms;
constexpr auto hangupPatience = 1000ms;

void note(const std::string &text)
{
    std::fprintf(stderr, "tagsim: %s\n", text.c_str());
}

void answer(const std::string &line)
{
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

// Every byte of the packets as a packet of its own.
std::vector<Bytes> singleBytes(const std::vector<Bytes> &packets)
{
    std::vector<Bytes> bytes;
    for (const Bytes &packet : packets)
        for (std::uint8_t byte : packet)
            bytes.push_back(Bytes{byte});
    return bytes;
}

} // namespace

Server::Server(Pty &pty, Tag &tag, Faults faults, ServerSettings settings, Transcript transcript)
    : m_pty(pty), m_tag(tag), m_faults(faults), m_settings(settings), m_transcript(std::move(transcript))
{
}

int Server::run()
{
    blockStopSignals();
    sigset_t stopping = stopSignals();
    int signals = ::signalfd(-1, &stopping, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signals < 0) {
        note(std::string("signalfd: ") + std::strerror(errno));
        return 1;
    }
    struct CloseOnReturn {
        int fd;
        ~CloseOnReturn() { ::close(fd); }
    } signalsGuard{signals};
    std::signal(SIGPIPE, SIG_IGN); // a closed stdout must not kill the tag
    auto watched = PortCloseWatch::watch(m_pty.path());
    if (!watched) {
        note(watched.error());
        return 1;
    }
    PortCloseWatch closes = std::move(watched).value();

    while (true) {
        Clock::time_point now = Clock::now();
        if (m_dfuReturnAt && (now >= *m_dfuReturnAt || !m_tag.inBootloader())) {
            if (m_tag.inBootloader())
                note("back from the bootloader");
            m_tag.leaveBootloader();
            m_dfuReturnAt.reset();
        }
        if (hangupDue(now)) {
            m_pty.close();
            note("closed the terminal after " + std::to_string(m_hangupBytes) + " reply bytes (hangup fault)");
            return 0;
        }

        auto due = m_output.dueIn(now);
        pollfd fds[4] = {
            {signals, POLLIN, 0},
            {m_pty.master(), static_cast<short>(POLLIN | (due && due->count() == 0 ? POLLOUT : 0)), 0},
            {m_settings.stdinControl ? STDIN_FILENO : -1, POLLIN, 0},
            {closes.fd(), POLLIN, 0},
        };
        nfds_t count = 4;
        auto wait = nextTimer(now);
        timespec timeout{};
        if (wait) {
            auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*wait).count();
            timeout = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
        }
        if (::ppoll(fds, count, wait ? &timeout : nullptr, nullptr) < 0) {
            if (errno == EINTR)
                continue;
            note(std::string("poll: ") + std::strerror(errno));
            return 1;
        }
        now = Clock::now();

        if (fds[0].revents & POLLIN)
            return 0;
        // Before any new request or control answer: a close came before the requests of the next
        // opening, and a tester who is told "ok" may open the port again at once.
        if ((fds[3].revents & POLLIN) && closes.takeCloses())
            onPortClosed();
        if ((fds[2].revents & (POLLIN | POLLHUP)) && !readControl())
            return 0;
        if (fds[1].revents & (POLLIN | POLLERR | POLLHUP)) {
            if (auto read = readRequests(now); !read) {
                note(read.error());
                return 1;
            }
        }
        if (auto left = m_output.dueIn(now); left && left->count() == 0) {
            if (auto written = m_output.writeDue(m_pty.master(), now); !written) {
                note(written.error());
                return 1;
            }
        }
    }
}

std::optional<Server::Clock::duration> Server::nextTimer(Clock::time_point now) const
{
    std::optional<Clock::duration> wait;
    auto consider = [&](Clock::duration d) {
        if (d < Clock::duration::zero())
            d = Clock::duration::zero();
        if (!wait || d < *wait)
            wait = d;
    };
    // A due write waits on POLLOUT instead of a timer.
    if (auto due = m_output.dueIn(now); due && due->count() > 0)
        consider(*due);
    if (m_dfuReturnAt)
        consider(*m_dfuReturnAt - now);
    if (m_hangupArmed && m_output.empty())
        consider(m_hangupCheckAt ? *m_hangupCheckAt - now : Clock::duration::zero());
    return wait;
}

Status Server::readRequests(Clock::time_point now)
{
    std::uint8_t buffer[4096];
    while (true) {
        ssize_t got = ::read(m_pty.master(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR)
                return Done{};
            return Error{std::string("read from the terminal failed: ") + std::strerror(errno)};
        }
        if (got == 0)
            return Done{};
        FrameReader::Batch batch = m_frames.feed(buffer, static_cast<std::size_t>(got), now);
        if (batch.skippedBytes > 0)
            note("skipped " + std::to_string(batch.skippedBytes) + " bytes that were not a request frame");
        for (const RequestFrame &frame : batch.frames)
            onRequest(frame, now);
    }
}

void Server::onRequest(const RequestFrame &frame, Clock::time_point now)
{
    if (auto recorded = m_transcript.record(frame.wireBytes()); !recorded && !m_transcriptFailed) {
        note(recorded.error());
        m_transcriptFailed = true; // said once; the tag itself keeps answering
    }
    if (m_tag.inBootloader() || m_faults.silent || m_faults.ignoredCommands.count(frame.code))
        return;

    const Reply reply = m_tag.handle(frame);
    unsigned gapMs = m_faults.gapMs.value_or(m_settings.packetGapMs);
    // Without a fault that cuts or splits packets, a long text is packed as it goes out, so that its
    // first packet leaves at once even for a log of many megabytes.
    if (reply.kind == Reply::Kind::Text && !reply.text->empty() && !m_faults.truncateAfter && !m_faults.hangupAfter && !m_faults.dripMs) {
        m_output.pushText(reply.text, m_faults.ackByte, std::chrono::milliseconds(gapMs), now);
    } else {
        std::vector<Bytes> packets = encodeReply(reply, m_faults.ackByte);
        if (m_faults.truncateAfter)
            packets = firstBytes(std::move(packets), *m_faults.truncateAfter);
        if (m_faults.hangupAfter) {
            packets = firstBytes(std::move(packets), *m_faults.hangupAfter);
            m_hangupArmed = true;
            m_hangupBytes = *m_faults.hangupAfter;
        }
        if (m_faults.dripMs) {
            packets = singleBytes(packets);
            gapMs = *m_faults.dripMs;
        }
        // Requests are answered in turn, as on the tag: a reply goes out after any still being sent.
        m_output.push(std::move(packets), std::chrono::milliseconds(gapMs), now);
    }

    if (m_tag.inBootloader()) {
        note("entered the bootloader");
        if (m_settings.dfuReturnsMs > 0)
            m_dfuReturnAt = now + std::chrono::milliseconds(m_settings.dfuReturnsMs);
    }
}

bool Server::readControl()
{
    char buffer[1024];
    ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0)
        return errno == EAGAIN || errno == EINTR;
    if (got == 0)
        return false;
    m_controlLine.append(buffer, static_cast<std::size_t>(got));
    ControlContext context{m_tag, m_faults, [this] { discardPending(); }};
    std::size_t start = 0;
    for (std::size_t end; (end = m_controlLine.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = m_controlLine.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("last-sent", 0) == 0) {
            answer(lastSentAnswer(line));
            continue;
        }
        Status done = runControl(line, context);
        answer(done ? "ok" : "error " + done.error());
    }
    m_controlLine.erase(0, start);
    return true;
}

// "last-sent [MIN_BYTES]" answers "ok MS": when the last byte of the latest reply of at least
// MIN_BYTES bytes (default 1) went out, in ms since 1970 with microseconds, so that a benchmark can
// time from the tag's last byte of a long reply although short ones (a battery poll) came after it;
// "ok none" before any such reply ended.
std::string Server::lastSentAnswer(const std::string &line) const
{
    std::size_t minBytes = 1;
    if (line.size() > 10) {
        auto parsed = parseUnsigned(line.substr(10), UINT32_MAX);
        if (!parsed || line[9] != ' ')
            return "error usage: last-sent [MIN_BYTES]";
        minBytes = static_cast<std::size_t>(*parsed);
    } else if (line != "last-sent") {
        return "error usage: last-sent [MIN_BYTES]";
    }
    const auto last = m_output.lastReplyEnd(minBytes);
    if (!last)
        return "ok none";
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(last->time_since_epoch()).count();
    char text[64];
    std::snprintf(text, sizeof text, "ok %lld.%03lld", static_cast<long long>(micros / 1000), static_cast<long long>(micros % 1000));
    return text;
}

void Server::discardPending()
{
    m_output.clear();
    ::tcflush(m_pty.device(), TCIFLUSH);
}

// The host closed the port: what it left unread is gone, as on a real port, and so is the rest
// of a reply it stopped waiting for.
void Server::onPortClosed()
{
    if (!m_output.empty())
        note("the port was closed during a reply; the rest of it is dropped");
    discardPending();
}

// The hang-up fault closes the terminal once its bytes are out and the reader has taken them.
bool Server::hangupDue(Clock::time_point now)
{
    if (!m_hangupArmed || !m_output.empty())
        return false;
    if (!m_hangupCheckAt) {
        m_hangupCheckAt = now + hangupFirstCheck;
        m_hangupDeadline = now + hangupPatience;
        return false;
    }
    if (now < *m_hangupCheckAt)
        return false;
    int unread = 0;
    if (::ioctl(m_pty.device(), TIOCINQ, &unread) != 0 || unread == 0 || now >= m_hangupDeadline)
        return true;
    m_hangupCheckAt = now + hangupRecheck;
    return false;
}

} // namespace tagsim
