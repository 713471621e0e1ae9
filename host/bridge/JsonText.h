#pragma once

#include "core/Result.h"

#include <QJsonValue>
#include <QString>

namespace corvane {

// Values cross the web channel as JSON text: the channel's own conversion of QJsonValue arguments
// does not survive the trip (a QJsonValue signal argument reaches the page as an empty list).

// Any JSON value (not only objects and arrays) as compact JSON text.
QString jsonText(const QJsonValue &value);

// Reads one JSON value of any kind from `text`.
Result<QJsonValue> parseJsonText(const QString &text);

// A JSON value as compact JSON text for messages, cut after maxLength characters so a huge value cannot flood them.
QString shortJsonText(const QJsonValue &value, qsizetype maxLength = 60);

} // namespace corvane
