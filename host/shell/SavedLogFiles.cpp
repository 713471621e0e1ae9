#include "shell/SavedLogFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSaveFile>

namespace corvane {

namespace {

// One spelling per file, so that a grant matches the read of the same file however the path was written.
QString normalPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString megabytes(qint64 bytes)
{
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

} // namespace

SavedLogFiles::SavedLogFiles(QString settingsFolder, qint64 sizeLimit)
    : m_settingsFolder(std::move(settingsFolder)), m_sizeLimit(sizeLimit)
{
}

QString SavedLogFiles::listFile() const
{
    return QDir(m_settingsFolder).filePath(QStringLiteral("recent-logs.json"));
}

void SavedLogFiles::grant(const QString &path)
{
    if (path.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    m_granted.insert(normalPath(path));
}

bool SavedLogFiles::isGranted(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    return !path.isEmpty() && m_granted.contains(normalPath(path));
}

Result<QString> SavedLogFiles::read(const QString &path)
{
    if (!isGranted(path))
        return Failure{QStringLiteral("cannot read %1: only a file chosen in the open dialog, dropped on the window or listed "
                                      "as recently opened can be read")
                           .arg(shown(path))};
    const QString file = normalPath(path);
    const QFileInfo info(file);
    if (!info.exists())
        return Failure{QStringLiteral("cannot read %1: the file no longer exists").arg(shown(file))};
    if (info.isDir())
        return Failure{QStringLiteral("cannot read %1: it is a folder").arg(shown(file))};
    if (info.size() > m_sizeLimit)
        return Failure{QStringLiteral("cannot read %1: it is %2, larger than any saved log (at most %3)")
                           .arg(shown(file), megabytes(info.size()), megabytes(m_sizeLimit))};
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("cannot read %1: %2").arg(shown(file), input.errorString())};
    // At most one byte past the limit: a file that grew since it was looked at is still refused.
    const QByteArray content = input.read(m_sizeLimit + 1);
    if (input.error() != QFileDevice::NoError)
        return Failure{QStringLiteral("cannot read %1: %2").arg(shown(file), input.errorString())};
    if (content.size() > m_sizeLimit)
        return Failure{QStringLiteral("cannot read %1: it is larger than any saved log (at most %2)").arg(shown(file), megabytes(m_sizeLimit))};
    return QString::fromUtf8(content);
}

Status SavedLogFiles::remember(const QString &path)
{
    if (!isGranted(path))
        return Failure{QStringLiteral("cannot list %1 as recently opened: it was not chosen by the user").arg(shown(path))};
    const QString file = normalPath(path);
    QMutexLocker lock(&m_mutex);
    QString problem;
    QStringList files = loadList(&problem);
    files.removeAll(file);
    files.prepend(file);
    while (files.size() > kRecentLogCount)
        files.removeLast();
    if (const QString notSaved = saveList(files); !notSaved.isEmpty())
        return Failure{notSaved};
    return Done{};
}

SavedLogFiles::Recent SavedLogFiles::recent()
{
    QMutexLocker lock(&m_mutex);
    Recent recent;
    const QStringList listed = loadList(&recent.problem);
    for (const QString &file : listed) {
        if (QFileInfo::exists(file)) {
            recent.files.append(file);
            m_granted.insert(file);
        } else {
            recent.gone.append(file);
        }
    }
    if (!recent.gone.isEmpty())
        if (const QString notSaved = saveList(recent.files); !notSaved.isEmpty())
            recent.problem = notSaved;
    return recent;
}

QStringList SavedLogFiles::loadList(QString *problem) const
{
    if (m_settingsFolder.isEmpty())
        return {};
    QFile input(listFile());
    if (!input.exists())
        return {};
    if (!input.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("cannot read the list of recent files %1: %2").arg(shown(listFile()), input.errorString());
        return {};
    }
    const QJsonValue listed = QJsonDocument::fromJson(input.readAll()).object().value(QStringLiteral("files"));
    if (!listed.isArray()) {
        *problem = QStringLiteral("the list of recent files %1 is damaged; it starts again empty").arg(shown(listFile()));
        return {};
    }
    QStringList files;
    for (const QJsonValue &entry : listed.toArray())
        if (entry.isString() && !entry.toString().isEmpty() && !files.contains(normalPath(entry.toString())))
            files.append(normalPath(entry.toString()));
    return files.mid(0, kRecentLogCount);
}

QString SavedLogFiles::saveList(const QStringList &files) const
{
    if (m_settingsFolder.isEmpty())
        return QStringLiteral("cannot keep the list of recent files: there is no settings folder");
    if (!QDir().mkpath(m_settingsFolder))
        return QStringLiteral("cannot keep the list of recent files: cannot create the folder %1").arg(shown(m_settingsFolder));
    // Written beside and renamed into place, so a failed write never leaves half a list.
    QSaveFile output(listFile());
    const QByteArray text = QJsonDocument(QJsonObject{{QStringLiteral("files"), QJsonArray::fromStringList(files)}}).toJson();
    if (!output.open(QIODevice::WriteOnly) || output.write(text) < 0 || !output.commit())
        return QStringLiteral("cannot keep the list of recent files in %1: %2").arg(shown(listFile()), output.errorString());
    return {};
}

QList<CommandSpec> savedLogCommands(std::shared_ptr<SavedLogFiles> files)
{
    return {
        {QStringLiteral("read_log_file"),
         {{"path", ArgType::Text}},
         [files](const CommandCall &call) {
             const Result<QString> read = files->read(call.text("path"));
             if (!read)
                 return CommandOutcome::failed(read.error());
             return CommandOutcome::success(read.value());
         }},
        {QStringLiteral("remember_log_file"),
         {{"path", ArgType::Text}},
         [files](const CommandCall &call) {
             const Status remembered = files->remember(call.text("path"));
             return remembered ? CommandOutcome::success() : CommandOutcome::failed(remembered.error());
         }},
        {QStringLiteral("recent_log_files"),
         {},
         [files](const CommandCall &) {
             const SavedLogFiles::Recent recent = files->recent();
             QJsonObject reply{{"files", QJsonArray::fromStringList(recent.files)}, {"gone", QJsonArray::fromStringList(recent.gone)}};
             if (!recent.problem.isEmpty())
                 reply.insert("problem", recent.problem);
             return CommandOutcome::success(reply);
         }},
    };
}

} // namespace corvane
