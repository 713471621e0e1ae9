#pragma once

#include <QMutex>
#include <QObject>

#include <functional>

namespace corvane {

// Lets pool threads hand work to one object that lives on the window thread.
// Once the object detaches (in its destructor), posting answers false instead of touching a dead object.
class WindowThreadPost {
public:
    explicit WindowThreadPost(QObject *target);

    // Queues `work` to run on the target's thread, in posting order. False when the target is gone.
    bool post(std::function<void()> work);

    // Called by the target before it dies; waits for a post in progress to finish.
    void detach();

private:
    QMutex m_mutex;
    QObject *m_target;
};

} // namespace corvane
