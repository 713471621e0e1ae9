/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call to quit on the window thread, held back while
 * refusal names work that must not be cut short. The signal handler only writes the signal number
 * as one byte into a pipe. A socket notifier on the pipe's read end calls received, which asks
 * refusal and either quits at once or starts a timer that calls check until the work ends or bound
 * runs out. The pipe is a single file-scope pair so that the handler can reach it without an
 * object.
 */
#include "TerminationSignals.h"

#include "AppLog.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace corvane {

namespace {

// The handler may only write to a pipe; the window thread reads it.
int signalPipe[2] = {-1, -1};
// The same list is used to install the handler and, in the destructor, to restore default
// handling.
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int number)
{
    // errno is saved and restored because the handler can interrupt code that is about to read
    // errno, and write may change it.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

const char *signalName(int number)
{
    switch (number) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    }
    return "a signal";
}

} // namespace

TerminationSignals::TerminationSignals(std::function<std::optional<QString>()> refusal, std::function<void()> quit,
                                       std::chrono::milliseconds bound, QObject *parent)
    : QObject(parent), m_refusal(std::move(refusal)), m_quit(std::move(quit)), m_bound(bound)
{
    // Non-blocking makes a full pipe drop the byte instead of stalling the handler, and lets the
    // read loop in received end when the pipe is empty; close-on-exec keeps the pipe out of child
    // processes.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_problem = QStringLiteral("cannot watch for signals: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::received);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
    m_waiting.setInterval(kCheckEvery);
    connect(&m_waiting, &QTimer::timeout, this, &TerminationSignals::check);
}

TerminationSignals::~TerminationSignals()
{
    // A read end below zero means pipe2 failed, so no handlers were installed and nothing needs
    // undoing.
    if (signalPipe[0] < 0)
        return;
    for (const int number : kSignals)
        ::signal(number, SIG_DFL);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void TerminationSignals::received()
{
    unsigned char byte = 0;
    // All pending bytes are drained, since several signals can arrive before the notifier fires.
    while (::read(signalPipe[0], &byte, 1) == 1) {
        // While already waiting, further signals are only logged; they neither restart the
        // deadline nor force a quit.
        if (m_waiting.isActive()) {
            qCInfo(lcApp) << signalName(byte) << "received again: still waiting for the work that must not be cut short";
            continue;
        }
        const std::optional<QString> reason = m_refusal();
        if (!reason) {
            qCInfo(lcApp) << signalName(byte) << "received: quitting";
            m_quit();
            return;
        }
        qCWarning(lcApp).noquote() << signalName(byte) << "received while work runs that must not be cut short (" + *reason
                                          + QStringLiteral("); quitting once it has ended, within %1 s at most").arg(m_bound.count() / 1000);
        // The deadline is set once, at the first signal that found work running.
        m_deadline = std::chrono::steady_clock::now() + m_bound;
        m_waiting.start();
    }
}

void TerminationSignals::check()
{
    // refusal is asked again on every timer tick; quitting happens as soon as it answers nothing.
    if (!m_refusal()) {
        m_waiting.stop();
        qCInfo(lcApp) << "the work that held the quit has ended: quitting";
        m_quit();
        return;
    }
    // Past the deadline the quit goes ahead even though refusal still gives a reason.
    if (std::chrono::steady_clock::now() >= m_deadline) {
        m_waiting.stop();
        qCWarning(lcApp) << "the work that held the quit has not ended within" << m_bound.count() / 1000 << "s: quitting regardless";
        m_quit();
    }
}

} // namespace corvane
