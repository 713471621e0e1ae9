/*
 * Throttles progress reports: update emits an event only when the count grew and the interval has
 * passed since the last event, then remembers that count and time.
 */
#include "serial/WriteDataProgress.h"

#include <QJsonObject>

namespace corvane {

WriteDataProgress::WriteDataProgress(QString progressId, EventEmitter emit, std::chrono::milliseconds interval)
    : m_progressId(std::move(progressId)), m_emit(std::move(emit)), m_interval(interval)
{
}

void WriteDataProgress::update(qsizetype received)
{
    if (received <= m_reported)
        return;
    const Clock::time_point now = Clock::now();
    // The first event is never held back; with 100 ms, 10 bytes at 0 ms emits, 20 at 50 ms is
    // dropped, 30 at 120 ms emits.
    if (m_anyEvent && now - m_lastEvent < m_interval)
        return;
    m_anyEvent = true;
    m_lastEvent = now;
    m_reported = received;
    // A page that is gone cannot be told; the exchange itself goes on.
    if (m_emit)
        m_emit(QString::fromLatin1(kWriteDataProgressEvent),
               QJsonObject{{QStringLiteral("progressId"), m_progressId}, {QStringLiteral("received"), double(received)}});
}

} // namespace corvane
