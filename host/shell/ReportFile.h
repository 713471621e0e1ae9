#pragma once

#include <QLocale>
#include <QPageSize>
#include <QString>

namespace corvane {

// The paper a report is laid out on: Letter where the locale's people use it, A4 everywhere else.
QPageSize::PageSizeId reportPageSize(const QLocale &locale);

// The file name a save dialog proposes for a report the page names: the page's name kept as far as a
// file system takes it (no folders, no characters that some systems refuse), ending in ".pdf".
QString reportFileName(const QString &requested);

} // namespace corvane
