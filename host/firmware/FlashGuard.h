#pragma once

namespace corvane {

// Only one flash may drive the DFU device at a time, whichever window or thread asks.
// Held for the guard's lifetime, so every return path releases it.
class FlashGuard {
public:
    FlashGuard();
    ~FlashGuard();
    FlashGuard(const FlashGuard &) = delete;
    FlashGuard &operator=(const FlashGuard &) = delete;

    // False when another flash already holds the guard.
    bool acquired() const { return m_acquired; }

private:
    bool m_acquired;
};

} // namespace corvane
