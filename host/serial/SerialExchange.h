#pragma once

#include "bridge/InFlightBytes.h"
#include "core/CancelToken.h"
#include "core/Result.h"

#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace corvane {

// The serial facility takes int milliseconds; longer timeouts are refused, not cut short.
inline constexpr quint64 kMaxTimeoutMs = std::numeric_limits<int>::max();

// A peer that never stops talking must not exhaust memory; longer replies fail.
inline constexpr qsizetype kMaxReplyBytes = qsizetype(64) * 1024 * 1024;

// A request frame is a few hundred bytes; anything far beyond that is a mistake, refused before the port is touched.
inline constexpr qsizetype kMaxRequestBytes = 4096;

struct ExchangeOptions {
    qsizetype maxReplyBytes = kMaxReplyBytes;
    qsizetype maxRequestBytes = kMaxRequestBytes; // request text is refused unread beyond 16 characters a byte
    // Called on the calling thread while the reply is read: after every read and at least every
    // kCancelCheckMs, with the number of reply bytes received so far.
    std::function<void(qsizetype received)> onProgress;
    // Set when the app is closing. Checked at least every kCancelCheckMs; a cancelled exchange
    // closes the port and fails.
    CancelToken cancel;
    // Set when the caller no longer wants the reply: checked as `cancel` is, and the exchange
    // fails with kCancelledText.
    CancelToken requestCancel;
    // Bytes of memory each reply byte holds until the exchange ends, counted against the app's
    // budget of bytes in flight (InFlightBytes.h); a reply that would pass it fails.
    qint64 memoryPerReplyByte = 1;
    // Where that memory is counted; the exchange's own reservation when null.
    std::shared_ptr<InFlightReservation> memory;
};

// A collected reply is held as bytes, then as hex text (two characters of two bytes each), then as
// the answer's JSON text: about this many bytes for each reply byte.
inline constexpr qint64 kCollectedMemoryPerByte = 6;

// The failure of an exchange whose port failed while the reply was read.
inline constexpr char kDisconnectedText[] = "The tag was disconnected during the reply";

// The failure of an exchange stopped by its caller.
inline constexpr char kCancelledText[] = "Cancelled";

// How long a blocking wait inside an exchange lasts at most before it looks at its cancel tokens:
// short enough that a cancelled read ends well within 100 ms on a busy machine.
inline constexpr int kCancelCheckMs = 20;

// One request/reply exchange on `port` (115200 8N1, no flow control, opened exclusively
// and closed before returning). `data` is request text; the answer is reply text holding
// every byte that arrived until the line was silent for `timeoutMs`; each wait for write
// room is bounded by it too. A timeout of 0 waits for nothing: it writes what the port
// takes at once and answers what has already arrived. Runs blocking in the calling thread.
// The port name is used as given: callers check it first (see PortAdmission.h).
Result<QString> writeData(const QString &port, quint64 timeoutMs, const QString &data, const ExchangeOptions &options = {});

// The same exchange with the reply's bytes handed to `take` as they arrive, in order, instead
// of collected: answers how many arrived. `take` runs on the calling thread between reads.
Result<qsizetype> streamData(const QString &port, quint64 timeoutMs, const QString &data,
                             const std::function<void(const QByteArray &bytes)> &take, const ExchangeOptions &options = {});

// Why an exchange with these options must stop now (a cancel, the app closing), if it must.
std::optional<Failure> exchangeStopReason(const ExchangeOptions &options);

} // namespace corvane
