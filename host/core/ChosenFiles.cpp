/*
 * Keeps the files the user chose and later opens them only while the same regular file is still
 * there. grant resolves links once, then stores the real path together with lstat's device and
 * inode under the cleaned path. open copies the grant under the mutex and lets the lock go. It
 * then opens the real path without following links or blocking, and compares fstat's type and
 * identity with the grant. check is open followed by close. The mutex guards only the hash, never
 * a file call.
 */
#include "core/ChosenFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

// Makes the path absolute and removes "." and ".." and doubled separators without resolving links;
// "a/../b.txt" from /home/u becomes /home/u/b.txt.
QString chosenFileKey(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void ChosenFiles::grant(const QString &path)
{
    if (path.isEmpty())
        return;
    Grant grant;
    // Links are followed once, now: the file the user chose is what they led to at that moment.
    const QString real = QFileInfo(path).canonicalFilePath();
    // An empty canonical path means nothing was there, so the cleaned path is kept and found stays
    // false. A file that appears there later is then refused as Replaced, and an absent one as
    // Missing.
    grant.file = real.isEmpty() ? chosenFileKey(path) : real;
    struct stat status {};
    // The canonical path has no links left, so lstat reads the file itself.
    if (!real.isEmpty() && ::lstat(QFile::encodeName(real).constData(), &status) == 0) {
        grant.found = true;
        grant.device = quint64(status.st_dev);
        grant.inode = quint64(status.st_ino);
    }
    std::lock_guard lock(m_mutex);
    // Granting the same path again replaces the earlier grant.
    m_grants.insert(chosenFileKey(path), grant);
}

bool ChosenFiles::isGranted(const QString &path) const
{
    if (path.isEmpty())
        return false;
    const QString key = chosenFileKey(path);
    std::lock_guard lock(m_mutex);
    return m_grants.contains(key);
}

std::variant<int, ChosenFiles::Refused> ChosenFiles::open(const QString &path) const
{
    Grant grant;
    {
        // An empty path gets an empty key, which is refused as NotChosen. Copying the grant lets
        // the lock go before any file call.
        const QString key = path.isEmpty() ? QString() : chosenFileKey(path);
        std::lock_guard lock(m_mutex);
        const auto found = m_grants.constFind(key);
        if (key.isEmpty() || found == m_grants.constEnd())
            return Refused{Refusal::NotChosen, {}};
        grant = found.value();
    }
    const QByteArray name = QFile::encodeName(grant.file);
    // No links followed, and no waiting on a FIFO or a device for a writer or a line.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // ENOENT or ENOTDIR means something on the path is gone.
        if (error == ENOENT || error == ENOTDIR)
            return Refused{Refusal::Missing, {}};
        // With O_NOFOLLOW, ELOOP means the last part of the path is a symbolic link now.
        if (error == ELOOP)
            return Refused{Refusal::Replaced, QStringLiteral("it is a link now")};
        return Refused{Refusal::Unreadable, QString::fromLocal8Bit(std::strerror(error))};
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return Refused{Refusal::Unreadable, QString::fromLocal8Bit(std::strerror(error))};
    }
    const auto refuse = [fd](Refused refused) -> std::variant<int, Refused> {
        ::close(fd);
        return refused;
    };
    if (S_ISDIR(status.st_mode))
        return refuse({Refusal::NotRegular, QStringLiteral("it is a folder")});
    if (!S_ISREG(status.st_mode))
        return refuse({Refusal::NotRegular, QStringLiteral("it is not a regular file")});
    // A grant made when nothing was there never matches, nor does a file with a different device
    // or inode.
    if (!grant.found || quint64(status.st_dev) != grant.device || quint64(status.st_ino) != grant.inode)
        return refuse({Refusal::Replaced, QStringLiteral("it is no longer the file that was chosen")});
    // Reads from here on may block as reads of any regular file do; the descriptor's flag is of no more use.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::optional<ChosenFiles::Refused> ChosenFiles::check(const QString &path) const
{
    std::variant<int, Refused> opened = open(path);
    if (const auto *refused = std::get_if<Refused>(&opened))
        return *refused;
    ::close(std::get<int>(opened));
    return std::nullopt;
}

} // namespace corvane
