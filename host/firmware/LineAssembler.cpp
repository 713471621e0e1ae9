/*
 * Cuts chunks at LF and keeps the bytes after the last LF in m_pending for the next feed.
 */
#include "firmware/LineAssembler.h"

#include <utility>

namespace corvane {

QList<QByteArray> LineAssembler::feed(const QByteArray &chunk)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype feed = chunk.indexOf('\n'); feed >= 0; feed = chunk.indexOf('\n', start)) {
        // Example: with "ab" pending, the chunk "c\nd" yields "abc\n" and leaves "d" pending.
        m_pending.append(chunk.sliced(start, feed + 1 - start));
        lines.append(std::exchange(m_pending, {}));
        start = feed + 1;
    }
    m_pending.append(chunk.sliced(start));
    return lines;
}

QByteArray LineAssembler::takeRest()
{
    return std::exchange(m_pending, {});
}

} // namespace corvane
