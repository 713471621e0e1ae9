/*
 * Keeps binary blobs under generated names until they are taken once or dropped, all under one
 * mutex so any thread may call. put() makes the name that the caller passes on, and take() or
 * drop() ends the entry.
 */
#include "bridge/ByteHandoff.h"

namespace corvane {

QString ByteHandoff::put(QByteArray bytes)
{
    std::lock_guard lock(m_mutex);
    // Names are successive counter values ("1", "2", …) that are not reused while this object
    // lives, so a name already taken or dropped cannot find later bytes.
    const QString name = QString::number(++m_next);
    m_kept.insert(name, std::move(bytes));
    return name;
}

std::optional<QByteArray> ByteHandoff::take(const QString &name)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_kept.constFind(name);
    if (found == m_kept.constEnd())
        return std::nullopt;
    // Copied out before the erase because the iterator is invalid once erased; this makes a second
    // take() of the same name answer nothing.
    QByteArray bytes = *found;
    m_kept.erase(found);
    return bytes;
}

void ByteHandoff::drop(const QString &name)
{
    std::lock_guard lock(m_mutex);
    m_kept.remove(name);
}

qsizetype ByteHandoff::waiting() const
{
    std::lock_guard lock(m_mutex);
    return m_kept.size();
}

} // namespace corvane
