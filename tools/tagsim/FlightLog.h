#pragma once

#include "LogStore.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tagsim {

// One recorded flight as eleven integer columns per line, no header:
// timestamp (1/10000 s), pressure (Pa), accel x/y/z (cm/s^2), gyro x/y/z (centi-dps),
// voltage (mV), acceleration magnitude (cm/s^2), altitude (cm). Sampled at 100 Hz:
// on the pad, a short boost, coast to apogee, a fall, descent under a parachute, landed.
std::string flightRecord(int rows, std::mt19937_64 &random);

// `count` logs named "<start ms since 1970>.csv", start times distinct and increasing;
// the same seed always gives the same logs.
std::vector<StoredLog> generateFlightLogs(int count, int rows, std::uint64_t seed);

} // namespace tagsim
