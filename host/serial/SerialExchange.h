#pragma once

#include "core/Result.h"

#include <QString>

#include <limits>

namespace corvane {

// The serial facility takes int milliseconds; longer timeouts are refused, not cut short.
inline constexpr quint64 kMaxTimeoutMs = std::numeric_limits<int>::max();

// A peer that never stops talking must not exhaust memory; longer replies fail.
inline constexpr qsizetype kMaxReplyBytes = qsizetype(64) * 1024 * 1024;

// One request/reply exchange on `port` (115200 8N1, no flow control, opened exclusively
// and closed before returning). `data` is request text; the answer is reply text holding
// every byte that arrived until the line was silent for `timeoutMs`; each wait for write
// room is bounded by it too. A timeout of 0 waits for nothing: it writes what the port
// takes at once and answers what has already arrived. Runs blocking in the calling thread.
Result<QString> writeData(const QString &port, quint64 timeoutMs, const QString &data,
                          qsizetype maxReplyBytes = kMaxReplyBytes);

} // namespace corvane
