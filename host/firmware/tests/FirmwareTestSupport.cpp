/*
 * Test helpers for the firmware commands. EventLog collects the events a command emits from its
 * pool thread under one mutex and wakes waiters on each arrival. ResourceFolder builds a temporary
 * resource directory holding fake tools, their settings and the files those fakes write back.
 * WorkingFolder swaps the process working directory for one scope. runCommand finds a command
 * among firmwareCommands by name, runs it on the global thread pool and blocks until its outcome
 * is set, so a test reads the log either after the command has returned or by waiting on it from
 * another thread.
 */
#include "FirmwareTestSupport.h"

#include "firmware/FirmwareCommands.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QThreadPool>

#include <future>
#include <stdexcept>

namespace corvane::testing {

EventLog::EventLog(FailureRule failWhen) : m_failWhen(std::move(failWhen)) {}

EventEmitter EventLog::emitter()
{
    // The emitter captures this, so the EventLog must outlive every command that holds the
    // emitter.
    return [this](const QString &event, const QJsonValue &payload) -> std::optional<QString> {
        if (event == QLatin1String("dfu-progress")) {
            const QJsonValue phase = payload[QLatin1String("phase")];
            const QJsonValue percent = payload[QLatin1String("percent")];
            const std::lock_guard lock(m_mutex);
            // A progress payload counts only if it is an object with exactly these two keys and a
            // whole-number percent: {"phase":"Download","percent":25} is recorded as "Download
            // 25", while a percent of 25.5 or a third key lands in malformed.
            if (payload.isObject() && payload.toObject().size() == 2 && phase.isString() && percent.isDouble()
                && percent.toDouble() == percent.toInt())
                m_progress.append(QStringLiteral("%1 %2").arg(phase.toString()).arg(percent.toInt()));
            else
                m_malformed.append(event);
            m_arrived.notify_all();
            return std::nullopt;
        }
        const QString text = payload.toString();
        // The failure rule sees each event except dfu-progress, and it runs before anything is
        // recorded. A refused event therefore appears in neither texts nor malformed, and its
        // error string goes back to the command as the emit result.
        if (m_failWhen) {
            if (auto error = m_failWhen(text))
                return error;
        }
        {
            const std::lock_guard lock(m_mutex);
            // An event that is not a dfu-output string is flagged here but still appended to
            // texts. QJsonValue::toString gives an empty string for a non-string payload.
            if (event != QLatin1String("dfu-output") || !payload.isString())
                m_malformed.append(event);
            m_texts.append(text);
        }
        // Waiters are notified after the lock is released, so a woken waiter can take the mutex at
        // once.
        m_arrived.notify_all();
        return std::nullopt;
    };
}

QStringList EventLog::texts() const
{
    const std::lock_guard lock(m_mutex);
    return m_texts;
}

QStringList EventLog::progress() const
{
    const std::lock_guard lock(m_mutex);
    return m_progress;
}

bool EventLog::waitForProgress(const QString &progress, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    // wait_for with a predicate rechecks the list after every notify and spurious wakeup. It
    // returns true at once if the entry is already there, and false if the limit passes first.
    return m_arrived.wait_for(lock, limit, [&] { return m_progress.contains(progress); });
}

QStringList EventLog::malformed() const
{
    const std::lock_guard lock(m_mutex);
    return m_malformed;
}

bool EventLog::waitFor(const QString &text, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    return m_arrived.wait_for(lock, limit, [&] { return m_texts.contains(text); });
}

ResourceFolder::ResourceFolder()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

void ResourceFolder::addFake(const QString &toolName)
{
    // FIRMWARE_FAKES_DIR is a string literal joined to the slash at compile time. QFile::copy
    // fails when the destination already exists, so each fake can be added only once per folder.
    const QString source = QStringLiteral(FIRMWARE_FAKES_DIR "/") + toolName;
    if (!QFile::copy(source, filePath(toolName)))
        throw std::runtime_error("cannot copy " + source.toStdString());
}

void ResourceFolder::linkTool(const QString &toolName, const QString &target)
{
    // Creates a symbolic link at filePath(toolName) that points to target.
    if (!QFile::link(target, filePath(toolName)))
        throw std::runtime_error("cannot link " + target.toStdString());
}

void ResourceFolder::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile file(filePath(name));
    // A short write is treated the same as a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + name.toStdString());
}

bool ResourceFolder::exists(const QString &name) const
{
    return QFile::exists(filePath(name));
}

QByteArray ResourceFolder::read(const QString &name) const
{
    QFile file(filePath(name));
    // A missing or unreadable file reads as empty bytes, which callers treat as nothing written.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList ResourceFolder::arguments(const QString &name) const
{
    QStringList arguments;
    const QByteArray bytes = read(name);
    // For the bytes "-d\0file\0", split yields "-d", "file" and a trailing empty element, which
    // the next line drops.
    for (const QByteArray &argument : bytes.split('\0'))
        arguments.append(QString::fromUtf8(argument));
    arguments.removeLast(); // after the final NUL
    return arguments;
}

WorkingFolder::WorkingFolder(const QString &path) : m_previous(QDir::currentPath())
{
    // The previous folder is captured in the initializer before the change, and the destructor
    // restores it.
    QDir::setCurrent(path);
}

WorkingFolder::~WorkingFolder()
{
    QDir::setCurrent(m_previous);
}

CommandOutcome runCommand(const QString &name, const QString &resourceDir, const QString &file, EventLog &events)
{
    // As the page does: with a file the user chose in the file dialog.
    const auto chosen = std::make_shared<ChosenFiles>();
    // Granting the same path that is passed as file lets it pass the commands' chosen-file check.
    chosen->grant(file);
    return runCommand(name, resourceDir, file, events, chosen);
}

CommandOutcome runCommand(const QString &name, const QString &resourceDir, const QString &file, EventLog &events,
                          const std::shared_ptr<const ChosenFiles> &chosen)
{
    // The command list is built afresh on each call from resourceDir and chosen, and the first
    // command whose name matches is run.
    for (const CommandSpec &commandSpec : firmwareCommands(resourceDir, chosen)) {
        if (commandSpec.name != name)
            continue;
        // The command receives the file as its only JSON argument, together with a new emitter
        // bound to events.
        const CommandCall call{QJsonObject{{QStringLiteral("file"), file}}, events.emitter()};
        std::promise<CommandOutcome> outcome;
        // Capturing by reference holds because get() on the next line blocks until the pool thread
        // has called set_value, so commandSpec, call and outcome outlive the task.
        QThreadPool::globalInstance()->start([&] { outcome.set_value(commandSpec.run(call)); });
        return outcome.get_future().get();
    }
    throw std::runtime_error("no command " + name.toStdString());
}

QByteArray someFirmwareBytes()
{
    QByteArray bytes;
    // The bytes cycle in steps of 37 modulo 256: byte 1 is 37, and byte 7 is 259 & 0xff = 3.
    // Because 37 is odd, all 256 values appear 16 times each in the 4096 bytes.
    for (int i = 0; i < 4096; ++i)
        bytes.append(static_cast<char>((i * 37) & 0xff));
    return bytes;
}

} // namespace corvane::testing
