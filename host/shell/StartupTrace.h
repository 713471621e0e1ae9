#pragma once

#include <QLoggingCategory>

namespace corvane {

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

// A diagnostic for the start-up benchmark: while debug output of "corvane.startup" is on
// (QT_LOGGING_RULES="corvane.startup.debug=true"), each step of the start is logged as
// "start step: <what> at <ms>", <ms> being the system's monotonic clock, the clock a
// benchmark outside the process reads too. Off, it costs one check.
void startupStep(const char *what);

} // namespace corvane
