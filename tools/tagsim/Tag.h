#pragma once

#include "DeviceClock.h"
#include "FrameReader.h"
#include "LogStore.h"
#include "Reply.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tagsim {

// Command codes of the device command table.
enum class Command : std::uint8_t {
    TimeGet = 0,
    TimePost = 1,
    ConfigGet = 2,
    ConfigPost = 3,
    Whois = 4,
    Cpr = 5,
    StateGet = 6,
    StatePost = 7,
    Battery = 8,
    FactoryReset = 9,
    StoreReset = 10,
    StoreMeta = 11,
    RecordGet = 12,
    Shutdown = 13,
    SensorReading = 14,
    EmergencyDump = 15,
    Calibrate = 16,
    EnterDfu = 17,
    RecordDelete = 18,
};

inline constexpr std::size_t nameWidth = 16;
inline constexpr std::size_t serialWidth = 10;

// Everything the tag remembers between requests.
struct TagSettings {
    std::string serial = "VM24A00123";
    std::uint16_t hardwareId = 1;
    std::uint16_t firmwareId = 3;
    std::string name = "Velmora Tag";
    std::uint8_t state = 3; // 2 = Edit (write), 3 = Flight (lock)
    std::uint32_t batteryMillivolts = 3712;
    std::uint32_t chargeMillivolts = 0;
    std::uint8_t lfsError = 0;
    std::uint8_t spiErrors = 0;
    std::size_t configSize = 128; // size listed for the "config" file; 0 lists none
    std::uint64_t clockStart = 0;
    std::optional<std::string> storeList; // served verbatim as the /store-meta text instead of the store's own list
};

// The simulated tag: answers one request frame at a time.
class Tag {
public:
    explicit Tag(TagSettings settings);

    Reply handle(const RequestFrame &request);

    TagSettings &settings() { return m_settings; }
    LogStore &logs() { return m_logs; }
    DeviceClock &clock() { return m_clock; }

    // After /enter-dfu the tag is in its bootloader and does not speak this protocol.
    bool inBootloader() const { return m_inBootloader; }
    void leaveBootloader() { m_inBootloader = false; }

private:
    Reply answer(Command command, const Bytes &payload);
    Reply sensorReading(std::uint8_t sensor, std::uint8_t axis) const;
    void factoryReset();

    TagSettings m_settings;
    const TagSettings m_factory;
    LogStore m_logs;
    DeviceClock m_clock;
    bool m_usingGlobalTime = false;
    bool m_inBootloader = false;
};

} // namespace tagsim
