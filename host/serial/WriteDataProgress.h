#pragma once

#include "bridge/Command.h"

#include <QString>

#include <chrono>

namespace corvane {

inline constexpr char kWriteDataProgressEvent[] = "write-data-progress";
inline constexpr qsizetype kMaxProgressIdLength = 64;

// Tells the page how much of a long reply has arrived: the event "write-data-progress" with
// {progressId, received}, at most once per interval and only when bytes arrived since the last one.
class WriteDataProgress {
public:
    WriteDataProgress(QString progressId, EventEmitter emit, std::chrono::milliseconds interval = std::chrono::milliseconds(100));

    // `received`: reply bytes so far. Called often; emits only when due.
    void update(qsizetype received);

private:
    using Clock = std::chrono::steady_clock;

    QString m_progressId;
    EventEmitter m_emit;
    std::chrono::milliseconds m_interval;
    qsizetype m_reported = 0;
    Clock::time_point m_lastEvent;
    bool m_anyEvent = false;
};

} // namespace corvane
