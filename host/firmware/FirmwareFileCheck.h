#pragma once

#include "core/Result.h"

#include <QString>

namespace corvane {

// dfu-util reads the image named "-" from standard input, reports a directory as an
// allocation failure and downloads an empty file as an empty image. Such paths are
// refused before any tool runs.
Status checkFirmwareFile(const QString &file);

// A path as failure texts show it: a very long one as a short excerpt, marked as cut.
QString shownFirmwareFile(const QString &file);

} // namespace corvane
