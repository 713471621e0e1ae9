// Starting, linking, reopening and stopping the simulated tag.
#include "TagsimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

using namespace tagsim::testing;

namespace {

// Result of a tagsim run that ended on its own: the exit code, or -1 when it did not exit
// normally, and its stdout and stderr merged.
struct Finished {
    int status;
    std::string output;
};

// Runs through the shell with stderr redirected into the same pipe, reads to end of file, then
// reaps with pclose; args are pasted in unquoted, so switches and values are split on spaces as on
// a command line.
Finished runToEnd(const std::string &args)
{
    std::string command = std::string(TAGSIM_BINARY) + " " + args + " 2>&1";
    FILE *pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

} // namespace

TEST(TagsimLifecycle, PortOpenedAndClosedPerCallKeepsWorking)
{
    // Each Port opens and closes the device by itself, so three rounds show that a closed and
    // reopened terminal still gets answers.
    TagsimProcess tag;
    for (int call = 0; call < 3; ++call) {
        Port port(tag.devicePath());
        EXPECT_EQ(port.exchange(hex("cd 05 00")), hex("cd 1a 00")) << "call " << call;
    }
}

TEST(TagsimLifecycle, LinkPointsAtTheDeviceAndGoesAwayOnTerm)
{
    TempDir dir;
    auto link = dir.path() / "tag0";
    auto tag = std::make_unique<TagsimProcess>(std::vector<std::string>{"--link", link.string()});
    ASSERT_TRUE(std::filesystem::is_symlink(link));
    // The link must name exactly the device path the process announced on its control output.
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), tag->devicePath());
    {
        Port port(link.string());
        EXPECT_EQ(port.exchange(hex("cd 05 00")), hex("cd 1a 00"));
    }
    tag->signal(SIGTERM);
    EXPECT_EQ(tag->waitForExit(), 0);
    // symlink_status looks at the link itself, so a dangling link left behind would still count as
    // present.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

TEST(TagsimLifecycle, LinkNeverReplacesARegularFile)
{
    TempDir dir;
    auto file = dir.write("precious", "keep me");
    // runToEnd rather than TagsimProcess, since the process must exit at once instead of
    // announcing a terminal.
    Finished run = runToEnd("--link " + file.string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("not a symbolic link"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

TEST(TagsimLifecycle, StopsCleanlyOnInterruptOrWhenControlInputCloses)
{
    TagsimProcess interrupted;
    interrupted.signal(SIGINT);
    EXPECT_EQ(interrupted.waitForExit(), 0);

    TagsimProcess closed;
    // Closing the write end gives tagsim end of file on its control input.
    closed.closeStdin();
    EXPECT_EQ(closed.waitForExit(), 0);
}

TEST(TagsimLifecycle, HelpListsEverySwitchAndBadOptionsAreRefused)
{
    Finished help = runToEnd("--help");
    EXPECT_EQ(help.status, 0);
    for (const char *item : {"--link", "--stdin-control", "--transcript", "--packet-gap-ms", "--dfu-returns-ms",
                             "--logs-dir", "--generate", "--rows", "--seed", "--config-size", "--serial", "--model",
                             "--firmware", "--name", "--state", "--battery", "--charge", "--lfs", "--spi", "--clock",
                             "--silent", "--ack", "--truncate", "--gap", "--hangup", "fault silent", "add-log",
                             "clear-logs", "leave-dfu", "discard"})
        EXPECT_NE(help.output.find(item), std::string::npos) << item;

    // Every bad case must give a non-zero status and output whose first bytes are "tagsim: ";
    // rfind from position 0 returns 0 only on such a prefix.
    for (const char *bad : {"--bogus", "--rows", "--rows many", "--name ABCDEFGHIJKLMNOPQ", "--logs-dir /no/such/dir"}) {
        Finished run = runToEnd(bad);
        EXPECT_NE(run.status, 0) << bad;
        EXPECT_EQ(run.output.rfind("tagsim: ", 0), 0u) << bad << ": " << run.output;
    }
}
