/*
 * Runs the validate_firmware command end to end through the test support's command runner and
 * checks the events it emits and its outcome. One fixture links the real dfu-suffix tool and
 * builds images with or without a suffix; the other installs a fake tool whose output, exit code
 * and recorded arguments go through files in the resource folder. Together they pin the order of
 * events (the validating line, the tool's details after its banner, then the verdict), the path
 * checks made before any tool runs, and the stop at the first event that cannot be delivered.
 */
#include "FirmwareTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <optional>

using namespace corvane;
using namespace corvane::testing;

namespace {

// These texts are compared exactly; the first is followed by the file path as given.
const QString validating = QStringLiteral("Validating selected firmware: ");
const QString validFound = QStringLiteral("Valid firmware found, proceeding to flash.");
const QString suffixInvalid = QStringLiteral("The DFU Suffix metadata was non-existent or invalid for the selected file.");

// Runs the command with the resource folder as the place tools are looked up, recording each
// emitted event in events.
CommandOutcome validate(const ResourceFolder &resources, const QString &file, EventLog &events)
{
    return runCommand(QStringLiteral("validate_firmware"), resources.path(), file, events);
}

class ValidationWithRealDfuSuffix : public ::testing::Test {
protected:
    // Tests of this fixture run the dfu-suffix binary found at build time, so its real output
    // format is what gets parsed.
    void SetUp() override { resources.linkTool(QStringLiteral("dfu-suffix"), QStringLiteral(REAL_DFU_SUFFIX)); }

    struct Suffix {
        const char *vendor;
        const char *product;
    };

    // A firmware image under the test's folder, with a DFU suffix added by the real tool.
    QString makeFirmware(const QString &relativePath, std::optional<Suffix> suffix)
    {
        // Parent folders are created first, so a case such as the non-ASCII one can name a
        // subfolder.
        const QString path = files.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(someFirmwareBytes());
        file.close();
        if (suffix) {
            QProcess tool;
            tool.setProcessChannelMode(QProcess::MergedChannels);
            // -a adds a suffix with the given vendor and product IDs to the image in place; a
            // nonzero exit fails the test and prints the tool's merged output.
            tool.start(QStringLiteral(REAL_DFU_SUFFIX), {"-v", suffix->vendor, "-p", suffix->product, "-a", path});
            EXPECT_TRUE(tool.waitForFinished(-1));
            EXPECT_EQ(tool.exitCode(), 0) << tool.readAll().toStdString();
        }
        return path;
    }

    ResourceFolder resources;
    QTemporaryDir files;
};

TEST_F(ValidationWithRealDfuSuffix, AcceptsOnlyASuffixNaming0483Df11)
{
    // Only a suffix naming vendor 0483 and product df11 is valid; the odd file names check that
    // paths with spaces, non-ASCII characters, quotes and shell syntax reach the tool as one
    // argument.
    const struct {
        const char *name;
        QString file;
        std::optional<Suffix> suffix;
        bool valid;
    } cases[] = {
        {"suffix for 0483:df11", "firmware.bin", Suffix{"0483", "df11"}, true},
        {"no suffix", "plain.bin", std::nullopt, false},
        {"other vendor", "other-vendor.bin", Suffix{"0484", "df11"}, false},
        {"other product", "other-product.bin", Suffix{"0483", "df12"}, false},
        {"path with spaces", "my firmware v1.2.bin", Suffix{"0483", "df11"}, true},
        {"non-ASCII path", QStringLiteral(u"Prüfung ✓/fïrmwäre.bin"), Suffix{"0483", "df11"}, true},
        {"quotes and shell characters", "a'b\"c $(touch pwned);|&`touch pwned2`.bin", Suffix{"0483", "df11"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeFirmware(c.file, c.suffix);
        EventLog events;
        const CommandOutcome outcome = validate(resources, path, events);
        const QStringList texts = events.texts();
        EXPECT_TRUE(events.malformed().isEmpty());
        if (c.valid) {
            EXPECT_TRUE(outcome.ok()) << outcome.failure.value_or("").toStdString();
            // A valid run emits exactly three events: the path being validated, the tool's details
            // from its seventh line on, and the verdict.
            ASSERT_EQ(texts.size(), 3);
            EXPECT_EQ(texts[0], validating + path);
            // The seventh line on: what the real tool says about the suffix, without a final LF.
            EXPECT_TRUE(texts[1].startsWith("The file " + path + " contains a DFU suffix")) << texts[1].toStdString();
            EXPECT_TRUE(texts[1].contains("Product ID:\t0xDF11\nVendor ID:\t0x0483\n"));
            EXPECT_FALSE(texts[1].endsWith('\n'));
            EXPECT_EQ(texts[2], validFound);
        } else {
            // An invalid file emits the path line and the suffix text, while the command fails
            // with its own shorter message.
            EXPECT_EQ(outcome.failure, QStringLiteral("Invalid firmware file"));
            EXPECT_EQ(texts, (QStringList{validating + path, suffixInvalid}));
        }
    }
    // The last case's file name must not have led to these files being made in the test folder.
    EXPECT_FALSE(QFile::exists(files.filePath("pwned")));
    EXPECT_FALSE(QFile::exists(files.filePath("pwned2")));
}

TEST_F(ValidationWithRealDfuSuffix, BadPathsAreRefusedWithTheFlashsTextsBeforeAnyToolRuns)
{
    // A zero-length file, to reach the empty-file check.
    QFile(files.filePath("empty.bin")).open(QIODevice::WriteOnly);
    // While here lives, relative names such as "-", "--help" and "-c" resolve against the test
    // folder.
    const WorkingFolder here(files.path());
    // "-" would make the tool read standard input; "--help" and "-c" are file names here, and missing.
    const struct {
        QString file;
        QString failure;
    } cases[] = {
        {files.filePath("missing.bin"), "Firmware file not found: " + files.filePath("missing.bin")},
        {files.path(), "Firmware file is not a regular file: " + files.path()},
        {files.filePath("empty.bin"), "Firmware file is empty: " + files.filePath("empty.bin")},
        {"-", "Invalid firmware file path: -"},
        {"--help", "Firmware file not found: --help"},
        {"-c", "Firmware file not found: -c"},
        {"", "Firmware file not found: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EventLog events;
        // validate_firmware and flash_firmware must fail with the same text for each bad path, and
        // validation emits no event, so these checks come before the validating line and before
        // any tool runs.
        EXPECT_EQ(validate(resources, c.file, events).failure, c.failure);
        EventLog flashEvents;
        EXPECT_EQ(runCommand(QStringLiteral("flash_firmware"), resources.path(), c.file, flashEvents).failure, c.failure)
            << "one text for both commands";
        EXPECT_TRUE(events.texts().isEmpty());
    }
}

TEST_F(ValidationWithRealDfuSuffix, PathStartingWithDashIsTheFileItNames)
{
    // A name starting with a dash is a real file here; it must be taken as a path, not an option,
    // and the tool's details name it as given.
    makeFirmware(QStringLiteral("-firmware.bin"), Suffix{"0483", "df11"});
    const WorkingFolder here(files.path());
    EventLog events;
    EXPECT_TRUE(validate(resources, QStringLiteral("-firmware.bin"), events).ok());
    ASSERT_EQ(events.texts().size(), 3);
    EXPECT_TRUE(events.texts()[1].startsWith("The file -firmware.bin contains a DFU suffix"));
}

// The line rules, with a fake dfu-suffix that prints exactly what the test wrote.
class ValidationLineRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake prints suffix-output, exits with FAKE_SUFFIX_EXIT from the settings and writes
        // its arguments to suffix-argv.
        resources.addFake(QStringLiteral("dfu-suffix"));
        QFile image(file);
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        image.write(someFirmwareBytes());
    }

    ResourceFolder resources;
    QTemporaryDir folder;
    // The name holds a dash, a space and quotes, so the recorded arguments show whether it reached
    // the tool as one argument.
    const QString file = folder.filePath(QStringLiteral("-c \"v1\".bin"));
};

// Six lines, so what the tool says about the file starts on the seventh line.
const QByteArray banner = "dfu-suffix (dfu-util) 0.11\n\nCopyright 2011-2012 Stefan Schmidt\n"
                          "This program is Free Software\nPlease report bugs\n\n";

TEST_F(ValidationLineRules, EventsFollowTheToolsLines)
{
    // The details event is the decoded output from its seventh line on, joined with LF: CRLF
    // becomes LF, a last line without LF is kept, and six lines or fewer give an empty event. The
    // exit code plays no part, so 74 with both IDs still validates; nullopt marks the invalid
    // outcome.
    const struct {
        const char *name;
        QByteArray output;
        int exitCode;
        std::optional<QString> details; // the second event when valid
    } cases[] = {
        {"LF", banner + "The file x:\nProduct ID:\t0xDF11\nVendor ID:\t0x0483\n", 0,
         "The file x:\nProduct ID:\t0xDF11\nVendor ID:\t0x0483"},
        {"CRLF", QByteArray(banner).replace("\n", "\r\n") + "The file x:\r\nProduct ID:\t0xDF11\r\nVendor ID:\t0x0483\r\n",
         0, "The file x:\nProduct ID:\t0xDF11\nVendor ID:\t0x0483"},
        {"exactly six lines", "1\nProduct ID:\t0xDF11\n3\nVendor ID:\t0x0483\n5\n6\n", 0, ""},
        {"nine lines, last without LF", "Vendor ID:\t0x0483\n2\n3\n4\n5\nProduct ID:\t0xDF11\n7\n\n9", 0, "7\n\n9"},
        {"IDs on one line", "Vendor ID:\t0x0483 Product ID:\t0xDF11", 0, ""},
        {"non-zero exit with both IDs", banner + "Product ID:\t0xDF11\nVendor ID:\t0x0483\n", 74,
         "Product ID:\t0xDF11\nVendor ID:\t0x0483"},
        {"invalid UTF-8 replaced", banner + "\xff\xfe\nProduct ID:\t0xDF11\nVendor ID:\t0x0483\n", 0,
         QStringLiteral(u"\uFFFD\uFFFD\nProduct ID:\t0xDF11\nVendor ID:\t0x0483")},
        {"lower-case IDs", banner + "Product ID:\t0xdf11\nVendor ID:\t0x0483\n", 0, std::nullopt},
        {"other vendor", banner + "Product ID:\t0xDF11\nVendor ID:\t0x0484\n", 0, std::nullopt},
        {"no output", "", 0, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        resources.writeFile(QStringLiteral("suffix-output"), c.output);
        resources.writeSettings("FAKE_SUFFIX_EXIT=" + QByteArray::number(c.exitCode) + "\n");
        EventLog events;
        const CommandOutcome outcome = validate(resources, file, events);
        // The tool gets "-c" and the path as exactly two arguments, whatever the file name holds.
        EXPECT_EQ(resources.arguments(QStringLiteral("suffix-argv")), (QStringList{"-c", file}));
        if (c.details) {
            EXPECT_TRUE(outcome.ok());
            EXPECT_EQ(events.texts(), (QStringList{validating + file, *c.details, validFound}));
        } else {
            EXPECT_EQ(outcome.failure, QStringLiteral("Invalid firmware file"));
            EXPECT_EQ(events.texts(), (QStringList{validating + file, suffixInvalid}));
        }
    }
}

TEST_F(ValidationLineRules, FailsWhenTheToolIsMissingOrCannotStart)
{
    // With no tools in the folder, resolving dfu-suffix fails after only the first event was
    // emitted.
    ResourceFolder empty;
    EventLog missing;
    EXPECT_TRUE(validate(empty, file, missing).failure.value_or("").startsWith("failed to resolve resource: "));
    EXPECT_EQ(missing.texts(), QStringList{validating + file});

    // Without execute bits the fake is present but cannot start, which gives a different failure
    // text.
    ASSERT_TRUE(QFile::setPermissions(resources.filePath("dfu-suffix"), QFile::ReadOwner | QFile::WriteOwner));
    EventLog unstartable;
    EXPECT_EQ(validate(resources, file, unstartable).failure, QStringLiteral("Failed to execute dfu-suffix"));
    EXPECT_EQ(unstartable.texts(), QStringList{validating + file});
}

TEST_F(ValidationLineRules, StopsAtTheFirstEventTheBridgeCannotDeliver)
{
    // The trailing "more" line shows that the details keep every line after the banner.
    resources.writeFile(QStringLiteral("suffix-output"), banner + "Product ID:\t0xDF11\nVendor ID:\t0x0483\nmore\n");
    const QString details = QStringLiteral("Product ID:\t0xDF11\nVendor ID:\t0x0483\nmore");
    // Each case refuses one event: the command fails at once with the refusal's reason, earlier
    // events stay delivered and later ones are never tried. Refusing the first event stops the run
    // before the tool starts.
    const struct {
        const char *name;
        QString refusedText;
        QStringList delivered;
        bool toolRan;
    } cases[] = {
        {"first event", validating + file, {}, false},
        {"details", details, {validating + file}, true},
        {"verdict", validFound, {validating + file, details}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removed so that its presence afterwards shows whether this run started the tool.
        QFile::remove(resources.filePath("suffix-argv"));
        EventLog events([&](const QString &text) -> std::optional<QString> {
            return text == c.refusedText ? std::optional<QString>("window closed") : std::nullopt;
        });
        EXPECT_EQ(validate(resources, file, events).failure, QStringLiteral("Failed to emit event: window closed"));
        EXPECT_EQ(events.texts(), c.delivered);
        EXPECT_EQ(resources.exists(QStringLiteral("suffix-argv")), c.toolRan);
    }

    // The invalid verdict is an event too, and refusing it fails the command the same way.
    resources.writeFile(QStringLiteral("suffix-output"), "nothing\n");
    EventLog refusesVerdict([](const QString &text) -> std::optional<QString> {
        return text == suffixInvalid ? std::optional<QString>("window closed") : std::nullopt;
    });
    EXPECT_EQ(validate(resources, file, refusesVerdict).failure, QStringLiteral("Failed to emit event: window closed"));
}

} // namespace
