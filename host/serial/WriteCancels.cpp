/*
 * Tracks cancel tokens by id under one mutex: begin registers a running call and hands out its
 * token, end forgets it, and cancel either fires the running call's token or remembers the id so
 * that a later begin with it starts already cancelled.
 */
#include "serial/WriteCancels.h"

namespace corvane {

Result<CancelToken> WriteCancels::begin(const QString &id)
{
    std::lock_guard lock(m_mutex);
    if (m_running.contains(id))
        return Failure{QStringLiteral("cancelId %1 is already in use by a running write_data call").arg(id)};
    CancelToken token;
    // removeOne consumes the remembered cancel, so one early cancel stops only the next call that
    // begins with that id.
    if (m_cancelledEarly.removeOne(id))
        token.cancel();
    m_running.insert(id, token);
    return token;
}

void WriteCancels::end(const QString &id)
{
    std::lock_guard lock(m_mutex);
    m_running.remove(id);
}

bool WriteCancels::cancel(const QString &id)
{
    std::lock_guard lock(m_mutex);
    if (const auto running = m_running.constFind(id); running != m_running.constEnd()) {
        running.value().cancel();
        return true;
    }
    if (!m_cancelledEarly.contains(id)) {
        m_cancelledEarly.append(id);
        if (m_cancelledEarly.size() > kRememberedEarlyCancels)
            m_cancelledEarly.removeFirst();
    }
    return false;
}

} // namespace corvane
