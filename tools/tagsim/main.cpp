// tagsim: a simulated Velmora tag on a pseudo-terminal, for tests, benchmarks and demos.
#include "FlightLog.h"
#include "LogStore.h"
#include "Options.h"
#include "Pty.h"
#include "Server.h"
#include "StopSignals.h"
#include "Tag.h"
#include "Transcript.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace tagsim;

namespace {

int fail(const std::string &text, int code = 1)
{
    std::fprintf(stderr, "tagsim: %s\n", text.c_str());
    return code;
}

Status fillStore(const Options &options, LogStore &store)
{
    std::vector<StoredLog> logs;
    // Logs from the directory are added first, then the generated ones; the first add that fails
    // stops startup with its error.
    if (!options.logsDir.empty()) {
        auto read = readLogsDir(options.logsDir);
        if (!read)
            return Error{read.error()};
        logs = std::move(read).value();
    }
    for (StoredLog &log : generateFlightLogs(options.generateCount, options.generateRows, options.seed))
        logs.push_back(std::move(log));
    for (StoredLog &log : logs) {
        if (auto added = store.add(std::move(log)); !added)
            return added;
    }
    return Done{};
}

} // namespace

int main(int argc, char **argv)
{
    // Blocking comes before option parsing and file loading, so a stop signal sent during a slow
    // startup stays pending instead of killing the process.
    blockStopSignals();
    auto parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    // Option errors exit with 2; every other startup failure exits with 1 through fail's default.
    if (!parsed)
        return fail(parsed.error(), 2);
    const Options &options = parsed.value();
    if (options.showHelp) {
        std::fputs(helpText().c_str(), stdout);
        return 0;
    }

    Tag tag(options.tag);
    if (auto filled = fillStore(options, tag.logs()); !filled)
        return fail(filled.error());

    Transcript transcript;
    if (!options.transcriptPath.empty()) {
        auto opened = Transcript::open(options.transcriptPath);
        if (!opened)
            return fail(opened.error());
        transcript = std::move(opened).value();
    }

    auto pty = Pty::open(options.linkPath);
    if (!pty)
        return fail(pty.error());
    Pty terminal = std::move(pty).value();

    // The PTY line is flushed before the event loop starts, so a parent reading stdout through a
    // pipe learns the device path at once.
    std::printf("PTY %s\n", terminal.path().c_str());
    std::fflush(stdout);

    // The Server keeps references to terminal and tag, and both outlive it in this scope.
    Server server(terminal, tag, options.faults,
                  {options.packetGapMs, options.dfuReturnsMs, options.stdinControl}, std::move(transcript));
    return server.run();
}
