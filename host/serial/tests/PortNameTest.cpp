/*
 * Tests checkPortName, which accepts on Linux and macOS only an absolute path under /dev/ of plain
 * ASCII segments, with no spaces, quotes, control characters or empty, "." or ".." segments, and
 * on Windows only a COM name; a refusal quotes the name and shows the platform's expected form.
 */
#include "serial/PortName.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct NameCase {
    PortNaming naming;
    QString port;
    bool accepted;
};

TEST(PortName, AcceptsSerialDeviceNamesAndRefusesEverythingElse)
{
    // Colons, dots and dashes inside a segment pass, as the by-path name shows; a doubled slash, a
    // "." or ".." segment, a trailing newline or a non-ASCII letter is refused.
    const NameCase cases[] = {
        {PortNaming::Linux, QStringLiteral("/dev/ttyACM0"), true},
        {PortNaming::Linux, QStringLiteral("/dev/pts/3"), true},
        {PortNaming::Linux, QStringLiteral("/dev/serial/by-id/usb-Brenwick_Velmora_01-if00"), true},
        {PortNaming::Linux, QStringLiteral("/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0"), true},
        {PortNaming::MacOS, QStringLiteral("/dev/cu.usbmodem1101"), true},
        {PortNaming::Linux, QString(), false},
        {PortNaming::Linux, QStringLiteral("ttyACM0"), false},
        {PortNaming::Linux, QStringLiteral("/dev/"), false},
        {PortNaming::Linux, QStringLiteral("/dev//ttyACM0"), false},
        {PortNaming::Linux, QStringLiteral("/dev/tty ACM0"), false},
        {PortNaming::Linux, QStringLiteral("/dev/\"ttyACM0\""), false},
        {PortNaming::Linux, QStringLiteral("/dev/'ttyACM0'"), false},
        {PortNaming::Linux, QStringLiteral("/dev/ttyACM0\n"), false},
        {PortNaming::Linux, QStringLiteral("/dev/tty\u00c4"), false},
        {PortNaming::Linux, QStringLiteral("/dev/../etc/passwd"), false},
        {PortNaming::Linux, QStringLiteral("/dev/./ttyACM0"), false},
        {PortNaming::Linux, QStringLiteral("../dev/ttyACM0"), false},
        {PortNaming::Linux, QStringLiteral("/tmp/ttyACM0"), false},
        {PortNaming::Linux, QStringLiteral("COM5"), false},
        {PortNaming::Windows, QStringLiteral("COM5"), true},
        {PortNaming::Windows, QStringLiteral("COM10"), true},
        {PortNaming::Windows, QString(), false},
        {PortNaming::Windows, QStringLiteral("COM 5"), false},
        {PortNaming::Windows, QStringLiteral("\\\\.\\COM5"), false},
        {PortNaming::Windows, QStringLiteral("..\\COM5"), false},
        {PortNaming::Windows, QStringLiteral("COM5\""), false},
        {PortNaming::Windows, QStringLiteral("/dev/ttyACM0"), false},
    };
    for (const NameCase &c : cases)
        EXPECT_EQ(checkPortName(c.port, c.naming).ok(), c.accepted) << c.port.toStdString();
}

TEST(PortName, RefusalNamesThePortAndTheExpectedForm)
{
    // The expected form differs by platform: a /dev path example on Linux, a COM name on Windows;
    // an empty name is quoted as "".
    EXPECT_EQ(checkPortName(QString(), PortNaming::Linux).error(),
              QStringLiteral("Invalid port name \"\": expected a device path such as /dev/ttyACM0"));
    EXPECT_EQ(checkPortName(QStringLiteral("../COM5"), PortNaming::Windows).error(),
              QStringLiteral("Invalid port name \"../COM5\": expected a name such as COM5"));
}

} // namespace
} // namespace corvane
