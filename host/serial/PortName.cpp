/*
 * Checks a port name by its characters alone, before any admission check or open. A Windows name
 * must be non-empty ASCII letters, digits and underscores. Elsewhere the name must start with
 * /dev/ and split into non-empty segments, none of them . or .., built only from those characters
 * plus '-', '.', ':' and '+'. The failure text quotes the name as given.
 */
#include "serial/PortName.h"

#include <QStringList>

#include <algorithm>

namespace corvane {

static bool isPlainNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

static bool isPathSegmentCharacter(QChar c)
{
    const char16_t u = c.unicode();
    // by-id and by-path links under /dev/serial use '-', '.', ':' and '+'.
    return isPlainNameCharacter(c) || u == u'-' || u == u'.' || u == u':' || u == u'+';
}

static bool isWindowsPortName(const QString &port)
{
    // The explicit empty test is needed because std::all_of is true for an empty range.
    return !port.isEmpty() && std::all_of(port.begin(), port.end(), isPlainNameCharacter);
}

static bool isDevicePath(const QString &port)
{
    const QLatin1String root("/dev/");
    if (!port.startsWith(root))
        return false;
    // "/dev//ttyACM0" yields an empty segment and is refused, and so does "/dev/" alone, whose one
    // segment is empty.
    const QStringList segments = port.mid(root.size()).split(u'/');
    return std::all_of(segments.begin(), segments.end(), [](const QString &segment) {
        return !segment.isEmpty() && segment != QLatin1String(".") && segment != QLatin1String("..")
            && std::all_of(segment.begin(), segment.end(), isPathSegmentCharacter);
    });
}

Status checkPortName(const QString &port, PortNaming naming)
{
    if (naming == PortNaming::Windows) {
        if (isWindowsPortName(port))
            return Done{};
        return Failure{QStringLiteral("Invalid port name \"%1\": expected a name such as COM5").arg(port)};
    }
    if (isDevicePath(port))
        return Done{};
    return Failure{QStringLiteral("Invalid port name \"%1\": expected a device path such as /dev/ttyACM0").arg(port)};
}

} // namespace corvane
