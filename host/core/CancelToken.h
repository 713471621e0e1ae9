#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace corvane {

// Lets the owner of running work ask it to stop: blocking loops check cancelled() between short waits,
// and sleeps end at once when cancel() is called. Copies share one state; a default token is never cancelled.
class CancelToken {
public:
    CancelToken() : m_state(std::make_shared<State>()) {}

    void cancel() const
    {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->cancelled = true;
        }
        m_state->changed.notify_all();
    }

    bool cancelled() const { return m_state->cancelled.load(); }

    // Sleeps for `duration` unless cancelled first; answers false when cancelled.
    bool sleepFor(std::chrono::milliseconds duration) const
    {
        std::unique_lock lock(m_state->mutex);
        return !m_state->changed.wait_for(lock, duration, [this] { return m_state->cancelled.load(); });
    }

private:
    struct State {
        std::atomic<bool> cancelled = false;
        std::mutex mutex;
        std::condition_variable changed;
    };
    std::shared_ptr<State> m_state;
};

} // namespace corvane
