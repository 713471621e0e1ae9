// Closing the app cancels the DFU helper tools: a hung tool is stopped, not waited for.
#include "FirmwareTestSupport.h"
#include "firmware/FirmwareFlashing.h"
#include "firmware/FirmwareValidation.h"
#include "firmware/ToolRun.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace corvane;
using namespace corvane::testing;

namespace {

// One row of the parameterized cancel test: the fake to copy, the setting that makes it hang, the
// file where it writes its pid, and the command function run against it.
struct HungTool {
    const char *name;
    const char *tool;     // the fake that hangs
    const char *setting;  // how it is told to
    const char *pidFile;  // where it writes its process id
    std::function<CommandOutcome(const QString &resourceDir, const QString &file, const EventEmitter &, const CancelToken &)> run;
};

// Printed by its name, so the test names ctest shows stay the same from build to build.
void PrintTo(const HungTool &c, std::ostream *out) { *out << c.name; }

class HungToolIsStopped : public ::testing::TestWithParam<HungTool> {};

TEST_P(HungToolIsStopped, WhenTheCommandIsCancelled)
{
    const HungTool &hung = GetParam();
    ResourceFolder resources;
    resources.addFake(QString::fromLatin1(hung.tool));
    resources.writeSettings(hung.setting);
    resources.writeFile(QStringLiteral("tag.bin"), someFirmwareBytes());
    EventLog events;
    CancelToken cancel;

    QElapsedTimer clock;
    std::optional<CommandOutcome> outcome;
    // outcome is written on the command thread and read only after join, so no lock is needed.
    std::thread command([&] { outcome = hung.run(resources.path(), resources.filePath("tag.bin"), events.emitter(), cancel); });
    const QString pidFile = resources.filePath(QString::fromLatin1(hung.pidFile));
    // Polls up to 400 times, 25 ms apart, for about 10 seconds in all, until the fake has written
    // its pid.
    for (int i = 0; i < 400 && resources.read(QString::fromLatin1(hung.pidFile)).trimmed().isEmpty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    const QByteArray pid = resources.read(QString::fromLatin1(hung.pidFile)).trimmed();
    ASSERT_FALSE(pid.isEmpty()) << "the tool never started";
    // The /proc check, which needs Linux, confirms the hung process is alive before the cancel.
    ASSERT_TRUE(QFileInfo::exists("/proc/" + pid));

    clock.start();
    cancel.cancel();
    command.join();
    // Cancelling and joining must take under 2 s, so the command has to stop the tool rather than
    // wait for it to exit.
    EXPECT_LT(clock.elapsed(), 2000);
    ASSERT_TRUE(outcome.has_value());
    ASSERT_FALSE(outcome->ok());
    EXPECT_EQ(*outcome->failure, QString::fromLatin1(kToolCancelled));
    // After the command returns, the pid must no longer exist under /proc.
    EXPECT_FALSE(QFileInfo::exists("/proc/" + pid)) << "the hung tool is gone";
}

INSTANTIATE_TEST_SUITE_P(
    Tools, HungToolIsStopped,
    ::testing::Values(
        HungTool{"ValidationsDfuSuffix", "dfu-suffix", "FAKE_SUFFIX_HANG=1\n", "suffix-pid",
                 [](const QString &dir, const QString &file, const EventEmitter &emit, const CancelToken &cancel) {
                     return validateFirmware(dir, file, emit, cancel);
                 }},
        HungTool{"FlashingsDeviceCheck", "dfu-util-static", "FAKE_DFU_LIST_HANG=1\n", "list-pid",
                 [](const QString &dir, const QString &file, const EventEmitter &emit, const CancelToken &cancel) {
                     return flashFirmware(dir, file, emit, cancel);
                 }}),
    [](const ::testing::TestParamInfo<HungTool> &info) { return std::string(info.param.name); });

TEST(FlashFirmwareCancel, EndsTheWaitForTheDeviceBetweenChecks)
{
    ResourceFolder resources;
    resources.addFake(QStringLiteral("dfu-util-static"));
    // With APPEAR_AT=0 the device never appears, so without a cancel the command would run all
    // five checks, one second apart.
    resources.writeSettings("FAKE_DFU_APPEAR_AT=0\n");
    resources.writeFile(QStringLiteral("tag.bin"), someFirmwareBytes());
    EventLog events;
    CancelToken cancel;
    std::optional<CommandOutcome> outcome;
    std::thread command([&] { outcome = flashFirmware(resources.path(), resources.filePath("tag.bin"), events.emitter(), cancel); });
    // Waiting for the first check line puts the cancel inside the wait between checks.
    ASSERT_TRUE(events.waitFor(QStringLiteral("Checking for device...")));
    QElapsedTimer clock;
    clock.start();
    cancel.cancel();
    command.join();
    EXPECT_LT(clock.elapsed(), 1000) << "not the rest of the five checks";
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->failure, QString::fromLatin1(kToolCancelled));
    // read returns empty bytes for a missing file, so this holds when download-argv was never
    // written.
    EXPECT_EQ(resources.read(QStringLiteral("download-argv")), QByteArray()) << "no download after a cancel";
}

} // namespace
