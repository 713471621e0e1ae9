/*
 * Measures window-thread lateness. Only with stall debug output on does a precise 5 ms timer run,
 * and each tick compares its gap since the last tick against the threshold.
 */
#include "WindowThreadWatch.h"

namespace corvane {

Q_LOGGING_CATEGORY(lcStall, "corvane.stall", QtInfoMsg)

WindowThreadWatch::WindowThreadWatch(int thresholdMs, QObject *parent) : QObject(parent), m_thresholdMs(thresholdMs)
{
    if (!lcStall().isDebugEnabled())
        return;
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    m_sinceLastTick.start();
    m_timer.start();
}

void WindowThreadWatch::tick()
{
    // Ticks 30 ms apart give 25 ms late, which is logged under the default threshold of 20.
    const qint64 late = m_sinceLastTick.restart() - kTickMs;
    if (late > m_thresholdMs)
        qCDebug(lcStall).noquote() << QStringLiteral("window thread stalled for %1 ms").arg(late);
}

} // namespace corvane
