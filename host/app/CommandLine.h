#pragma once

#include "core/HostOptions.h"

#include <QString>
#include <QStringList>

#include <variant>

namespace corvane {

struct ShowHelp {
    QString text;
};
struct ShowVersion {
    QString text;
};
struct CommandLineError {
    QString text;
};
using CommandLineChoice = std::variant<HostOptions, ShowHelp, ShowVersion, CommandLineError>;

// Reads the command line (program name first). Needs no application object, so --help and --version
// work without a display.
CommandLineChoice parseCommandLine(const QStringList &arguments);

} // namespace corvane
