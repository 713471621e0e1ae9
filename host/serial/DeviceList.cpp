#include "serial/DeviceList.h"

#include "serial/PortFilter.h"

#include <QDir>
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

void ListedPorts::note(const QList<Device> &devices)
{
    std::lock_guard lock(m_mutex);
    for (const Device &device : devices)
        m_ports.insert(device.port);
}

bool ListedPorts::contains(const QString &port) const
{
    std::lock_guard lock(m_mutex);
    return m_ports.contains(port);
}

Result<bool> tagPortPresent(const QString &port, const QStringList &extraPorts, const ListedPorts &listed)
{
    if (extraPorts.contains(port))
        return QFileInfo::exists(port);
    if (hostPortNaming() != PortNaming::Windows) {
        // Only a name exactly as it was listed, and only under /dev once spelled out: "/dev/../x" is no port.
        const bool known = listed.contains(port) && QDir::cleanPath(port) == port && port.startsWith(QStringLiteral("/dev/"));
        return known && QFileInfo::exists(port);
    }
    const Result<QList<Device>> devices = listTagDevices(extraPorts);
    if (!devices)
        return Failure{devices.error()};
    return std::any_of(devices.value().begin(), devices.value().end(), [&](const Device &device) { return device.port == port; });
}

} // namespace corvane
