/*
 * Converts between QJsonValue and compact JSON text for any kind of value, scalars included. It
 * works around QJsonDocument, which writes and reads only arrays and objects, by wrapping the
 * value in a one-element array. shortJsonText() builds on jsonText() to keep values quoted in
 * messages short.
 */
#include "bridge/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace corvane {

QString jsonText(const QJsonValue &value)
{
    // QJsonDocument writes only arrays and objects: wrap the value and drop the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // The string value a is written as ["a"]; cutting the first and last byte leaves "a" with its
    // quotes.
    return QString::fromUtf8(wrapped.constData() + 1, wrapped.size() - 2);
}

Result<QJsonValue> parseJsonText(const QString &text)
{
    QJsonParseError error{};
    // The brackets let a bare scalar such as 42 or "x" parse as an array element.
    const QJsonDocument document = QJsonDocument::fromJson("[" + text.toUtf8() + "]", &error);
    // The size check refuses empty text, which becomes [] with no element, and lists such as 1,2,
    // which give two elements.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return Failure{QStringLiteral("invalid JSON: %1").arg(error.error != QJsonParseError::NoError ? error.errorString()
                                                                                                       : QStringLiteral("expected one value"))};
    return document.array().first();
}

QString shortJsonText(const QJsonValue &value, qsizetype maxLength)
{
    const QString text = jsonText(value);
    // A value whose text is 100 characters long and maxLength 60 gives its first 60 characters
    // plus "...", 63 in all.
    return text.size() > maxLength ? text.left(maxLength) + QStringLiteral("...") : text;
}

} // namespace corvane
