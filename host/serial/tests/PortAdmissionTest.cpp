/*
 * Tests admitPort: on Linux a name is admitted when the file it leads to, after links and "..", is
 * one that a known port leads to, so a link given as known admits its target too; on Windows the
 * name must match a listed one, letter case aside. A refusal quotes the name with control
 * characters escaped as \xNN, cut after sixty characters, with the full length appended.
 */
#include "serial/PortAdmission.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Files stand in for device nodes: admission compares where names lead, not what they are.
class PortAdmissionTest : public ::testing::Test {
protected:
    // Plain files for a port, a pseudo-terminal and ptmx, plus a by-id link to the port and a
    // non-ASCII link to the pseudo-terminal, so non-ASCII names are resolved as well.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char *name : {"ttyACM0", "pts3", "ptmx"}) {
            QFile file(path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(dir.path()).mkpath("by-id"));
        ASSERT_TRUE(QFile::link(path("ttyACM0"), path("by-id/usb-Brenwick_Größe_Tag-if00")));
        ASSERT_TRUE(QFile::link(path("pts3"), path("tägsim")));
    }

    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    QTemporaryDir dir;
};

TEST_F(PortAdmissionTest, AcceptsListedPortsAndLinksToThemOnly)
{
    // The second known entry is a link, so its target pts3 is admitted; ptmx exists but nothing
    // known leads to it, and a relative name is refused.
    const QStringList known{path("ttyACM0"), path("tägsim")}; // a system port, and an --extra-port given as a link
    const struct {
        QString port;
        bool accepted;
    } cases[] = {
        {path("ttyACM0"), true},
        {path("by-id/usb-Brenwick_Größe_Tag-if00"), true},
        {path("tägsim"), true},
        {path("pts3"), true}, // what the extra port leads to
        {path("by-id/../ttyACM0"), true},
        {path("ptmx"), false},
        {path("missing"), false},
        {QStringLiteral("/dev/ptmx"), false},
        {QStringLiteral("/dev/null"), false},
        {QStringLiteral("/dev/zero"), false},
        {QStringLiteral("/dev/tty"), false},
        {QStringLiteral("ttyACM0"), false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(admitPort(c.port, known, PortNaming::Linux).ok(), c.accepted) << c.port.toStdString();
}

TEST(PortAdmission, OnWindowsTheNameMustBeListed)
{
    const QStringList known{QStringLiteral("COM5")};
    EXPECT_TRUE(admitPort(QStringLiteral("COM5"), known, PortNaming::Windows).ok());
    // "com5" matches the listed "COM5", while the device-namespace form of it and names such as
    // NUL and CON are refused.
    EXPECT_TRUE(admitPort(QStringLiteral("com5"), known, PortNaming::Windows).ok());
    for (const QString port : {"COM6", "\\\\.\\COM5", "NUL", "CON", ""})
        EXPECT_FALSE(admitPort(port, known, PortNaming::Windows).ok()) << port.toStdString();
}

TEST(PortAdmission, RefusalShowsTheNameCutAndEscaped)
{
    EXPECT_EQ(admitPort(QStringLiteral("/dev/ptmx"), {}, PortNaming::Linux).error(),
              QStringLiteral("\"/dev/ptmx\" is not a serial port of this computer"));

    QString flood = QStringLiteral("/dev/tty\n\t");
    flood += QString(100000, QChar(u'\0'));
    const QString error = admitPort(flood, {}, PortNaming::Linux).error();
    // The name has 10 characters before 100000 NULs, 100010 in all; the first 60 are shown, each
    // control as \xNN, then the total count.
    EXPECT_EQ(error, QStringLiteral("\"/dev/tty\\x0a\\x09") + QStringLiteral("\\x00").repeated(50)
                         + QStringLiteral("... (100010 characters)\" is not a serial port of this computer"));
    EXPECT_FALSE(error.contains(QChar(u'\0')));
}

} // namespace
} // namespace corvane
