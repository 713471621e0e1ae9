/*
 * Tracks one shared byte budget with an atomic counter, so reservations from any thread never
 * together pass the limit. InFlightReservation wraps one holder's share: grow() reserves more, and
 * shrink() and the destructor give it back, keeping what it returns within what it took.
 */
#include "bridge/InFlightBytes.h"

#include <algorithm>

namespace corvane {

bool InFlightBytes::reserve(qint64 bytes)
{
    qint64 used = m_used.load();
    do {
        // Comparing against m_limit - used avoids overflow in used + bytes. With the 512 MB limit
        // and 500 MB used, a 20 MB request is refused.
        if (bytes > m_limit - used)
            return false;
    } while (!m_used.compare_exchange_weak(used, used + bytes));
    return true;
}

void InFlightBytes::release(qint64 bytes)
{
    m_used -= bytes;
}

QString InFlightBytes::refusal() const
{
    // Integer division rounds both figures down to whole MB.
    return QStringLiteral("Corvane already holds %1 MB for calls under way, at most %2 MB: try again when they have ended")
        .arg(m_used.load() / (1024 * 1024))
        .arg(m_limit / (1024 * 1024));
}

InFlightBytes &appInFlightBytes()
{
    // A function-local static is built once, on first use, and its initialisation is thread-safe
    // in C++.
    static InFlightBytes budget(kInFlightByteLimit);
    return budget;
}

bool InFlightReservation::grow(qint64 bytes)
{
    if (!m_budget->reserve(bytes))
        return false;
    m_bytes += bytes;
    return true;
}

void InFlightReservation::shrink(qint64 bytes)
{
    // Clamped to what is held, so asking to shrink by 100 while holding 40 releases only 40.
    bytes = std::min(bytes, m_bytes);
    m_budget->release(bytes);
    m_bytes -= bytes;
}

} // namespace corvane
