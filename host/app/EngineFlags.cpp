/*
 * Appends the app's engine switches to the existing flags, skipping any switch already present as
 * a whole space-separated word.
 */
#include "EngineFlags.h"

#include <QList>

namespace corvane {

QByteArray withAppEngineFlags(const QByteArray &flags)
{
    QByteArray result = flags.trimmed();
    for (const QByteArray flag : {QByteArrayLiteral("--process-per-site")}) {
        if (result.split(' ').contains(flag))
            continue;
        if (!result.isEmpty())
            result += ' ';
        result += flag;
    }
    return result;
}

} // namespace corvane
