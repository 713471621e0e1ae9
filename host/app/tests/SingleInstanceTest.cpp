// The single-instance socket against real local sockets: the running side on this thread's event
// loop, each later start on a thread of its own, as it would be in another process.
#include "PrivateFolder.h"
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace corvane;
using namespace std::chrono_literals;

namespace {

// Runs work on another thread while this thread's event loop serves the running side.
template <typename Work>
auto whileServing(Work work)
{
    // std::launch::async forces a real thread. Polling in 20 ms event batches keeps this thread's
    // event loop serving the running side, which a blocking get() would starve.
    std::future<decltype(work())> result = std::async(std::launch::async, work);
    while (result.wait_for(0ms) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // get() also rethrows any exception thrown by the work.
    return result.get();
}

Result<InstanceRole> laterStart(const QString &socketPath, std::chrono::milliseconds timeout = 10s)
{
    // A fresh SingleInstance on the worker thread stands for a second process starting against the
    // same socket.
    return whileServing([&] { return SingleInstance(socketPath).claim(timeout); });
}

QProcessEnvironment environment(std::initializer_list<std::pair<QString, QString>> values)
{
    // Starts empty rather than from the system environment, so only the named variables reach
    // instanceSocketPath.
    QProcessEnvironment result;
    for (const auto &[name, value] : values)
        result.insert(name, value);
    return result;
}

// A folder made for a case, with exactly `mode`.
QString folderWithMode(const QString &path, mode_t mode)
{
    // mkdir's mode is narrowed by the umask, so chmod afterwards sets the exact bits, including
    // the sticky bit of 01777.
    EXPECT_EQ(::mkdir(QFile::encodeName(path).constData(), 0700), 0) << path.toStdString();
    EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
    return path;
}

mode_t modeOf(const QString &path)
{
    struct stat status {};
    // lstat reports a link's own mode, not its target's. Masking with 07777 drops the file-type
    // bits, and a failed lstat gives 0, which matches no expected mode.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(InstanceSocketPath, OnePerUserAndDisplayInAFolderOnlyTheUserCanEnter)
{
    QTemporaryDir runtime; // made with mode 0700, as a runtime folder is
    QTemporaryDir scratch;
    const QString user = QString::number(::getuid());
    const QString openRuntime = folderWithMode(scratch.filePath("open-runtime"), 0755);
    const QString temporary = folderWithMode(scratch.filePath("tmp"), 01777);
    // The fallback folder under TMPDIR is named corvane- plus the numeric uid.
    const QString ownFolder = QDir(temporary).filePath("corvane-" + user);
    // Expected names take the form corvane-<uid>-<platform>-<display>, with ':' and '/' in the
    // display replaced by '_'. So ':0' becomes '_0' and '../../etc/x' becomes '.._.._etc_x', which
    // stays inside the folder. Offscreen gets no socket at all.
    const struct {
        const char *name;
        QString platform;
        QProcessEnvironment environment;
        std::optional<QString> expected;
    } cases[] = {
        {"X11 display in the runtime folder", "xcb", environment({{"DISPLAY", ":0"}, {"XDG_RUNTIME_DIR", runtime.path()}}),
         runtime.filePath("corvane-" + user + "-xcb-_0")},
        {"another X11 display", "xcb", environment({{"DISPLAY", "localhost:10.0"}, {"XDG_RUNTIME_DIR", runtime.path()}}),
         runtime.filePath("corvane-" + user + "-xcb-localhost_10.0")},
        {"Wayland", "wayland", environment({{"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", runtime.path()}}),
         runtime.filePath("corvane-" + user + "-wayland-wayland-1")},
        {"no runtime folder: a folder of the user's own in the temporary folder", "xcb",
         environment({{"DISPLAY", ":3"}, {"XDG_RUNTIME_DIR", "/no/such/dir"}, {"TMPDIR", temporary}}),
         QDir(ownFolder).filePath("corvane-" + user + "-xcb-_3")},
        {"a runtime folder others may enter is not used", "xcb",
         environment({{"DISPLAY", ":4"}, {"XDG_RUNTIME_DIR", openRuntime}, {"TMPDIR", temporary}}),
         QDir(ownFolder).filePath("corvane-" + user + "-xcb-_4")},
        {"a display name cannot leave the folder", "xcb", environment({{"DISPLAY", "../../etc/x"}, {"XDG_RUNTIME_DIR", runtime.path()}}),
         runtime.filePath("corvane-" + user + "-xcb-.._.._etc_x")},
        {"offscreen: nothing to bring to the front", "offscreen", environment({{"DISPLAY", ":0"}}), std::nullopt},
    };
    for (const auto &c : cases) {
        // A failure carries the reason a folder was refused; an empty optional means no socket is
        // to be used.
        const Result<std::optional<QString>> socket = instanceSocketPath(c.platform, c.environment);
        ASSERT_TRUE(socket) << c.name << ": " << socket.error().toStdString();
        EXPECT_EQ(socket.value(), c.expected) << c.name;
    }
    // Checked after the loop because two cases share ownFolder, which must have been created with
    // mode 0700.
    EXPECT_EQ(modeOf(ownFolder), mode_t(0700)) << "the folder in the temporary folder is made private";
}

TEST(InstanceSocketPath, AFolderInTheTemporaryFolderThatOthersCouldHoldIsRefused)
{
    QTemporaryDir temporary;
    QTemporaryDir elsewhere;
    const QString user = QString::number(::getuid());
    const QString ownName = temporary.filePath("corvane-" + user);
    const QProcessEnvironment noRuntimeFolder = environment({{"DISPLAY", ":0"}, {"TMPDIR", temporary.path()}});
    // Each case plants something under the name the fallback folder would take before
    // instanceSocketPath runs. Each must be refused with its own reason rather than used or
    // replaced.
    const struct {
        const char *name;
        std::function<void()> plant;
        QString reason;
    } cases[] = {
        {"open to everyone", [&] { folderWithMode(ownName, 0777); }, ownName + " is open to other users (mode 0777, not 0700)"},
        {"readable by the group", [&] { folderWithMode(ownName, 0750); }, ownName + " is open to other users (mode 0750, not 0700)"},
        {"a link to a private folder", [&] { ASSERT_TRUE(QFile::link(elsewhere.path(), ownName)); }, ownName + " is a link, not a folder"},
        {"a file", [&] { QFile file(ownName); ASSERT_TRUE(file.open(QIODevice::WriteOnly)); }, ownName + " is not a folder"},
    };
    for (const auto &c : cases) {
        c.plant();
        const Result<std::optional<QString>> socket = instanceSocketPath("xcb", noRuntimeFolder);
        ASSERT_FALSE(socket) << c.name;
        EXPECT_EQ(socket.error(), c.reason) << c.name;
        // Clears the planted name so the next case starts fresh. QFile::remove deletes the file or
        // the link itself, and removeRecursively the folders.
        ASSERT_TRUE(QFile::remove(ownName) || QDir(ownName).removeRecursively()) << c.name;
    }
}

TEST(PrivateFolder, AFolderOfAnotherUserIsRefused)
{
    QTemporaryDir folder;
    EXPECT_TRUE(checkPrivateFolder(folder.path(), ::getuid()));
    // uid + 1 stands for any other owner, while the message names the folder's real owner, here
    // the test's own uid.
    const Status foreign = checkPrivateFolder(folder.path(), ::getuid() + 1);
    ASSERT_FALSE(foreign);
    EXPECT_EQ(foreign.error(), folder.path() + " belongs to another user (uid " + QString::number(::getuid()) + ")");
}

class SingleInstanceSockets : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Declared after dir so it is built from the temporary folder already made; each test gets a
    // socket path of its own.
    QString socketPath = dir.filePath("corvane-test");
};

TEST_F(SingleInstanceSockets, ALaterStartHandsOverAndTheRunningOneRaisesItsWindow)
{
    SingleInstance running(socketPath);
    int raised = 0;
    running.onRaiseRequest([&raised] { ++raised; });
    ASSERT_EQ(running.claim().value(), InstanceRole::Running);

    // Two later starts in a row show the running side keeps serving after the first hand-over,
    // with raised counting each one.
    for (int start = 1; start <= 2; ++start) {
        const Result<InstanceRole> later = laterStart(socketPath);
        ASSERT_TRUE(later) << later.error().toStdString();
        EXPECT_EQ(later.value(), InstanceRole::HandedOver);
        EXPECT_EQ(raised, start);
    }
}

TEST_F(SingleInstanceSockets, TheRunningOneIgnoresOtherRequests)
{
    SingleInstance running(socketPath);
    int raised = 0;
    running.onRaiseRequest([&raised] { ++raised; });
    ASSERT_EQ(running.claim().value(), InstanceRole::Running);

    // An unknown request line, then 200 bytes with no newline; neither may raise the window or get
    // a reply.
    for (const QByteArray &request : {QByteArray("quit\n"), QByteArray(200, 'x')}) {
        const bool answered = whileServing([&] {
            QLocalSocket client;
            client.connectToServer(socketPath);
            client.waitForConnected(5000);
            client.write(request);
            client.waitForBytesWritten(5000);
            // The running side hangs up instead of answering.
            while (client.state() == QLocalSocket::ConnectedState && client.waitForReadyRead(5000)) {}
            // Any bytes left after the hang-up would mean the running side replied.
            return client.bytesAvailable() > 0;
        });
        EXPECT_FALSE(answered) << request.constData();
    }
    EXPECT_EQ(raised, 0);
    // A proper later start must still be served after the bad requests.
    EXPECT_EQ(laterStart(socketPath).value(), InstanceRole::HandedOver);
}

TEST_F(SingleInstanceSockets, ASocketLeftByACrashIsTakenOverAtOnce)
{
    // A bound socket whose process is gone: connecting is refused.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    // sun_path must keep room for the terminating zero, which the zero-initialised address
    // supplies.
    ASSERT_LT(path.size(), static_cast<qsizetype>(sizeof address.sun_path));
    std::copy(path.begin(), path.end(), address.sun_path);
    // bind creates the socket file. Closing without unlink leaves it on disk with nothing
    // listening, as a crashed process would.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(socketPath));

    QElapsedTimer clock;
    clock.start();
    SingleInstance next(socketPath);
    ASSERT_EQ(next.claim().value(), InstanceRole::Running);
    // Under 2 s shows the stale socket was taken over without waiting out a timeout.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(laterStart(socketPath).value(), InstanceRole::HandedOver);
}

TEST_F(SingleInstanceSockets, ARunningOneThatDoesNotAnswerIsReportedNotWaitedForForever)
{
    QLocalServer silent; // accepts, never answers
    ASSERT_TRUE(silent.listen(socketPath));

    // 500 ms keeps the case short. The error must name the cause and point the user to
    // --new-instance.
    const Result<InstanceRole> later = laterStart(socketPath, 500ms);
    ASSERT_FALSE(later);
    EXPECT_TRUE(later.error().contains("does not answer")) << later.error().toStdString();
    EXPECT_TRUE(later.error().contains("--new-instance"));
}

// A plain function pointer is the message handler, so the lines it keeps live in a global. Only
// the corvane.app category is kept.
QStringList g_appLines;

void keepAppLines(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (QString::fromLatin1(context.category) == QLatin1String("corvane.app"))
        g_appLines << message;
}

TEST_F(SingleInstanceSockets, AFolderWhereTheSocketBelongsIsLeftAloneAndTheStartRuns)
{
    ASSERT_TRUE(QDir().mkpath(socketPath));
    QElapsedTimer clock;
    clock.start();
    SingleInstance start(socketPath);
    g_appLines.clear();
    // The previous handler comes back right after claim(), so only lines logged by that call are
    // collected.
    const QtMessageHandler previous = qInstallMessageHandler(keepAppLines);
    const Result<InstanceRole> role = start.claim();
    qInstallMessageHandler(previous);
    ASSERT_EQ(g_appLines.size(), 1) << g_appLines.join('\n').toStdString();
    EXPECT_EQ(g_appLines.first(), "cannot look for another start of Corvane: " + socketPath
                                      + " is a folder, not a socket; this start runs without looking for another");
    ASSERT_TRUE(role) << "not a failure such as \"Unknown error 21\": " << role.error().toStdString();
    EXPECT_EQ(role.value(), InstanceRole::Running);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(QFileInfo(socketPath).isDir()) << "the user's folder is not removed";
}

TEST(SingleInstance, WithoutASocketEveryStartRuns)
{
    // An empty path turns the check off, so both claims report Running and no socket is involved.
    SingleInstance first{QString()};
    SingleInstance second{QString()};
    EXPECT_EQ(first.claim().value(), InstanceRole::Running);
    EXPECT_EQ(second.claim().value(), InstanceRole::Running);
}

} // namespace

int main(int argc, char **argv)
{
    // Made before any test runs, since the local sockets and processEvents in the cases need an
    // application object.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
