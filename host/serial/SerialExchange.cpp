#include "serial/SerialExchange.h"

#include "serial/HexText.h"
#include "serial/PortAdmission.h"

#include "bridge/InFlightBytes.h"
#include "serial/SerialLog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>

#include <algorithm>
#include <optional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace corvane {

std::optional<Failure> exchangeStopReason(const ExchangeOptions &options)
{
    if (options.cancel.cancelled())
        return Failure{QStringLiteral("The exchange was cancelled because Corvane is closing")};
    if (options.requestCancel.cancelled())
        return Failure{QString::fromLatin1(kCancelledText)};
    return std::nullopt;
}

namespace {

std::optional<Failure> stopReason(const ExchangeOptions &options)
{
    return exchangeStopReason(options);
}

void applyLineSettings(QSerialPort &serial)
{
    serial.setBaudRate(QSerialPort::Baud115200);
    serial.setDataBits(QSerialPort::Data8);
    serial.setParity(QSerialPort::NoParity);
    serial.setStopBits(QSerialPort::OneStop);
    serial.setFlowControl(QSerialPort::NoFlowControl);
}

int sliceOf(qint64 remainingMs)
{
    return int(std::clamp<qint64>(remainingMs, 0, kCancelCheckMs));
}

// Hands every byte to the system, each wait for room bounded by the timeout, then flushes.
Status sendRequest(QSerialPort &serial, const QByteArray &request, int timeoutMs, const ExchangeOptions &options)
{
    if (!request.isEmpty() && serial.write(request) != request.size()) {
        qCWarning(lcSerial) << "write to" << serial.portName() << "failed:" << serial.errorString();
        return Failure{QStringLiteral("failed to write to port")};
    }
    QElapsedTimer stalled;
    stalled.start();
    while (serial.bytesToWrite() > 0) {
        if (std::optional<Failure> stop = stopReason(options))
            return *stop;
        const qint64 before = serial.bytesToWrite();
        if (serial.waitForBytesWritten(sliceOf(timeoutMs - stalled.elapsed()))) {
            if (serial.bytesToWrite() < before)
                stalled.restart();
            continue;
        }
        if (serial.error() == QSerialPort::TimeoutError && stalled.elapsed() < timeoutMs) {
            serial.clearError();
            continue;
        }
        qCWarning(lcSerial) << "write to" << serial.portName() << "failed:" << serial.errorString();
        return Failure{QStringLiteral("failed to write to port")};
    }
    if (!serial.flush() && serial.error() != QSerialPort::NoError)
        return Failure{QStringLiteral("failed to flush port: %1").arg(serial.errorString())};
    return Done{};
}

// A port the user may open but that another program holds locked is in use, not forbidden.
QString openFailureText(const QSerialPort &serial, const QString &port)
{
#ifdef Q_OS_UNIX
    if (serial.error() == QSerialPort::PermissionError && ::access(QFile::encodeName(port).constData(), R_OK | W_OK) == 0)
        return QStringLiteral("%1 is in use by another program").arg(shownPortName(port));
#endif
    return serial.errorString();
}

using ByteSink = std::function<void(const QByteArray &bytes)>;

// Reads until the line has been silent for the timeout, or ends, or fails, handing every piece to
// `take` in order; answers how many bytes arrived. Waits in short slices, so a cancel is seen
// quickly and progress is reported while a long reply arrives.
Result<qsizetype> readReply(QSerialPort &serial, const QString &port, int timeoutMs, const ExchangeOptions &options, const ByteSink &take)
{
    qsizetype received = 0;
    // The caller's reservation when it holds the reply beyond the read (a collected reply), else the read's own.
    const std::shared_ptr<InFlightReservation> memory =
        options.memory ? options.memory : std::make_shared<InFlightReservation>(appInFlightBytes());
    const auto arrive = [&](const QByteArray &bytes) -> Status {
        received += bytes.size();
        if (received > options.maxReplyBytes)
            return Failure{QStringLiteral("Reply from %1 exceeded the limit of %2 bytes").arg(port).arg(options.maxReplyBytes)};
        if (!memory->grow(bytes.size() * options.memoryPerReplyByte))
            return Failure{appInFlightBytes().refusal()};
        take(bytes);
        return Done{};
    };
    if (Status taken = arrive(serial.readAll()); !taken) // whatever arrived while the request was written
        return Failure{taken.error()};
    QElapsedTimer silence;
    silence.start();
    for (;;) {
        if (std::optional<Failure> stop = stopReason(options))
            return *stop;
        const bool arrived = serial.waitForReadyRead(sliceOf(timeoutMs - silence.elapsed()));
        if (arrived) {
            if (Status taken = arrive(serial.readAll()); !taken)
                return Failure{taken.error()};
            silence.restart();
        }
        if (options.onProgress)
            options.onProgress(received);
        if (arrived)
            continue;
        // Silence ends the reply; an error (the tag unplugged, a hang-up, an I/O error) is not
        // silence: what arrived is not the whole reply.
        const QSerialPort::SerialPortError error = serial.error();
        if (error != QSerialPort::TimeoutError && error != QSerialPort::NoError) {
            qCWarning(lcSerial) << "read from" << port << "failed after" << received << "bytes:" << serial.errorString();
            return Failure{QString::fromLatin1(kDisconnectedText)};
        }
        if (silence.elapsed() >= timeoutMs)
            break;
        serial.clearError();
    }
    return received;
}

// One exchange: the request checked, sent, and the reply read into `take`.
Result<qsizetype> exchange(const QString &port, quint64 timeoutMs, const QString &data, const ExchangeOptions &options, const ByteSink &take)
{
    // Whitespace and leading zeros may pad a token, but not without end: such text is not even parsed.
    const qsizetype maxTextLength = options.maxRequestBytes * 16;
    if (data.size() > maxTextLength)
        return Failure{QStringLiteral("Request is too long: %1 characters, at most %2").arg(data.size()).arg(maxTextLength)};
    Result<QByteArray> request = parseHexRequest(data);
    if (!request)
        return Failure{request.error()};
    if (request.value().size() > options.maxRequestBytes)
        return Failure{QStringLiteral("Request is too long: %1 bytes, at most %2").arg(request.value().size()).arg(options.maxRequestBytes)};
    if (timeoutMs > kMaxTimeoutMs)
        return Failure{QStringLiteral("Timeout must be at most %1 ms").arg(kMaxTimeoutMs)};
    const int timeout = int(timeoutMs);
    if (std::optional<Failure> stop = stopReason(options))
        return *stop; // stopped before it began: the port is not touched

    QSerialPort serial; // closed by its destructor on every path
    serial.setPortName(port);
    applyLineSettings(serial);
    if (!serial.open(QIODevice::ReadWrite)) {
        qCDebug(lcSerial) << "open" << port << "failed:" << serial.errorString();
        return Failure{openFailureText(serial, port)};
    }
    serial.clearError(); // open may note a refused exclusive mode and carry on; later checks start clean
    if (Status sent = sendRequest(serial, request.value(), timeout, options); !sent)
        return Failure{sent.error()};

    // Not every port has the line (pseudo-terminals do not); the exchange goes on regardless.
    serial.setDataTerminalReady(true);
    serial.clearError();

    return readReply(serial, port, timeout, options, take);
}

} // namespace

Result<QString> writeData(const QString &port, quint64 timeoutMs, const QString &data, const ExchangeOptions &options)
{
    QByteArray reply;
    ExchangeOptions collected = options;
    collected.memoryPerReplyByte = kCollectedMemoryPerByte;
    collected.memory = std::make_shared<InFlightReservation>(appInFlightBytes());
    Result<qsizetype> read = exchange(port, timeoutMs, data, collected, [&reply](const QByteArray &bytes) { reply.append(bytes); });
    if (!read)
        return Failure{read.error()};
    return encodeHexReply(reply);
}

Result<qsizetype> streamData(const QString &port, quint64 timeoutMs, const QString &data, const ByteSink &take, const ExchangeOptions &options)
{
    return exchange(port, timeoutMs, data, options, take);
}

} // namespace corvane
