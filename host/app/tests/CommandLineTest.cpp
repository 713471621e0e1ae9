/*
 * Checks parseCommandLine against argument lists: the shipped defaults, each development switch
 * with relative paths made absolute, loopback-only dev servers, the help and version texts, and
 * the exact error text for each refused input. Each case reads the parsed variant with
 * std::get_if, so a parse that chose the wrong alternative shows up as a null pointer before
 * anything is dereferenced.
 */
#include "CommandLine.h"

#include <QDir>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Puts a program name first, as main does when it passes argv[0] along. The list is taken by
// value, so only this copy changes.
CommandLineChoice parse(QStringList arguments)
{
    arguments.prepend("corvane");
    return parseCommandLine(arguments);
}

TEST(CommandLine, NoSwitchesRunsTheAppAsShipped)
{
    const CommandLineChoice choice = parse({});
    // Null when the parse chose help, version or an error; ASSERT stops the case there instead of
    // dereferencing.
    const auto *options = std::get_if<HostOptions>(&choice);
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->extraPorts.isEmpty());
    EXPECT_TRUE(options->resourceDir.isEmpty());
    EXPECT_TRUE(options->devServer.isEmpty());
    EXPECT_FALSE(options->newInstance);
    EXPECT_TRUE(options->fileDialogAnswer.isEmpty());
    EXPECT_TRUE(options->downloadFolder.isEmpty());
}

TEST(CommandLine, ReadsTheDevelopmentSwitches)
{
    // Uses both spellings of --extra-port, a separate value and --name=value; both must land in
    // extraPorts in the order given.
    const CommandLineChoice choice = parse({"--extra-port", "/dev/pts/3", "--extra-port=/dev/pts/4", "--resource-dir", "fake-tools",
                                            "--dev-server", "http://localhost:5173", "--new-instance", "--answer-file-dialog", "dialog-answer",
                                            "--save-downloads-to", "downloads"});
    const auto *options = std::get_if<HostOptions>(&choice);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->extraPorts, (QStringList{"/dev/pts/3", "/dev/pts/4"}));
    // Relative paths are expected resolved against the current directory at parse time, not kept
    // as typed.
    EXPECT_EQ(options->resourceDir, QDir::current().absoluteFilePath("fake-tools"));
    EXPECT_EQ(options->devServer, QUrl("http://localhost:5173"));
    EXPECT_TRUE(options->newInstance);
    EXPECT_EQ(options->fileDialogAnswer, QDir::current().absoluteFilePath("dialog-answer"));
    EXPECT_EQ(options->downloadFolder, QDir::current().absoluteFilePath("downloads"));
}

TEST(CommandLine, DevServerOnLoopbackAddressesIsAccepted)
{
    for (const char *url : {"http://localhost:5173", "http://127.0.0.1:5173/", "https://127.1.2.3/", "http://[::1]:5173"}) {
        const CommandLineChoice choice = parse({"--dev-server", url});
        const auto *options = std::get_if<HostOptions>(&choice);
        ASSERT_NE(options, nullptr) << url;
        EXPECT_EQ(options->devServer, QUrl(url));
    }
}

TEST(CommandLine, HelpAndVersion)
{
    for (const char *flag : {"--help", "-h"}) {
        const CommandLineChoice choice = parse({flag});
        const auto *help = std::get_if<ShowHelp>(&choice);
        ASSERT_NE(help, nullptr) << flag;
        // Every switch must appear in the help text with its value placeholder, for both -h and
        // --help.
        for (const char *option : {"--help", "--version", "--extra-port <path>", "--resource-dir <dir>", "--dev-server <url>", "--new-instance",
                                   "--answer-file-dialog <file>", "--save-downloads-to <dir>"})
            EXPECT_TRUE(help->text.contains(option)) << option;
    }
    for (const char *flag : {"--version", "-v"}) {
        const CommandLineChoice choice = parse({flag});
        const auto *version = std::get_if<ShowVersion>(&choice);
        ASSERT_NE(version, nullptr) << flag;
        EXPECT_EQ(version->text, "Corvane 1.0.0");
    }
}

TEST(CommandLine, RefusesWhatItCannotUse)
{
    // Each pair is an argument list and the whole error line expected. Hosts that only begin like
    // a loopback name, such as 127.0.0.1.example.com or localhost.example.com, must be refused, so
    // the host is compared whole and not by prefix.
    const QList<std::pair<QStringList, QString>> cases = {
        {{"--bogus"}, "corvane: Unknown option 'bogus'. (see corvane --help)"},
        {{"--extra-port"}, "corvane: Missing value after '--extra-port'. (see corvane --help)"},
        {{"--extra-port", ""}, "corvane: --extra-port needs a path"},
        {{"--dev-server", "ftp://example.com"}, "corvane: --dev-server needs an http or https URL, found 'ftp://example.com'"},
        {{"--dev-server", "localhost:5173"}, "corvane: --dev-server needs an http or https URL, found 'localhost:5173'"},
        {{"--answer-file-dialog", ""}, "corvane: --answer-file-dialog needs a file"},
        {{"--save-downloads-to", ""}, "corvane: --save-downloads-to needs a folder"},
        {{"firmware.bin"}, "corvane: unexpected argument 'firmware.bin' (see corvane --help)"},
        {{"--dev-server", "http://example.com:5173"},
         "corvane: --dev-server must be on this computer (localhost, 127.0.0.1 or [::1]), found 'example.com'"},
        {{"--dev-server", "https://192.168.1.20:5173"},
         "corvane: --dev-server must be on this computer (localhost, 127.0.0.1 or [::1]), found '192.168.1.20'"},
        {{"--dev-server", "http://127.0.0.1.example.com/"},
         "corvane: --dev-server must be on this computer (localhost, 127.0.0.1 or [::1]), found '127.0.0.1.example.com'"},
        {{"--dev-server", "http://localhost.example.com/"},
         "corvane: --dev-server must be on this computer (localhost, 127.0.0.1 or [::1]), found 'localhost.example.com'"},
    };
    // On failure, the arguments joined by spaces name the case that failed.
    for (const auto &[arguments, text] : cases) {
        const CommandLineChoice choice = parse(arguments);
        const auto *error = std::get_if<CommandLineError>(&choice);
        ASSERT_NE(error, nullptr) << arguments.join(' ').toStdString();
        EXPECT_EQ(error->text, text);
    }
}

} // namespace
} // namespace corvane
