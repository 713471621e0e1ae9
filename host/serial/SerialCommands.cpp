/*
 * Builds the five serial commands and the state they share. A SerialState holding the cancel
 * registry and the running streams is shared by write_data, cancel_write and ack_stream. A
 * ListedPorts record, filled by get_usb_devices, is what port_present consults. write_data runs on
 * the blocking lane and goes through admission, optional cancel registration, optional progress
 * reporting and then either the streamed or the collected exchange. The short lookups,
 * cancel_write and ack_stream, run on the control lane, so they can reach a write_data call while
 * it blocks.
 */
#include "serial/SerialCommands.h"

#include "serial/DeviceList.h"
#include "serial/PortAdmission.h"
#include "serial/ReplyStream.h"
#include "serial/SerialExchange.h"
#include "serial/SerialLog.h"
#include "serial/WriteCancels.h"
#include "serial/WriteDataProgress.h"

#include <QJsonObject>

#include <algorithm>
#include <memory>
#include <optional>

namespace corvane {

namespace {

CommandSpec getUsbDevices(const QStringList &extraPorts, const std::shared_ptr<ListedPorts> &listed)
{
    return CommandSpec{
        QStringLiteral("get_usb_devices"),
        {},
        [extraPorts, listed](const CommandCall &) {
            const Result<QList<Device>> devices = listTagDevices(extraPorts);
            if (!devices)
                return CommandOutcome::failed(devices.error());
            // The devices just listed are recorded, so a later port_present call can look at them.
            listed->note(devices.value());
            return CommandOutcome::success(toJson(devices.value()), toOrderedJsonText(devices.value()));
        },
    };
}

// The workspace's watch on its tag, every second: a look at the port, not a listing of every port.
// Only a port the app listed, or was given, is looked at.
CommandSpec portPresent(const QStringList &extraPorts, const std::shared_ptr<ListedPorts> &listed)
{
    return CommandSpec{
        QStringLiteral("port_present"),
        {{QStringLiteral("port"), ArgType::Text}},
        [extraPorts, listed](const CommandCall &call) {
            // The tag-port check receives both the extra ports and the recorded listing.
            const Result<bool> present = tagPortPresent(call.text(QStringLiteral("port")), extraPorts, *listed);
            if (!present)
                return CommandOutcome::failed(present.error());
            return CommandOutcome::success(present.value());
        },
        Lane::Control,
    };
}

const QString kCancelId = QStringLiteral("cancelId");

std::optional<QString> cancelIdError(const QString &cancelId)
{
    // Only the length is bounded here; an id of exactly kMaxCancelIdLength characters is accepted.
    if (cancelId.size() <= kMaxCancelIdLength)
        return std::nullopt;
    return QStringLiteral("cancelId must be at most %1 characters, found %2").arg(kMaxCancelIdLength).arg(cancelId.size());
}

const QString kStreamId = QStringLiteral("streamId");

// Shared through a shared_ptr captured by each command lambda, so the registries live as long as
// any command that uses them.
struct SerialState {
    WriteCancels cancels;
    ReplyStreams streams;
};

std::optional<QString> streamIdError(const QString &streamId)
{
    if (streamId.size() <= kMaxStreamIdLength)
        return std::nullopt;
    return QStringLiteral("streamId must be at most %1 characters, found %2").arg(kMaxStreamIdLength).arg(streamId.size());
}

// A streamed call hands the reply to the page as it is read (see ReplyStream.h) and answers
// {streamed: bytes, chunks: count} instead of the reply text, so that the page can tell that
// every chunk came.
CommandOutcome streamWriteData(const CommandCall &call, const QString &port, ExchangeOptions options, ReplyStreams &streams)
{
    const QString streamId = call.text(kStreamId);
    if (std::optional<QString> error = streamIdError(streamId))
        return CommandOutcome::failed(*error);
    Result<std::shared_ptr<StreamAcks>> acks = streams.begin(streamId);
    if (!acks)
        return CommandOutcome::failed(acks.error());
    // The scope is created only after begin succeeded, so a refused begin never ends the other
    // call's registration. As a later local, the stream is destroyed before the scope and drops
    // its unread chunks first.
    ReplyStreamScope scope(streams, streamId);
    ReplyStream stream(streamId, call.emit, call.handoff, acks.value());
    // The caller's progress callback is copied out before options.onProgress is replaced; the new
    // callback calls this copy, not itself.
    const std::function<void(qsizetype)> progress = options.onProgress;
    // readReply calls onProgress on every wait slice, even when nothing arrived, so pump also
    // flushes held-back bytes after flushAfter and takes in acknowledgements during a silent line.
    options.onProgress = [&stream, &progress](qsizetype received) {
        if (progress)
            progress(received);
        stream.pump();
    };
    const Result<qsizetype> read = streamData(port, call.unsignedInteger(QStringLiteral("timeout")), call.text(QStringLiteral("data")),
                                              [&stream](const QByteArray &bytes) { stream.take(bytes); }, options);
    // A failed read returns before finish; the stream's destructor then drops the chunks already
    // handed off.
    if (!read)
        return CommandOutcome::failed(read.error());
    // finish stops for the same reasons as the exchange: the app closing or this call's cancel.
    if (Status sent = stream.finish([&options] { return exchangeStopReason(options); }); !sent)
        return CommandOutcome::failed(sent.error());
    // The byte count and chunk count let the page check that it received every chunk.
    return CommandOutcome::success(QJsonObject{{QStringLiteral("streamed"), double(read.value())},
                                               {QStringLiteral("chunks"), double(stream.chunksSent())}});
}

CommandOutcome runWriteData(const CommandCall &call, const QStringList &extraPorts, SerialState &state)
{
    WriteCancels &cancels = state.cancels;
    const QString port = call.text(QStringLiteral("port"));
    // Admission comes before anything else, so a refused port registers no cancel id and emits no
    // progress.
    if (Status admitted = admitHostPort(port, extraPorts); !admitted)
        return CommandOutcome::failed(admitted.error());

    ExchangeOptions options;
    options.cancel = call.cancel;
    // Kept optional, so the cancel registration ends on every return path once it has been made.
    std::optional<WriteCancelScope> cancelScope;
    if (call.has(kCancelId)) {
        const QString cancelId = call.text(kCancelId);
        if (std::optional<QString> error = cancelIdError(cancelId))
            return CommandOutcome::failed(*error);
        Result<CancelToken> token = cancels.begin(cancelId);
        if (!token)
            return CommandOutcome::failed(token.error());
        // As with the stream scope, the cancel scope is created only after begin succeeded.
        cancelScope.emplace(cancels, cancelId);
        options.requestCancel = token.value();
    }
    std::optional<WriteDataProgress> progress;
    if (call.has(QStringLiteral("progressId"))) {
        const QString progressId = call.text(QStringLiteral("progressId"));
        if (progressId.size() > kMaxProgressIdLength)
            return CommandOutcome::failed(QStringLiteral("progressId must be at most %1 characters, found %2")
                                              .arg(kMaxProgressIdLength)
                                              .arg(progressId.size()));
        progress.emplace(progressId, call.emit);
        // The callback holds the optional by reference; it stays valid because the exchange
        // finishes before runWriteData returns.
        options.onProgress = [&progress](qsizetype received) { progress->update(received); };
    }

    // The streamed path receives options that already carry the cancel tokens and any progress
    // callback.
    if (call.has(kStreamId))
        return streamWriteData(call, port, options, state.streams);
    // The bridge has checked that timeout is a whole number below 2^64.
    const Result<QString> reply = writeData(port, call.unsignedInteger(QStringLiteral("timeout")),
                                            call.text(QStringLiteral("data")), options);
    if (!reply)
        return CommandOutcome::failed(reply.error());
    return CommandOutcome::success(reply.value());
}

CommandSpec writeDataCommand(const QStringList &extraPorts, const std::shared_ptr<SerialState> &state)
{
    return CommandSpec{
        QStringLiteral("write_data"),
        {
            {QStringLiteral("port"), ArgType::Text},
            {QStringLiteral("timeout"), ArgType::UnsignedInteger, false, kMaxTimeoutMs},
            {QStringLiteral("data"), ArgType::Text},
            {QStringLiteral("progressId"), ArgType::Text, true},
            {kCancelId, ArgType::Text, true},
            {kStreamId, ArgType::Text, true},
        },
        [extraPorts, state](const CommandCall &call) { return runWriteData(call, extraPorts, *state); },
        Lane::Blocking,
    };
}

CommandSpec cancelWriteCommand(const std::shared_ptr<SerialState> &state)
{
    return CommandSpec{
        QStringLiteral("cancel_write"),
        {{kCancelId, ArgType::Text}},
        [state](const CommandCall &call) {
            const QString cancelId = call.text(kCancelId);
            if (std::optional<QString> error = cancelIdError(cancelId))
                return CommandOutcome::failed(*error);
            // The answer tells whether a running call was found under the id; an unknown id is not
            // a failure.
            const bool stopped = state->cancels.cancel(cancelId);
            qCDebug(lcSerial).noquote() << "cancel_write" << cancelId << (stopped ? "stops its running call" : "finds no running call");
            return CommandOutcome::success(stopped);
        },
        Lane::Control,
    };
}

// The page took chunk `seq` of a streamed write_data call: the call may send more.
CommandSpec ackStreamCommand(const std::shared_ptr<SerialState> &state)
{
    return CommandSpec{
        QStringLiteral("ack_stream"),
        {{kStreamId, ArgType::Text}, {QStringLiteral("seq"), ArgType::UnsignedInteger}},
        [state](const CommandCall &call) {
            const QString streamId = call.text(kStreamId);
            if (std::optional<QString> error = streamIdError(streamId))
                return CommandOutcome::failed(*error);
            const quint64 seq = call.unsignedInteger(QStringLiteral("seq"));
            // Clamping to 2^53 keeps a seq near 2^64 from turning negative as qint64, and keeps
            // seq + 1 from overflowing; a clamped seq is then refused as not sent.
            const Result<bool> taken = state->streams.acknowledge(streamId, qint64(std::min<quint64>(seq, quint64(1) << 53)));
            if (!taken)
                return CommandOutcome::failed(taken.error());
            return CommandOutcome::success(taken.value());
        },
        Lane::Control,
    };
}

} // namespace

QList<CommandSpec> serialCommands(const QStringList &extraPorts)
{
    // Each call to serialCommands creates its own state, shared only among the commands it
    // returns.
    const auto state = std::make_shared<SerialState>();
    const auto listed = std::make_shared<ListedPorts>();
    return {getUsbDevices(extraPorts, listed), portPresent(extraPorts, listed), writeDataCommand(extraPorts, state),
            cancelWriteCommand(state), ackStreamCommand(state)};
}

} // namespace corvane
