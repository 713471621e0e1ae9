#pragma once

#include "core/Result.h"

#include <QJsonValue>
#include <QStringList>

namespace corvane {

// The dialog's name filters from the page's [{name, extensions: [...]}], e.g. "Firmware Files (*.bin)".
// Refuses anything but plain names and extensions (letters, digits, '_', '-', or "*" for all files).
Result<QStringList> fileDialogNameFilters(const QJsonValue &filters);

} // namespace corvane
