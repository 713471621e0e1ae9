#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

namespace corvane {

// Bytes a command hands to its page beside the channel's JSON text: binary, neither encoded nor
// parsed on the way. put() keeps them under a fresh name, which the command sends the page in
// an event; the page reads them once from the app's scheme at /handoff/<name> (see
// AssetSchemeHandler), and that read takes them away. Used from any thread.
class ByteHandoff {
public:
    QString put(QByteArray bytes);
    // The bytes kept under `name`, taken away; nothing when there are none (taken already, dropped, never put).
    std::optional<QByteArray> take(const QString &name);
    // Forgets bytes the page will not read (its call ended without them).
    void drop(const QString &name);
    qsizetype waiting() const;

private:
    mutable std::mutex m_mutex;
    QHash<QString, QByteArray> m_kept;
    quint64 m_next = 0;
};

} // namespace corvane
