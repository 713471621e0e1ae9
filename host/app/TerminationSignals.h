#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class QSocketNotifier;

namespace corvane {

// Ends the app on SIGTERM, SIGINT or SIGHUP (a session ending, a service stopping it) the way
// closing its window does: work that must not be cut short (a firmware update, which can leave
// a half-written tag) is let finish first, for at most `bound`; the log says why the app waits
// and how the wait ended. One object per process.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // `refusal` answers why the app must not end now, or nothing. `quit` ends the event loop.
    TerminationSignals(std::function<std::optional<QString>()> refusal, std::function<void()> quit,
                       std::chrono::milliseconds bound = kFinishBound, QObject *parent = nullptr);
    ~TerminationSignals() override;

    // Whether the handlers are in place; the reason when they could not be.
    std::optional<QString> problem() const { return m_problem; }

    static constexpr std::chrono::milliseconds kFinishBound{std::chrono::minutes(5)};
    static constexpr std::chrono::milliseconds kCheckEvery{200};

private:
    void received();
    void check();

    std::function<std::optional<QString>()> m_refusal;
    std::function<void()> m_quit;
    std::chrono::milliseconds m_bound;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_waiting;
    std::chrono::steady_clock::time_point m_deadline;
    std::optional<QString> m_problem;
};

} // namespace corvane
