/*
 * A fake serial device for tests, driven from the master side of a pseudo-terminal. The
 * constructor opens the master, sets the slave to raw mode, makes a non-blocking wake pipe and
 * then starts a background thread in run(). The public calls change shared state under m_mutex and
 * then write to the wake pipe, so the thread's poll returns and reads that state again. The thread
 * sends reply packets when they are due, reads the port's bytes into m_received and signals
 * m_changed, which the waitUntil calls block on. The destructor sets m_stopping, wakes the thread
 * and joins it, and only then closes the descriptors.
 */
#include "PtyPeer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace corvane::testing {

// Reads errno, so it must be called straight after the call that failed, before anything else can
// overwrite errno.
static QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

PtyPeer::PtyPeer()
{
    // O_NONBLOCK keeps the thread's reads and flood writes from blocking the loop. O_NOCTTY keeps
    // the terminal from becoming this process's controlling terminal.
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    // On any failure the thread is never started and m_path stays empty, which is what SetUp
    // checks. Any descriptor that was already opened is closed later by closeTerminal() in the
    // destructor.
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        m_setupError = systemError("posix_openpt");
        return;
    }
    const char *slaveName = ptsname(m_master);
    // If ptsname fails, m_slave becomes -1 and the check below reports the failure as "open
    // slave".
    m_slave = slaveName ? ::open(slaveName, O_RDWR | O_NOCTTY) : -1;
    termios tio{};
    if (m_slave < 0 || tcgetattr(m_slave, &tio) != 0) {
        m_setupError = systemError("open slave");
        return;
    }
    // Raw mode turns off echo, line buffering and CR/LF translation, so bytes such as cd 08 00
    // reach the peer unchanged and replies reach the port unchanged.
    cfmakeraw(&tio);
    if (tcsetattr(m_slave, TCSANOW, &tio) != 0) {
        m_setupError = systemError("tcsetattr");
        return;
    }
    int wakePipe[2];
    // The pipe is non-blocking, so wake() never stalls when the pipe is full, and the drain loop
    // in run() stops at EAGAIN instead of blocking.
    if (pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        m_setupError = systemError("pipe2");
        return;
    }
    m_wakeRead = wakePipe[0];
    m_wakeWrite = wakePipe[1];
    // The path is set only after every step has succeeded, so a non-empty path() means the thread
    // is running.
    m_path = QString::fromLocal8Bit(slaveName);
    // The thread starts last, because run() reads every descriptor set above.
    m_thread = std::thread([this] { run(); });
}

// m_stopping is set under the mutex so that run() sees it at the top of its loop, and wake()
// breaks the poll that may be waiting forever. Joining before closing means the thread never polls
// a closed descriptor.
PtyPeer::~PtyPeer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    wake();
    if (m_thread.joinable())
        m_thread.join();
    closeTerminal();
    for (int fd : {m_wakeRead, m_wakeWrite})
        if (fd >= 0)
            ::close(fd);
}

// Replaces any earlier plan. The trigger counts every byte received since the peer was built, not
// just bytes from this call, so a second call must pass received().size() plus its own request
// length. Clearing m_replySent makes waitUntilReplySent wait for this reply. wake() lets run()
// fire the reply at once if enough bytes have already arrived.
void PtyPeer::replyAfter(qsizetype requestBytes, std::vector<Packet> packets)
{
    {
        std::lock_guard lock(m_mutex);
        m_replyTrigger = requestBytes;
        m_reply.assign(packets.begin(), packets.end());
        m_replying = false;
        m_replySent = false;
    }
    wake();
}

// No wake() is needed here: the flag is only read when a reply finishes, and run() checks that on
// its own.
void PtyPeer::hangUpAfterReply()
{
    std::lock_guard lock(m_mutex);
    m_hangUpAfterReply = true;
}

void PtyPeer::floodForever()
{
    {
        std::lock_guard lock(m_mutex);
        m_flooding = true;
    }
    wake();
}

void PtyPeer::stopReading()
{
    {
        std::lock_guard lock(m_mutex);
        m_reading = false;
    }
    wake();
}

QByteArray PtyPeer::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::optional<termios> PtyPeer::lineSettingsAtFirstRequest() const
{
    std::lock_guard lock(m_mutex);
    return m_lineSettings;
}

// The predicate is checked under the lock. The call returns true once enough bytes have arrived,
// or false when `within` runs out first.
bool PtyPeer::waitUntilReceived(qsizetype bytes, std::chrono::milliseconds within) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, within, [&] { return m_received.size() >= bytes; });
}

bool PtyPeer::waitUntilReplySent(std::chrono::milliseconds within) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, within, [&] { return m_replySent; });
}

// The byte's value does not matter, because run() drains the pipe. If the pipe is full the write
// fails, but poll still sees the bytes already waiting, so the wake is not lost.
void PtyPeer::wake()
{
    const char byte = 0;
    [[maybe_unused]] ssize_t ignored = ::write(m_wakeWrite, &byte, 1);
}

// Setting the fields to -1 makes run() poll only the wake pipe from then on, and stops the
// destructor from closing them a second time. Closing the slave as well as the master is what lets
// the port see a hang-up.
void PtyPeer::closeTerminal()
{
    for (int *fd : {&m_master, &m_slave}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

// Writes all of `bytes`, waiting for room; the master is non-blocking for the flood.
static void writeAll(int fd, const QByteArray &bytes)
{
    // Partial writes move `done` forward. EAGAIN waits up to one second for room and then gives up
    // without an error. EINTR retries, and any other error stops the write.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd pfd{fd, POLLOUT, 0};
            if (::poll(&pfd, 1, 1000) <= 0)
                return;
        } else if (n < 0 && errno != EINTR) {
            return;
        }
    }
}

// Called with the lock held. The reply is armed only once the total received bytes reach the
// trigger. For example, with trigger 3, the arrival of cd 08 00 brings the count to 3 and the
// first packet is timed from that moment.
void PtyPeer::sendDuePackets(std::unique_lock<std::mutex> &lock)
{
    if (!m_replying && m_replyTrigger >= 0 && m_received.size() >= m_replyTrigger) {
        m_replying = true;
        m_replyTrigger = -1;
        m_nextPacketDue = Clock::now() + (m_reply.empty() ? std::chrono::milliseconds(0) : m_reply.front().delay);
    }
    while (m_replying && !m_reply.empty() && Clock::now() >= m_nextPacketDue) {
        const QByteArray bytes = m_reply.front().bytes;
        m_reply.pop_front();
        // The lock is released around the write, so test-thread calls such as received() are not
        // blocked while writeAll waits up to a second for the pty to take the bytes.
        lock.unlock();
        writeAll(m_master, bytes);
        lock.lock();
        // Each later delay is counted from when the previous packet finished writing, not from
        // when it was due.
        if (!m_reply.empty())
            m_nextPacketDue = Clock::now() + m_reply.front().delay;
    }
    // This also runs when the plan had no packets: the reply then counts as sent as soon as it is
    // armed.
    if (m_replying && m_reply.empty()) {
        m_replying = false;
        m_replySent = true;
        if (m_hangUpAfterReply)
            closeTerminal();
        m_changed.notify_all();
    }
}

// Returns -1 when no reply is under way, so poll waits only for the wake pipe or for data.
// Otherwise it returns the time until the next packet, rounded up so the loop does not wake just
// before the due time and spin: 2.3 ms left gives 3, and a time already past gives 0.
int PtyPeer::pollTimeoutMs() const
{
    if (!m_replying)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_nextPacketDue - Clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

void PtyPeer::run()
{
    // The flood writes these 4096 bytes each time the master can take more. Their content is never
    // checked.
    const QByteArray junk(4096, '\x5a');
    // Serves both for draining the wake pipe and for reading the master, at most 64 KiB per pass.
    char buffer[65536];
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        sendDuePackets(lock);
        // m_master and m_flooding are copied under the lock because closeTerminal() can change
        // m_master while the lock is released around poll.
        const int master = m_master;
        // When the peer is neither reading nor flooding, nothing is requested on the master. The
        // pty buffer then fills up and the port's writes stall, which is what stopReading() is
        // for.
        pollfd fds[2] = {{m_wakeRead, POLLIN, 0}, {master, 0, 0}};
        if (master >= 0)
            fds[1].events = short((m_reading ? POLLIN : 0) | (m_flooding ? POLLOUT : 0));
        const int timeout = pollTimeoutMs();
        const bool flooding = m_flooding;
        lock.unlock();

        ::poll(fds, master >= 0 ? 2 : 1, timeout);
        // Takes every pending wake byte. The read ends at EAGAIN because the pipe is non-blocking.
        if (fds[0].revents & POLLIN)
            while (::read(m_wakeRead, buffer, sizeof buffer) > 0) {}
        QByteArray arrived;
        if (master >= 0 && (fds[1].revents & POLLIN)) {
            // Only one read per pass. Any remaining bytes are picked up on the next pass, since
            // poll reports them again.
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0)
                arrived = QByteArray(buffer, n);
        }
        if (master >= 0 && flooding && (fds[1].revents & POLLOUT)) {
            // Partial or failed flood writes are ignored, because the junk's content and length do
            // not matter.
            [[maybe_unused]] const ssize_t ignored = ::write(master, junk.constData(), size_t(junk.size()));
        }

        lock.lock();
        if (!arrived.isEmpty()) {
            termios settings{};
            // Captured only on the first arrival. It is read through the peer's own slave
            // descriptor, which shares its line settings with the port's open descriptor.
            if (!m_lineSettings && m_slave >= 0 && tcgetattr(m_slave, &settings) == 0)
                m_lineSettings = settings;
            m_received.append(arrived);
            // Notifying after the append lets the waitUntilReceived predicates see the new size.
            m_changed.notify_all();
        }
    }
}

} // namespace corvane::testing
