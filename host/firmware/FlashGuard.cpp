/*
 * One process-wide atomic flag is the claim, and only the guard that set it clears it.
 */
#include "firmware/FlashGuard.h"

#include <atomic>

namespace corvane {

namespace {
std::atomic<bool> flashRunning{false};
}

FlashGuard::FlashGuard()
{
    bool expected = false;
    m_acquired = flashRunning.compare_exchange_strong(expected, true);
}

FlashGuard::~FlashGuard()
{
    if (m_acquired)
        flashRunning.store(false);
}

} // namespace corvane
