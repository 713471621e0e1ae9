/*
 * Wraps an EventEmitter. send and sendProgress emit "dfu-output" and "dfu-progress" and return the
 * emitter's answer unchanged. report turns a failed delivery into a Failure.
 */
#include "firmware/DfuOutput.h"

#include <QJsonObject>

namespace corvane {

DfuOutput::DfuOutput(EventEmitter emitEvent) : m_emitEvent(std::move(emitEvent)) {}

std::optional<QString> DfuOutput::send(const QString &text) const
{
    return m_emitEvent(QStringLiteral("dfu-output"), QJsonValue(text));
}

std::optional<QString> DfuOutput::sendProgress(const DfuProgress &progress) const
{
    return m_emitEvent(QStringLiteral("dfu-progress"),
                       QJsonObject{{QStringLiteral("phase"), progress.phase}, {QStringLiteral("percent"), progress.percent}});
}

Status DfuOutput::report(const QString &text) const
{
    // An empty optional means the event was delivered.
    if (const auto error = send(text))
        return Failure{QStringLiteral("Failed to emit event: %1").arg(*error)};
    return Done{};
}

} // namespace corvane
