#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tagsim::testing {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

Bytes hex(const std::string &text); // "cd 05 00" -> bytes
// A request carrying one zero-padded name field: /record get (code 0x0c, 31) or delete (0x12, 61).
Bytes nameRequest(const std::string &name, std::uint8_t code = 0x0c, std::size_t width = 31);

// A running tagsim, started with --stdin-control and the given switches.
class TagsimProcess {
public:
    explicit TagsimProcess(std::vector<std::string> args = {});
    ~TagsimProcess();
    TagsimProcess(const TagsimProcess &) = delete;
    TagsimProcess &operator=(const TagsimProcess &) = delete;

    const std::string &devicePath() const { return m_devicePath; }

    // Sends one control line and returns its answer line ("ok" or "error ...").
    std::string control(const std::string &line);
    void closeStdin();
    void signal(int number);
    // The exit status once the process has ended within `limit`, or nothing.
    std::optional<int> waitForExit(std::chrono::milliseconds limit = 2000ms);
    std::string stderrText();

private:
    std::string readLine(std::chrono::milliseconds limit);

    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    int m_stderr = -1;
    std::string m_stdoutBuffer;
    std::string m_stderrBuffer;
    std::string m_devicePath;
    std::optional<int> m_exitStatus;
};

// The caller's side of the terminal, used as the host uses a serial port.
class Port {
public:
    explicit Port(const std::string &path);
    ~Port();
    Port(const Port &) = delete;
    Port &operator=(const Port &) = delete;

    void send(const Bytes &bytes);

    struct Received {
        Bytes bytes;
        bool hungUp = false; // the terminal closed while reading
    };
    // Reads until the line has been silent for `silence`, like write_data does.
    Received readUntilSilent(std::chrono::milliseconds silence = 100ms);
    Bytes exchange(const Bytes &request, std::chrono::milliseconds silence = 100ms);
    // Reads until `count` bytes have come or `limit` has passed, whichever is first.
    Bytes readAtLeast(std::size_t count, std::chrono::milliseconds limit);

private:
    int m_fd = -1;
};

// Fields of a reply, read little-endian from `at`.
std::uint64_t littleEndian(const Bytes &reply, std::size_t at, std::size_t width);
// The text of a packetised reply: 61 bytes after each 3-byte header, zero bytes removed.
std::string packetText(const Bytes &reply);

} // namespace tagsim::testing
