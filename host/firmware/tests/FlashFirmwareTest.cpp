#include "FirmwareTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <future>
#include <mutex>

using namespace corvane;
using namespace corvane::testing;

namespace {

const QString checking = QStringLiteral("Checking for device...");
// These are the exact lines the command emits; tests compare whole texts, so any change of wording
// must be mirrored here.
const QString connected = QStringLiteral("Device with Vendor ID 0483 and Product ID df11 is connected.");
const QString notConnected = QStringLiteral("Device with Vendor ID 0483 and Product ID df11 is not connected after 5 seconds.");
const QString completed = QStringLiteral("DFU flashing completed successfully.");

QStringList downloadArguments(const QString &file)
{
    // The argv expected at the fake's download run: device 0483:df11, alt setting 0, address
    // 0x08000000, then the file as one argument after -D.
    return {"-d", "0483:df11", "-a", "0", "-s", "0x08000000", "-D", file};
}

std::optional<QString> refuse(bool refused)
{
    // Builds the answer for an EventLog failure rule: a refused event gets "window closed", which
    // the command then wraps in its own failure or warning text.
    return refused ? std::optional<QString>(QStringLiteral("window closed")) : std::nullopt;
}

class Flashing : public ::testing::Test {
protected:
    void SetUp() override
    {
        resources.addFake(QStringLiteral("dfu-util-static"));
        // The image lives in a temporary folder of its own, apart from the resource folder.
        firmware = files.filePath(QStringLiteral("firmware.bin"));
        QFile image(firmware);
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        image.write(someFirmwareBytes());
    }

    CommandOutcome flash(EventLog &events) { return flash(firmware, events); }
    CommandOutcome flash(const QString &file, EventLog &events)
    {
        return runCommand(QStringLiteral("flash_firmware"), resources.path(), file, events);
    }
    // list-count holds how many device-check runs the fake made; when the file is absent, read
    // gives empty bytes and toInt gives 0.
    int listRuns() const { return resources.read(QStringLiteral("list-count")).trimmed().toInt(); }
    // download-argv exists only once the fake's download run has started, so its presence marks an
    // attempted download.
    bool downloadStarted() const { return resources.exists(QStringLiteral("download-argv")); }

    ResourceFolder resources;
    QTemporaryDir files;
    QString firmware;
};

TEST_F(Flashing, DeviceAtFirstCheckForwardsEveryLineAndSucceeds)
{
    EventLog events;
    const CommandOutcome outcome = flash(events);
    EXPECT_TRUE(outcome.ok()) << outcome.failure.value_or("").toStdString();
    EXPECT_TRUE(events.malformed().isEmpty());
    QStringList texts = events.texts();
    // The two streams may interleave in any order; stderr lines carry a prefix.
    EXPECT_EQ(texts.removeAll("stderr: dfu-util: Warning: Invalid DFU suffix signature\n"), 1);
    // With no settings the device is found at the first check, so no "Checking for device..." line
    // comes before connected. The redrawn progress row stays one text, because only the final line
    // feed ends it.
    EXPECT_EQ(texts, (QStringList{
                         connected,
                         "dfu-util 0.11\n",
                         "\n",
                         "Opening DFU capable USB device...\n",
                         "Device ID 0483:df11\n",
                         "Downloading element to address = 0x08000000, size = 1024\n",
                         "Download\t[=====              ]  25%\rDownload\t[==========         ]  50%\r"
                         "Download\t[===================] 100%\n",
                         "Download done.\n",
                         "File downloaded successfully\n",
                         completed,
                     }));
    EXPECT_EQ(resources.arguments(QStringLiteral("download-argv")), downloadArguments(firmware));
    // The device was found on the first and only check run.
    EXPECT_EQ(listRuns(), 1);
}

TEST_F(Flashing, DeviceAppearingAtTheThirdCheckIsWaitedFor)
{
    resources.writeSettings("FAKE_DFU_APPEAR_AT=3\n");
    EventLog events;
    EXPECT_TRUE(flash(events).ok());
    // Each check that finds no device emits one checking line, so a device that appears at the
    // third check gives two such lines before connected, and list-count reads 3.
    EXPECT_EQ(events.texts().mid(0, 3), (QStringList{checking, checking, connected}));
    EXPECT_EQ(events.texts().last(), completed);
    EXPECT_EQ(listRuns(), 3);
}

TEST_F(Flashing, NoDeviceAfterFiveChecksOneSecondApartFailsWithoutDownloading)
{
    resources.writeSettings("FAKE_DFU_APPEAR_AT=0\n");
    EventLog events;
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(flash(events).failure, QStringLiteral("Device not found"));
    // The test requires at least 5000 ms to pass across the five checks before the command gives
    // up.
    EXPECT_GE(elapsed.elapsed(), 5000);
    EXPECT_EQ(events.texts(), (QStringList{checking, checking, checking, checking, checking, notConnected}));
    EXPECT_EQ(listRuns(), 5);
    EXPECT_FALSE(downloadStarted());
}

TEST_F(Flashing, ToolFailureIsTheLastEventAndTheFailure)
{
    const struct {
        QByteArray exit;
        QString failure;
    } cases[] = {
        {"74", "dfu-util failed with status: exit code: 74"},
        {"1", "dfu-util failed with status: exit code: 1"},
        {"signal", "dfu-util failed with status: terminated by signal 9"},
    };
    // All cases share one fixture; each iteration overwrites fake-dfu.env. The "signal" case makes
    // the fake die by signal 9, which is reported differently from an exit code.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exit.toStdString());
        resources.writeSettings("FAKE_DFU_EXIT=" + c.exit + "\n");
        EventLog events;
        EXPECT_EQ(flash(events).failure, c.failure);
        // The failure is also emitted as the last dfu-output text.
        EXPECT_EQ(events.texts().last(), c.failure);
        EXPECT_FALSE(events.texts().contains(completed));
    }
}

// Splits the tool lines of a run into its two streams, in arrival order.
struct Streams {
    QStringList out;
    QStringList err;
};

// Drops the first text (connected) and the last (completed), then splits the rest on the
// 8-character "stderr: " prefix. For example, [connected, "stderr: x\n", completed] gives err =
// {"x\n"} and an empty out.
Streams toolLines(const QStringList &texts)
{
    Streams streams;
    for (const QString &text : texts.mid(1, texts.size() - 2)) {
        if (text.startsWith("stderr: "))
            streams.err.append(text.mid(8));
        else
            streams.out.append(text);
    }
    return streams;
}

// numbered("out %1\n", 3) gives "out 1\n", "out 2\n", "out 3\n".
QStringList numbered(const QString &pattern, int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(pattern.arg(i));
    return lines;
}

TEST_F(Flashing, InterleavedStreamsKeepTheirOwnOrder)
{
    resources.writeSettings("FAKE_DFU_DOWNLOAD=interleave\n");
    EventLog events;
    EXPECT_TRUE(flash(events).ok());
    const Streams streams = toolLines(events.texts());
    // Whatever the interleaving, each stream keeps its own line order.
    EXPECT_EQ(streams.out, numbered("out %1\n", 20));
    EXPECT_EQ(streams.err, numbered("err %1\n", 20));
}

TEST_F(Flashing, MegabytesOnBothPipesAllArriveWithoutDeadlock)
{
    // stdout, then stderr, then stdout again: a host reading either pipe to its end first would stall the tool.
    constexpr int lineCount = 50000;
    // Each line is about 61 bytes, so 50000 lines come to roughly 3 MB per burst.
    resources.writeSettings("FAKE_DFU_DOWNLOAD=flood\nFAKE_DFU_FLOOD_LINES=" + QByteArray::number(lineCount) + "\n");
    EventLog events;
    EXPECT_TRUE(flash(events).ok());
    const QString pad = QStringLiteral(" ..................................................\n");
    const Streams streams = toolLines(events.texts());
    EXPECT_EQ(streams.out, numbered("out %1" + pad, lineCount) + numbered("more %1" + pad, lineCount));
    EXPECT_EQ(streams.err, numbered("err %1" + pad, lineCount));
    EXPECT_EQ(events.texts().last(), completed);
}

TEST_F(Flashing, OutputEdgesAreForwardedAsTheToolWroteThem)
{
    const struct {
        QByteArray mode;
        QStringList out;
        QStringList err;
    } cases[] = {
        {"invalid-utf8", {QStringLiteral(u"bad \uFFFD\uFFFD bytes\n")}, {QStringLiteral(u"bad \uFFFD\uFFFD bytes\n")}},
        {"partial-line", {"first\n", "no line feed"}, {"err first\n", "err no line feed"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        resources.writeSettings("FAKE_DFU_DOWNLOAD=" + c.mode + "\n");
        EventLog events;
        EXPECT_TRUE(flash(events).ok());
        const Streams streams = toolLines(events.texts());
        EXPECT_EQ(streams.out, c.out);
        EXPECT_EQ(streams.err, c.err);
    }
}

TEST_F(Flashing, FileReachesTheToolAsOneUnchangedArgument)
{
    const QDir folder(files.path());
    // Names that start with "-" are passed relative, so the working folder must be the folder that
    // holds them.
    const WorkingFolder here(files.path());
    for (const QString &name : {QStringLiteral("with spaces.bin"), QStringLiteral("quote'and\"double.bin"),
                                QStringLiteral("$(touch pwned);|&`touch pwned2`.bin"), QStringLiteral(u"Prüfung ✓.bin"),
                                QStringLiteral("-leading-dash.bin"), QStringLiteral("--list")}) {
        SCOPED_TRACE(name.toStdString());
        QFile image(folder.filePath(name));
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        image.write(someFirmwareBytes());
        image.close();
        // Names starting with "-" are given relative to the working folder, as such a path must be.
        const QString file = name.startsWith('-') ? name : folder.filePath(name);
        EventLog events;
        EXPECT_TRUE(flash(file, events).ok());
        EXPECT_EQ(resources.arguments(QStringLiteral("download-argv")), downloadArguments(file));
    }
    // Had any name been run through a shell, these files would now exist in the working folder.
    EXPECT_FALSE(folder.exists("pwned"));
    EXPECT_FALSE(folder.exists("pwned2"));
}

TEST_F(Flashing, UnusableFilesAreRefusedBeforeAnyToolRuns)
{
    // Creates a zero-byte file; the temporary QFile closes at the end of the statement.
    QFile(files.filePath("empty.bin")).open(QIODevice::WriteOnly);
    const struct {
        QString file;
        QString failure;
    } cases[] = {
        {"-", "Invalid firmware file path: -"},
        {files.filePath("missing.bin"), "Firmware file not found: " + files.filePath("missing.bin")},
        {files.path(), "Firmware file is not a regular file: " + files.path()},
        {files.filePath("empty.bin"), "Firmware file is empty: " + files.filePath("empty.bin")},
    };
    // Each case fails before any event is emitted, and no list-count afterwards shows that no
    // device check ran for any of them.
    for (const auto &c : cases) {
        EventLog events;
        EXPECT_EQ(flash(c.file, events).failure, c.failure);
        EXPECT_TRUE(events.texts().isEmpty());
    }
    EXPECT_FALSE(resources.exists(QStringLiteral("list-count")));
}


TEST_F(Flashing, OnlyTheFileChosenInTheDialogReachesTheTools)
{
    const auto chosen = std::make_shared<ChosenFiles>();
    chosen->grant(firmware);
    const QString swapped = files.filePath(QStringLiteral("swapped.bin"));
    QFile::copy(firmware, swapped);
    // Both paths are granted at this point; the next lines turn the second into a link.
    chosen->grant(swapped);
    // The chosen file is replaced by a link to a file the user never chose.
    ASSERT_TRUE(QFile::remove(swapped));
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), swapped));

    const struct {
        QString file;
        QString failure;
    } cases[] = {
        {QStringLiteral("/etc/passwd"), "Firmware file was not chosen in the file dialog: /etc/passwd"},
        {swapped, "Firmware file cannot be used: " + swapped + ": it is a link now"},
    };
    // validate_firmware and flash_firmware must both refuse the two cases with the same text.
    for (const char *command : {"validate_firmware", "flash_firmware"}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(command) + " " + c.file.toStdString());
            EventLog events;
            EXPECT_EQ(runCommand(QString::fromLatin1(command), resources.path(), c.file, events, chosen).failure, c.failure);
        }
    }
    EXPECT_FALSE(downloadStarted());
    EXPECT_FALSE(resources.exists(QStringLiteral("list-count")));
    EventLog events;
    // The granted regular file still flashes after the refusals.
    EXPECT_TRUE(runCommand(QStringLiteral("flash_firmware"), resources.path(), firmware, events, chosen).ok());
    EXPECT_EQ(resources.arguments(QStringLiteral("download-argv")), downloadArguments(firmware));
}

TEST_F(Flashing, ToolThatIsMissingOrCannotStartFails)
{
    // A resource folder without the tool makes resolving dfu-util-static fail.
    ResourceFolder empty;
    EventLog missing;
    EXPECT_TRUE(runCommand(QStringLiteral("flash_firmware"), empty.path(), firmware, missing)
                    .failure.value_or("").startsWith("failed to resolve resource: "));

    const QString tool = resources.filePath(QStringLiteral("dfu-util-static"));
    // Without execute bits the device check cannot run: the failure is "Failed to execute
    // dfu-util" and no event is emitted.
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner));
    EventLog unstartableCheck;
    EXPECT_EQ(flash(unstartableCheck).failure, QStringLiteral("Failed to execute dfu-util"));
    EXPECT_TRUE(unstartableCheck.texts().isEmpty());

    // The tool lists the device, then loses its execute bits before the download.
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    resources.writeSettings("FAKE_DFU_AFTER_LIST=unexecutable\n");
    EventLog unstartableDownload;
    const CommandOutcome outcome = flash(unstartableDownload);
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_TRUE(outcome.failure->startsWith("Failed to start dfu-util: ")) << outcome.failure->toStdString();
    // The failure must carry a reason after the prefix, not the prefix alone.
    EXPECT_GT(outcome.failure->size(), QStringLiteral("Failed to start dfu-util: ").size());
    // Only the connected line was emitted before the download failed to start.
    EXPECT_EQ(unstartableDownload.texts(), QStringList{connected});
}

TEST_F(Flashing, RefusedProgressMessagesEndTheCommand)
{
    const struct {
        QString refused;
        QByteArray settings;
        bool downloads;
    } cases[] = {
        {checking, "FAKE_DFU_APPEAR_AT=3\n", false},
        {notConnected, "FAKE_DFU_APPEAR_AT=0\n", false},
        {connected, "", false},
        {completed, "", true},
        {"dfu-util failed with status: exit code: 74", "FAKE_DFU_EXIT=74\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refused.toStdString());
        // Traces from the previous case are removed, so downloadStarted reflects this case only.
        QFile::remove(resources.filePath("download-argv"));
        QFile::remove(resources.filePath("list-count"));
        resources.writeSettings(c.settings);
        // Refusing any one of these messages ends the command with the same wrapped failure. A
        // download took place only when the refused message comes after it, as completed and the
        // tool's exit status do.
        EventLog events([&](const QString &text) { return refuse(text == c.refused); });
        EXPECT_EQ(flash(events).failure, QStringLiteral("Failed to emit event: window closed"));
        EXPECT_EQ(downloadStarted(), c.downloads);
    }
}

TEST_F(Flashing, RefusedStderrLineFailsAfterTheToolHasFinishedWriting)
{
    resources.writeSettings("FAKE_DFU_DOWNLOAD=interleave\n");
    // Every stderr line is refused.
    EventLog events([](const QString &text) { return refuse(text.startsWith("stderr: ")); });
    EXPECT_EQ(flash(events).failure, QStringLiteral("Failed to emit stderr event: window closed"));
    // Cutting a download short would leave the device half-written.
    EXPECT_TRUE(resources.exists(QStringLiteral("download-done")));
    // mid(1) drops connected; the rest must be exactly the 20 stdout lines, so completed was never
    // emitted after the failure.
    EXPECT_EQ(events.texts().mid(1), numbered("out %1\n", 20));
}

// These are globals because a Qt message handler is a plain function pointer with no context. The
// mutex guards them because messages may come from a pool thread.
std::mutex warningsMutex;
QStringList warnings;

void recordWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtWarningMsg)
        return;
    const std::lock_guard lock(warningsMutex);
    // Each warning is recorded as "category: message".
    warnings.append(QString::fromUtf8(context.category) + ": " + message);
}

TEST_F(Flashing, RefusedStdoutLineIsReportedAsDiagnosticAndFlashingGoesOn)
{
    // The handler is installed only around the flash and restored right after it.
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    EventLog events([](const QString &text) { return refuse(text == "Download done.\n"); });
    const CommandOutcome outcome = flash(events);
    qInstallMessageHandler(previous);

    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(events.texts().last(), completed);
    EXPECT_TRUE(events.texts().contains("File downloaded successfully\n"));
    const std::lock_guard lock(warningsMutex);
    // A refused stdout line yields exactly one warning under corvane.firmware, and flashing goes
    // on.
    EXPECT_EQ(warnings, QStringList{"corvane.firmware: Failed to emit stdout event: window closed"});
}

TEST_F(Flashing, ProgressRedrawnWithCarriageReturnsGoesOutAsItIsDrawnBesideTheLines)
{
    // Raises the global pool to four threads so the command started through std::async gets a pool
    // thread.
    QThreadPool::globalInstance()->setMaxThreadCount(4);
    resources.writeSettings("FAKE_DFU_DOWNLOAD=redraw\n");
    EventLog events;
    // The flash runs on another thread so this one can watch the progress mid-run.
    auto running = std::async(std::launch::async, [&] { return flash(events); });
    // The row at 25 % has no line feed yet: no dfu-output line holds it, the progress event does.
    ASSERT_TRUE(events.waitForProgress(QStringLiteral("Download 25")));
    EXPECT_FALSE(events.texts().join(QString()).contains(QStringLiteral("25%")));
    // The fake goes on once a file named release appears in the resource folder.
    resources.writeFile(QStringLiteral("release"), {});
    ASSERT_TRUE(running.get().ok());

    EXPECT_TRUE(events.malformed().isEmpty());
    // Each state once, in the order drawn; the row drawn again at 25 % is not repeated.
    EXPECT_EQ(events.progress(), (QStringList{"Erase 100", "Download 0", "Download 25", "Download 100"}));
    // dfu-output keeps the lines as the tool wrote them, carriage returns and all.
    EXPECT_TRUE(events.texts().contains(
        "\rDownload\t[                   ]   0%            0 bytes\rDownload\t[=====              ]  25%          256 bytes"
        "\rDownload\t[=====              ]  25%          256 bytes\rDownload\t[===================] 100%         1024 bytes\n"));
}

// `make demo` runs a stand-in for the tool; its progress must move in the app as the real tool's does.
TEST(DemoStandIn, RedrawsItsProgressRowWithCarriageReturnsAsTheRealToolDoes)
{
    ResourceFolder resources;
    // DEMO_DFU_UTIL is a compile-time path; the link puts that tool where the command resolves
    // dfu-util-static.
    resources.linkTool(QStringLiteral("dfu-util-static"), QStringLiteral(DEMO_DFU_UTIL));
    QTemporaryDir files;
    const QString firmware = files.filePath(QStringLiteral("firmware.bin"));
    QFile image(firmware);
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write(someFirmwareBytes());
    image.close();

    EventLog events;
    ASSERT_TRUE(runCommand(QStringLiteral("flash_firmware"), resources.path(), firmware, events).ok());
    QStringList expected;
    // Expects Erase then Download, each at 0, 5, …, 100: 21 steps per phase, 42 entries in all.
    for (const QString phase : {QStringLiteral("Erase"), QStringLiteral("Download")})
        for (int percent = 0; percent <= 100; percent += 5)
            expected.append(QStringLiteral("%1 %2").arg(phase).arg(percent));
    EXPECT_EQ(events.progress(), expected);
    // filter keeps the texts that contain "\rDownload\t["; the whole redrawn row is one text
    // because it ends in a single line feed.
    const QStringList rows = events.texts().filter(QStringLiteral("\rDownload\t["));
    ASSERT_EQ(rows.size(), 1);
    // There is one carriage return before each of the 21 percent steps, which is also why the row
    // starts with one.
    EXPECT_EQ(rows.first().count(QLatin1Char('\r')), 21);
    EXPECT_TRUE(rows.first().startsWith(QLatin1Char('\r')));
}

TEST_F(Flashing, SecondFlashWhileOneRunsFailsAtOnceAndStartsNoTool)
{
    QThreadPool::globalInstance()->setMaxThreadCount(4);
    resources.writeSettings("FAKE_DFU_DOWNLOAD=hold\n");
    EventLog first;
    auto running = std::async(std::launch::async, [&] { return flash(first); });
    // In hold mode the fake prints this line and waits for the release file, so the first flash is
    // certainly still running.
    ASSERT_TRUE(first.waitFor("Waiting for release\n"));

    EventLog second;
    // The second flash is refused at once: it emits nothing and adds no device check, so
    // list-count stays 1.
    EXPECT_EQ(flash(second).failure, QStringLiteral("Firmware flashing is already in progress"));
    EXPECT_TRUE(second.texts().isEmpty());
    EXPECT_EQ(listRuns(), 1);

    resources.writeFile(QStringLiteral("release"), {});
    EXPECT_TRUE(running.get().ok());

    // Released on the failure path as well as on success.
    EventLog refused;
    // The missing-file failure runs no check, so after the third flash list-count reads 2.
    EXPECT_FALSE(flash(files.filePath("missing.bin"), refused).ok());
    EventLog third;
    EXPECT_TRUE(flash(third).ok());
    EXPECT_EQ(listRuns(), 2);
}

} // namespace
