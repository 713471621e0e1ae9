#pragma once

#include "Faults.h"
#include "FrameReader.h"
#include "OutputQueue.h"
#include "Pty.h"
#include "Tag.h"
#include "Transcript.h"

#include <chrono>
#include <optional>
#include <string>

namespace tagsim {

struct ServerSettings {
    unsigned packetGapMs = 1;
    unsigned dfuReturnsMs = 0;
    bool stdinControl = false;
};

// The event loop: requests from the terminal, control lines from stdin, signals, and
// the timers for packet gaps, the return from the bootloader and the hang-up fault.
class Server {
public:
    Server(Pty &pty, Tag &tag, Faults faults, ServerSettings settings, Transcript transcript);

    int run(); // the process exit code

private:
    using Clock = std::chrono::steady_clock;

    Status readRequests(Clock::time_point now);
    void onRequest(const RequestFrame &frame, Clock::time_point now);
    bool readControl(); // false once stdin has closed
    void discardPending();
    std::string lastSentAnswer(const std::string &line) const;
    void onPortClosed();
    bool hangupDue(Clock::time_point now);
    std::optional<Clock::duration> nextTimer(Clock::time_point now) const;

    Pty &m_pty;
    Tag &m_tag;
    Faults m_faults;
    ServerSettings m_settings;
    Transcript m_transcript;
    FrameReader m_frames;
    OutputQueue m_output;
    std::string m_controlLine;
    bool m_transcriptFailed = false;

    std::optional<Clock::time_point> m_dfuReturnAt;
    bool m_hangupArmed = false;
    std::size_t m_hangupBytes = 0;
    std::optional<Clock::time_point> m_hangupCheckAt;
    Clock::time_point m_hangupDeadline{};
};

} // namespace tagsim
