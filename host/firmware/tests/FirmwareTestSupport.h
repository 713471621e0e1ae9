#pragma once

#include "core/ChosenFiles.h"

#include "QtTestPrinters.h"
#include "bridge/Command.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace corvane::testing {

// Records dfu-output events from any thread, as the bridge would receive them.
class EventLog {
public:
    // Answers an error for the events it matches, as a bridge whose window is gone.
    using FailureRule = std::function<std::optional<QString>(const QString &text)>;

    explicit EventLog(FailureRule failWhen = {});

    EventEmitter emitter();
    QStringList texts() const;
    // The dfu-progress events, each as "phase percent".
    QStringList progress() const;
    // Everything that was neither a dfu-output event carrying a JSON string nor a
    // dfu-progress event carrying {phase: text, percent: whole number}.
    QStringList malformed() const;
    bool waitFor(const QString &text, std::chrono::milliseconds limit = std::chrono::seconds(20));
    bool waitForProgress(const QString &progress, std::chrono::milliseconds limit = std::chrono::seconds(20));

private:
    FailureRule m_failWhen;
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    QStringList m_texts;
    QStringList m_progress;
    QStringList m_malformed;
};

// A --resource-dir made for one test, holding the tools it names.
class ResourceFolder {
public:
    ResourceFolder();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // The fake tool of that name from tests/fakes, copied so it may change itself.
    void addFake(const QString &toolName);
    void linkTool(const QString &toolName, const QString &target);
    void writeFile(const QString &name, const QByteArray &bytes) const;
    void writeSettings(const QByteArray &assignments) const { writeFile(QStringLiteral("fake-dfu.env"), assignments); }
    bool exists(const QString &name) const;
    QByteArray read(const QString &name) const;
    // An argv file the fakes write: each argument followed by NUL.
    QStringList arguments(const QString &name) const;

private:
    QTemporaryDir m_dir;
};

// Changes the working folder for one scope: relative paths starting with "-" need one.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString &path);
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

private:
    QString m_previous;
};

// Runs a firmware command the way the bridge does: on a pool thread, with the file argument.
// The file counts as chosen by the user, unless `chosen` says what was.
CommandOutcome runCommand(const QString &name, const QString &resourceDir, const QString &file, EventLog &events);
CommandOutcome runCommand(const QString &name, const QString &resourceDir, const QString &file, EventLog &events,
                          const std::shared_ptr<const ChosenFiles> &chosen);

// The bytes of a made-up firmware image.
QByteArray someFirmwareBytes();

} // namespace corvane::testing
