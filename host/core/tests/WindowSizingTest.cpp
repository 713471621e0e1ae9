#include "core/WindowSizing.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvane {
namespace {

struct SizingCase {
    const char *name;
    std::optional<MonitorGeometry> monitor;
    std::optional<QSize> expected;
};

// Printed by its name, so the test names ctest shows stay the same from build to build.
void PrintTo(const SizingCase &c, std::ostream *out) { *out << c.name; }

class MainWindowPhysicalSize : public testing::TestWithParam<SizingCase> {};

TEST_P(MainWindowPhysicalSize, FollowsTheMonitor)
{
    EXPECT_EQ(mainWindowPhysicalSize(GetParam().monitor), GetParam().expected);
}

const double nan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Monitors, MainWindowPhysicalSize,
    testing::Values(
        SizingCase{"FullHdAtScale1", MonitorGeometry{{1920, 1080}, 1.0}, QSize(1200, 800)},
        SizingCase{"FullHdAtScale125IsAtLeast1024Wide", MonitorGeometry{{1920, 1080}, 1.25, {1536, 834}}, QSize(1280, 972)},
        SizingCase{"SmallLaptopTakesTheMinimumWithinItsPanels", MonitorGeometry{{1366, 768}, 1.0, {1366, 741}}, QSize(1024, 741)},
        SizingCase{"WideButShortRoundsToNearest", MonitorGeometry{{2561, 998}, 1.0, {2561, 971}}, QSize(1537, 898)},
        SizingCase{"TinyScreenTakesAllItLeavesToWindows", MonitorGeometry{{800, 600}, 1.0, {800, 570}}, QSize(800, 570)},
        SizingCase{"MinimumAtAFractionalScaleRoundsUp", MonitorGeometry{{1366, 768}, 1.1, {1241, 698}}, QSize(1127, 768)},
        SizingCase{"Qhd", MonitorGeometry{{2560, 1440}, 1.0}, QSize(1200, 800)},
        SizingCase{"ExactlyTheLimitIsLarge", MonitorGeometry{{1600, 1000}, 1.0}, QSize(1200, 800)},
        SizingCase{"ExactlyTheLimitAtScale2GrowsToTheMinimum", MonitorGeometry{{3200, 2000}, 2.0}, QSize(2048, 1536)},
        SizingCase{"WideButShortIsSmall", MonitorGeometry{{2560, 999}, 1.0}, QSize(1536, 899)},
        SizingCase{"HalfPixelRoundsAwayFromZero", MonitorGeometry{{1500, 1005}, 1.0}, QSize(1024, 905)},
        SizingCase{"UnknownMonitorKeepsSize", std::nullopt, std::nullopt},
        SizingCase{"ZeroScaleKeepsSize", MonitorGeometry{{1920, 1080}, 0.0}, std::nullopt},
        SizingCase{"NaNScaleKeepsSize", MonitorGeometry{{1920, 1080}, nan}, std::nullopt},
        SizingCase{"EmptyMonitorKeepsSize", MonitorGeometry{{0, 0}, 1.0}, std::nullopt}),
    [](const testing::TestParamInfo<SizingCase> &info) { return std::string(info.param.name); });

TEST(MainWindowMinimumSize, Is1024By768WithinWhatTheMonitorLeavesToWindows)
{
    const struct {
        const char *name;
        std::optional<MonitorGeometry> monitor;
        QSize expected;
    } cases[] = {
        {"full HD", MonitorGeometry{{1920, 1080}, 1.0, {1920, 1053}}, QSize(1024, 768)},
        {"full HD at scale 1.25", MonitorGeometry{{1920, 1080}, 1.25, {1536, 834}}, QSize(1024, 768)},
        {"a laptop's 768 lines less its panel", MonitorGeometry{{1366, 768}, 1.0, {1366, 741}}, QSize(1024, 741)},
        {"a screen narrower than 1024", MonitorGeometry{{800, 600}, 1.0, {800, 570}}, QSize(800, 570)},
        {"available area unknown", MonitorGeometry{{1920, 1080}, 1.0}, QSize(1024, 768)},
        {"no monitor", std::nullopt, QSize(1024, 768)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mainWindowMinimumSize(c.monitor), c.expected) << c.name;
}

} // namespace
} // namespace corvane
