#pragma once

#include <QByteArray>
#include <QList>

namespace corvane {

// Cuts a byte stream into lines, each kept with its LF and any CRs inside it.
// Bytes after the last LF wait for the next chunk; each byte is scanned once.
class LineAssembler {
public:
    QList<QByteArray> feed(const QByteArray &chunk);

    // The unfinished last line (empty when the stream ended with LF).
    QByteArray takeRest();

private:
    QByteArray m_pending;
};

} // namespace corvane
