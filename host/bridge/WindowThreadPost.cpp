#include "bridge/WindowThreadPost.h"

#include <QMetaObject>
#include <QMutexLocker>

namespace corvane {

WindowThreadPost::WindowThreadPost(QObject *target) : m_target(target) {}

bool WindowThreadPost::post(std::function<void()> work)
{
    // The lock keeps the target alive while the work is queued; Qt drops queued work of a deleted target.
    QMutexLocker lock(&m_mutex);
    if (!m_target)
        return false;
    return QMetaObject::invokeMethod(m_target, std::move(work), Qt::QueuedConnection);
}

void WindowThreadPost::detach()
{
    QMutexLocker lock(&m_mutex);
    m_target = nullptr;
}

} // namespace corvane
