#include "serial/SerialExchange.h"

#include "serial/HexText.h"
#include "serial/PortName.h"
#include "serial/SerialLog.h"

#include <QSerialPort>

namespace corvane {

static void applyLineSettings(QSerialPort &serial)
{
    serial.setBaudRate(QSerialPort::Baud115200);
    serial.setDataBits(QSerialPort::Data8);
    serial.setParity(QSerialPort::NoParity);
    serial.setStopBits(QSerialPort::OneStop);
    serial.setFlowControl(QSerialPort::NoFlowControl);
}

// Hands every byte to the system, each wait bounded by the timeout, then flushes.
static Status sendRequest(QSerialPort &serial, const QByteArray &request, int timeoutMs)
{
    if (!request.isEmpty() && serial.write(request) != request.size()) {
        qCWarning(lcSerial) << "write to" << serial.portName() << "failed:" << serial.errorString();
        return Failure{QStringLiteral("failed to write to port")};
    }
    while (serial.bytesToWrite() > 0) {
        if (!serial.waitForBytesWritten(timeoutMs)) {
            qCWarning(lcSerial) << "write to" << serial.portName() << "failed:" << serial.errorString();
            return Failure{QStringLiteral("failed to write to port")};
        }
    }
    if (!serial.flush() && serial.error() != QSerialPort::NoError)
        return Failure{QStringLiteral("failed to flush port: %1").arg(serial.errorString())};
    return Done{};
}

// Reads until the line has been silent for the timeout, or ends, or fails.
static Result<QByteArray> readReply(QSerialPort &serial, const QString &port, int timeoutMs,
                                    qsizetype maxReplyBytes)
{
    QByteArray reply = serial.readAll(); // whatever arrived while the request was written
    while (reply.size() <= maxReplyBytes) {
        if (!serial.waitForReadyRead(timeoutMs))
            break; // silence, read error or end of stream: the reply is what we have
        reply.append(serial.readAll());
    }
    if (reply.size() > maxReplyBytes) {
        return Failure{QStringLiteral("Reply from %1 exceeded the limit of %2 bytes")
                           .arg(port)
                           .arg(maxReplyBytes)};
    }
    return reply;
}

Result<QString> writeData(const QString &port, quint64 timeoutMs, const QString &data, qsizetype maxReplyBytes)
{
    Result<QByteArray> request = parseHexRequest(data);
    if (!request)
        return Failure{request.error()};
    if (timeoutMs > kMaxTimeoutMs)
        return Failure{QStringLiteral("Timeout must be at most %1 ms").arg(kMaxTimeoutMs)};
    if (Status name = checkPortName(port, hostPortNaming()); !name)
        return Failure{name.error()};
    const int timeout = int(timeoutMs);

    QSerialPort serial; // closed by its destructor on every path
    serial.setPortName(port);
    applyLineSettings(serial);
    if (!serial.open(QIODevice::ReadWrite)) {
        qCDebug(lcSerial) << "open" << port << "failed:" << serial.errorString();
        return Failure{serial.errorString()};
    }
    serial.clearError(); // open may note a refused exclusive mode and carry on; later checks start clean
    if (Status sent = sendRequest(serial, request.value(), timeout); !sent)
        return Failure{sent.error()};

    // Not every port has the line (pseudo-terminals do not); the exchange goes on regardless.
    serial.setDataTerminalReady(true);
    serial.clearError();

    Result<QByteArray> reply = readReply(serial, port, timeout, maxReplyBytes);
    if (!reply)
        return Failure{reply.error()};
    return encodeHexReply(reply.value());
}

} // namespace corvane
