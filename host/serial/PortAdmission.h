#pragma once

#include "core/Result.h"
#include "serial/PortFilter.h"

#include <QString>
#include <QStringList>

namespace corvane {

// write_data opens only a serial port of this computer: one the system lists as a serial port,
// or one given with --extra-port. On Linux and macOS names are compared by the device they lead
// to, so a link such as /dev/serial/by-id/... (whatever its characters) reaches its port, while
// /dev/ptmx, /dev/null, a file or a missing path is refused before anything is opened.
// On Windows the name itself must be listed (COM names ignore letter case).
Status admitPort(const QString &port, const QStringList &knownPorts, PortNaming naming);

// admitPort against the ports given with --extra-port first (the simulated tag's calls need
// no enumeration), then against the system's serial ports.
Status admitHostPort(const QString &port, const QStringList &extraPorts);

// The system's serial ports, as names that open them.
QStringList systemSerialPorts(PortNaming naming);

// A port name as failure texts show it: at most 60 characters, control characters as \xNN.
QString shownPortName(const QString &port);

} // namespace corvane
