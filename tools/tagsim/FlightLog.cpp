#include "FlightLog.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tagsim {
namespace {

constexpr double gravity = 9.81;          // m/s^2
constexpr double sampleSeconds = 0.01;    // 100 Hz
constexpr long timestampPerSample = 100;  // timestamps count 1/10000 s

// Phases as fractions of the recording.
constexpr double liftOff = 0.10;
constexpr double apogee = 0.40;
constexpr double touchDown = 0.90;
constexpr double boostShare = 0.15; // of the ascent

// Uniform in [-spread, spread], drawn straight from the engine so every platform agrees.
long jitter(std::mt19937_64 &random, long spread)
{
    return static_cast<long>(random() % static_cast<std::uint64_t>(2 * spread + 1)) - spread;
}

void appendNumber(std::string &out, long value)
{
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

struct Motion {
    double altitude;      // m
    double acceleration;  // m/s^2, vertical, what the accelerometer reads minus gravity
    bool descending;
};

Motion motionAt(double u, double apogeeMetres, double ascentSeconds)
{
    if (u < liftOff || u >= touchDown)
        return {0, 0, false};
    if (u < apogee) {
        // Boost with constant thrust, then a coast that stops exactly at apogee.
        double s = (u - liftOff) / (apogee - liftOff);
        double span = ascentSeconds * ascentSeconds;
        if (s < boostShare)
            return {apogeeMetres * s * s / boostShare, 2 * apogeeMetres / (boostShare * span), false};
        double left = 1 - s;
        return {apogeeMetres * (1 - left * left / (1 - boostShare)), -2 * apogeeMetres / ((1 - boostShare) * span), false};
    }
    // From apogee it falls with the coast's deceleration, so that the top of the flight is one
    // smooth arc (no kink a parabola fitted around apogee would be pulled by), until it reaches
    // the speed at which a constant-rate descent lands it at touchDown: with c that deceleration
    // and D the descent's length, the free fall lasts the root tau of c/2 tau^2 - c D tau + h = 0.
    double scale = ascentSeconds / (apogee - liftOff); // seconds per unit of u
    double fall = (u - apogee) * scale;
    double descentSeconds = (touchDown - apogee) * scale;
    double deceleration = 2 * apogeeMetres / ((1 - boostShare) * ascentSeconds * ascentSeconds);
    double freeFall = descentSeconds - std::sqrt(descentSeconds * descentSeconds - 2 * apogeeMetres / deceleration);
    if (fall < freeFall)
        return {apogeeMetres - deceleration * fall * fall / 2, -deceleration, true};
    double speed = deceleration * freeFall;
    double altitude = apogeeMetres - deceleration * freeFall * freeFall / 2 - speed * (fall - freeFall);
    return {std::max(0.0, altitude), 0, true};
}

} // namespace

std::string flightRecord(int rows, std::mt19937_64 &random)
{
    std::string out;
    if (rows <= 0)
        return out;
    out.reserve(static_cast<std::size_t>(rows) * 64);

    const double apogeeMetres = 200 + static_cast<double>(random() % 400);
    const double ascentSeconds = std::max(1.0, rows * sampleSeconds * (apogee - liftOff));
    const long firstTimestamp = 10000 + static_cast<long>(random() % 5000);
    const double startMillivolts = 3690 + static_cast<double>(random() % 40);

    for (int i = 0; i < rows; ++i) {
        double u = rows > 1 ? static_cast<double>(i) / (rows - 1) : 0.0;
        Motion motion = motionAt(u, apogeeMetres, ascentSeconds);
        bool boosting = motion.acceleration > 0;

        // The accelerometer reads specific force: gravity plus the motion, never below free fall.
        double force = std::clamp(motion.acceleration + gravity, 0.0, 16 * gravity);
        long accelX = jitter(random, 15) + (boosting ? jitter(random, 60) : 0);
        long accelY = jitter(random, 15) + (boosting ? jitter(random, 60) : 0);
        long accelZ = std::lround(force * 100) + jitter(random, 8);
        long gyroX = jitter(random, 30);
        long gyroY = jitter(random, 30);
        long gyroZ = (motion.descending ? 1200 : 0) + jitter(random, 30); // slow spin under the parachute
        long millivolts = std::lround(startMillivolts - 50 * u - (boosting ? 40 : 0)) + jitter(random, 3);
        long magnitude = std::lround(std::sqrt(static_cast<double>(accelX * accelX + accelY * accelY + accelZ * accelZ)));
        double pressure = 101325 * std::pow(1 - 2.25577e-5 * motion.altitude, 5.25588);

        const long columns[11] = {
            firstTimestamp + i * timestampPerSample,
            std::lround(pressure) + jitter(random, 2),
            accelX, accelY, accelZ,
            gyroX, gyroY, gyroZ,
            millivolts,
            magnitude,
            std::lround(motion.altitude * 100) + jitter(random, 3),
        };
        for (int c = 0; c < 11; ++c) {
            if (c > 0)
                out += ',';
            appendNumber(out, columns[c]);
        }
        out += '\n';
    }
    return out;
}

std::vector<StoredLog> generateFlightLogs(int count, int rows, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    constexpr long long firstDay = 1717243200000LL; // 2024-06-01 12:00 UTC
    constexpr long long day = 86'400'000LL;
    std::vector<StoredLog> logs;
    for (int i = 0; i < count; ++i) {
        // One flight a day at a random time within the first hour: distinct and increasing.
        long long start = firstDay + i * day + static_cast<long long>(random() % 3'600'000);
        logs.push_back({std::to_string(start) + ".csv", flightRecord(rows, random)});
    }
    return logs;
}

} // namespace tagsim
