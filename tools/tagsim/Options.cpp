/*
 * Turns the command-line words into an Options value and holds the usage text. parseOptions walks
 * the arguments once. Three flags set booleans directly. Every other known option looks up a
 * setter in a static table, takes the next word as its value and lets the setter check and store
 * it. Setters are built by number() and text(), which wrap a bounds check around a small store
 * lambda, so each option's range lives in a single table row. An unknown word, a missing value or
 * a bad value ends the parse with an Error naming the option.
 */
#include "Options.h"

#include "Parse.h"

#include <functional>
#include <map>

namespace tagsim {

// Printed for --help or -h. The text is a raw string literal, so its quotes and line breaks reach
// stdout exactly as written.
std::string helpText()
{
    return R"(Usage: tagsim [options]

A simulated Velmora tag on a pseudo-terminal. Prints "PTY <device path>" as its
first line on stdout, then answers requests until SIGTERM or SIGINT (or, with
--stdin-control, until stdin closes).

Terminal and control:
  --link PATH            also make PATH a symbolic link to the device path
  --stdin-control        read control commands from stdin, one per line; each is
                         answered "ok" or "error <reason>" on stdout
  --transcript FILE      append every received frame to FILE as a hex line
  --packet-gap-ms MS     pause between the 64-byte packets of a long text (default 1)
  --dfu-returns-ms MS    after /enter-dfu stay silent for MS, then answer again
                         (default 0: silent until the control command leave-dfu)
  --help                 show this text

Store:
  --logs-dir DIR         serve each regular file of DIR as a log of that name
  --generate N           add N generated flight logs named "<start ms>.csv"
  --rows M               rows per generated log (default 1000)
  --seed S               seed of the generated logs (default 1)
  --config-size BYTES    size listed for the "config" file (default 128; 0 lists none)

Tag:
  --serial TEXT          device serial, up to 10 characters (default VM24A00123)
  --model N              hardware id, the model code (default 1)
  --firmware N           firmware id (default 3)
  --name TEXT            friendly name, up to 16 characters (default "Velmora Tag")
  --state N              device mode: 2 Edit (write), 3 Flight (lock) (default 3)
  --battery MV           battery level in millivolts (default 3712)
  --charge MV            charge line level in millivolts (default 0)
  --lfs N                file system error code (default 0)
  --spi N                sensor error bits: 2 IMU, 4 barometer, 8 flash (default 0)
  --clock MS             device clock at start, ms since 1970 (default 0)

Faults (also switchable at run time, see below):
  --silent               read requests but never answer
  --ack HEX              acknowledgement byte to send instead of 1a
  --truncate N           send only the first N bytes of every reply
  --gap MS               pause MS between packets (longer than the caller's timeout)
  --hangup N             close the terminal after N bytes of a reply, then exit

Control commands (with --stdin-control):
  fault silent on|off    fault ack HEX          fault truncate N|off
  fault gap MS|off       fault hangup N|off     fault off   (all faults off)
  fault ignore CODE|off  never answer command CODE (decimal, e.g. 5 for /cpr); off answers all
  fault drip MS|off      a slow line: send every reply byte on its own, MS apart
                         (off ends a fault; a number, even 0, sets it)
  set state N            set battery MV         set charge MV
  set name TEXT          set serial TEXT        set model N      set firmware N
  set lfs N              set spi N              set time MS      set config-size BYTES
  add-log NAME FILE      remove-log NAME        clear-logs
  leave-dfu              return from the bootloader
  set name-hex HEX       friendly name as raw bytes, up to 16 hex pairs
  store-list FILE|off    serve FILE's bytes verbatim as the /store-meta list
  discard                drop reply bytes not yet sent and bytes the port has not read
  last-sent [MIN_BYTES]  answers "ok MS": when the last byte of the latest reply of at
                         least MIN_BYTES bytes went out, in ms since 1970 (or "ok none")

Replies: 0xCD, 0x1A, field length, fields (little-endian, texts zero-padded).
Long texts (/store-meta files, /record and /emergency-dump record) go as full
64-byte packets of 0xCD, 0x1A, 61 and 61 text bytes; an empty text as cd 1a 00.
Refused requests (unknown code, wrong payload length, unknown log, /config page
other than 0 to read or 1 to write, unknown sensor) get cd 15 00.
)";
}

namespace {

using Setter = std::function<Status(Options &, const std::string &)>;

// Makes a setter for a decimal option: the value must parse as an unsigned number no greater than
// `max`, and only then is it handed to `store`. Because the check runs before the narrowing casts
// in the table, a cast such as static_cast<std::uint16_t> never drops bits: --model 65536 is
// refused with "expects a whole number from 0 to 65535".
Setter number(std::uint64_t max, std::function<void(Options &, std::uint64_t)> store)
{
    return [max, store](Options &options, const std::string &value) -> Status {
        auto parsed = parseUnsigned(value, max);
        // parseUnsigned refuses signs, spaces, empty text and values above max alike, so one
        // message covers them all.
        if (!parsed)
            return Error{"expects a whole number from 0 to " + std::to_string(max) + ", got '" + value + "'"};
        store(options, *parsed);
        return Done{};
    };
}

// Makes a setter for a text option that refuses values longer than `maxLength` bytes, counted with
// size() and not as characters of a multibyte encoding. Shorter values, including empty ones, are
// stored as given.
Setter text(std::size_t maxLength, std::function<void(Options &, const std::string &)> store)
{
    return [maxLength, store](Options &options, const std::string &value) -> Status {
        if (value.size() > maxLength)
            return Error{"takes at most " + std::to_string(maxLength) + " characters, got " + std::to_string(value.size())};
        store(options, value);
        return Done{};
    };
}

// The options that take a value, keyed by their exact spelling and built once on first use. Each
// row pairs an option with its range and the field it fills.
const std::map<std::string, Setter> &valueOptions()
{
    // Path options allow up to 4096 bytes, and --seed and --clock accept the full 64-bit range.
    // --generate and --rows are capped well below INT_MAX, so their int casts keep the value.
    static const std::map<std::string, Setter> table = {
        {"--link", text(4096, [](Options &o, const std::string &v) { o.linkPath = v; })},
        {"--transcript", text(4096, [](Options &o, const std::string &v) { o.transcriptPath = v; })},
        {"--logs-dir", text(4096, [](Options &o, const std::string &v) { o.logsDir = v; })},
        {"--generate", number(10000, [](Options &o, std::uint64_t v) { o.generateCount = static_cast<int>(v); })},
        {"--rows", number(10'000'000, [](Options &o, std::uint64_t v) { o.generateRows = static_cast<int>(v); })},
        {"--seed", number(UINT64_MAX, [](Options &o, std::uint64_t v) { o.seed = v; })},
        {"--packet-gap-ms", number(60000, [](Options &o, std::uint64_t v) { o.packetGapMs = static_cast<unsigned>(v); })},
        {"--dfu-returns-ms", number(86'400'000, [](Options &o, std::uint64_t v) { o.dfuReturnsMs = static_cast<unsigned>(v); })},
        {"--config-size", number(UINT32_MAX, [](Options &o, std::uint64_t v) { o.tag.configSize = v; })},
        {"--serial", text(serialWidth, [](Options &o, const std::string &v) { o.tag.serial = v; })},
        {"--model", number(UINT16_MAX, [](Options &o, std::uint64_t v) { o.tag.hardwareId = static_cast<std::uint16_t>(v); })},
        {"--firmware", number(UINT16_MAX, [](Options &o, std::uint64_t v) { o.tag.firmwareId = static_cast<std::uint16_t>(v); })},
        {"--name", text(nameWidth, [](Options &o, const std::string &v) { o.tag.name = v; })},
        {"--state", number(UINT8_MAX, [](Options &o, std::uint64_t v) { o.tag.state = static_cast<std::uint8_t>(v); })},
        {"--battery", number(UINT32_MAX, [](Options &o, std::uint64_t v) { o.tag.batteryMillivolts = static_cast<std::uint32_t>(v); })},
        {"--charge", number(UINT32_MAX, [](Options &o, std::uint64_t v) { o.tag.chargeMillivolts = static_cast<std::uint32_t>(v); })},
        {"--lfs", number(UINT8_MAX, [](Options &o, std::uint64_t v) { o.tag.lfsError = static_cast<std::uint8_t>(v); })},
        {"--spi", number(UINT8_MAX, [](Options &o, std::uint64_t v) { o.tag.spiErrors = static_cast<std::uint8_t>(v); })},
        {"--clock", number(UINT64_MAX, [](Options &o, std::uint64_t v) { o.tag.clockStart = v; })},
        {"--ack", [](Options &o, const std::string &v) -> Status {
             // --ack has no decimal range, so it gets its own setter: one or two hex digits, e.g.
             // "1a" or "F", stored as the byte sent in place of the acknowledgement.
             auto byte = parseHexByte(v);
             if (!byte)
                 return Error{"expects one byte in hex, got '" + v + "'"};
             o.faults.ackByte = *byte;
             return Done{};
         }},
        {"--truncate", number(UINT32_MAX, [](Options &o, std::uint64_t v) { o.faults.truncateAfter = v; })},
        {"--gap", number(600000, [](Options &o, std::uint64_t v) { o.faults.gapMs = static_cast<unsigned>(v); })},
        {"--hangup", number(UINT32_MAX, [](Options &o, std::uint64_t v) { o.faults.hangupAfter = v; })},
    };
    return table;
}

} // namespace

// Applies the arguments left to right onto default Options, so a repeated option keeps its last
// value: --rows 5 --rows 7 gives 7. A value option always consumes the following word, even one
// beginning with "--", so "--link --silent" sets the link path to "--silent". At the first failure
// only the Error is returned, and everything applied before it is discarded.
Result<Options> parseOptions(const std::vector<std::string> &args)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.showHelp = true;
        } else if (arg == "--stdin-control") {
            options.stdinControl = true;
        } else if (arg == "--silent") {
            options.faults.silent = true;
        } else if (auto found = valueOptions().find(arg); found != valueOptions().end()) {
            // A value option as the last argument has nothing to consume; this check keeps
            // args[++i] in range.
            if (i + 1 >= args.size())
                return Error{arg + " needs a value"};
            // The setter's message is prefixed with the option, e.g. "--rows expects a whole
            // number from 0 to 10000000, got 'x'".
            if (auto stored = found->second(options, args[++i]); !stored)
                return Error{arg + " " + stored.error()};
        } else {
            // Positional words and single-dash forms other than -h also end up here.
            return Error{"unknown option '" + arg + "' (see --help)"};
        }
    }
    return options;
}

} // namespace tagsim
