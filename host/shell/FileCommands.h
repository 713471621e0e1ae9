#pragma once

#include "bridge/Command.h"

#include <QList>
#include <QString>

namespace corvane {

// The page's file operations, each limited to `dataFolder` (see pathInScope):
// read_text_file, write_text_file, read_dir, create_dir, remove_dir, remove_file, copy_file, rename_file, exists.
// They run on pool threads like host commands, but are published apart from them.
QList<CommandSpec> fileCommands(const QString &dataFolder);

} // namespace corvane
