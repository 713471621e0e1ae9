#include "bridge/Bridge.h"

#include "bridge/BridgeLog.h"
#include "bridge/JsonText.h"
#include "bridge/WindowThreadPost.h"

#include <exception>

namespace corvane {

namespace {

constexpr int kMaxConcurrentCalls = 32;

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
    if (!args) {
        if (!registry.find(command))
            return registry.prepare(command, QJsonValue::Null); // unknown name comes first
        return Failure{QStringLiteral("arguments of command %1 are %2").arg(command, args.error())};
    }
    return registry.prepare(command, args.value());
}

} // namespace

Bridge::Bridge(CommandRegistry registry, QObject *parent)
    : QObject(parent), m_registry(std::move(registry)), m_post(std::make_shared<WindowThreadPost>(this))
{
    m_pool.setMaxThreadCount(kMaxConcurrentCalls);
}

Bridge::~Bridge()
{
    // Stop answers and events first; then let running commands end (a flash in progress is not cut off).
    m_post->detach();
    m_pool.waitForDone();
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

void Bridge::call(const QString &requestId, const QString &command, const QString &args)
{
    Result<PreparedCall> prepared = prepareCall(m_registry, command, args);
    if (!prepared) {
        qCDebug(lcBridge) << "refused call" << requestId << ":" << prepared.error();
        Q_EMIT answered(requestId, false, jsonText(prepared.error()));
        return;
    }

    qCDebug(lcBridge) << "call" << requestId << command;
    PreparedCall ready = std::move(prepared).value();
    CommandCall commandCall{ready.args, eventEmitter()};
    m_pool.start([this, post = m_post, ready = std::move(ready), commandCall = std::move(commandCall), requestId] {
        const CommandOutcome outcome = runGuarded(ready, commandCall);
        if (!outcome.ok())
            qCDebug(lcBridge) << "call" << requestId << "failed:" << *outcome.failure;
        // Serialised here, so a large result costs the window thread nothing.
        const bool ok = outcome.ok();
        const QString result = !ok                 ? jsonText(QJsonValue(*outcome.failure))
                               : outcome.orderedJson ? *outcome.orderedJson
                                                     : jsonText(outcome.value);
        // `this` is only used on the window thread, and the post is dropped once the bridge is gone.
        post->post([this, requestId, ok, result] { Q_EMIT answered(requestId, ok, result); });
    });
}

} // namespace corvane
