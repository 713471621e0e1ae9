#pragma once

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QObject>
#include <QTimer>

namespace corvane {

Q_DECLARE_LOGGING_CATEGORY(lcStall)

// A diagnostic for benchmarks and bug reports: while debug output of "corvane.stall" is on
// (QT_LOGGING_RULES="corvane.stall.debug=true"), a timer ticks on the window thread and each
// tick that comes late by more than `threshold` is logged as "window thread stalled for N ms".
// So a slow answer seen in the page can be told apart from a window thread that was busy.
// Off, it costs nothing: no timer runs.
class WindowThreadWatch : public QObject {
public:
    static constexpr int kTickMs = 5;
    static constexpr int kDefaultThresholdMs = 20;

    explicit WindowThreadWatch(int thresholdMs = kDefaultThresholdMs, QObject *parent = nullptr);

    bool running() const { return m_timer.isActive(); }

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_sinceLastTick;
    int m_thresholdMs;
};

} // namespace corvane
