#pragma once

#include "core/Result.h"

#include <QString>

#include <sys/types.h>

namespace corvane {

// A folder only its owner can enter: a real folder (not a link), owned by `owner`, with no
// permission for its group or anyone else. Answers why not, when it is not.
Status checkPrivateFolder(const QString &path, uid_t owner);

// Creates `path` for `owner` with mode 0700 unless it exists, then checks it as above: a folder
// that someone else made, or that others may enter, is refused, never repaired.
Status ensurePrivateFolder(const QString &path, uid_t owner);

} // namespace corvane
