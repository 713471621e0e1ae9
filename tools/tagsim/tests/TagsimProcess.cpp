/*
 * Starts tagsim as a child process and drives both of its sides: the control pipe on its stdin and
 * stdout, and the pseudo terminal it announces, which Port opens as a host would open a serial
 * port. The constructor waits for the "PTY " line before returning, so devicePath is usable at
 * once, and later control answers are read from the same buffered stdout through readLine. Port
 * collects replies by waiting for a stretch of silence on the line. The free helpers build
 * requests and take fields and text back out of replies. The destructor stops a process that is
 * still running, first with SIGTERM and then with SIGKILL.
 */
#include "TagsimProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace tagsim::testing {
namespace {

// Clamped at zero because a negative timeout makes poll wait forever, so a deadline already passed
// must become an immediate check.
std::chrono::milliseconds left(std::chrono::steady_clock::time_point deadline)
{
    auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return rest.count() > 0 ? rest : 0ms;
}

} // namespace

// Spaces are skipped and every other position starts a pair of hex digits, so "cd05" and "cd 05"
// give the same two bytes; a lone last digit is parsed as one digit.
Bytes hex(const std::string &text)
{
    Bytes bytes;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(at, 2), nullptr, 16)));
        at += 2;
    }
    return bytes;
}

// Byte 2 carries the field width, not the name length; e.g. "61.csv" with the defaults gives 34
// bytes, header cd 0c 1f, then 6 name bytes and 25 zeros.
Bytes nameRequest(const std::string &name, std::uint8_t code, std::size_t width)
{
    Bytes request(3 + width, 0);
    request[0] = 0xcd;
    request[1] = code;
    request[2] = static_cast<std::uint8_t>(width);
    std::copy(name.begin(), name.end(), request.begin() + 3);
    return request;
}

TagsimProcess::TagsimProcess(std::vector<std::string> args)
{
    // Close-on-exec keeps the unused pipe ends out of the exec'd child; dup2 clears that flag on
    // the descriptors 0, 1 and 2 it creates, so those survive execv.
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    // Inserted in reverse order, so the binary ends up first and --stdin-control second, ahead of
    // the caller's switches.
    args.insert(args.begin(), "--stdin-control");
    args.insert(args.begin(), TAGSIM_BINARY);
    // The pointers point into args, which stays alive until execv has copied them.
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The child's ends were closed just above, so this process sees end of file on stdout once the
    // child exits instead of holding the pipe open itself.
    m_stdin = in[1];
    m_stdout = out[0];
    m_stderr = err[0];
    ::fcntl(m_stderr, F_SETFL, O_NONBLOCK);

    // readLine's placeholder texts on timeout or closed stdout also fail the "PTY " check, and the
    // exception then carries whatever stderr holds; stderr was made non-blocking so that read
    // cannot hang.
    std::string first = readLine(3000ms);
    if (first.rfind("PTY ", 0) != 0)
        throw std::runtime_error("tagsim did not announce its terminal: '" + first + "' " + stderrText());
    m_devicePath = first.substr(4);
}

TagsimProcess::~TagsimProcess()
{
    // Skipped once the child has been reaped; otherwise it gets 2 s to end on SIGTERM, then
    // SIGKILL and a blocking waitpid so no zombie is left.
    if (!m_exitStatus) {
        ::kill(m_pid, SIGTERM);
        if (!waitForExit(2000ms)) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    // closeStdin leaves -1 behind, so its descriptor is not closed a second time here.
    for (int fd : {m_stdin, m_stdout, m_stderr})
        if (fd >= 0)
            ::close(fd);
}

std::string TagsimProcess::readLine(std::chrono::milliseconds limit)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        // Bytes after the newline stay buffered for the next call, so two lines arriving in one
        // read are returned one at a time.
        if (auto end = m_stdoutBuffer.find('\n'); end != std::string::npos) {
            std::string line = m_stdoutBuffer.substr(0, end);
            m_stdoutBuffer.erase(0, end + 1);
            return line;
        }
        pollfd fd{m_stdout, POLLIN, 0};
        // A timeout or poll error returns a placeholder, which never begins with "ok", "error" or
        // "PTY ", so callers' checks fail visibly.
        if (::poll(&fd, 1, static_cast<int>(left(deadline).count())) <= 0)
            return "<no line from tagsim>";
        char buffer[512];
        ssize_t got = ::read(m_stdout, buffer, sizeof buffer);
        if (got <= 0)
            return "<tagsim stdout closed>";
        m_stdoutBuffer.append(buffer, static_cast<std::size_t>(got));
    }
}

// The answer is taken to be the next stdout line; a line the process printed earlier and nobody
// read would be returned instead.
std::string TagsimProcess::control(const std::string &line)
{
    std::string text = line + "\n";
    if (::write(m_stdin, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        return "<cannot write to tagsim>";
    return readLine(2000ms);
}

void TagsimProcess::closeStdin()
{
    ::close(m_stdin);
    m_stdin = -1;
}

void TagsimProcess::signal(int number) { ::kill(m_pid, number); }

// waitpid runs only once the process descriptor is readable, so it cannot block beyond `limit`; a
// killed child reports 128 plus the signal, e.g. SIGKILL (9) gives 137, and the cached status
// answers every later call.
std::optional<int> TagsimProcess::waitForExit(std::chrono::milliseconds limit)
{
    if (m_exitStatus)
        return m_exitStatus;
    // A process descriptor becomes readable when the child ends.
    int process = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
    if (process < 0)
        throw std::runtime_error(std::string("pidfd_open: ") + std::strerror(errno));
    pollfd fd{process, POLLIN, 0};
    int ready = ::poll(&fd, 1, static_cast<int>(limit.count()));
    ::close(process);
    int status = 0;
    if (ready > 0 && ::waitpid(m_pid, &status, 0) == m_pid)
        m_exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m_exitStatus;
}

// The non-blocking read loop ends on end of file or when nothing is waiting; the buffer
// accumulates, so each call returns all stderr seen so far.
std::string TagsimProcess::stderrText()
{
    char buffer[1024];
    ssize_t got;
    while ((got = ::read(m_stderr, buffer, sizeof buffer)) > 0)
        m_stderrBuffer.append(buffer, static_cast<std::size_t>(got));
    return m_stderrBuffer;
}

Port::Port(const std::string &path)
{
    m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    // Raw mode passes bytes through untouched, with no echo, line editing or newline translation;
    // O_NOCTTY keeps the terminal from becoming this process's controlling terminal.
    termios settings{};
    ::tcgetattr(m_fd, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(m_fd, TCSANOW, &settings);
}

Port::~Port()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void Port::send(const Bytes &bytes)
{
    ASSERT_EQ(::write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Each arrival restarts the silence wait, so the call lasts as long as the data keeps flowing plus
// one silence; EINTR retries, while any other poll error or a read of zero or less ends with
// hungUp set.
Port::Received Port::readUntilSilent(std::chrono::milliseconds silence)
{
    Received received;
    while (true) {
        pollfd fd{m_fd, POLLIN, 0};
        int ready = ::poll(&fd, 1, static_cast<int>(silence.count()));
        if (ready == 0)
            return received;
        if (ready < 0 && errno == EINTR)
            continue;
        std::uint8_t buffer[4096];
        ssize_t got = ready > 0 ? ::read(m_fd, buffer, sizeof buffer) : -1;
        if (got <= 0) {
            received.hungUp = true;
            return received;
        }
        received.bytes.insert(received.bytes.end(), buffer, buffer + got);
    }
}

Bytes Port::exchange(const Bytes &request, std::chrono::milliseconds silence)
{
    send(request);
    return readUntilSilent(silence).bytes;
}

// Each read asks for at most the bytes still missing, so nothing beyond `count` is taken off the
// line and later reads still see it.
Bytes Port::readAtLeast(std::size_t count, std::chrono::milliseconds limit)
{
    Bytes bytes;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (bytes.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd fd{m_fd, POLLIN, 0};
        int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        std::uint8_t buffer[4096];
        ssize_t got = ::read(m_fd, buffer, std::min(sizeof buffer, count - bytes.size()));
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

// Bytes past the end of the reply count as zero, e.g. width 8 at offset 28 of a 31-byte reply uses
// only three bytes.
std::uint64_t littleEndian(const Bytes &reply, std::size_t at, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width && at + i < reply.size(); ++i)
        value |= static_cast<std::uint64_t>(reply[at + i]) << (8 * i);
    return value;
}

// Only whole 64-byte packets count, so a trailing partial packet and a bare 3-byte header both
// give nothing; zero bytes inside the text are dropped along with the padding.
std::string packetText(const Bytes &reply)
{
    std::string text;
    for (std::size_t packet = 0; packet + 64 <= reply.size(); packet += 64)
        for (std::size_t i = packet + 3; i < packet + 64; ++i)
            if (reply[i] != 0)
                text += static_cast<char>(reply[i]);
    return text;
}

} // namespace tagsim::testing
