#include "firmware/DfuOutput.h"

namespace corvane {

DfuOutput::DfuOutput(EventEmitter emitEvent) : m_emitEvent(std::move(emitEvent)) {}

std::optional<QString> DfuOutput::send(const QString &text) const
{
    return m_emitEvent(QStringLiteral("dfu-output"), QJsonValue(text));
}

Status DfuOutput::report(const QString &text) const
{
    if (const auto error = send(text))
        return Failure{QStringLiteral("Failed to emit event: %1").arg(*error)};
    return Done{};
}

} // namespace corvane
