#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// The name of the udev rule the app ships (packaging/linux).
inline constexpr char kUdevRuleName[] = "70-corvane.rules";

// The folders udev reads its rules from, relative to the root, first to last: a file in an earlier
// folder hides one of the same name in a later folder. /usr/local/lib is where `cmake --install --prefix /usr/local` puts it.
QStringList udevRuleFolders();

// Where our rule is installed so that udev reads it, under `root` ("/" but in tests); empty when
// it is not installed, or is masked by a link to /dev/null in an earlier folder.
QString installedUdevRule(const QString &root = QStringLiteral("/"));

} // namespace corvane
