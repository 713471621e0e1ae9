/*
 * Lets the page read only files the user picked, and keeps a list of recent ones in the settings
 * folder. Grants and openings go through m_chosen, which returns either a descriptor or a refusal;
 * read then enforces the size limit on the opened file. remember and recent load, change and save
 * the JSON list under m_listMutex. recent also grants every listed file that still exists, making
 * it readable, and drops the gone ones from the list. savedLogCommands exposes read, remember and
 * recent as commands, each passed through boundedCommand.
 */
#include "shell/SavedLogFiles.h"

#include "bridge/BoundedCommand.h"
#include "core/TextExcerpt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSet>

#include <variant>

#include <unistd.h>

namespace corvane {

namespace {

// One spelling per file, so that a grant matches the read of the same file however the path was written.
QString normalPath(const QString &path)
{
    // Relative paths start in the current folder; cleaning folds "." and "..", so
    // /logs/./a/../b.log becomes /logs/b.log. Links are not resolved.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A path as failure texts show it: a short, marked excerpt of one that is very long.
QString shownPath(const QString &path)
{
    return textExcerpt(shown(path));
}

// A name that was not valid UTF-8 reached the app changed, so it names no file: said so, not "gone".
QString missingFileText(const QString &file)
{
    // U+FFFD in the name marks characters lost when the name was converted.
    if (file.contains(QChar::ReplacementCharacter))
        return QStringLiteral("cannot read %1: its name is not valid UTF-8, which Corvane cannot open; rename the file").arg(shownPath(file));
    return QStringLiteral("cannot read %1: the file no longer exists").arg(shownPath(file));
}

QString megabytes(qint64 bytes)
{
    // Counted in units of 1024 x 1024: 5242880 bytes give "5.0 MB".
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
    m_chosen.grant(path);
}

bool SavedLogFiles::isGranted(const QString &path) const
{
    return m_chosen.isGranted(path);
}

Result<QString> SavedLogFiles::read(const QString &path)
{
    const QString file = normalPath(path);
    // m_chosen gets the path as written; file, the normal spelling, is used only in the texts.
    std::variant<int, ChosenFiles::Refused> opened = m_chosen.open(path);
    if (const auto *refused = std::get_if<ChosenFiles::Refused>(&opened)) {
        switch (refused->kind) {
        case ChosenFiles::Refusal::NotChosen:
            return Failure{QStringLiteral("cannot read %1: only a file chosen in the open dialog, dropped on the window or listed "
                                          "as recently opened can be read")
                               .arg(shownPath(path))};
        case ChosenFiles::Refusal::Missing:
            return Failure{missingFileText(file)};
        case ChosenFiles::Refusal::NotRegular:
        case ChosenFiles::Refusal::Replaced:
        case ChosenFiles::Refusal::Unreadable:
            // These refusals share one text that carries the refusal's own reason.
            break;
        }
        return Failure{QStringLiteral("cannot read %1: %2").arg(shownPath(file), refused->reason)};
    }
    QFile input;
    // The handle is the descriptor m_chosen opened, so the file read is the one it checked.
    // AutoCloseHandle closes it when input goes out of scope, on every return below.
    if (!input.open(std::get<int>(opened), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return Failure{QStringLiteral("cannot read %1: %2").arg(shownPath(file), input.errorString())};
    // Refused from its size before any byte is read.
    if (input.size() > m_sizeLimit)
        return Failure{QStringLiteral("cannot read %1: it is %2, larger than any saved log (at most %3)")
                           .arg(shownPath(file), megabytes(input.size()), megabytes(m_sizeLimit))};
    // At most one byte past the limit: a file that grew since it was looked at is still refused.
    const QByteArray content = input.read(m_sizeLimit + 1);
    if (input.error() != QFileDevice::NoError)
        return Failure{QStringLiteral("cannot read %1: %2").arg(shownPath(file), input.errorString())};
    // With a limit of 10 bytes and a file grown to 12, read returns 11 bytes, and the file is
    // refused here.
    if (content.size() > m_sizeLimit)
        return Failure{QStringLiteral("cannot read %1: it is larger than any saved log (at most %2)").arg(shownPath(file), megabytes(m_sizeLimit))};
    // Invalid UTF-8 sequences become replacement characters rather than failing the read.
    return QString::fromUtf8(content);
}

Status SavedLogFiles::remember(const QString &path)
{
    // The grant is checked on the path as given, before the list is touched.
    if (!isGranted(path))
        return Failure{QStringLiteral("cannot list %1 as recently opened: it was not chosen by the user").arg(shownPath(path))};
    const QString file = normalPath(path);
    // Load, change and save form one step, so two remembers at once cannot drop each other's
    // entry.
    QMutexLocker lock(&m_listMutex);
    QString problem;
    // A damaged or unreadable list is simply replaced; its problem text is not reported here.
    QStringList files = loadList(&problem);
    // Moves an existing entry to the front: with [a, b, c], remembering b gives [b, a, c]. The
    // list is then cut to kRecentLogCount.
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
    QMutexLocker lock(&m_listMutex);
    Recent recent;
    const QStringList listed = loadList(&recent.problem);
    for (const QString &file : listed) {
        // Each file still present is granted, which is what lets read accept a file listed as
        // recently opened.
        if (QFileInfo::exists(file)) {
            recent.files.append(file);
            m_chosen.grant(file);
        } else {
            recent.gone.append(file);
        }
    }
    // The list is rewritten only when an entry was dropped.
    if (!recent.gone.isEmpty())
        if (const QString notSaved = saveList(recent.files); !notSaved.isEmpty())
            recent.problem = notSaved;
    return recent;
}

QStringList SavedLogFiles::loadList(QString *problem) const
{
    // Without a settings folder, the list is empty and no problem is reported.
    if (m_settingsFolder.isEmpty())
        return {};
    QFile input(listFile());
    // A list that was never saved is a fresh start, not damage.
    if (!input.exists())
        return {};
    const QString damaged = QStringLiteral("the list of recent files %1 is damaged; it starts again empty").arg(shown(listFile()));
    if (!input.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("cannot read the list of recent files %1: %2").arg(shown(listFile()), input.errorString());
        return {};
    }
    // Read no further than any list that was ever saved: a damaged one must not cost time or memory.
    const QByteArray text = input.read(kRecentListSizeLimit + 1);
    if (text.size() > kRecentListSizeLimit) {
        *problem = damaged;
        return {};
    }
    // Text that is not JSON gives an empty object, and a missing or non-array "files" is damaged
    // too.
    const QJsonValue listed = QJsonDocument::fromJson(text).object().value(QStringLiteral("files"));
    if (!listed.isArray()) {
        *problem = damaged;
        return {};
    }
    QStringList files;
    QSet<QString> seen;
    const QJsonArray entries = listed.toArray();
    // The entries looked at and the files kept are bounded separately, so a list full of empty or
    // repeated entries still ends quickly.
    for (qsizetype i = 0; i < entries.size() && i < kRecentEntriesLooked && files.size() < kRecentLogCount; ++i) {
        // Entries that are not strings read as empty and are skipped.
        const QString entry = entries.at(i).toString();
        if (entry.isEmpty())
            continue;
        // Compared in normal spelling, so /a/./b.log and /a/b.log are kept once.
        const QString file = normalPath(entry);
        if (!seen.contains(file)) {
            seen.insert(file);
            files.append(file);
        }
    }
    return files;
}

QString SavedLogFiles::saveList(const QStringList &files) const
{
    if (m_settingsFolder.isEmpty())
        return QStringLiteral("cannot keep the list of recent files: there is no settings folder");
    if (!QDir().mkpath(m_settingsFolder))
        return QStringLiteral("cannot keep the list of recent files: cannot create the folder %1").arg(shown(m_settingsFolder));
    // Written beside and renamed into place, so a failed write never leaves half a list.
    QSaveFile output(listFile());
    // Written as {"files": [...]}, the shape loadList reads.
    const QByteArray text = QJsonDocument(QJsonObject{{QStringLiteral("files"), QJsonArray::fromStringList(files)}}).toJson();
    // write returns -1 on failure; commit puts the new list in place only if every step before it
    // succeeded.
    if (!output.open(QIODevice::WriteOnly) || output.write(text) < 0 || !output.commit())
        return QStringLiteral("cannot keep the list of recent files in %1: %2").arg(shown(listFile()), output.errorString());
    // An empty text means the list was saved.
    return {};
}

QList<CommandSpec> savedLogCommands(std::shared_ptr<SavedLogFiles> files)
{
    const QList<CommandSpec> commands{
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
             // "gone" tells the page which listed files vanished since they were remembered.
             QJsonObject reply{{"files", QJsonArray::fromStringList(recent.files)}, {"gone", QJsonArray::fromStringList(recent.gone)}};
             // The problem key is present only when loading or saving the list went wrong.
             if (!recent.problem.isEmpty())
                 reply.insert("problem", recent.problem);
             return CommandOutcome::success(reply);
         }},
    };
    // Each touches files the user picked, which may sit on a mount that does not answer.
    QList<CommandSpec> bounded;
    for (const CommandSpec &command : commands)
        bounded.append(boundedCommand(command));
    return bounded;
}

} // namespace corvane
