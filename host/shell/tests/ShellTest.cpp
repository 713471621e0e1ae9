// The shell as the page sees it: real windows, a real web engine, the script API over the web channel.
#include "shell/Shell.h"

#include "bridge/JsonText.h"
#include "shell/AppScheme.h"
#include "shell/DialogFolder.h"
#include "shell/ReportPrinter.h"
#include "shell/ShellWindows.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QMimeData>
#include <QTimer>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <vector>
#include <memory>
#include <mutex>

namespace corvane {
namespace {

// The upper bound for every wait on pages, windows and dialogs in these tests.
constexpr int kTimeoutMs = 15000;

// Lets a test hold a command until it says so; the command waits on the bridge's cancel too.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    // Set by a test, or by TearDown, to let the held commands return.
    bool open = false;
    // How many commands are inside the gate right now. Tests wait on it to know that a call has
    // reached the host.
    int waiting = 0;
};
// One gate for the whole program. TearDown opens it and then shuts it again for the next test.
Gate gate;

// Commands the test page calls.
CommandRegistry testCommands()
{
    CommandRegistry commands;
    EXPECT_TRUE(commands.add({
        CommandSpec{"slow_echo", {{"text", ArgType::Text}, {"delayMs", ArgType::UnsignedInteger}}, [](const CommandCall &call) {
            call.cancel.sleepFor(std::chrono::milliseconds(call.unsignedInteger("delayMs")));
            return CommandOutcome::success(call.text("text"));
        }, Lane::Blocking},
        CommandSpec{"wait_for_gate", {}, [](const CommandCall &call) {
            std::unique_lock lock(gate.mutex);
            ++gate.waiting;
            gate.changed.notify_all();
            // The gate is polled every 20 ms because the cancel state is not signalled through
            // this condition variable. The command answers "cancelled" if the bridge cancels
            // first.
            while (!gate.open && !call.cancel.cancelled())
                gate.changed.wait_for(lock, std::chrono::milliseconds(20));
            --gate.waiting;
            return CommandOutcome::success(gate.open ? "opened" : "cancelled");
        }, Lane::Blocking},
        CommandSpec{"pretend_flash", {}, [](const CommandCall &) {
            // pretend_flash waits on the gate alone, ignoring cancel, and carries a notice text as
            // its last spec field. The close test expects that text in the box shown when closing
            // is refused.
            std::unique_lock lock(gate.mutex);
            ++gate.waiting;
            gate.changed.notify_all();
            gate.changed.wait(lock, [] { return gate.open; });
            --gate.waiting;
            return CommandOutcome::success();
        }, Lane::Blocking, "A firmware update is running."},
        CommandSpec{"echo", {{"text", ArgType::Text}}, [](const CommandCall &call) { return CommandOutcome::success(call.text("text")); }},
        // Leaves every byte value, and a large run, for the page beside the channel; answers their name.
        CommandSpec{"hand_over", {}, [](const CommandCall &call) {
            // 3 MiB plus 256 bytes, each byte set to the low eight bits of its index, so every
            // byte value occurs many times and the page can check each one.
            QByteArray bytes(256 + 3 * 1024 * 1024, Qt::Uninitialized);
            for (qsizetype i = 0; i < bytes.size(); ++i)
                bytes[i] = char(i & 0xff);
            // put keeps the bytes and answers a name, which the page then passes to handedOver.
            return CommandOutcome::success(call.handoff->put(bytes));
        }},
        CommandSpec{"fail", {}, [](const CommandCall &) { return CommandOutcome::failed("Failed to start dfu-util: No such file"); }},
        CommandSpec{"emit_events", {{"count", ArgType::UnsignedInteger}}, [](const CommandCall &call) {
            for (quint64 i = 0; i < call.unsignedInteger("count"); ++i) {
                // Progress events go out in order. An emit error ends the command with that error.
                if (auto error = call.emit("progress", QStringLiteral("line %1\n").arg(i)))
                    return CommandOutcome::failed(*error);
            }
            return CommandOutcome::success();
        }},
    }));
    return commands;
}

// Receives links handed to the system, instead of a browser.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL handed to the system, in order.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls the handler by its slot name, so this must be a slot.
    void open(const QUrl &url) { opened << url; }
};

class ShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        m_dataFolder = QDir(m_temp.path()).filePath("Brenwick");
        m_settingsFolder = QDir(m_temp.path()).filePath("config");
        // The shell is given the test pages under the ":/testui" prefix and the test commands. Its
        // data and settings folders lie inside the temporary folder.
        m_shell = std::make_unique<Shell>(ShellSettings{HostOptions{}, ":/testui", m_dataFolder, m_settingsFolder}, testCommands());
        const Status started = m_shell->start();
        ASSERT_TRUE(started.ok()) << started.error().toStdString();
        QSignalSpy mainLoaded(main()->page(), &QWebEnginePage::loadFinished);
        QSignalSpy splashLoaded(splash()->page(), &QWebEnginePage::loadFinished);
        // Both pages must finish loading before any test runs. The first argument of loadFinished
        // says whether loading succeeded.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !mainLoaded.isEmpty() && !splashLoaded.isEmpty(); }, kTimeoutMs));
        ASSERT_TRUE(mainLoaded.first().first().toBool());
        ASSERT_TRUE(splashLoaded.first().first().toBool());
    }

    void TearDown() override
    {
        {
            std::lock_guard lock(gate.mutex);
            gate.open = true;
        }
        gate.changed.notify_all();
        m_shell.reset();
        std::lock_guard lock(gate.mutex);
        gate.open = false;
    }

    bool waitUntilGateHolds(int calls)
    {
        // The count is read under the lock while qWaitFor keeps the event loop running.
        return QTest::qWaitFor([&] {
            std::lock_guard lock(gate.mutex);
            return gate.waiting == calls;
        }, kTimeoutMs);
    }

    QWebEngineView *main() const { return m_shell->windows()->main(); }
    QWebEngineView *splash() const { return m_shell->windows()->splashscreen(); }

    QVariant evaluate(const QString &script)
    {
        // runJavaScript answers through a callback on the event loop. The shared optional lets
        // that callback outlive a timeout without writing into a finished frame. A timeout gives
        // back an empty QVariant.
        auto result = std::make_shared<std::optional<QVariant>>();
        main()->page()->runJavaScript(script, [result](const QVariant &value) { *result = value; });
        if (!QTest::qWaitFor([&] { return result->has_value(); }, kTimeoutMs))
            return {};
        return result->value();
    }

    // Starts `call` (a promise expression) in the page and waits for what it settles with.
    QJsonObject settled(const QString &name, const QString &call)
    {
        // record, defined by the test page, stores what the promise settles with in window.results
        // under the given name.
        evaluate(QStringLiteral("record('%1', %2); true").arg(name, call));
        return awaitResult(name);
    }

    QJsonObject awaitResult(const QString &name)
    {
        QString text;
        const bool settledInTime = QTest::qWaitFor([&] {
            // The result is read as JSON text. "null" means nothing yet, and an empty answer means
            // the page did not reply, so both keep the wait going.
            text = evaluate(QStringLiteral("JSON.stringify(window.results['%1'] ?? null)").arg(name)).toString();
            return text != "null" && !text.isEmpty();
        }, kTimeoutMs);
        if (!settledInTime)
            return QJsonObject{{"timedOut", name}};
        const Result<QJsonValue> parsed = parseJsonText(text);
        // Text that does not parse gives an empty object.
        return parsed ? parsed.value().toObject() : QJsonObject{};
    }

    QTemporaryDir m_temp;
    QString m_dataFolder;
    QString m_settingsFolder;
    std::unique_ptr<Shell> m_shell;
};

TEST_F(ShellTest, StartsWithTheSplashShownAndTheMainWindowHiddenBehindIt)
{
    ASSERT_NE(splash(), nullptr);
    EXPECT_TRUE(splash()->isVisible());
    // The splash is a fixed 400 x 200 frameless window, centred on the primary screen's available
    // area.
    EXPECT_EQ(splash()->size(), QSize(400, 200));
    EXPECT_TRUE(splash()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash()->geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    EXPECT_EQ(splash()->url(), appUrl("/splash.html"));

    EXPECT_FALSE(main()->isVisible());
    EXPECT_EQ(main()->windowTitle(), "Corvane - Velmora Edu.");
    EXPECT_FALSE(main()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(main()->url(), appUrl("/"));
    // The setup step on the 1366 x 768 test screen: 60 % x 90 % of it, 819.6 x 691.2 rounded; the
    // minimum, 800 x 600, stays below it.
    EXPECT_EQ(main()->minimumSize(), QSize(800, 600));
    EXPECT_EQ(main()->size(), QSize(820, 691));
    EXPECT_TRUE(main()->windowIcon().availableSizes().contains(QSize(16, 16)));
}

TEST_F(ShellTest, BothWindowsStartInTheirPagesColours)
{
    // The page background and the widget palette both carry each page's colour, so nothing of
    // another colour shows before the first frame.
    EXPECT_EQ(splash()->page()->backgroundColor(), QColor("#3742fa"));
    EXPECT_EQ(splash()->palette().color(QPalette::Window), QColor("#3742fa"));
    EXPECT_EQ(main()->page()->backgroundColor(), QColor(47, 53, 66)) << "the app's dark background, never white";
    EXPECT_EQ(main()->palette().color(QPalette::Window), QColor(47, 53, 66));
}

TEST(ShellStart, ShowsTheSplashWindowOnlyOnceItsPageHasLoaded)
{
    QTemporaryDir data;
    // A shell of its own, without the fixture, so the splash can be seen before its page loads. No
    // settings folder is given.
    Shell shell(ShellSettings{HostOptions{}, ":/testui", data.path()}, CommandRegistry{});
    ASSERT_TRUE(shell.start().ok());
    QWebEngineView *splash = shell.windows()->splashscreen();
    EXPECT_FALSE(splash->isVisible()) << "no empty box before the page is there";
    QSignalSpy loaded(splash->page(), &QWebEnginePage::loadFinished);
    // wait runs the event loop until the splash page has loaded.
    ASSERT_TRUE(loaded.wait(kTimeoutMs));
    EXPECT_TRUE(splash->isVisible());
}

TEST_F(ShellTest, TheHiddenMainPageIsLaidOutAtItsWindowsSize)
{
    // It draws while hidden behind the splash: laid out at another size, the window's first show would wait for
    // a new layout and a new frame.
    ASSERT_FALSE(main()->isVisible());
    ASSERT_NE(main()->size(), QSize(1200, 1000)) << "the test screen must size the window away from its configured size";
    // The hidden page's innerWidth x innerHeight must reach the window's size while the window is
    // still hidden.
    const QString expected = QStringLiteral("%1x%2").arg(main()->width()).arg(main()->height());
    QString seen;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        seen = evaluate(QStringLiteral("innerWidth + 'x' + innerHeight")).toString();
        return seen == expected;
    }, 3000)) << "page viewport " << seen.toStdString() << ", window " << expected.toStdString();
}

TEST(ShellStart, ASplashPageThatLoadsAfterTheSwapDoesNotShowTheSplashAgain)
{
    QTemporaryDir data;
    Shell shell(ShellSettings{HostOptions{}, ":/testui", data.path()}, CommandRegistry{});
    ASSERT_TRUE(shell.start().ok());
    // A QPointer becomes null if the view is deleted, which shows whether the closed splash still
    // exists.
    QPointer<QWebEngineView> splash = shell.windows()->splashscreen();
    // The main page was quicker: it asks for the swap before the splash page has loaded, and the splash
    // page finishes while the closed splash window still waits for its deletion.
    shell.windows()->closeSplashscreenAndShowMain();
    ASSERT_FALSE(splash.isNull());
    // loadFinished is emitted by hand to play a page that loads late. The splash must stay hidden
    // and the main window shown.
    Q_EMIT splash->page()->loadFinished(true);
    EXPECT_FALSE(splash->isVisible());
    EXPECT_TRUE(shell.windows()->main()->isVisible());
}

TEST_F(ShellTest, CloseSplashscreenSwapsTheWindowsAndCanBeCalledAgain)
{
    // close_splashscreen settles with null. A second call with an empty argument object succeeds
    // as well, and the application does not start closing.
    EXPECT_EQ(settled("first", "corvane.invoke('close_splashscreen')"), (QJsonObject{{"ok", true}, {"value", QJsonValue::Null}}));
    EXPECT_EQ(splash(), nullptr) << "the splash window is closed and deleted";
    EXPECT_TRUE(main()->isVisible());

    EXPECT_EQ(settled("second", "corvane.invoke('close_splashscreen', {})"), (QJsonObject{{"ok", true}, {"value", QJsonValue::Null}}));
    EXPECT_TRUE(main()->isVisible());
    EXPECT_FALSE(QApplication::closingDown());
}

TEST_F(ShellTest, BytesHandedOverAreReadByThePageAsTheyAreAndOnlyOnce)
{
    const QJsonObject named = settled("named", "window.corvane.invoke('hand_over')");
    ASSERT_TRUE(named.value("ok").toBool());
    const QString name = named.value("value").toString();
    // Every byte in its place: the value at each place is the place's low byte.
    const QString check = QStringLiteral("window.corvane.handedOver('%1').then((bytes) => bytes.length + ':' + bytes.every((b, i) => b === (i & 255)))").arg(name);
    // The page reads all 3 MiB plus 256 bytes, and every byte matches its index.
    EXPECT_EQ(settled("read", check), (QJsonObject{{"ok", true}, {"value", QStringLiteral("%1:true").arg(256 + 3 * 1024 * 1024)}}));
    // A second read under the same name fails: handed-over bytes are given out once.
    const QJsonObject again = settled("again", QStringLiteral("window.corvane.handedOver('%1').catch((e) => Promise.reject(e.message))").arg(name));
    EXPECT_EQ(again.value("error").toString(), QStringLiteral("The host had no bytes under %1").arg(name));
}

TEST_F(ShellTest, ScriptApiExistsBeforePageScriptsAndQueuesEarlyCalls)
{
    // The test page sent this call before the channel was ready. It must have been queued and
    // answered.
    EXPECT_EQ(awaitResult("early"), (QJsonObject{{"ok", true}, {"value", "sent before the channel was ready"}}));
    // The script API has exactly these six members.
    EXPECT_EQ(evaluate("Object.keys(window.corvane).sort().join(',')").toString(), "fs,handedOver,invoke,listen,openFileDialog,openLink");
    EXPECT_EQ(evaluate("typeof QWebChannel").toString(), "undefined") << "the channel library stays out of the page's globals";
    // Assigning null to window.corvane leaves it an object, so page code cannot replace the API
    // this way.
    EXPECT_EQ(evaluate("(() => { try { window.corvane = null; } catch (e) {} return typeof window.corvane; })()").toString(), "object");
}

TEST_F(ShellTest, InvokeRejectsWithTheFailureTextItself)
{
    // Each rejection's reason is the failure text itself, typed as a string. The cases cover a
    // command failure, unknown names (matched case-sensitively), a missing argument, a wrongly
    // typed argument and a negative whole number.
    const QList<std::pair<QString, QString>> cases = {
        {"corvane.invoke('fail')", "Failed to start dfu-util: No such file"},
        {"corvane.invoke('write_data', {port: 'COM5', timeout: 100, data: ''})", "command write_data not found"},
        {"corvane.invoke('Echo', {text: 'x'})", "command Echo not found"},
        {"corvane.invoke('echo')", "missing argument text of command echo"},
        {"corvane.invoke('echo', {text: 5})", "invalid argument text of command echo: expected a text, found 5"},
        {"corvane.invoke('emit_events', {count: -1})",
         "invalid argument count of command emit_events: expected a whole number from 0 to 18446744073709551615, found -1"},
    };
    int index = 0;
    for (const auto &[call, error] : cases) {
        const QJsonObject result = settled(QStringLiteral("case%1").arg(index++), call);
        EXPECT_EQ(result, (QJsonObject{{"ok", false}, {"error", error}, {"type", "string"}})) << call.toStdString();
    }
}

TEST_F(ShellTest, ListenDeliversEventsInOrderUntilUnlistened)
{
    // Two listeners for progress and one for another event. unlistenA is the function listen
    // returns.
    evaluate(R"(
        window.seenA = []; window.seenB = [];
        window.unlistenA = corvane.listen('progress', (line) => seenA.push(line));
        corvane.listen('progress', (line) => seenB.push(line));
        corvane.listen('other', () => seenB.push('wrong event'));
        true)");
    ASSERT_TRUE(settled("run1", "corvane.invoke('emit_events', {count: 3})").value("ok").toBool());
    // seenA gets the three lines in the order they were emitted.
    EXPECT_EQ(evaluate("JSON.stringify(seenA)").toString(), R"(["line 0\n","line 1\n","line 2\n"])");

    // Calling unlistenA twice does no harm. Afterwards only the second listener hears progress,
    // and the other-event listener never fires.
    evaluate("unlistenA(); unlistenA(); true");
    ASSERT_TRUE(settled("run2", "corvane.invoke('emit_events', {count: 2})").value("ok").toBool());
    EXPECT_EQ(evaluate("seenA.length").toInt(), 3);
    EXPECT_EQ(evaluate("JSON.stringify(seenB)").toString(), R"(["line 0\n","line 1\n","line 2\n","line 0\n","line 1\n"])");
}

TEST_F(ShellTest, ServesTheEmbeddedPagesUnderTheContentSecurityPolicy)
{
    // The test page holds an inline script that the policy must block, next to its own script file
    // and a module.
    EXPECT_EQ(evaluate("typeof window.inlineRan").toString(), "undefined") << "an inline script ran";
    EXPECT_EQ(evaluate("typeof window.record").toString(), "function") << "our own script must still run";
    EXPECT_TRUE(evaluate("window.moduleRan === true").toBool()) << "module scripts run only when served as JavaScript";
    // The policy is the first element of head, a meta http-equiv tag, so it applies before
    // anything else in the document.
    EXPECT_EQ(evaluate("document.head.firstElementChild.getAttribute('http-equiv')").toString(), "Content-Security-Policy");

    // Navigates by setting location.href, then waits for the new document's title.
    const auto openAndWaitForTitle = [this](const QString &path, const QString &title) {
        evaluate(QStringLiteral("location.href = '%1'; true").arg(path));
        return QTest::qWaitFor([&] { return evaluate("document.title").toString() == title; }, kTimeoutMs);
    };
    // A page asked for without its extension.
    ASSERT_TRUE(openAndWaitForTitle("/velmora", "velmora"));
    EXPECT_EQ(main()->url(), appUrl("/velmora"));
    // The page is served as HTML, with the policy at the top again.
    EXPECT_EQ(evaluate("document.contentType").toString(), "text/html");
    EXPECT_EQ(evaluate("document.head.firstElementChild.getAttribute('http-equiv')").toString(), "Content-Security-Policy");
    // The new document lost window.results. It is set up again here with a record that only stores
    // successes.
    evaluate("window.results = {}; window.record = (name, promise) => promise.then((value) => (results[name] = {ok: true, value})); true");
    EXPECT_EQ(settled("afterNavigation", "corvane.invoke('echo', {text: 'still connected'})"),
              (QJsonObject{{"ok", true}, {"value", "still connected"}}))
        << "a new document gets the script API and the channel again";
    // A client route gets the app page.
    ASSERT_TRUE(openAndWaitForTitle("/manage/data/LOG_0001.TXT", "Shell test page"));
    // An unknown route is answered with the app page, and the address stays as requested.
    EXPECT_EQ(main()->url(), appUrl("/manage/data/LOG_0001.TXT"));
}

// Collects the shell's log lines, to know when a refused navigation has been decided.
QStringList shellLog;
QtMessageHandler previousHandler = nullptr;
// Records the messages of the shell's logging category and passes every message on to the handler
// it replaced.
void collectShellLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (QByteArray(context.category) == "corvane.shell")
        shellLog << message;
    previousHandler(type, context, message);
}

TEST_F(ShellTest, NavigationNeverLeavesTheApp)
{
    shellLog.clear();
    // Only EXPECT checks follow, so the test reaches the restore of the handler at its end.
    previousHandler = qInstallMessageHandler(collectShellLog);
    QSignalSpy urlChanges(main()->page(), &QWebEnginePage::urlChanged);

    // Clicking the page's external link must be refused and logged. The log line is how the test
    // knows the decision was made.
    evaluate("document.getElementById('external').click(); true");
    EXPECT_TRUE(QTest::qWaitFor([] { return shellLog.join('\n').contains("refused navigation to https://example.com/"); }, kTimeoutMs));
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
    // window.open is refused even for an app URL, and no top-level widget is added.
    evaluate("window.open('corvane://app/velmora'); true");
    EXPECT_TRUE(QTest::qWaitFor([] { return shellLog.join('\n').contains("refused to open a new window"); }, kTimeoutMs));
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
    EXPECT_EQ(main()->url(), appUrl("/"));

    // Navigation inside the app is allowed.
    evaluate("document.getElementById('velmora').click(); true");
    EXPECT_TRUE(QTest::qWaitFor([this] { return main()->url() == appUrl("/velmora"); }, kTimeoutMs));
    // Every address the page took during this test stayed on the app scheme.
    for (const QList<QVariant> &change : urlChanges)
        EXPECT_EQ(change.at(0).toUrl().scheme(), "corvane");
    qInstallMessageHandler(previousHandler);
}

TEST_F(ShellTest, OpenFileDialogAnswersTheChosenFileOrNull)
{
    const QString firmware = QDir(m_temp.path()).filePath("tag.bin");
    QFile file(firmware);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // Starts openFileDialog from the page, then looks for the visible QFileDialog among the
    // top-level widgets.
    const auto openDialog = [this](const QString &name) -> QFileDialog * {
        evaluate(QStringLiteral("record('%1', corvane.openFileDialog({title: 'Select firmware', "
                                "filters: [{name: 'Firmware Files', extensions: ['bin']}]})); true").arg(name));
        QFileDialog *dialog = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *candidate = qobject_cast<QFileDialog *>(widget); candidate && candidate->isVisible())
                    dialog = candidate;
            return dialog != nullptr;
        }, kTimeoutMs);
        return shown ? dialog : nullptr;
    };

    // Not the working folder: Documents, or home without one.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString firstFolder = QFileInfo(documents).isDir() ? documents : QDir::homePath();

    QFileDialog *dialog = openDialog("chosen");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(firstFolder).absolutePath());
    EXPECT_EQ(dialog->windowTitle(), "Select firmware");
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Firmware Files (*.bin)"});
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_TRUE(dialog->isModal()) << "window-modal through open(), not a blocking exec()";
    // As a user would: type the path into the file name field and press Enter.
    auto *fileName = dialog->findChild<QLineEdit *>("fileNameEdit");
    ASSERT_NE(fileName, nullptr);
    fileName->setText(firmware);
    QTest::keyClick(fileName, Qt::Key_Return);
    // The chosen path comes back exactly as typed.
    EXPECT_EQ(awaitResult("chosen"), (QJsonObject{{"ok", true}, {"value", firmware}}));

    dialog = openDialog("cancelled");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->directory().absolutePath(), m_temp.path()) << "the folder of the last chosen file";
    // Rejecting the dialog settles the call with null, not with an error.
    dialog->reject();
    EXPECT_EQ(awaitResult("cancelled"), (QJsonObject{{"ok", true}, {"value", QJsonValue::Null}}));
}

TEST_F(ShellTest, ASavedLogIsReadOnlyWhenChosenInTheDialogOrDroppedOnTheWindow)
{
    const auto write = [this](const QString &name) {
        const QString path = QDir(m_temp.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8());
        return path;
    };
    const QString chosen = write("chosen.csv");
    const QString dropped = write("dropped.csv");
    const auto read = [this](const QString &name, const QString &path) {
        // jsonText turns the path into a quoted script literal.
        return settled(name, QStringLiteral("corvane.invoke('read_log_file', {path: %1})").arg(jsonText(path)));
    };

    // Reading before any file has been chosen is refused.
    const QJsonObject refused = read("refused", chosen);
    EXPECT_FALSE(refused.value("ok").toBool());
    EXPECT_TRUE(refused.value("error").toString().contains("only a file chosen in the open dialog")) << refused.value("error").toString().toStdString();

    // An empty filter list still opens the dialog.
    evaluate("record('dialog', corvane.openFileDialog({filters: []})); true");
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *candidate = qobject_cast<QFileDialog *>(widget); candidate && candidate->isVisible())
                dialog = candidate;
        return dialog != nullptr;
    }, kTimeoutMs));
    auto *fileName = dialog->findChild<QLineEdit *>("fileNameEdit");
    ASSERT_NE(fileName, nullptr);
    fileName->setText(chosen);
    QTest::keyClick(fileName, Qt::Key_Return);
    ASSERT_TRUE(awaitResult("dialog").value("ok").toBool());
    // Choosing in the dialog granted the file. read_log_file now answers its text, which write
    // made equal to its name.
    EXPECT_EQ(read("chosen", chosen).value("value").toString(), "chosen.csv");
    ASSERT_TRUE(settled("remember chosen", QStringLiteral("corvane.invoke('remember_log_file', {path: %1})").arg(jsonText(chosen))).value("ok").toBool());

    // A drop lands on the web engine's own child widget; the page hears of it as an event.
    evaluate("window.dropped = []; corvane.listen('file_dropped', (payload) => window.dropped.push(payload.path)); true");
    // The view's focus proxy is the engine's child widget when there is one, and the view itself
    // otherwise.
    QWidget *target = main()->focusProxy() ? main()->focusProxy() : main();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});
    // Drag enter, then drop, sent straight to the widget. Both must be accepted.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The page's file_dropped listener receives the dropped path in payload.path.
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("window.dropped.join('|')").toString() == dropped; }, kTimeoutMs));
    // The drop granted the file, just as the dialog does.
    EXPECT_EQ(read("dropped", dropped).value("value").toString(), "dropped.csv");
    ASSERT_TRUE(settled("remember dropped", QStringLiteral("corvane.invoke('remember_log_file', {path: %1})").arg(jsonText(dropped))).value("ok").toBool());

    // Both are the recent files now, kept in the settings folder.
    const QJsonObject recent = settled("recent", "corvane.invoke('recent_log_files')").value("value").toObject();
    // Newest first, since the dropped file was remembered last.
    EXPECT_EQ(recent.value("files").toArray(), (QJsonArray{dropped, chosen}));
    EXPECT_TRUE(QFile::exists(QDir(m_settingsFolder).filePath("recent-logs.json")));
}

TEST_F(ShellTest, FileOperationsWorkInsideTheDataFolderOnly)
{
    // An empty path names the data folder itself, and recursive creates it along with any missing
    // parents.
    ASSERT_TRUE(settled("mkdir", "corvane.fs.createDir('', {recursive: true})").value("ok").toBool());
    ASSERT_TRUE(settled("write", "corvane.fs.writeTextFile('notes.txt', 'hello')").value("ok").toBool());
    EXPECT_EQ(settled("read", "corvane.fs.readTextFile('notes.txt')").value("value").toString(), "hello");
    EXPECT_TRUE(settled("exists", "corvane.fs.exists('notes.txt')").value("value").toBool());
    QFile written(QDir(m_dataFolder).filePath("notes.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "hello");

    // Leaving by ".." is refused with the path as written, and nothing appears outside.
    EXPECT_EQ(settled("escape", "corvane.fs.writeTextFile('../planted.txt', 'x')"),
              (QJsonObject{{"ok", false}, {"error", "path ../planted.txt is outside the application data folder"}, {"type", "string"}}));
    EXPECT_FALSE(QFile::exists(QDir(m_temp.path()).filePath("planted.txt")));
}

TEST_F(ShellTest, OpenLinkHandsOnlyMailTelephoneAndWebLinksToTheSystem)
{
    LinkCatcher catcher;
    // These handlers route the three schemes to catcher.open instead of the desktop. The file
    // scheme is included, so a file link let through by mistake would show up in catcher.
    for (const char *scheme : {"https", "mailto", "file"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");

    EXPECT_TRUE(settled("web", "corvane.openLink('https://example.com/help')").value("ok").toBool());
    EXPECT_TRUE(settled("mail", "corvane.openLink('mailto:support@example.com')").value("ok").toBool());
    // A file link is refused with the list of allowed schemes and never reaches the system.
    EXPECT_EQ(settled("file", "corvane.openLink('file:///etc/passwd')").value("error").toString(),
              "cannot open link file:///etc/passwd: only mailto:, tel:, http: and https: links are allowed");
    EXPECT_EQ(catcher.opened, (QList<QUrl>{QUrl("https://example.com/help"), QUrl("mailto:support@example.com")}));

    // Handlers are unset so they do not stay behind for later tests in this process. Only EXPECT
    // checks come before this point.
    for (const char *scheme : {"https", "mailto", "file"})
        QDesktopServices::unsetUrlHandler(scheme);
}

TEST_F(ShellTest, DownloadsAreSavedWhereTheUserChooses)
{
    // The folder's name looks like markup, as a log's name from a tag may: the report shows it as it is.
    const QString folder = QDir(m_temp.path()).filePath("<b>flights");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath("exported.csv");
    // The save dialog runs modally inside the engine's download signal: answer it from a timer.
    QString proposedName;
    QString proposedFolder;
    bool cancelNext = false;
    QTimer answerer;
    answerer.setInterval(50);
    // Every 50 ms, looks for a visible save dialog and notes its proposed name and folder. It then
    // either cancels the dialog or types the target and presses Enter.
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (!dialog || !dialog->isVisible() || dialog->acceptMode() != QFileDialog::AcceptSave)
                continue;
            auto *fileName = dialog->findChild<QLineEdit *>("fileNameEdit");
            proposedName = fileName->text();
            proposedFolder = dialog->directory().absolutePath();
            if (cancelNext) {
                dialog->reject();
                return;
            }
            fileName->setText(target);
            QTest::keyClick(fileName, Qt::Key_Return);
        }
    });
    answerer.start();
    // Downloads a small CSV blob under the given name, through a link with a download attribute.
    const QString download = QStringLiteral(
        "(() => { const link = document.createElement('a');"
        " link.href = URL.createObjectURL(new Blob(['time,pressure\\n1,1013\\n'], {type: 'application/octet-stream'}));"
        " link.download = '%1'; document.body.append(link); link.click(); return true; })()");

    evaluate(download.arg("LOG_0001.TXT.csv"));
    // Waits for the file to have content, not just to exist.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(target) && QFileInfo(target).size() > 0; }, kTimeoutMs));
    EXPECT_EQ(proposedName, "LOG_0001.TXT.csv");
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "time,pressure\n1,1013\n");
    QMessageBox *report = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                report = box;
        return report != nullptr;
    }, kTimeoutMs));
    ASSERT_NE(report, nullptr);
    // The report is plain text, so the folder name with markup in it shows as written.
    EXPECT_EQ(report->text(), "Saved " + QDir::toNativeSeparators(target));
    EXPECT_EQ(report->textFormat(), Qt::PlainText);
    report->close();

    // The second download is cancelled. Its dialog must open in the folder of the previous save,
    // and no new file may appear.
    cancelNext = true;
    proposedName.clear();
    evaluate(download.arg("LOG_0002.TXT.csv"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return proposedName == "LOG_0002.TXT.csv"; }, kTimeoutMs));
    EXPECT_EQ(proposedFolder, folder) << "the folder the last download was saved in";
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("LOG_0002.TXT.csv")));
    EXPECT_EQ(QDir(folder).entryList({"*.csv"}), QStringList{"exported.csv"});
}

TEST_F(ShellTest, ReportsArePrintedToThePdfTheUserChoosesAndCancellingWritesNothing)
{
    const QString folder = QDir(m_temp.path()).filePath("reports");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath("flight.pdf");
    const auto saveDialog = [] {
        QFileDialog *found = nullptr;
        (void)QTest::qWaitFor([&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible() && dialog->acceptMode() == QFileDialog::AcceptSave)
                    found = dialog;
            return found != nullptr;
        }, kTimeoutMs);
        return found;
    };

    // save_report proposes the requested name with .pdf added.
    evaluate("record('saved', corvane.invoke('save_report', {fileName: '1765800000000.csv'})); true");
    QFileDialog *dialog = saveDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal()) << "window-modal through open(), not a blocking exec()";
    auto *fileName = dialog->findChild<QLineEdit *>("fileNameEdit");
    ASSERT_NE(fileName, nullptr);
    EXPECT_EQ(fileName->text(), "1765800000000.csv.pdf");
    fileName->setText(target);
    QTest::keyClick(fileName, Qt::Key_Return);
    // The call answers the path written, in native separators.
    EXPECT_EQ(awaitResult("saved"), (QJsonObject{{"ok", true}, {"value", QDir::toNativeSeparators(target)}}));
    // Told as a saved download is: the same kind of message.
    QMessageBox *told = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                told = box;
        return told != nullptr;
    }, kTimeoutMs));
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->text(), "Saved " + QDir::toNativeSeparators(target));
    told->close();
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Every PDF file starts with "%PDF-".
    EXPECT_TRUE(saved.read(5) == "%PDF-") << "the web engine's PDF";
    // The mode of the other exports: 0666 less the umask, not the engine's owner-only 0600.
    QFile probe(QDir(folder).filePath("probe"));
    ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
    probe.close();
    // Compared with a file just created in the same folder, under the same umask.
    EXPECT_EQ(QFileInfo(target).permissions(), QFileInfo(probe.fileName()).permissions());
    ASSERT_TRUE(probe.remove());

    evaluate("record('cancelled', corvane.invoke('save_report', {fileName: 'second'})); true");
    dialog = saveDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->directory().absolutePath(), folder) << "the folder the last report was saved in";
    dialog->reject();
    EXPECT_EQ(awaitResult("cancelled"), (QJsonObject{{"ok", true}, {"value", QJsonValue::Null}}));
    // Cancelling leaves only the first report in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"flight.pdf"});
}


TEST_F(ShellTest, CallsAreAnsweredWhileTheDownloadsSaveDialogIsOpen)
{
    const QString target = QDir(m_temp.path()).filePath("kept.csv");
    evaluate("(() => { const link = document.createElement('a');"
             " link.href = URL.createObjectURL(new Blob(['time,pressure\\n1,1013\\n'], {type: 'application/octet-stream'}));"
             " link.download = 'LOG_0003.TXT.csv'; document.body.append(link); link.click(); return true; })()");
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<QFileDialog *>(widget); found && found->isVisible() && found->acceptMode() == QFileDialog::AcceptSave)
                dialog = found;
        return dialog != nullptr;
    }, kTimeoutMs));

    // The user looks at the dialog; the page goes on calling the host meanwhile.
    QElapsedTimer clock;
    clock.start();
    // An echo made while the modal save dialog is open must settle within two seconds, so the
    // dialog does not hold up the bridge.
    const QJsonObject during = settled("during", "corvane.invoke('echo', {text: 'while the dialog is open'})");
    const qint64 answeredAfter = clock.elapsed();
    EXPECT_EQ(during, (QJsonObject{{"ok", true}, {"value", "while the dialog is open"}}));
    EXPECT_LT(answeredAfter, 2000);
    std::printf("[   INFO   ] a call made while the save dialog is open answered after %lld ms\n", static_cast<long long>(answeredAfter));
    ASSERT_TRUE(dialog->isVisible()) << "the dialog was still open";

    auto *fileName = dialog->findChild<QLineEdit *>("fileNameEdit");
    ASSERT_NE(fileName, nullptr);
    fileName->setText(target);
    QTest::keyClick(fileName, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(target).size() > 0; }, kTimeoutMs));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "time,pressure\n1,1013\n");
}

TEST_F(ShellTest, AReportWhosePrintNeverEndsFailsWithinItsBoundAndFreesTheNext)
{
    const QString folder = QDir(m_temp.path()).filePath("unattended");
    ASSERT_TRUE(QDir().mkpath(folder));
    int prints = 0;
    // The engine is asked to print and never reports back.
    auto *printer = new ReportPrinter(main(), std::make_shared<DialogFolder>(), folder, std::chrono::milliseconds(300),
                                      [&](QWebEngineView *, const QString &) { ++prints; });
    std::vector<ReportPrinter::Outcome> outcomes;
    const auto save = [&](const QString &name) { printer->save(name, [&](const ReportPrinter::Outcome &outcome) { outcomes.push_back(outcome); }); };

    save("first");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 1; }, 3000));
    // The failure names the PDF path and the bound in seconds.
    EXPECT_EQ(outcomes[0].failure, QStringLiteral("Could not save %1: the web engine did not finish printing it within 0.3 s")
                                       .arg(QDir::toNativeSeparators(QDir(folder).filePath("first.pdf"))));
    save("second");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 2; }, 3000));
    // After the first save timed out, the second must start afresh, not be told a save is already
    // running.
    EXPECT_TRUE(outcomes[1].failure->contains("second.pdf")) << "not \"already being saved\": " << outcomes[1].failure->toStdString();
    EXPECT_EQ(prints, 2);

    // A name no file system keeps is said to be too long, before the engine is asked.
    save(QString(300, u'n'));
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_TRUE(outcomes[2].failure->endsWith("its name is too long (304 bytes, at most 255)")) << outcomes[2].failure->toStdString();
    EXPECT_EQ(prints, 2);
    delete printer;

    // Through the bridge, a name of two million characters is refused outright, at most 1024
    // characters being allowed.
    const QJsonObject refused = settled("long", "corvane.invoke('save_report', {fileName: 'x'.repeat(2000000)})");
    EXPECT_EQ(refused.value("error").toString(), "The report's name is too long: 2000000 characters, at most 1024");
}

TEST_F(ShellTest, AnAnswerMeantForTheReloadedPageNeverSettlesACallOfTheNewOne)
{
    // The old page's call is still running when the page reloads; the new page's call of the
    // same command, made in the same order, must get its own answer, not the old one.
    evaluate("record('old', corvane.invoke('slow_echo', {text: 'old page', delayMs: 1500})); true");
    // The old call is still sleeping when the page reloads. The new page's call runs longer, so
    // the old answer comes first and must not settle the new call.
    QSignalSpy reloaded(main()->page(), &QWebEnginePage::loadFinished);
    main()->page()->triggerAction(QWebEnginePage::Reload);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reloaded.isEmpty(); }, kTimeoutMs));
    // results is undefined, so this is a fresh document.
    ASSERT_EQ(evaluate("typeof window.results.old").toString(), "undefined") << "a new page";
    EXPECT_EQ(settled("new", "corvane.invoke('slow_echo', {text: 'new page', delayMs: 3000})"),
              (QJsonObject{{"ok", true}, {"value", "new page"}}));
}

TEST_F(ShellTest, LongTextsCrossTheBridgeWholeInBothDirections)
{
    // Several message pieces each way, with characters that need escaping on the way.
    evaluate("window.long = Array.from({length: 400000}, (_, i) => `row ${i} \\\"ü\\n`).join(''); true");
    ASSERT_GT(evaluate("window.long.length").toInt(), 3 * 1024 * 1024);
    evaluate("record('long', corvane.invoke('echo', {text: window.long}).then((text) => text === window.long)); true");
    EXPECT_EQ(awaitResult("long"), (QJsonObject{{"ok", true}, {"value", true}}));
    // Plain text, as a long reply's hex is: the page takes it without parsing it whole.
    evaluate("window.plain = '0A1B'.repeat(1024 * 1024); true");
    evaluate("record('plain', corvane.invoke('echo', {text: window.plain}).then((text) => text === window.plain)); true");
    EXPECT_EQ(awaitResult("plain"), (QJsonObject{{"ok", true}, {"value", true}}));
    // One character shorter, the closing quote comes alone in the last message.
    evaluate("window.plainEdge = window.plain.slice(1); true");
    evaluate("record('plainEdge', corvane.invoke('echo', {text: window.plainEdge}).then((text) => text === window.plainEdge)); true");
    EXPECT_EQ(awaitResult("plainEdge"), (QJsonObject{{"ok", true}, {"value", true}}));
    // A long text answer is read piece by piece as it arrives: an escape or a surrogate pair where
    // a piece ends must come out whole. Each text puts `inner` `before` characters ahead of the first cut.
    const QJsonObject cuts = settled("cuts", R"((async () => {
        const piece = 1024 * 1024;
        const cases = [['\u0001', 1], ['\u0001', 2], ['\u0001', 3], ['\u0001', 4], ['\u0001', 5], ['\n', 1], ['"', 1],
                       ['\\', 1], ['\\\\', 1], ['\\\\', 2], ['\\\\', 3], ['\u{1F600}', 1]];
        const wrong = [];
        for (const [inner, before] of cases) {
          const text = 'a'.repeat(piece - 1 - before) + inner + 'b'.repeat(100);
          const back = await corvane.invoke('echo', { text });
          if (back !== text) wrong.push(`${JSON.stringify(inner)} ${before} before the cut`);
        }
        return wrong;
      })())");
    // Compared as compact JSON text, which also checks that the value is an empty array.
    EXPECT_EQ(jsonText(cuts).toStdString(), R"({"ok":true,"value":[]})");
    // What JSON cannot carry fails the call instead of leaving it waiting.
    EXPECT_EQ(settled("cycle", "(() => { const args = {}; args.self = args; return corvane.invoke('echo', args); })()"
                               ".catch((error) => Promise.reject(error instanceof TypeError ? 'TypeError' : String(error)))"),
              (QJsonObject{{"ok", false}, {"error", "TypeError"}, {"type", "string"}}));
}

TEST_F(ShellTest, ClosingEndsBlockedCallsAtOnce)
{
    // Both calls are held in the gate. Closing the shell must end them within two seconds and
    // leave none waiting.
    evaluate("record('blocked', corvane.invoke('wait_for_gate')); record('blocked2', corvane.invoke('wait_for_gate')); true");
    ASSERT_TRUE(waitUntilGateHolds(2));
    QElapsedTimer clock;
    clock.start();
    m_shell.reset();
    EXPECT_LT(clock.elapsed(), 2000);
    std::lock_guard lock(gate.mutex);
    EXPECT_EQ(gate.waiting, 0);
}

TEST_F(ShellTest, ClosingTheMainWindowIsRefusedWhileAFirmwareUpdateRuns)
{
    main()->show();
    evaluate("record('flash', corvane.invoke('pretend_flash')); true");
    ASSERT_TRUE(waitUntilGateHolds(1));

    // close returns false while pretend_flash runs, and the window stays visible.
    EXPECT_FALSE(main()->close());
    EXPECT_TRUE(main()->isVisible());
    QMessageBox *notice = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                notice = box;
        return notice != nullptr;
    }, kTimeoutMs));
    // The notice shows the text given with the running command.
    EXPECT_EQ(notice->text(), "A firmware update is running.");
    notice->accept();

    {
        std::lock_guard lock(gate.mutex);
        gate.open = true;
    }
    gate.changed.notify_all();
    // Once the gate opens, the call settles with null and closing the window works.
    EXPECT_EQ(awaitResult("flash"), (QJsonObject{{"ok", true}, {"value", QJsonValue::Null}}));
    EXPECT_TRUE(main()->close());
    EXPECT_FALSE(main()->isVisible());
}

TEST(ShellStart, FailsClearlyWithoutTheEmbeddedPages)
{
    Shell shell(ShellSettings{HostOptions{}, ":/no-such-pages", QDir::tempPath()}, CommandRegistry{});
    const Status started = shell.start();
    ASSERT_FALSE(started.ok());
    // The error names the missing index page under the given prefix.
    EXPECT_EQ(started.error(), "the embedded pages are missing (:/no-such-pages/index.html)");
}

} // namespace
} // namespace corvane

int main(int argc, char **argv)
{
    // An offscreen screen of a known size: 1366 x 768 at scale 1, a small laptop.
    QTemporaryDir configFolder;
    // One offscreen screen of a known size, which the window-size expectations in the tests rely
    // on.
    const QString screenConfig = configFolder.filePath("screen.json");
    QFile config(screenConfig);
    if (!config.open(QIODevice::WriteOnly))
        return 2;
    config.write(R"({"screens": [{"name": "Laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.close();
    // The platform choice must be in the environment before QApplication is created, and the app
    // scheme is registered before that too.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(screenConfig));
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); // tests run as root in CI
    corvane::registerAppScheme();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "ShellTest.moc"
