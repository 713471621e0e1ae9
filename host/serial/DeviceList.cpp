#include "serial/DeviceList.h"

#include "serial/PortFilter.h"

#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

namespace corvane {

static PortCandidate candidateFrom(const QSerialPortInfo &info)
{
    return PortCandidate{
        info.portName(),
        info.systemLocation(),
        info.hasVendorIdentifier(), // only USB ports report a vendor
        info.hasVendorIdentifier() ? info.vendorIdentifier() : quint16(0),
        info.hasProductIdentifier() ? info.productIdentifier() : quint16(0),
    };
}

Result<QList<Device>> listTagDevices(const QStringList &extraPorts)
{
    const PortNaming naming = hostPortNaming();
    QList<Device> devices;
    // Qt's enumeration reports no failure of its own; an unreadable system gives no ports.
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        const PortCandidate candidate = candidateFrom(info);
        if (isTagPort(candidate, naming))
            devices.append(Device{kTagVendorId, candidate.productId, openingName(candidate, naming)});
    }
    // Listed while the path exists, so stopping a simulated tag unplugs it.
    for (const QString &port : extraPorts)
        if (QFileInfo::exists(port))
            devices.append(Device{kTagVendorId, 0, port});
    return devices;
}

Result<bool> tagPortPresent(const QString &port, const QStringList &extraPorts)
{
    if (extraPorts.contains(port))
        return QFileInfo::exists(port);
    if (hostPortNaming() != PortNaming::Windows)
        return port.startsWith(QStringLiteral("/dev/")) && QFileInfo::exists(port);
    const Result<QList<Device>> devices = listTagDevices(extraPorts);
    if (!devices)
        return Failure{devices.error()};
    return std::any_of(devices.value().begin(), devices.value().end(), [&](const Device &device) { return device.port == port; });
}

} // namespace corvane
