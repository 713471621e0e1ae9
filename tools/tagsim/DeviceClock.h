#pragma once

#include <chrono>
#include <cstdint>

namespace tagsim {

// The tag's clock in milliseconds since 1970; runs on from whatever it was last set to.
class DeviceClock {
public:
    explicit DeviceClock(std::uint64_t startMillis = 0) { set(startMillis); }

    void set(std::uint64_t millis)
    {
        m_setTo = millis;
        m_setAt = std::chrono::steady_clock::now();
    }

    std::uint64_t now() const
    {
        auto run = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_setAt);
        return m_setTo + static_cast<std::uint64_t>(run.count());
    }

private:
    std::uint64_t m_setTo = 0;
    std::chrono::steady_clock::time_point m_setAt;
};

} // namespace tagsim
