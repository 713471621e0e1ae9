#include "bridge/Bridge.h"

#include "bridge/BridgeLog.h"
#include "bridge/JsonText.h"
#include "bridge/WindowThreadPost.h"

#include <exception>

namespace corvane {

namespace {

// Quick commands answer in moments; a few threads serve them all.
constexpr int kQuickThreads = 4;
// Every blocked call holds a thread of its own (a port waiting for its timeout, a tool running):
// enough that no page could plausibly have more calls outstanding.
constexpr int kBlockingThreads = 512;

CommandOutcome runGuarded(const PreparedCall &prepared, const CommandCall &call)
{
    // An exception must not escape into the pool (that would end the program) nor leave the page waiting.
    try {
        return prepared.run(call);
    } catch (const std::exception &error) {
        return CommandOutcome::failed(QStringLiteral("command %1 failed: %2").arg(prepared.command, QString::fromUtf8(error.what())));
    } catch (...) {
        return CommandOutcome::failed(QStringLiteral("command %1 failed unexpectedly").arg(prepared.command));
    }
}

Result<PreparedCall> prepareCall(const CommandRegistry &registry, const QString &command, const QString &argsText)
{
    if (argsText.isEmpty())
        return registry.prepare(command, QJsonValue::Null);
    const Result<QJsonValue> args = parseJsonText(argsText);
    if (!args)
        return Failure{QStringLiteral("arguments of command %1 are %2").arg(command, args.error())};
    return registry.prepare(command, args.value());
}

// Parses, checks and runs one call; answers the JSON text of its result or failure.
std::pair<bool, QString> runCall(const CommandRegistry &registry, const QString &requestId, const QString &command,
                                 const QString &argsText, const EventEmitter &emit, const CancelToken &cancel,
                                 const std::shared_ptr<ByteHandoff> &handoff)
{
    Result<PreparedCall> prepared = prepareCall(registry, command, argsText);
    if (!prepared) {
        qCDebug(lcBridge) << "refused call" << requestId << ":" << prepared.error();
        return {false, jsonText(prepared.error())};
    }
    const CommandOutcome outcome = runGuarded(prepared.value(), CommandCall{prepared.value().args, emit, cancel, handoff});
    if (!outcome.ok()) {
        qCDebug(lcBridge) << "call" << requestId << "failed:" << *outcome.failure;
        return {false, jsonText(*outcome.failure)};
    }
    return {true, outcome.orderedJson ? *outcome.orderedJson : jsonText(outcome.value)};
}

QString pageOf(const QString &requestId)
{
    return requestId.section(u':', 0, 0);
}

} // namespace

Bridge::Bridge(CommandRegistry registry, QObject *parent)
    : QObject(parent), m_registry(std::move(registry)), m_post(std::make_shared<WindowThreadPost>(this)),
      m_handoff(std::make_shared<ByteHandoff>())
{
    m_quickPool.setMaxThreadCount(kQuickThreads);
    m_blockingPool.setMaxThreadCount(kBlockingThreads);
}

Bridge::~Bridge()
{
    // Stop answers and events first; then let running commands see the cancel and end.
    m_cancel.cancel();
    m_post->detach();
    m_quickPool.waitForDone();
    m_blockingPool.waitForDone();
}

EventEmitter Bridge::eventEmitter()
{
    return [post = m_post, self = this](const QString &event, const QJsonValue &payload) -> std::optional<QString> {
        // `self` is only touched on the window thread, and only while the bridge lives: the post is dropped otherwise.
        const bool queued = post->post([self, event, payload = jsonText(payload)] { Q_EMIT self->eventEmitted(event, payload); });
        if (!queued)
            return QStringLiteral("the window is closed");
        return std::nullopt;
    };
}

std::optional<QString> Bridge::closeRefusal() const
{
    if (m_keepingOpen->load() > 0)
        return m_keepOpenReason;
    return std::nullopt;
}

void Bridge::attach(const QString &pageId)
{
    m_pageId = pageId;
    // What an earlier page left half sent or half taken is of no use to anyone now.
    m_uploads.removeIf([this](const auto &entry) { return !isCurrentPage(entry.key()); });
    m_outgoing.removeIf([this](const auto &entry) { return !isCurrentPage(entry.key()); });
}

bool Bridge::isCurrentPage(const QString &requestId) const
{
    return m_pageId.isEmpty() || pageOf(requestId) == m_pageId;
}

void Bridge::refuse(const QString &requestId, const QString &reason)
{
    qCDebug(lcBridge) << "refused call" << requestId << ":" << reason;
    Q_EMIT answered(requestId, false, jsonText(reason));
}

void Bridge::callPart(const QString &requestId, const QString &piece)
{
    if (!isCurrentPage(requestId))
        return;
    Upload &upload = m_uploads[requestId];
    if (upload.size + piece.size() > kMaxArgumentsLength) {
        m_uploads.remove(requestId);
        refuse(requestId, QStringLiteral("arguments are too large: more than %1 characters").arg(kMaxArgumentsLength));
        return;
    }
    upload.pieces.append(piece);
    upload.size += piece.size();
    Q_EMIT partTaken(requestId);
}

void Bridge::call(const QString &requestId, const QString &command, const QString &args)
{
    Upload upload = m_uploads.take(requestId);
    upload.pieces.append(args);
    upload.size += args.size();
    const CommandSpec *registered = m_registry.find(command);
    if (!registered) {
        refuse(requestId, QStringLiteral("command %1 not found").arg(command));
        return;
    }
    if (upload.size > kMaxArgumentsLength) {
        refuse(requestId, QStringLiteral("arguments of command %1 are too large: %2 characters, at most %3")
                              .arg(command)
                              .arg(upload.size)
                              .arg(kMaxArgumentsLength));
        return;
    }

    qCDebug(lcBridge) << "call" << requestId << command;
    std::shared_ptr<std::atomic<int>> keepingOpen;
    if (!registered->keepsAppOpen.isEmpty()) {
        m_keepOpenReason = registered->keepsAppOpen;
        keepingOpen = m_keepingOpen;
        ++*keepingOpen;
    }
    QThreadPool &pool = registered->lane == Lane::Blocking ? m_blockingPool : m_quickPool;
    pool.start([this, post = m_post, registry = &m_registry, requestId, command, pieces = std::move(upload.pieces),
                emit = eventEmitter(), cancel = m_cancel, handoff = m_handoff, keepingOpen] {
        const QString argsText = pieces.size() == 1 ? pieces.first() : pieces.join(QString());
        auto [ok, text] = runCall(*registry, requestId, command, argsText, emit, cancel, handoff);
        if (keepingOpen)
            --*keepingOpen;
        // `this` is only used on the window thread, and the post is dropped once the bridge is gone.
        post->post([this, requestId, ok, text = std::move(text)]() mutable { deliver(requestId, ok, std::move(text)); });
    });
}

void Bridge::deliver(const QString &requestId, bool ok, QString text)
{
    if (!isCurrentPage(requestId)) {
        qCDebug(lcBridge) << "dropped the answer of" << requestId << "for a page that is gone";
        releaseElsewhere(std::move(text));
        return;
    }
    if (text.size() <= kMessagePiece) {
        Q_EMIT answered(requestId, ok, text);
        return;
    }
    m_outgoing.insert(requestId, OutgoingAnswer{ok, std::move(text), 0});
    sendNextPiece(requestId);
}

void Bridge::releaseElsewhere(QString &&text)
{
    // Handing back the memory of a text of many MiB takes the system tens of milliseconds: not on
    // the window thread. The blocking lane, so that no quick call waits behind it.
    if (text.size() > kMessagePiece)
        m_blockingPool.start([text = std::move(text)] {});
}

void Bridge::takeAnswerPart(const QString &requestId)
{
    sendNextPiece(requestId);
}

void Bridge::sendNextPiece(const QString &requestId)
{
    const auto found = m_outgoing.find(requestId);
    if (found == m_outgoing.end())
        return;
    OutgoingAnswer &answer = found.value();
    const qsizetype left = answer.text.size() - answer.sent;
    if (left <= kMessagePiece) {
        const bool ok = answer.ok;
        const QString last = answer.text.mid(answer.sent);
        QString whole = std::move(answer.text);
        m_outgoing.erase(found);
        Q_EMIT answered(requestId, ok, last);
        releaseElsewhere(std::move(whole));
        return;
    }
    const QString piece = answer.text.mid(answer.sent, kMessagePiece);
    answer.sent += kMessagePiece;
    Q_EMIT answerPart(requestId, piece);
}

} // namespace corvane
