#pragma once

#include "bridge/Command.h"
#include "core/ChosenFiles.h"
#include "core/Result.h"

#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace corvane {

// Large enough for any log a tag holds (a full tag's CSV is some tens of megabytes), small enough
// that a wrong pick (a disk image, a video) is refused before it is read into memory.
inline constexpr qint64 kSavedLogSizeLimit = 200LL * 1024 * 1024;
inline constexpr int kRecentLogCount = 5;
// A list of five paths is a few kilobytes; a list file beyond this is damaged, and is not read.
inline constexpr qint64 kRecentListSizeLimit = 1024 * 1024;
// Entries of a list looked at, at most: a damaged list costs no more than this.
inline constexpr int kRecentEntriesLooked = 256;

// The saved logs the page may read: only files the user chose, in the open dialog, by dropping
// them on the window, or earlier (the recent list is made of those choices). The last five read
// are kept in `settingsFolder`/recent-logs.json, the one file the app writes besides exports.
// Grants come on the window thread, reads on pool threads. A grant is for the file chosen, not for
// its name (see ChosenFiles). The list file has a lock of its own, which the window thread never takes.
class SavedLogFiles {
public:
    explicit SavedLogFiles(QString settingsFolder, qint64 sizeLimit = kSavedLogSizeLimit);

    void grant(const QString &path);
    bool isGranted(const QString &path) const;

    // The file's text when it was granted and is readable and small enough.
    Result<QString> read(const QString &path);
    // A granted file that opened as a log becomes the most recent one.
    Status remember(const QString &path);

    struct Recent {
        QStringList files; // most recent first; each granted again
        QStringList gone;  // listed files that no longer exist, now dropped from the list
        QString problem;   // why the list could not be read or saved; empty when it could
    };
    Recent recent();

    QString listFile() const;

private:
    QStringList loadList(QString *problem) const;
    QString saveList(const QStringList &files) const;

    ChosenFiles m_chosen;
    QMutex m_listMutex; // one reader or writer of the list file at a time
    const QString m_settingsFolder;
    const qint64 m_sizeLimit;
};

// read_log_file {path}, remember_log_file {path} and recent_log_files.
QList<CommandSpec> savedLogCommands(std::shared_ptr<SavedLogFiles> files);

} // namespace corvane
