/*
 * Turns the page's filter list into Qt file dialog name filters such as "Logs (*.csv *.txt)".
 * Entries whose text the dialog could misread are rejected, and the first bad entry fails the
 * whole list.
 */
#include "shell/FileDialogFilters.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace corvane {

namespace {

bool isPlainExtension(const QString &extension)
{
    // Allows only letters, digits, underscore and hyphen, or a lone "*": "csv" passes, while
    // ".csv", "tar.gz" and "*.csv" fail.
    static const QRegularExpression plain(QStringLiteral("^(\\*|[A-Za-z0-9_-]+)$"));
    return plain.match(extension).hasMatch();
}

} // namespace

Result<QStringList> fileDialogNameFilters(const QJsonValue &filters)
{
    // Absent or null filters mean no filtering; the caller leaves the dialog's filters unset for
    // an empty list.
    if (filters.isUndefined() || filters.isNull())
        return QStringList{};
    if (!filters.isArray())
        return Failure{QStringLiteral("file dialog filters must be a list")};

    QStringList nameFilters;
    for (const QJsonValue &filter : filters.toArray()) {
        // An entry that is not an object reads as an empty object, so its missing name fails the
        // check below.
        const QString name = filter.toObject().value("name").toString();
        const QJsonValue extensions = filter.toObject().value("extensions");
        // Brackets and ';;' would change how the dialog reads the filter text.
        if (name.isEmpty() || name.contains(u'(') || name.contains(u')') || name.contains(u';') || !extensions.isArray())
            return Failure{QStringLiteral("invalid file dialog filter: expected {name, extensions}")};
        QStringList patterns;
        for (const QJsonValue &extension : extensions.toArray()) {
            if (!extension.isString() || !isPlainExtension(extension.toString()))
                return Failure{QStringLiteral("invalid extension in file dialog filter %1").arg(name)};
            // For example, {name: "Logs", extensions: ["csv", "*"]} gives the patterns "*.csv *"
            // and the filter "Logs (*.csv *)".
            patterns << (extension.toString() == QLatin1String("*") ? QStringLiteral("*") : QStringLiteral("*.") + extension.toString());
        }
        // An empty extensions list is refused instead of producing a filter that matches nothing.
        if (patterns.isEmpty())
            return Failure{QStringLiteral("file dialog filter %1 has no extensions").arg(name)};
        nameFilters << QStringLiteral("%1 (%2)").arg(name, patterns.join(u' '));
    }
    return nameFilters;
}

} // namespace corvane
