#include "SingleInstance.h"

#include "AppLog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QTimer>

#ifdef Q_OS_UNIX
#include "PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvane {

namespace {

const QByteArray kRaiseRequest = "raise\n";
const QByteArray kRaisedAnswer = "raised\n";
constexpr qint64 kLongestRequest = 64;
constexpr int kClientGraceMs = 5000;

// Whether a socket (or nothing yet) is at `path`: what the single-instance socket may find there.
bool isSocket(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISSOCK(status.st_mode);
#else
    Q_UNUSED(path);
    return true; // named pipes on Windows are not files
#endif
}

QString userKey(const QProcessEnvironment &environment)
{
#ifdef Q_OS_UNIX
    Q_UNUSED(environment);
    return QString::number(::getuid());
#else
    return environment.value(QStringLiteral("USERNAME"), QStringLiteral("user"));
#endif
}

// Display names such as ":0" or "localhost:10.0" become safe file name parts.
QString fileNamePart(const QString &text)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    return QString(text).replace(unsafe, QStringLiteral("_")).left(48);
}

#ifdef Q_OS_UNIX
// The runtime folder when it is private to the user; else a private folder of the user's own in
// the shared temporary folder, where anyone could otherwise claim a predictable name first.
Result<QString> privateInstanceFolder(const QProcessEnvironment &environment)
{
    const uid_t user = ::getuid();
    const QString runtimeDir = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (QDir::isAbsolutePath(runtimeDir) && checkPrivateFolder(runtimeDir, user))
        return runtimeDir;
    QString temporary = environment.value(QStringLiteral("TMPDIR"));
    if (!QDir::isAbsolutePath(temporary))
        temporary = QStringLiteral("/tmp");
    const QString folder = QDir(temporary).filePath(QStringLiteral("corvane-%1").arg(user));
    if (Status made = ensurePrivateFolder(folder, user); !made)
        return Failure{made.error()};
    return folder;
}
#endif

} // namespace

Result<std::optional<QString>> instanceSocketPath(const QString &platform, const QProcessEnvironment &environment)
{
    QString display;
    if (platform == QLatin1String("xcb"))
        display = environment.value(QStringLiteral("DISPLAY"));
    else if (platform.startsWith(QLatin1String("wayland")))
        display = environment.value(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    else if (platform != QLatin1String("windows") && platform != QLatin1String("cocoa"))
        return std::optional<QString>();

    const QString name = QStringLiteral("corvane-%1-%2-%3")
                             .arg(fileNamePart(userKey(environment)), fileNamePart(platform), fileNamePart(display));
#ifdef Q_OS_UNIX
    const Result<QString> folder = privateInstanceFolder(environment);
    if (!folder)
        return Failure{folder.error()};
    return std::optional<QString>(QDir(folder.value()).filePath(name));
#else
    return std::optional<QString>(name);
#endif
}

QString instanceSocketFor(const HostOptions &options)
{
    if (options.newInstance)
        return {};
    const Result<std::optional<QString>> socket =
        instanceSocketPath(QGuiApplication::platformName(), QProcessEnvironment::systemEnvironment());
    if (!socket) {
        qCWarning(lcApp).noquote() << "not looking for another running Corvane:" << socket.error();
        return {};
    }
    return socket.value().value_or(QString());
}

SingleInstance::SingleInstance(QString socketPath) : m_socketPath(std::move(socketPath))
{
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *client = m_server.nextPendingConnection())
            serve(client);
    });
}

SingleInstance::~SingleInstance() = default;

Result<InstanceRole> SingleInstance::claim(std::chrono::milliseconds answerTimeout)
{
    if (m_socketPath.isEmpty())
        return InstanceRole::Running;

    // Two starts at the same moment must not both decide to listen: one decides at a time.
    // A lock left by a crashed start is stale (its process is gone) and taken over.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    if (!lock.tryLock(static_cast<int>(answerTimeout.count()))) {
        if (lock.error() == QLockFile::LockFailedError)
            return Failure{QStringLiteral("another start of Corvane on this display does not finish (%1 stays locked); "
                                          "start with --new-instance to run regardless")
                               .arg(lock.fileName())};
        qCWarning(lcApp).noquote() << "cannot lock" << lock.fileName() << "- this start runs without looking for another";
        return InstanceRole::Running;
    }

    // Something that is no socket where the socket belongs (a folder, a file) is not another start,
    // nor anything this one may remove: said plainly, and this start runs without the socket.
    const QFileInfo atSocket(m_socketPath);
    if ((atSocket.exists() || atSocket.isSymLink()) && !isSocket(m_socketPath)) {
        qCWarning(lcApp).noquote() << QStringLiteral("cannot look for another start of Corvane: %1 is %2, not a socket; "
                                                     "this start runs without looking for another")
                                          .arg(m_socketPath, atSocket.isDir() ? QStringLiteral("a folder") : QStringLiteral("a file"));
        return InstanceRole::Running;
    }

    switch (askRunningToRaise(answerTimeout)) {
    case Answer::Raised:
        return InstanceRole::HandedOver;
    case Answer::NoAnswer:
        return Failure{QStringLiteral("Corvane already runs on this display but does not answer; "
                                      "close it, or start another with --new-instance")};
    case Answer::NobodyListens:
        break;
    }
    listen();
    return InstanceRole::Running;
}

void SingleInstance::onRaiseRequest(std::function<void()> raise)
{
    m_raise = std::move(raise);
}

SingleInstance::Answer SingleInstance::askRunningToRaise(std::chrono::milliseconds answerTimeout) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    const QDeadlineTimer deadline(answerTimeout);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        // No socket, or one left by a crash that nobody listens on any more.
        const bool nobody = socket.error() == QLocalSocket::ServerNotFoundError
                            || socket.error() == QLocalSocket::ConnectionRefusedError;
        return nobody ? Answer::NobodyListens : Answer::NoAnswer;
    }
    socket.write(kRaiseRequest);
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return Answer::NoAnswer;
    }
    return socket.readLine(kLongestRequest) == kRaisedAnswer ? Answer::Raised : Answer::NoAnswer;
}

void SingleInstance::listen()
{
    QLocalServer::removeServer(m_socketPath); // a socket left by a crash
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_socketPath))
        qCWarning(lcApp).noquote() << "cannot listen on" << m_socketPath << "-" << m_server.errorString()
                                   << "- a second start will run beside this one";
}

void SingleInstance::serve(QLocalSocket *client)
{
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    // A client that says nothing is dropped, so no connection lingers.
    QTimer::singleShot(kClientGraceMs, client, [client] {
        client->abort();
        client->deleteLater();
    });
    connect(client, &QLocalSocket::readyRead, client, [this, client] {
        if (!client->canReadLine()) {
            if (client->bytesAvailable() > kLongestRequest)
                client->abort();
            return;
        }
        if (client->readLine(kLongestRequest + 1) != kRaiseRequest) {
            client->abort();
            return;
        }
        qCInfo(lcApp) << "another start asked for the window";
        if (m_raise)
            m_raise();
        client->write(kRaisedAnswer);
        client->disconnectFromServer();
    });
}

QString handedOverNotice(const HostOptions &options)
{
    QString notice = QStringLiteral("Corvane already runs on this display: its window was brought to the front.");
    const bool hasSwitches = !options.extraPorts.isEmpty() || !options.resourceDir.isEmpty() || !options.devServer.isEmpty();
    if (hasSwitches)
        notice += QStringLiteral(" The switches of this start were not passed on; add --new-instance to run a second app with them.");
    return notice;
}

} // namespace corvane
