/*
 * Builds the page's file commands, each bound to the data folder. Every path argument goes through
 * pathInScope before the operation sees it, and a path out of scope fails the call without
 * touching the disk. The operations are plain functions from resolved paths to a CommandOutcome;
 * their failure texts show paths with native separators. Each spec is wrapped by boundedCommand
 * before it is returned.
 */
#include "shell/FileCommands.h"

#include "shell/PathScope.h"

#include "bridge/BoundedCommand.h"
#include "core/TextExcerpt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {

QString shown(const QString &path)
{
    // Failure texts show paths with the platform's separators, passed through textExcerpt.
    return textExcerpt(QDir::toNativeSeparators(path));
}

// One folder's entries, sorted by name; descends into real folders only, never through links.
QJsonArray folderEntries(const QString &folder, bool recursive)
{
    QJsonArray entries;
    // Hidden and system entries are listed, and the dot entries are not, so an empty folder gives
    // [].
    const QFileInfoList infos = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                           QDir::Name);
    for (const QFileInfo &info : infos) {
        QJsonObject entry{{"name", info.fileName()}, {"path", QDir::toNativeSeparators(info.absoluteFilePath())}};
        // A link to a folder is listed with its name and path but without children, so a link loop
        // cannot make the walk recurse for ever.
        if (recursive && info.isDir() && !info.isSymLink())
            entry.insert("children", folderEntries(info.absoluteFilePath(), true));
        entries.append(entry);
    }
    return entries;
}

// A command on one scoped path: `operation` gets the resolved path.
CommandSpec onePathCommand(const QString &name, const QString &dataFolder, QList<ArgSpec> extraArgs,
                           std::function<CommandOutcome(const QString &, const CommandCall &)> operation)
{
    // "path" is always the first argument; any extra arguments follow in the order given.
    QList<ArgSpec> args{{"path", ArgType::Text}};
    args.append(extraArgs);
    return {name, args, [dataFolder, operation](const CommandCall &call) {
                // Scoping happens here, so each operation receives only resolved, in-scope paths.
                const Result<QString> path = pathInScope(dataFolder, call.text("path"));
                if (!path)
                    return CommandOutcome::failed(path.error());
                return operation(path.value(), call);
            }};
}

// A command from one scoped path to another.
CommandSpec twoPathCommand(const QString &name, const QString &dataFolder, const QString &fromArg, const QString &toArg,
                           std::function<CommandOutcome(const QString &, const QString &)> operation)
{
    return {name, {{fromArg, ArgType::Text}, {toArg, ArgType::Text}}, [=](const CommandCall &call) {
                // Both paths are checked before anything is done; the first one out of scope
                // decides the failure.
                const Result<QString> from = pathInScope(dataFolder, call.text(fromArg));
                if (!from)
                    return CommandOutcome::failed(from.error());
                const Result<QString> to = pathInScope(dataFolder, call.text(toArg));
                if (!to)
                    return CommandOutcome::failed(to.error());
                return operation(from.value(), to.value());
            }};
}

CommandOutcome readTextFile(const QString &path, const CommandCall &)
{
    // Opened without waiting (a FIFO would wait for a writer for ever), and read only when it is a regular file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return CommandOutcome::failed(QStringLiteral("failed to read %1: %2").arg(shown(path), QString::fromLocal8Bit(std::strerror(errno))));
    struct stat status {};
    // fstat looks at the descriptor already opened, so the check and the read concern the same
    // file even if the path is swapped in between.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return CommandOutcome::failed(QStringLiteral("failed to read %1: it is not a regular file").arg(shown(path)));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QFile file;
    // AutoCloseHandle hands the descriptor to QFile, which closes it on every return below.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return CommandOutcome::failed(QStringLiteral("failed to read %1: %2").arg(shown(path), file.errorString()));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return CommandOutcome::failed(QStringLiteral("failed to read %1: %2").arg(shown(path), file.errorString()));
    // The bytes are decoded as UTF-8, so the page gets text rather than raw bytes.
    return CommandOutcome::success(QString::fromUtf8(content));
}

CommandOutcome writeTextFile(const QString &path, const CommandCall &call)
{
    // Written beside and renamed into place, so a failed write never leaves half a file.
    QSaveFile file(path);
    // A failure in any of the three steps gives the same message with QSaveFile's error, and any
    // existing file keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(call.text("contents").toUtf8()) < 0 || !file.commit())
        return CommandOutcome::failed(QStringLiteral("failed to write %1: %2").arg(shown(path), file.errorString()));
    return CommandOutcome::success();
}

CommandOutcome readDir(const QString &path, const CommandCall &call)
{
    // A missing path and a plain file both fail here as "not a folder".
    if (!QFileInfo(path).isDir())
        return CommandOutcome::failed(QStringLiteral("failed to read folder %1: not a folder").arg(shown(path)));
    return CommandOutcome::success(folderEntries(path, call.boolean("recursive")));
}

CommandOutcome createDir(const QString &path, const CommandCall &call)
{
    // mkdir fails when the parent is missing or the folder already exists; mkpath also creates
    // missing parents and succeeds when the folder is already there.
    const bool created = call.boolean("recursive") ? QDir().mkpath(path) : QDir().mkdir(path);
    if (!created)
        return CommandOutcome::failed(QStringLiteral("failed to create folder %1").arg(shown(path)));
    return CommandOutcome::success();
}

CommandOutcome removeDir(const QString &path, const CommandCall &call)
{
    if (!QFileInfo(path).isDir())
        return CommandOutcome::failed(QStringLiteral("failed to remove folder %1: not a folder").arg(shown(path)));
    // removeRecursively removes links inside, never what they point to.
    const bool removed = call.boolean("recursive") ? QDir(path).removeRecursively() : QDir().rmdir(path);
    if (!removed)
        return CommandOutcome::failed(QStringLiteral("failed to remove folder %1").arg(shown(path)));
    return CommandOutcome::success();
}

CommandOutcome removeFile(const QString &path, const CommandCall &)
{
    // Folders are refused here, so they must go through remove_dir and its recursive flag.
    if (QFileInfo(path).isDir())
        return CommandOutcome::failed(QStringLiteral("failed to remove %1: it is a folder").arg(shown(path)));
    QFile file(path);
    if (!file.remove())
        return CommandOutcome::failed(QStringLiteral("failed to remove %1: %2").arg(shown(path), file.errorString()));
    return CommandOutcome::success();
}

CommandOutcome copyFile(const QString &source, const QString &destination)
{
    QFile file(source);
    // QFile::copy does not overwrite, so an existing destination makes the copy fail.
    if (!file.copy(destination))
        return CommandOutcome::failed(QStringLiteral("failed to copy %1 to %2: %3").arg(shown(source), shown(destination), file.errorString()));
    return CommandOutcome::success();
}

CommandOutcome renameFile(const QString &from, const QString &to)
{
    QFile file(from);
    // QFile::rename also fails when the new path already exists.
    if (!file.rename(to))
        return CommandOutcome::failed(QStringLiteral("failed to rename %1 to %2: %3").arg(shown(from), shown(to), file.errorString()));
    return CommandOutcome::success();
}

} // namespace

QList<CommandSpec> fileCommands(const QString &dataFolder)
{
    const ArgSpec recursive{"recursive", ArgType::Boolean};
    // exists answers true or false and never fails for a missing path, but a path out of scope
    // still fails.
    const QList<CommandSpec> commands{
        onePathCommand("read_text_file", dataFolder, {}, readTextFile),
        onePathCommand("write_text_file", dataFolder, {{"contents", ArgType::Text}}, writeTextFile),
        onePathCommand("read_dir", dataFolder, {recursive}, readDir),
        onePathCommand("create_dir", dataFolder, {recursive}, createDir),
        onePathCommand("remove_dir", dataFolder, {recursive}, removeDir),
        onePathCommand("remove_file", dataFolder, {}, removeFile),
        twoPathCommand("copy_file", dataFolder, "source", "destination", copyFile),
        twoPathCommand("rename_file", dataFolder, "oldPath", "newPath", renameFile),
        onePathCommand("exists", dataFolder, {},
                       [](const QString &path, const CommandCall &) { return CommandOutcome::success(QFileInfo::exists(path)); }),
    };
    // A file system that does not answer holds a thread of its own, never the page's call.
    QList<CommandSpec> bounded;
    // Each command is wrapped in turn, so the returned list keeps the same names and order.
    for (const CommandSpec &command : commands)
        bounded.append(boundedCommand(command));
    return bounded;
}

} // namespace corvane
