#pragma once

#include "core/Result.h"

#include <QString>

namespace corvane {

// The page's file operations may touch only what lies inside one folder (the application data folder).
// Resolves `requested` (relative paths start in `root`) to an absolute path with every existing symbolic link
// resolved, and refuses it when that path lies outside the root: "..", links that point out, other drives.
// The operation must then use the returned path, never `requested`.
Result<QString> pathInScope(const QString &root, const QString &requested);

} // namespace corvane
