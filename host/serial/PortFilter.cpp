/*
 * Chooses the platform's port naming at compile time and classifies enumerated ports as tag ports
 * by USB vendor ID and by name pattern. Windows tests the bare name, while Linux and macOS test
 * the device path. openingName gives whichever of the two names the platform opens.
 */
#include "serial/PortFilter.h"

namespace corvane {

PortNaming hostPortNaming()
{
#if defined(Q_OS_WIN)
    return PortNaming::Windows;
#elif defined(Q_OS_MACOS)
    return PortNaming::MacOS;
#else
    return PortNaming::Linux;
#endif
}

static bool followsSerialNaming(const PortCandidate &candidate, PortNaming naming)
{
    switch (naming) {
    case PortNaming::Windows:
        return candidate.name.size() >= 3 && candidate.name.startsWith(QLatin1String("COM"));
    case PortNaming::Linux:
        return candidate.systemLocation.startsWith(QLatin1String("/dev/ttyACM"))
            || candidate.systemLocation.startsWith(QLatin1String("/dev/ttyUSB"));
    case PortNaming::MacOS:
        return candidate.systemLocation.startsWith(QLatin1String("/dev/cu.usbmodem"));
    }
    // Reached only for a value outside the three enumerators; such a port is never a tag port.
    return false;
}

bool isTagPort(const PortCandidate &candidate, PortNaming naming)
{
    // Both the USB flag and the vendor ID must hold before the name pattern is consulted.
    return candidate.isUsb && candidate.vendorId == kTagVendorId && followsSerialNaming(candidate, naming);
}

QString openingName(const PortCandidate &candidate, PortNaming naming)
{
    return naming == PortNaming::Windows ? candidate.name : candidate.systemLocation;
}

} // namespace corvane
