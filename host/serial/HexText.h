#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>

namespace corvane {

// Request text -> bytes. Whitespace (any Unicode white space) separates tokens; each
// token is an optional single '+' and one or more hex digits with a value up to 0xFF.
Result<QByteArray> parseHexRequest(const QString &text);

// Bytes -> reply text: two uppercase hex digits per byte, no separator.
QString encodeHexReply(const QByteArray &bytes);

} // namespace corvane
