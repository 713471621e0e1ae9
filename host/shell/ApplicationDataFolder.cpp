#include "shell/ApplicationDataFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace corvane {

namespace {
const QString kIdentifier = QStringLiteral("Brenwick");
}

QString applicationDataFolder()
{
#ifdef Q_OS_WIN
    // The roaming folder; Qt's generic data location on Windows is the local one.
    const QString base = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
#else
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
    return QDir::cleanPath(base + u'/' + kIdentifier);
}

} // namespace corvane
