/*
 * Tests the firmware helpers against real temporary folders. It covers where ToolLocator looks and
 * what it names as missing, which paths checkFirmwareFile refuses, and that FlashGuard admits one
 * holder at a time. Each ToolLocator case builds the folder layout it needs. The file check uses
 * an empty file and a two-byte file.
 */
#include "firmware/FirmwareFileCheck.h"
#include "firmware/FlashGuard.h"
#include "firmware/ToolLocator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QtTestPrinters.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// An ASSERT here ends only this helper, not the test that calls it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(ToolLocator, FindsToolsInTheGivenFolder)
{
    QTemporaryDir dir;
    // Any regular file counts as found; neither its contents nor its executable bit are checked.
    writeFile(dir.filePath("dfu-suffix"), "#!/bin/sh\n");
    writeFile(dir.filePath("dfu-util-static"), "#!/bin/sh\n");
    const ToolLocator tools(dir.path());
    EXPECT_EQ(tools.dfuSuffix().value(), dir.filePath("dfu-suffix"));
    EXPECT_EQ(tools.dfuUtil().value(), dir.filePath("dfu-util-static"));
}

TEST(ToolLocator, FailsWithWhatToInstallWhenTheToolIsMissingOrAFolder)
{
    QTemporaryDir dir;
    // A folder with the tool's name is not a file, so it is reported missing under its own path.
    ASSERT_TRUE(QDir(dir.path()).mkdir("dfu-suffix"));
    const ToolLocator tools(dir.path());
    EXPECT_EQ(tools.dfuSuffix().error(),
              "failed to resolve resource: " + dir.filePath("dfu-suffix") + " not found; install the dfu-util package");
    EXPECT_EQ(tools.dfuUtil().error(),
              "failed to resolve resource: " + dir.filePath("dfu-util-static") + " not found; install the dfu-util package");
}

TEST(ToolLocator, NamesTheMissingSystemToolBehindABrokenLink)
{
    QTemporaryDir dir;
    const QString gone = dir.filePath("usr-bin-dfu-util");
    // The link points at a file not yet written, so isFile fails and the message names the link's
    // target.
    ASSERT_TRUE(QFile::link(gone, dir.filePath("dfu-util-static")));
    EXPECT_EQ(ToolLocator(dir.path()).dfuUtil().error(),
              "failed to resolve resource: " + gone + " not found; install the dfu-util package");

    writeFile(gone, "#!/bin/sh\n");
    // Once the target exists, the link's own path is answered.
    EXPECT_EQ(ToolLocator(dir.path()).dfuUtil().value(), dir.filePath("dfu-util-static"));
}

TEST(ToolLocator, DefaultsToTheFolderBesideTheExecutableThenTheInstallLayout)
{
    // Both are relative to each temporary root, with the executable in usr/bin; the installed case
    // passes only if the build's relative path from bin leads to the second folder.
    const QString beside = "usr/bin/resources/dfu-util";
    const QString installed = "usr/lib/corvane/resources/dfu-util";
    const struct {
        const char *name;
        QStringList folders;
        QString expected;
    } cases[] = {
        {"beside the executable", {beside}, beside},
        {"installed", {installed}, installed},
        {"both: beside wins", {beside, installed}, beside},
        {"neither: beside, to name what is missing", {}, beside},
    };
    for (const auto &c : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(QDir(root.path()).mkpath("usr/bin"));
        for (const QString &folder : c.folders)
            ASSERT_TRUE(QDir(root.path()).mkpath(folder));
        EXPECT_EQ(ToolLocator::defaultFolder(root.filePath("usr/bin")), root.filePath(c.expected)) << c.name;
    }
    // No installed-layout folder is expected beside the test binary, so the path beside it is
    // answered whether or not that folder exists.
    EXPECT_EQ(ToolLocator(QString()).folder(), QCoreApplication::applicationDirPath() + "/resources/dfu-util");
}

TEST(FirmwareFileCheck, RefusesWhatDfuUtilWouldMisreadOrNotFind)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("empty.bin"), {});
    writeFile(dir.filePath("image.bin"), "\x01\x02");
    const struct {
        QString file;
        QString failure;
    } cases[] = {
        {"-", "Invalid firmware file path: -"},
        {dir.filePath("missing.bin"), "Firmware file not found: " + dir.filePath("missing.bin")},
        {QString(), "Firmware file not found: "},
        {dir.path(), "Firmware file is not a regular file: " + dir.path()},
        {dir.filePath("empty.bin"), "Firmware file is empty: " + dir.filePath("empty.bin")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(checkFirmwareFile(c.file).error(), c.failure) << c.file.toStdString();
    // Two bytes are enough, since only a size of zero is refused.
    EXPECT_TRUE(checkFirmwareFile(dir.filePath("image.bin")).ok());
}

TEST(FlashGuard, AdmitsOneHolderAndReleasesOnScopeExit)
{
    {
        const FlashGuard first;
        ASSERT_TRUE(first.acquired());
        {
            const FlashGuard refused;
            EXPECT_FALSE(refused.acquired());
        }
        // A refused guard must not release the holder's claim.
        const FlashGuard stillRefused;
        // The refused guard's destructor has already run; if it had cleared the flag, this guard
        // would have got the claim.
        EXPECT_FALSE(stillRefused.acquired());
    }
    // Leaving the scope released first's claim.
    const FlashGuard afterRelease;
    EXPECT_TRUE(afterRelease.acquired());
}

} // namespace
