/*
 * Parses one text control line and changes the simulated tag, its log store or its fault settings.
 * runControl splits the line into words, dispatches on the first word and hands the words to a
 * helper for that verb. For "set" it also passes the raw line, so names can keep their spaces. The
 * helpers check word count and value range before writing anything, so a rejected command leaves
 * the earlier state in place. Every outcome comes back as a Status: Done, or an Error whose text
 * names the command and what it expected.
 */
#include "Control.h"

#include "Parse.h"

#include <sstream>
#include <vector>

namespace tagsim {
namespace {

// Splits on any whitespace, including tabs and a trailing \r, so repeated spaces never produce
// empty words.
std::vector<std::string> words(const std::string &line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

// The rest of the line after the first `count` words, with its inner spaces kept.
std::string restAfter(const std::string &line, int count)
{
    // Traced on "set name  Foo Bar " with count 2: the loop stops on the space after "name", the
    // skip lands on "F", and trailing blanks are trimmed, giving "Foo Bar".
    std::size_t at = 0;
    for (int i = 0; i < count; ++i) {
        at = line.find_first_not_of(" \t", at);
        at = line.find_first_of(" \t", at);
        // A line with only `count` words gives an empty string, so a bare "set name" clears the
        // name.
        if (at == std::string::npos)
            return {};
    }
    at = line.find_first_not_of(" \t", at);
    if (at == std::string::npos)
        return {};
    std::size_t end = line.find_last_not_of(" \t\r");
    return line.substr(at, end - at + 1);
}

Result<std::uint64_t> number(const std::vector<std::string> &w, std::size_t index, std::uint64_t max)
{
    // Exactly one word must follow the index, so "fault drip 10 20" is refused rather than read as
    // 10.
    if (w.size() != index + 1)
        return Error{"expects one value"};
    auto value = parseUnsigned(w[index], max);
    if (!value)
        return Error{"expects a whole number from 0 to " + std::to_string(max) + ", got '" + w[index] + "'"};
    return *value;
}

// "off" or a count.
Result<std::optional<std::uint64_t>> countOrOff(const std::vector<std::string> &w, std::uint64_t max)
{
    // An empty optional means the fault is switched off; a present value holds the count.
    if (w.size() == 3 && w[2] == "off")
        return std::optional<std::uint64_t>();
    auto value = number(w, 2, max);
    if (!value)
        return Error{value.error()};
    return std::optional<std::uint64_t>(value.value());
}

// "fault ignore N" stops answering command code N (one more each time); "fault ignore off" answers all again.
Status ignoreCommand(const std::vector<std::string> &w, Faults &faults)
{
    // "off" empties the whole set, not only one code.
    if (w.size() == 3 && w[2] == "off") {
        faults.ignoredCommands.clear();
        return Done{};
    }
    auto code = number(w, 2, UINT8_MAX);
    if (!code)
        return Error{"fault ignore " + code.error()};
    // Inserting a code already in the set changes nothing; the UINT8_MAX limit above keeps the
    // cast exact.
    faults.ignoredCommands.insert(static_cast<std::uint8_t>(code.value()));
    return Done{};
}

// "fault drip MS" sends every reply byte on its own, MS apart; "fault drip off" ends it.
Status drip(const std::vector<std::string> &w, Faults &faults)
{
    if (w.size() == 3 && w[2] == "off") {
        faults.dripMs.reset();
        return Done{};
    }
    auto ms = number(w, 2, 60000);
    if (!ms)
        return Error{"fault drip " + ms.error()};
    // The 60000 cap checked above keeps the narrowing to unsigned exact.
    faults.dripMs = static_cast<unsigned>(ms.value());
    return Done{};
}

Status fault(const std::vector<std::string> &w, Faults &faults)
{
    // Only three-word forms reach the ignore and drip helpers; other lengths of those verbs fall
    // through to the usage error below.
    if (w.size() == 3 && w[1] == "ignore")
        return ignoreCommand(w, faults);
    if (w.size() == 3 && w[1] == "drip")
        return drip(w, faults);
    if (w.size() == 2 && w[1] == "off") {
        // "fault off" resets every field to its default, including the ack byte and the ignored
        // codes.
        faults = Faults{};
        return Done{};
    }
    if (w.size() != 3)
        return Error{"usage: fault silent on|off, fault ack HEX, fault truncate|gap|hangup N|off, fault off"};
    const std::string &kind = w[1];
    if (kind == "silent") {
        if (w[2] != "on" && w[2] != "off")
            return Error{"fault silent takes on or off"};
        faults.silent = w[2] == "on";
        return Done{};
    }
    if (kind == "ack") {
        auto byte = parseHexByte(w[2]);
        if (!byte)
            return Error{"fault ack expects one byte in hex, got '" + w[2] + "'"};
        faults.ackByte = *byte;
        return Done{};
    }
    if (kind == "truncate" || kind == "gap" || kind == "hangup") {
        // Gap is capped at 600000 ms and the others at UINT32_MAX. For example, "fault gap 300"
        // stores 300 in gapMs, and "fault truncate off" empties truncateAfter.
        auto value = countOrOff(w, kind == "gap" ? 600000 : UINT32_MAX);
        if (!value)
            return Error{"fault " + kind + " " + value.error()};
        const auto &count = value.value();
        if (kind == "truncate")
            faults.truncateAfter = count;
        else if (kind == "hangup")
            faults.hangupAfter = count;
        else
            faults.gapMs = count ? std::optional<unsigned>(static_cast<unsigned>(*count)) : std::nullopt;
        return Done{};
    }
    return Error{"unknown fault '" + kind + "'"};
}

// "set name-hex HEX": the name as raw bytes (NULs and bytes above 127 included), up to 16.
Status setNameHex(const std::vector<std::string> &w, TagSettings &settings)
{
    // The length is checked before any pair is parsed: odd lengths and more than nameWidth pairs
    // are refused. A word is never empty, so this form cannot set an empty name.
    if (w.size() != 3 || w[2].size() % 2 != 0 || w[2].size() / 2 > nameWidth)
        return Error{"set name-hex takes up to " + std::to_string(nameWidth) + " bytes as hex pairs"};
    std::string name;
    for (std::size_t at = 0; at < w[2].size(); at += 2) {
        auto byte = parseHexByte(std::string_view(w[2]).substr(at, 2));
        if (!byte)
            return Error{"set name-hex expects hex pairs, got '" + w[2] + "'"};
        // For example, "4100ff" gives the three bytes 'A', NUL and 0xFF.
        name.push_back(static_cast<char>(*byte));
    }
    // Assigned only after every pair has parsed, so a bad pair keeps the old name.
    settings.name = name;
    return Done{};
}

// "store-list FILE|off": serve FILE's bytes as the /store-meta text, or the store's own list again.
Status storeList(const std::vector<std::string> &w, TagSettings &settings)
{
    if (w.size() != 2)
        return Error{"usage: store-list FILE|off"};
    if (w[1] == "off") {
        settings.storeList.reset();
        return Done{};
    }
    // A file that cannot be read leaves the current list override in place.
    auto content = readWholeFile(w[1]);
    if (!content)
        return Error{content.error()};
    settings.storeList = std::move(content).value();
    return Done{};
}

Status set(const std::string &line, const std::vector<std::string> &w, Tag &tag)
{
    if (w.size() < 2)
        return Error{"usage: set WHAT VALUE"};
    TagSettings &s = tag.settings();
    const std::string &what = w[1];
    if (what == "name-hex")
        return setNameHex(w, s);
    // Name and serial come from the raw line rather than the words, so inner spaces survive; the
    // width check counts bytes.
    if (what == "name" || what == "serial") {
        std::string value = restAfter(line, 2);
        std::size_t width = what == "name" ? nameWidth : serialWidth;
        if (value.size() > width)
            return Error{"set " + what + " takes at most " + std::to_string(width) + " characters"};
        (what == "name" ? s.name : s.serial) = value;
        return Done{};
    }
    struct Target {
        const char *name;
        std::uint64_t max;
        std::function<void(std::uint64_t)> store;
    };
    // Each entry pairs a setting with its largest accepted value and a lambda that narrows and
    // stores it. The lambdas capture this call's settings and tag by reference.
    const Target targets[] = {
        {"state", UINT8_MAX, [&](std::uint64_t v) { s.state = static_cast<std::uint8_t>(v); }},
        {"battery", UINT32_MAX, [&](std::uint64_t v) { s.batteryMillivolts = static_cast<std::uint32_t>(v); }},
        {"charge", UINT32_MAX, [&](std::uint64_t v) { s.chargeMillivolts = static_cast<std::uint32_t>(v); }},
        {"lfs", UINT8_MAX, [&](std::uint64_t v) { s.lfsError = static_cast<std::uint8_t>(v); }},
        {"spi", UINT8_MAX, [&](std::uint64_t v) { s.spiErrors = static_cast<std::uint8_t>(v); }},
        {"model", UINT16_MAX, [&](std::uint64_t v) { s.hardwareId = static_cast<std::uint16_t>(v); }},
        {"firmware", UINT16_MAX, [&](std::uint64_t v) { s.firmwareId = static_cast<std::uint16_t>(v); }},
        {"config-size", UINT32_MAX, [&](std::uint64_t v) { s.configSize = v; }},
        {"time", UINT64_MAX, [&](std::uint64_t v) { tag.clock().set(v); }},
    };
    for (const Target &target : targets) {
        if (what != target.name)
            continue;
        // For example, "set battery 3700" matches the "battery" entry, passes the UINT32_MAX check
        // and stores 3700 as the battery millivolts.
        auto value = number(w, 2, target.max);
        if (!value)
            return Error{"set " + what + " " + value.error()};
        target.store(value.value());
        return Done{};
    }
    return Error{"unknown setting '" + what + "'"};
}

} // namespace

Status runControl(const std::string &line, ControlContext &context)
{
    auto w = words(line);
    // A blank or all-whitespace line has no words and is refused.
    if (w.empty())
        return Error{"empty command"};
    const std::string &verb = w[0];
    if (verb == "fault")
        return fault(w, context.faults);
    if (verb == "set")
        return set(line, w, context.tag);
    if (verb == "add-log") {
        if (w.size() != 3)
            return Error{"usage: add-log NAME FILE"};
        auto content = readWholeFile(w[2]);
        if (!content)
            return Error{content.error()};
        // The file is read before add checks the name, so a bad name is reported only after
        // reading. A log of the same name is replaced.
        return context.tag.logs().add({w[1], std::move(content).value()});
    }
    if (verb == "store-list")
        return storeList(w, context.tag.settings());
    if (verb == "remove-log") {
        if (w.size() != 2)
            return Error{"usage: remove-log NAME"};
        if (!context.tag.logs().remove(w[1]))
            return Error{"no log named '" + w[1] + "'"};
        return Done{};
    }
    // The one-word verbs need exactly one word; "clear-logs now" falls through to the
    // unknown-command error, which quotes the whole line.
    if (verb == "clear-logs" && w.size() == 1) {
        context.tag.logs().clear();
        return Done{};
    }
    if (verb == "leave-dfu" && w.size() == 1) {
        context.tag.leaveBootloader();
        return Done{};
    }
    if (verb == "discard" && w.size() == 1) {
        // Drops unsent reply bytes and unread input through the callback the caller supplied.
        context.discardPending();
        return Done{};
    }
    return Error{"unknown command '" + line + "'"};
}

} // namespace tagsim
