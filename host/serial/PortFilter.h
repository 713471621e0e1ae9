#pragma once

#include <QString>
#include <QtGlobal>

namespace corvane {

inline constexpr quint16 kTagVendorId = 0xAEF0;

// How the operating system names its serial ports.
enum class PortNaming { Windows, Linux, MacOS };

PortNaming hostPortNaming();

// One enumerated serial port, as plain data so the filter can be tested anywhere.
struct PortCandidate {
    QString name;           // e.g. COM5, ttyACM0
    QString systemLocation; // e.g. \\.\COM5, /dev/ttyACM0
    bool isUsb = false;
    quint16 vendorId = 0;
    quint16 productId = 0;
};

// True for a USB port of the tag's vendor whose name follows the platform's serial naming.
// The product ID is deliberately not tested.
bool isTagPort(const PortCandidate &candidate, PortNaming naming);

// The name that opens the port: the bare name on Windows, the device path elsewhere.
QString openingName(const PortCandidate &candidate, PortNaming naming);

} // namespace corvane
