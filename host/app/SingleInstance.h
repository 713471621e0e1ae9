#pragma once

#include "core/HostOptions.h"
#include "core/Result.h"

#include <QLocalServer>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QLocalSocket;

namespace corvane {

// The socket of this user's app on one display, e.g. "/run/user/1000/corvane-1000-xcb-_0". Two apps
// would fight over the same serial ports, so each display of each user runs one. No socket for
// platforms without a screen to share (offscreen), where every start runs on its own.
// On Unix the socket and its lock live where no other user can place or hold them: the runtime
// folder (XDG_RUNTIME_DIR) when it is private to the user, else the folder "corvane-<uid>" in the
// temporary folder (TMPDIR, else /tmp), made with mode 0700. When that folder is not private
// either (another user made it, or it is open to others) the answer is the reason, and the start
// runs without looking for another app.
Result<std::optional<QString>> instanceSocketPath(const QString &platform, const QProcessEnvironment &environment);

// The socket for this process: none with --new-instance, or when no private folder can hold it
// (the reason is logged); needs the application object.
QString instanceSocketFor(const HostOptions &options);

enum class InstanceRole {
    Running,    // this process is the app of its display
    HandedOver, // another one already runs there and brought its window to the front
};

// One running app per user and display: the first start listens on the socket, a later start asks
// it to bring its window to the front and then ends.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // An empty path: no socket, every start runs.
    explicit SingleInstance(QString socketPath);
    ~SingleInstance() override;

    // Becomes the running app, or hands over to the one that runs. Fails only when that one does
    // not answer within answerTimeout.
    Result<InstanceRole> claim(std::chrono::milliseconds answerTimeout = std::chrono::seconds(10));

    // What the running app does when a later start asks; runs on the window thread.
    void onRaiseRequest(std::function<void()> raise);

private:
    enum class Answer { NobodyListens, Raised, NoAnswer };
    Answer askRunningToRaise(std::chrono::milliseconds answerTimeout) const;
    void listen();
    void serve(QLocalSocket *client);

    QString m_socketPath;
    QLocalServer m_server;
    std::function<void()> m_raise;
};

// What a start that handed over prints.
QString handedOverNotice(const HostOptions &options);

} // namespace corvane
