#include "bridge/Bridge.h"

#include "bridge/BridgeLog.h"
#include "bridge/JsonText.h"
#include "bridge/WindowThreadPost.h"
#include "core/TextExcerpt.h"

#include <QElapsedTimer>

#include <algorithm>
#include <exception>

namespace corvane {

namespace {

// Quick commands answer in moments; a few threads serve them all.
constexpr int kQuickThreads = 4;
// Every blocked call holds a thread of its own (a port waiting for its timeout, a tool running):
// enough that no page could plausibly have more calls outstanding.
constexpr int kBlockingThreads = 512;
// Control calls answer at once; two threads, so one slow answer never holds up the next.
constexpr int kControlThreads = 2;
// Calls a lane holds, queued and running together; beyond it a call is refused, not queued.
constexpr int kQuickCalls = 256;
constexpr int kBlockingCalls = 1024;
constexpr int kControlCalls = 256;
// Ids of dropped uploads kept, so that their late call is told why its arguments are missing.
constexpr qsizetype kRememberedDroppedUploads = 64;

int laneIndex(Lane lane)
{
    return static_cast<int>(lane);
}

QString laneName(Lane lane)
{
    switch (lane) {
    case Lane::Blocking:
        return QStringLiteral("blocking");
    case Lane::Control:
        return QStringLiteral("control");
    case Lane::Quick:
        break;
    }
    return QStringLiteral("quick");
}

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

Bridge::Bridge(CommandRegistry registry, QObject *parent) : Bridge(std::move(registry), BridgeLimits{}, parent) {}

Bridge::Bridge(CommandRegistry registry, BridgeLimits limits, QObject *parent)
    : QObject(parent), m_registry(std::make_shared<const CommandRegistry>(std::move(registry))),
      m_uploadPatience(limits.uploadPatience), m_budget(limits.budget ? limits.budget : &appInFlightBytes()),
      m_post(std::make_shared<WindowThreadPost>(this)), m_handoff(std::make_shared<ByteHandoff>())
{
    const std::pair<Lane, std::pair<int, int>> lanes[] = {{Lane::Quick, {kQuickThreads, kQuickCalls}},
                                                          {Lane::Blocking, {kBlockingThreads, kBlockingCalls}},
                                                          {Lane::Control, {kControlThreads, kControlCalls}}};
    for (const auto &[lane, sizes] : lanes) {
        LaneState &state = m_lanes[laneIndex(lane)];
        state.pool = new QThreadPool;
        state.pool->setMaxThreadCount(sizes.first);
        state.limit = sizes.second;
    }
    m_uploadSweep.setInterval(m_uploadPatience / 3);
    connect(&m_uploadSweep, &QTimer::timeout, this, &Bridge::dropStaleUploads);
}

Bridge::~Bridge()
{
    // Stop answers and events first; drop what has not begun; then let running commands see the cancel and end.
    m_cancel.cancel();
    m_post->detach();
    for (LaneState &lane : m_lanes)
        lane.pool->clear();
    QElapsedTimer waited;
    waited.start();
    for (LaneState &lane : m_lanes) {
        const qint64 left = std::max<qint64>(0, kCloseWait.count() - waited.elapsed());
        if (lane.pool->waitForDone(int(left))) {
            delete lane.pool;
            continue;
        }
        // A task stuck in the system (a file that never opens) would hold the app open for ever. Its
        // pool is left to it: the task holds only what it shares, and the process ends without it.
        qCWarning(lcBridge) << "left" << lane.pool->activeThreadCount() << "stuck calls behind on closing";
    }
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
    if (!isCurrentPage(requestId) || droppedUpload(requestId))
        return;
    dropStaleUploads();
    if (!m_uploads.contains(requestId) && m_uploads.size() >= kMaxUploads) {
        dropUpload(requestId, QStringLiteral("arguments of %1 calls are arriving already, at most %1 at once").arg(kMaxUploads));
        return;
    }
    Upload &upload = m_uploads[requestId];
    if (upload.size + piece.size() > kMaxArgumentsLength) {
        dropUpload(requestId, QStringLiteral("arguments are too large: more than %1 characters").arg(kMaxArgumentsLength));
        return;
    }
    if (!upload.memory)
        upload.memory = std::make_shared<InFlightReservation>(*m_budget);
    if (!upload.memory->grow(piece.size() * kArgumentBytesPerCharacter)) {
        dropUpload(requestId, m_budget->refusal());
        return;
    }
    upload.pieces.append(piece);
    upload.size += piece.size();
    upload.lastPiece.start();
    if (!m_uploadSweep.isActive())
        m_uploadSweep.start();
    Q_EMIT partTaken(requestId);
}

void Bridge::dropStaleUploads()
{
    const QStringList stale = [this] {
        QStringList ids;
        for (auto it = m_uploads.cbegin(); it != m_uploads.cend(); ++it)
            if (it.value().lastPiece.elapsed() >= m_uploadPatience.count())
                ids.append(it.key());
        return ids;
    }();
    for (const QString &id : stale) {
        qCDebug(lcBridge) << "dropped the argument pieces of" << id << ": no call came for them";
        m_uploads.remove(id);
        rememberDroppedUpload(id, {});
    }
    if (m_uploads.isEmpty())
        m_uploadSweep.stop();
}

void Bridge::dropUpload(const QString &requestId, const QString &reason)
{
    m_uploads.remove(requestId);
    rememberDroppedUpload(requestId, reason);
    refuse(requestId, reason);
}

void Bridge::rememberDroppedUpload(const QString &requestId, const QString &reason)
{
    if (m_droppedUploads.size() >= kRememberedDroppedUploads)
        m_droppedUploads.removeFirst();
    m_droppedUploads.append({requestId, reason});
}

bool Bridge::droppedUpload(const QString &requestId) const
{
    return std::any_of(m_droppedUploads.cbegin(), m_droppedUploads.cend(), [&](const auto &dropped) { return dropped.first == requestId; });
}

void Bridge::call(const QString &requestId, const QString &command, const QString &args)
{
    // The rest of a call whose first pieces were dropped: never parsed as if it were whole.
    const auto dropped = std::find_if(m_droppedUploads.cbegin(), m_droppedUploads.cend(),
                                      [&](const auto &each) { return each.first == requestId; });
    if (dropped != m_droppedUploads.cend()) {
        const QString reason = !dropped->second.isEmpty()
            ? dropped->second
            : QStringLiteral("arguments of command %1 are incomplete: their first pieces were dropped, as the call did not follow "
                             "them within %2 s")
                  .arg(textExcerpt(command))
                  .arg(m_uploadPatience.count() / 1000.0);
        m_droppedUploads.erase(dropped);
        refuse(requestId, reason);
        return;
    }
    Upload upload = m_uploads.take(requestId);
    if (m_uploads.isEmpty())
        m_uploadSweep.stop();
    upload.pieces.append(args);
    upload.size += args.size();
    if (!upload.memory)
        upload.memory = std::make_shared<InFlightReservation>(*m_budget);
    const CommandSpec *registered = m_registry->find(command);
    if (!registered) {
        refuse(requestId, QStringLiteral("command %1 not found").arg(textExcerpt(command)));
        return;
    }
    if (upload.size > kMaxArgumentsLength) {
        refuse(requestId, QStringLiteral("arguments of command %1 are too large: %2 characters, at most %3")
                              .arg(command)
                              .arg(upload.size)
                              .arg(kMaxArgumentsLength));
        return;
    }

    if (!upload.memory->grow(args.size() * kArgumentBytesPerCharacter)) {
        refuse(requestId, m_budget->refusal());
        return;
    }
    LaneState &lane = m_lanes[laneIndex(registered->lane)];
    if (lane.calls->load() >= lane.limit) {
        refuse(requestId, QStringLiteral("command %1 was not run: %2 calls are waiting in its %3 lane already, at most %2")
                              .arg(command)
                              .arg(lane.limit)
                              .arg(laneName(registered->lane)));
        return;
    }

    qCDebug(lcBridge) << "call" << requestId << command;
    std::shared_ptr<std::atomic<int>> keepingOpen;
    if (!registered->keepsAppOpen.isEmpty()) {
        m_keepOpenReason = registered->keepsAppOpen;
        keepingOpen = m_keepingOpen;
        ++*keepingOpen;
    }
    ++*lane.calls;
    lane.pool->start([this, post = m_post, registry = m_registry, requestId, command, pieces = std::move(upload.pieces),
                      memory = std::move(upload.memory), emit = eventEmitter(), cancel = m_cancel, handoff = m_handoff,
                      keepingOpen, laneCalls = lane.calls]() mutable {
        // What the call holds is let go before its answer is posted, so the page never sees the
        // answer while the call still counts as running.
        const auto settle = [&] {
            pieces.clear();
            memory.reset();
            if (keepingOpen)
                --*keepingOpen;
            --*laneCalls;
        };
        // A call that had not begun when the app began closing is dropped, not run.
        if (cancel.cancelled()) {
            settle();
            return;
        }
        const QString argsText = pieces.size() == 1 ? pieces.first() : pieces.join(QString());
        auto [ok, text] = runCall(*registry, requestId, command, argsText, emit, cancel, handoff);
        settle();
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
        m_lanes[laneIndex(Lane::Blocking)].pool->start([text = std::move(text)] {});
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
