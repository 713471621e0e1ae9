/*
 * Refuses paths dfu-util would misread or not find, and shortens paths for the failure texts.
 */
#include "firmware/FirmwareFileCheck.h"

#include "core/TextExcerpt.h"

#include <QFileInfo>

namespace corvane {

QString shownFirmwareFile(const QString &file)
{
    return textExcerpt(file);
}

Status checkFirmwareFile(const QString &file)
{
    // Compared as text, so "-" is refused even when a file of that name exists.
    if (file == QLatin1String("-"))
        return Failure{QStringLiteral("Invalid firmware file path: -")};
    const QFileInfo info(file);
    // An empty path does not exist, so it fails here with nothing after the colon.
    if (!info.exists())
        return Failure{QStringLiteral("Firmware file not found: %1").arg(shownFirmwareFile(file))};
    if (!info.isFile())
        return Failure{QStringLiteral("Firmware file is not a regular file: %1").arg(shownFirmwareFile(file))};
    if (info.size() == 0)
        return Failure{QStringLiteral("Firmware file is empty: %1").arg(shownFirmwareFile(file))};
    return Done{};
}

} // namespace corvane
