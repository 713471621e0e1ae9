#pragma once

#include "bridge/Command.h"
#include "bridge/CommandRegistry.h"

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <memory>

namespace corvane {

class WindowThreadPost;

// The host object the page talks to over the web channel: one call slot, one answer signal, one event signal.
// Every call runs as its own task on a thread pool; answers and events come back on the window thread.
class Bridge : public QObject {
    Q_OBJECT

public:
    explicit Bridge(CommandRegistry registry, QObject *parent = nullptr);
    ~Bridge() override;

    // Sends an event to the page from any thread; answers why it could not when the bridge is gone.
    EventEmitter eventEmitter();

public slots:
    // `args` is the JSON text of an object of named arguments (empty or null for none).
    // The answer comes through answered().
    void call(const QString &requestId, const QString &command, const QString &args);

signals:
    // JSON text of the command's result when ok, else of its failure text (a JSON string).
    void answered(const QString &requestId, bool ok, const QString &result);
    // JSON text of the payload.
    void eventEmitted(const QString &event, const QString &payload);

private:
    CommandRegistry m_registry;
    std::shared_ptr<WindowThreadPost> m_post;
    // Our own pool: a flash blocks its thread for minutes and must not starve serial calls,
    // while the global pool has only as many threads as cores.
    QThreadPool m_pool;
};

} // namespace corvane
