#pragma once

#include <QtGlobal>

namespace corvane {

// While alive, a fatal Qt message (e.g. no platform plugin could start) ends the program with
// "failed to run app: <message>" and exit code 1 instead of an abort with a core dump.
class StartupFailureGuard {
public:
    StartupFailureGuard();
    ~StartupFailureGuard();
    StartupFailureGuard(const StartupFailureGuard &) = delete;
    StartupFailureGuard &operator=(const StartupFailureGuard &) = delete;

private:
    QtMessageHandler m_previous;
};

} // namespace corvane
