#pragma once

#include <QLocale>
#include <QPageSize>
#include <QString>

#include <optional>

namespace corvane {

// The paper a report is laid out on: Letter where the locale's people use it, A4 everywhere else.
QPageSize::PageSizeId reportPageSize(const QLocale &locale);

// The file name a save dialog proposes for a report the page names: the page's name kept as far as a
// file system takes it (no folders, no characters that some systems refuse), ending in ".pdf".
QString reportFileName(const QString &requested);

// Gives the saved report at `path` the permissions the app's other exports get (0666 less the
// process's umask): the web engine creates its PDF readable by the owner alone. The failure's text, if any.
std::optional<QString> giveExportPermissions(const QString &path);

} // namespace corvane
