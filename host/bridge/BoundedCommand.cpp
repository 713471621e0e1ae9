/*
 * Wraps a command so that its work runs on a detached thread, while the caller waits at most the
 * bound or until the call is cancelled. A Shared block, held by both the waiting caller and the
 * worker, carries the outcome and an abandoned flag under one mutex. The counter stuck counts
 * abandoned workers that have not finished. Once it reaches kMaxStuckOperations, further calls are
 * refused before any thread starts. Only the waiter raises it and only the worker lowers it, each
 * under the block's mutex, so an abandoned worker is counted once and uncounted once.
 */
#include "bridge/BoundedCommand.h"

#include "bridge/BridgeLog.h"

#include <atomic>
#include <condition_variable>
#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace corvane {

namespace {

// Shared by all bounded commands, not per command.
std::atomic<int> stuck{0};
// Longest single wait, so a cancel is noticed within about 50 ms.
constexpr std::chrono::milliseconds kCancelSlice{50};

// Held by shared_ptr so it outlives whichever side ends last, as the waiter may return while the
// worker still runs.
struct Shared {
    std::mutex mutex;
    std::condition_variable ended;
    std::optional<CommandOutcome> outcome;
    bool abandoned = false;
};

// Turns any exception into a failed outcome, so none escapes the detached thread, where it would
// end the program.
CommandOutcome runCaught(const CommandSpec &command, const CommandCall &call)
{
    try {
        return command.run(call);
    } catch (const std::exception &error) {
        return CommandOutcome::failed(QStringLiteral("command %1 failed: %2").arg(command.name, QString::fromUtf8(error.what())));
    } catch (...) {
        return CommandOutcome::failed(QStringLiteral("command %1 failed unexpectedly").arg(command.name));
    }
}

} // namespace

int stuckOperations()
{
    return stuck.load();
}

CommandSpec boundedCommand(CommandSpec command, std::chrono::milliseconds bound)
{
    CommandSpec bounded = command;
    bounded.run = [command, bound](const CommandCall &call) {
        if (const int waiting = stuck.load(); waiting >= kMaxStuckOperations)
            return CommandOutcome::failed(QStringLiteral("%1 was not run: %2 earlier file operations have not ended, the file system "
                                                         "does not answer")
                                              .arg(command.name)
                                              .arg(waiting));
        const auto shared = std::make_shared<Shared>();
        try {
            // Captures command, call and shared by value, since the thread may outlive this call.
            std::thread([command, call, shared] {
                CommandOutcome outcome = runCaught(command, call);
                // Locked only after the command ran, so the work never holds the mutex.
                std::lock_guard lock(shared->mutex);
                // Set by the waiter only after it raised stuck, so this lowers the count exactly
                // for abandoned workers.
                if (shared->abandoned)
                    --stuck;
                shared->outcome = std::move(outcome);
                shared->ended.notify_all();
            }).detach();
        } catch (const std::system_error &error) {
            return CommandOutcome::failed(QStringLiteral("%1 could not start: %2").arg(command.name, QString::fromLocal8Bit(error.what())));
        }
        std::unique_lock lock(shared->mutex);
        const auto deadline = std::chrono::steady_clock::now() + bound;
        // In slices, so that the app's closing never waits out the whole bound.
        while (!shared->outcome && !call.cancel.cancelled() && std::chrono::steady_clock::now() < deadline)
            shared->ended.wait_for(lock, std::min<std::chrono::steady_clock::duration>(kCancelSlice, deadline - std::chrono::steady_clock::now()));
        // An outcome that arrived together with a cancel or the deadline still wins.
        if (shared->outcome)
            return std::move(*shared->outcome);
        // Flag and count change under the lock, so a worker ending now sees both.
        shared->abandoned = true;
        ++stuck;
        qCWarning(lcBridge) << command.name << "did not end within" << bound.count() << "ms; left to end on its own";
        // A bound of 10000 ms reads "10 s".
        return CommandOutcome::failed(QStringLiteral("%1 did not end within %2 s: the file system does not answer")
                                          .arg(command.name)
                                          .arg(bound.count() / 1000.0));
    };
    // Only run is replaced; all other fields keep the command's values.
    return bounded;
}

} // namespace corvane
