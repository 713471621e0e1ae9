/*
 * Checks with lstat that a path is a real folder owned by the given user with no group or other
 * permissions, and creates one with mode 0700 first when it is missing.
 */
#include "PrivateFolder.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace corvane {

Status checkPrivateFolder(const QString &path, uid_t owner)
{
    struct stat status {};
    // lstat: a link is refused as it is, whoever owns what it points to.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return Failure{QStringLiteral("%1 cannot be read: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
    if (S_ISLNK(status.st_mode))
        return Failure{QStringLiteral("%1 is a link, not a folder").arg(path)};
    if (!S_ISDIR(status.st_mode))
        return Failure{QStringLiteral("%1 is not a folder").arg(path)};
    if (status.st_uid != owner)
        return Failure{QStringLiteral("%1 belongs to another user (uid %2)").arg(path).arg(status.st_uid)};
    // The mask keeps the setuid, setgid and sticky bits too, but only group and other bits are
    // tested: 0700 passes, while 0750 fails and is reported as "mode 0750".
    const mode_t permissions = status.st_mode & 07777;
    if ((permissions & (S_IRWXG | S_IRWXO)) != 0)
        return Failure{QStringLiteral("%1 is open to other users (mode %2, not 0700)").arg(path).arg(permissions, 4, 8, QLatin1Char('0'))};
    return Done{};
}

Status ensurePrivateFolder(const QString &path, uid_t owner)
{
    // EEXIST is accepted because an existing path still has to pass the full check below; the
    // umask can only remove bits from 0700.
    if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0 && errno != EEXIST)
        return Failure{QStringLiteral("%1 cannot be made: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
    return checkPrivateFolder(path, owner);
}

} // namespace corvane
