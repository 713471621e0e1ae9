/*
 * While a guard object lives, Qt's fatal messages end the process with a short line on stderr and
 * exit code 1, and all other messages go to the handler that was installed before it.
 */
#include "StartupFailureGuard.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace corvane {

namespace {

// Kept at file scope because the handler is a plain function pointer and cannot reach the guard
// object.
QtMessageHandler previousHandler = nullptr;

void failStartOnFatal(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        previousHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "failed to run app: %s\n", message.simplified().toLocal8Bit().constData());
    std::fflush(stderr);
    // _Exit skips atexit handlers and static destructors; stderr was flushed above because _Exit
    // does not flush streams.
    std::_Exit(1); // nothing is running yet that would need an orderly end
}

} // namespace

StartupFailureGuard::StartupFailureGuard() : m_previous(qInstallMessageHandler(failStartOnFatal))
{
    previousHandler = m_previous;
}

StartupFailureGuard::~StartupFailureGuard()
{
    qInstallMessageHandler(m_previous);
}

} // namespace corvane
