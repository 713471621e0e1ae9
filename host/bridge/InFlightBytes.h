#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <memory>

namespace corvane {

// The memory that calls hold while they are under way (argument texts, replies read but not yet
// handed on) is capped across all calls together: a page, however it behaves, cannot make the
// host grow without bound. Used from any thread.
class InFlightBytes {
public:
    explicit InFlightBytes(qint64 limit) : m_limit(limit) {}

    // Takes `bytes` from the budget; false (and nothing taken) when that would pass the limit.
    bool reserve(qint64 bytes);
    void release(qint64 bytes);
    qint64 used() const { return m_used.load(); }
    qint64 limit() const { return m_limit; }
    // The failure text of a call refused because the budget is spent.
    QString refusal() const;

private:
    const qint64 m_limit;
    std::atomic<qint64> m_used = 0;
};

// The one budget of the whole app.
inline constexpr qint64 kInFlightByteLimit = qint64(512) * 1024 * 1024;
InFlightBytes &appInFlightBytes();

// Bytes taken from a budget and given back when the holder goes, however the call ends.
class InFlightReservation {
public:
    explicit InFlightReservation(InFlightBytes &budget) : m_budget(&budget) {}
    ~InFlightReservation() { m_budget->release(m_bytes); }
    InFlightReservation(const InFlightReservation &) = delete;
    InFlightReservation &operator=(const InFlightReservation &) = delete;

    bool grow(qint64 bytes);
    // Gives back part of what is held (at most all of it).
    void shrink(qint64 bytes);
    qint64 bytes() const { return m_bytes; }

private:
    InFlightBytes *m_budget;
    qint64 m_bytes = 0;
};

} // namespace corvane
