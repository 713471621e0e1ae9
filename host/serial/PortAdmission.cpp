/*
 * Decides whether write_data may open a port by matching the requested name against a list of
 * known ports, and formats port names for failure texts. On Windows a name matches a listed name
 * that differs at most in letter case; elsewhere both names are resolved to the device they
 * finally lead to, and those devices are compared. admitHostPort tries the extra ports first and
 * enumerates the system's ports only when that fails. Every refusal shows the name through
 * shownPortName.
 */
#include "serial/PortAdmission.h"

#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

namespace corvane {

namespace {

constexpr qsizetype kShownNameLength = 60;

// Where a path leads once every link is followed; empty when nothing is there.
QString deviceBehind(const QString &path)
{
    // canonicalFilePath gives an empty string for a path that does not exist, so a missing port
    // and an empty name both yield empty.
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

bool isListed(const QString &port, const QStringList &knownPorts, PortNaming naming)
{
    if (naming == PortNaming::Windows) {
        return std::any_of(knownPorts.begin(), knownPorts.end(),
                           [&](const QString &known) { return known.compare(port, Qt::CaseInsensitive) == 0; });
    }
    const QString device = deviceBehind(port);
    // The non-empty check keeps a missing port from matching a known entry that is missing too,
    // where both would resolve to empty.
    return !device.isEmpty()
        && std::any_of(knownPorts.begin(), knownPorts.end(), [&](const QString &known) { return deviceBehind(known) == device; });
}

} // namespace

Status admitPort(const QString &port, const QStringList &knownPorts, PortNaming naming)
{
    if (isListed(port, knownPorts, naming))
        return Done{};
    return Failure{QStringLiteral("\"%1\" is not a serial port of this computer").arg(shownPortName(port))};
}

QStringList systemSerialPorts(PortNaming naming)
{
    QStringList ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports.append(naming == PortNaming::Windows ? info.portName() : info.systemLocation());
    return ports;
}

QString shownPortName(const QString &port)
{
    QString shown;
    // Only the first 60 characters are examined; a newline, for example, is shown as \x0a and DEL
    // as \x7f.
    for (const QChar c : port.left(kShownNameLength)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    // A 75-character name shows its first 60 characters, then "... (75 characters)".
    if (port.size() > kShownNameLength)
        shown += QStringLiteral("... (%1 characters)").arg(port.size());
    return shown;
}

Status admitHostPort(const QString &port, const QStringList &extraPorts)
{
    const PortNaming naming = hostPortNaming();
    if (admitPort(port, extraPorts, naming))
        return Done{};
    // Failing both lists, the refusal comes from this second check, so its text names the port
    // once.
    return admitPort(port, systemSerialPorts(naming), naming);
}

} // namespace corvane
