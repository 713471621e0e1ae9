/*
 * Tests isTagPort, which lists a port only when it is USB, has the tag vendor id 0xAEF0 and has
 * the platform's name form: uppercase COM at the start on Windows, ttyACM or ttyUSB on Linux,
 * cu.usbmodem on macOS. openingName gives the bare name on Windows and the device path elsewhere.
 */
#include "serial/PortFilter.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct FilterCase {
    const char *label;
    PortNaming naming;
    PortCandidate candidate;
    bool listed;
};

// A USB candidate with the tag vendor and product 1 by default; cases change the vendor or product
// to test each check alone.
PortCandidate usbPort(const char *name, const char *location, quint16 vendor = 0xAEF0, quint16 product = 0x0001)
{
    return PortCandidate{QString::fromUtf8(name), QString::fromUtf8(location), true, vendor, product};
}

// Same as usbPort with isUsb cleared, so only the USB check can refuse it.
PortCandidate nonUsbPort(const char *name, const char *location)
{
    PortCandidate candidate = usbPort(name, location);
    candidate.isUsb = false;
    return candidate;
}

// Product ids are not checked: 0xFFFF is still listed. On Windows a name shorter than three
// characters fails even with COM's first letters. On macOS only the cu. side is listed, not the
// tty. side.
const FilterCase kCases[] = {
    {"windows tag", PortNaming::Windows, usbPort("COM5", "\\\\.\\COM5"), true},
    {"windows product id is not tested", PortNaming::Windows, usbPort("COM12", "\\\\.\\COM12", 0xAEF0, 0xFFFF), true},
    {"windows bare COM is three characters", PortNaming::Windows, usbPort("COM", "\\\\.\\COM"), true},
    {"windows other vendor", PortNaming::Windows, usbPort("COM5", "\\\\.\\COM5", 0x2341), false},
    {"windows not usb", PortNaming::Windows, nonUsbPort("COM1", "\\\\.\\COM1"), false},
    {"windows lower case com", PortNaming::Windows, usbPort("com5", "\\\\.\\com5"), false},
    {"windows too short", PortNaming::Windows, usbPort("CO", "\\\\.\\CO"), false},
    {"windows COM not at start", PortNaming::Windows, usbPort("XCOM5", "\\\\.\\XCOM5"), false},
    {"windows device path", PortNaming::Windows, usbPort("ttyACM0", "/dev/ttyACM0"), false},
    {"linux acm", PortNaming::Linux, usbPort("ttyACM0", "/dev/ttyACM0"), true},
    {"linux usb serial", PortNaming::Linux, usbPort("ttyUSB3", "/dev/ttyUSB3"), true},
    {"linux other vendor", PortNaming::Linux, usbPort("ttyACM0", "/dev/ttyACM0", 0x0483), false},
    {"linux not usb", PortNaming::Linux, nonUsbPort("ttyACM0", "/dev/ttyACM0"), false},
    {"linux on-board uart", PortNaming::Linux, usbPort("ttyS0", "/dev/ttyS0"), false},
    {"linux windows name", PortNaming::Linux, usbPort("COM5", "/dev/COM5"), false},
    {"linux mac name", PortNaming::Linux, usbPort("cu.usbmodem1101", "/dev/cu.usbmodem1101"), false},
    {"mac usb modem", PortNaming::MacOS, usbPort("cu.usbmodem1101", "/dev/cu.usbmodem1101"), true},
    {"mac dial-in side", PortNaming::MacOS, usbPort("tty.usbmodem1101", "/dev/tty.usbmodem1101"), false},
    {"mac other vendor", PortNaming::MacOS, usbPort("cu.usbmodem1101", "/dev/cu.usbmodem1101", 0x1234), false},
    {"mac linux name", PortNaming::MacOS, usbPort("ttyACM0", "/dev/ttyACM0"), false},
};

TEST(PortFilter, ListsOnlyTagVendorUsbPortsWithPlatformNames)
{
    for (const FilterCase &c : kCases)
        EXPECT_EQ(isTagPort(c.candidate, c.naming), c.listed) << c.label;
}

TEST(PortFilter, OpeningNameIsBareOnWindowsAndDevicePathElsewhere)
{
    const PortCandidate windows = usbPort("COM5", "\\\\.\\COM5");
    const PortCandidate linuxPort = usbPort("ttyACM0", "/dev/ttyACM0");
    const PortCandidate mac = usbPort("cu.usbmodem1101", "/dev/cu.usbmodem1101");
    // Windows opens "COM5" itself, not its "\\.\COM5" location; Linux and macOS open the full /dev
    // path.
    EXPECT_EQ(openingName(windows, PortNaming::Windows), QStringLiteral("COM5"));
    EXPECT_EQ(openingName(linuxPort, PortNaming::Linux), QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(openingName(mac, PortNaming::MacOS), QStringLiteral("/dev/cu.usbmodem1101"));
}

} // namespace
} // namespace corvane
