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
        SizingCase{"FullHdAtScale125", MonitorGeometry{{1920, 1080}, 1.25}, QSize(1152, 972)},
        SizingCase{"SmallLaptopRoundsToNearest", MonitorGeometry{{1366, 768}, 1.0}, QSize(820, 691)},
        SizingCase{"Qhd", MonitorGeometry{{2560, 1440}, 1.0}, QSize(1200, 800)},
        SizingCase{"ExactlyTheLimitIsLarge", MonitorGeometry{{1600, 1000}, 1.0}, QSize(1200, 800)},
        SizingCase{"ExactlyTheLimitAtScale2", MonitorGeometry{{3200, 2000}, 2.0}, QSize(1200, 800)},
        SizingCase{"WideButShortIsSmall", MonitorGeometry{{2560, 999}, 1.0}, QSize(1536, 899)},
        SizingCase{"HalfPixelRoundsAwayFromZero", MonitorGeometry{{1500, 1005}, 1.0}, QSize(900, 905)},
        SizingCase{"UnknownMonitorKeepsSize", std::nullopt, std::nullopt},
        SizingCase{"ZeroScaleKeepsSize", MonitorGeometry{{1920, 1080}, 0.0}, std::nullopt},
        SizingCase{"NaNScaleKeepsSize", MonitorGeometry{{1920, 1080}, nan}, std::nullopt},
        SizingCase{"EmptyMonitorKeepsSize", MonitorGeometry{{0, 0}, 1.0}, std::nullopt}),
    [](const testing::TestParamInfo<SizingCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace corvane
