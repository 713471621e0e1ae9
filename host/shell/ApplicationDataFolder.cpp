#include "shell/ApplicationDataFolder.h"

#include "core/AppIdentity.h"

#include <QDir>
#include <QStandardPaths>

namespace corvane {

QString applicationDataFolder()
{
#ifdef Q_OS_WIN
    // The roaming folder; Qt's generic data location on Windows is the local one.
    const QString base = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
#else
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
    return QDir::cleanPath(base + u'/' + QString::fromLatin1(kIdentifier));
}

} // namespace corvane
