#pragma once

#include "core/CancelToken.h"
#include "core/Result.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>

namespace corvane {

inline constexpr qsizetype kMaxCancelIdLength = 64;
// How many cancels for calls that had not begun yet are kept for them.
inline constexpr qsizetype kRememberedEarlyCancels = 64;

// The write_data calls the page named with a cancelId, so that cancel_write can stop one of them.
// Shared by both commands; used from any pool thread.
class WriteCancels {
public:
    // A call with this id begins: its token, or why it cannot (the id is taken by a running call).
    // A call whose id was cancelled before it began gets a token that is already cancelled.
    Result<CancelToken> begin(const QString &id);
    // The call with this id ended.
    void end(const QString &id);
    // Stops the running call with this id; answers whether one was running. Otherwise the id is
    // remembered, so that a call already sent but not yet begun stops as soon as it begins.
    bool cancel(const QString &id);

private:
    std::mutex m_mutex;
    QHash<QString, CancelToken> m_running;
    QStringList m_cancelledEarly; // oldest first
};

// Ends a begun call when it goes out of scope.
class WriteCancelScope {
public:
    WriteCancelScope(WriteCancels &cancels, QString id) : m_cancels(cancels), m_id(std::move(id)) {}
    ~WriteCancelScope() { m_cancels.end(m_id); }
    WriteCancelScope(const WriteCancelScope &) = delete;
    WriteCancelScope &operator=(const WriteCancelScope &) = delete;

private:
    WriteCancels &m_cancels;
    QString m_id;
};

} // namespace corvane
