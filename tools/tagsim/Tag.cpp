/*
 * Simulates the tag's command handling. handle checks each request's code and exact payload width
 * against a fixed table, then answer dispatches on the command: it reads little-endian integers
 * and zero-padded text from the payload and builds replies with FieldWriter. Settings, the log
 * store and the clock persist in the Tag across requests, and a copy of the starting settings is
 * kept for factory reset. Unknown codes, wrong widths, other config pages, missing records and
 * unknown sensors all get a refused reply.
 */
#include "Tag.h"

#include <algorithm>
#include <optional>

namespace tagsim {
namespace {

// Request payload width of each known command; anything else is refused.
std::optional<std::size_t> requestWidth(std::uint8_t code)
{
    // A code outside the enum still converts; it matches no case and falls through to nullopt, so
    // handle refuses it.
    switch (static_cast<Command>(code)) {
    case Command::TimePost: return 8;
    case Command::ConfigGet: return 1;
    case Command::ConfigPost: return 1 + nameWidth;
    case Command::StatePost: return 1;
    case Command::RecordGet: return 31;
    case Command::RecordDelete: return 61;
    case Command::SensorReading: return 2;
    case Command::TimeGet:
    case Command::Whois:
    case Command::Cpr:
    case Command::StateGet:
    case Command::Battery:
    case Command::FactoryReset:
    case Command::StoreReset:
    case Command::StoreMeta:
    case Command::Shutdown:
    case Command::EmergencyDump:
    case Command::Calibrate:
    case Command::EnterDfu:
        return 0;
    }
    return std::nullopt;
}

// Reads little-endian: bytes 40 42 0F 00 00 00 00 00 with width 8 give 0x0F4240 = 1000000. The
// bounds hold only because handle has already checked the payload size.
std::uint64_t readInteger(const Bytes &payload, std::size_t at, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= static_cast<std::uint64_t>(payload[at + i]) << (8 * i);
    return value;
}

// A zero-padded text field: the bytes before the first zero.
std::string readText(const Bytes &payload, std::size_t at, std::size_t width)
{
    auto begin = payload.begin() + static_cast<std::ptrdiff_t>(at);
    // If there is no zero inside the field, the whole width is taken, so a full 16-byte name has
    // no terminator.
    auto end = std::find(begin, begin + static_cast<std::ptrdiff_t>(width), 0);
    return std::string(begin, end);
}

} // namespace

// m_factory is declared after m_settings, so it copies the settings that were already moved in;
// swapping the two declarations would copy a moved-from object.
Tag::Tag(TagSettings settings)
    : m_settings(std::move(settings)), m_factory(m_settings), m_clock(m_settings.clockStart)
{
}

Reply Tag::handle(const RequestFrame &request)
{
    auto width = requestWidth(request.code);
    // Requiring the exact width is what lets answer index payload bytes without its own length
    // checks.
    if (!width || *width != request.payload.size())
        return Reply::refused();
    return answer(static_cast<Command>(request.code), request.payload);
}

Reply Tag::answer(Command command, const Bytes &payload)
{
    const TagSettings &s = m_settings;
    switch (command) {
    case Command::TimeGet:
        return Reply::acknowledged(FieldWriter().integer(m_clock.now(), 8).take());
    case Command::TimePost:
        m_clock.set(readInteger(payload, 0, 8));
        m_usingGlobalTime = true;
        return Reply::acknowledged();
    case Command::ConfigGet:
        if (payload[0] != 0)
            return Reply::refused(); // only page 0 is readable
        // Builds 28 payload bytes: page 0, the 16-byte name, the LFS error, the SPI error count,
        // the 8-byte clock, and 1 if TimePost has set the time since start or the last factory
        // reset.
        return Reply::acknowledged(FieldWriter()
                                       .integer(0, 1)
                                       .text(s.name, nameWidth)
                                       .integer(s.lfsError, 1)
                                       .integer(s.spiErrors, 1)
                                       .integer(m_clock.now(), 8)
                                       .integer(m_usingGlobalTime ? 1 : 0, 1)
                                       .take());
    case Command::ConfigPost:
        if (payload[0] != 1)
            return Reply::refused(); // page 1 holds the name; no other page is writable
        // The name is cut at its first zero byte, so trailing padding is not stored.
        m_settings.name = readText(payload, 1, nameWidth);
        return Reply::acknowledged();
    case Command::Whois:
        return Reply::acknowledged(
            FieldWriter().text(s.serial, serialWidth).integer(s.hardwareId, 2).integer(s.firmwareId, 2).take());
    case Command::Cpr:
    case Command::Shutdown:
    case Command::Calibrate:
        return Reply::acknowledged();
    case Command::StateGet:
        return Reply::acknowledged(FieldWriter().integer(s.state, 1).take());
    case Command::StatePost:
        m_settings.state = payload[0];
        return Reply::acknowledged();
    case Command::Battery:
        return Reply::acknowledged(FieldWriter().integer(s.batteryMillivolts, 4).integer(s.chargeMillivolts, 4).take());
    case Command::FactoryReset:
        factoryReset();
        return Reply::acknowledged();
    case Command::StoreReset:
        m_logs.clear();
        return Reply::acknowledged();
    case Command::StoreMeta:
        return Reply::longText(s.storeList ? *s.storeList : m_logs.fileList(s.configSize));
    case Command::RecordGet: {
        // The whole 31-byte payload is the name field, read up to its first zero.
        const StoredLog *log = m_logs.find(readText(payload, 0, payload.size()));
        return log ? Reply::longText(log->content) : Reply::refused();
    }
    case Command::RecordDelete:
        return m_logs.remove(readText(payload, 0, payload.size())) ? Reply::acknowledged() : Reply::refused();
    case Command::SensorReading:
        return sensorReading(payload[0], payload[1]);
    case Command::EmergencyDump: {
        const StoredLog *log = m_logs.newest();
        // With an empty store, the dump still succeeds as an empty long text rather than a
        // refusal.
        return log ? Reply::longText(log->content) : Reply::longText(std::string());
    }
    case Command::EnterDfu:
        // The acknowledgement is still returned; clearing the flag is left to the caller through
        // leaveBootloader.
        m_inBootloader = true;
        return Reply::acknowledged();
    }
    return Reply::refused();
}

// Sensors: 0 barometer (Pa), 1 accelerometer (cm/s^2, axes x y z), 2 gyroscope
// (centi-dps, axes x y z), 3 battery (mV). A resting tag, so the readings are fixed.
Reply Tag::sensorReading(std::uint8_t sensor, std::uint8_t axis) const
{
    static constexpr std::uint32_t accelerometer[] = {12, 7, 981};
    static constexpr std::uint32_t gyroscope[] = {3, 1, 2};
    std::optional<std::uint32_t> reading;
    // Only axis 0 exists for the barometer and the battery, and only axes 0 to 2 for the motion
    // sensors; sensor 1, axis 2 gives 981, for example.
    if (sensor == 0 && axis == 0)
        reading = 101325;
    else if (sensor == 1 && axis < 3)
        reading = accelerometer[axis];
    else if (sensor == 2 && axis < 3)
        reading = gyroscope[axis];
    else if (sensor == 3 && axis == 0)
        reading = m_settings.batteryMillivolts;
    if (!reading)
        return Reply::refused();
    return Reply::acknowledged(FieldWriter().integer(*reading, 4).take());
}

// Back to the name and mode it started with; the clock forgets its sync and the store is emptied.
void Tag::factoryReset()
{
    // Only the name and state are restored; the clock value, battery and error settings keep their
    // current values.
    m_settings.name = m_factory.name;
    m_settings.state = m_factory.state;
    m_usingGlobalTime = false;
    m_logs.clear();
}

} // namespace tagsim
