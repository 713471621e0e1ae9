/*
 * Tests the start and minimum sizes of the main window. mainWindowPhysicalSize runs against a
 * parameterised table of monitors. mainWindowMinimumSize runs against a list whose names show the
 * start size each minimum is bounded by.
 */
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

// NaN fails the finite-scale check, so that monitor gives no size.
const double nan = std::numeric_limits<double>::quiet_NaN();

// Small monitors get 60 % x 90 % of the physical size, rounded half away from zero. At 1366 x 768:
// 8196 / 10 gives 820, and 6912 / 10 gives 691. At 1500 x 1005: 9045 / 10 = 904.5, which rounds to
// 905. 1920 x 1080 at scale 1.25 is 1536 x 864 logical, under the 1000 high limit, so it gets 1152
// x 972. A monitor of exactly 1600 x 1000 logical is not below the limit and gets 1200 x 800.
INSTANTIATE_TEST_SUITE_P(
    Monitors, MainWindowPhysicalSize,
    testing::Values(
        SizingCase{"FullHdAtScale1", MonitorGeometry{{1920, 1080}, 1.0}, QSize(1200, 800)},
        SizingCase{"FullHdAtScale125", MonitorGeometry{{1920, 1080}, 1.25, {1536, 834}}, QSize(1152, 972)},
        SizingCase{"SmallLaptopRoundsToNearest", MonitorGeometry{{1366, 768}, 1.0, {1366, 741}}, QSize(820, 691)},
        SizingCase{"WideButShortRoundsToNearest", MonitorGeometry{{2561, 998}, 1.0, {2561, 971}}, QSize(1537, 898)},
        SizingCase{"TinyScreenIsNotGrownToTheMinimum", MonitorGeometry{{800, 600}, 1.0, {800, 570}}, QSize(480, 540)},
        SizingCase{"Qhd", MonitorGeometry{{2560, 1440}, 1.0}, QSize(1200, 800)},
        SizingCase{"ExactlyTheLimitIsLarge", MonitorGeometry{{1600, 1000}, 1.0}, QSize(1200, 800)},
        SizingCase{"ExactlyTheLimitAtScale2IsLarge", MonitorGeometry{{3200, 2000}, 2.0}, QSize(1200, 800)},
        SizingCase{"WideButShortIsSmall", MonitorGeometry{{2560, 999}, 1.0}, QSize(1536, 899)},
        SizingCase{"HalfPixelRoundsAwayFromZero", MonitorGeometry{{1500, 1005}, 1.0}, QSize(900, 905)},
        SizingCase{"UnknownMonitorKeepsSize", std::nullopt, std::nullopt},
        SizingCase{"ZeroScaleKeepsSize", MonitorGeometry{{1920, 1080}, 0.0}, std::nullopt},
        SizingCase{"NaNScaleKeepsSize", MonitorGeometry{{1920, 1080}, nan}, std::nullopt},
        SizingCase{"EmptyMonitorKeepsSize", MonitorGeometry{{0, 0}, 1.0}, std::nullopt}),
    [](const testing::TestParamInfo<SizingCase> &info) { return std::string(info.param.name); });

// The minimum is bounded by the start size, converted to logical pixels and floored, and by the
// available area. At scale 1.25 the start of 1152 x 972 floors to 921 x 777, which leaves 800 x
// 600 alone. At 1024 x 768, 6144 / 10 gives 614, which caps the width. An available height of 500
// caps the height.
TEST(MainWindowMinimumSize, Is800By600NeverAboveTheStartSizeOrWhatTheMonitorLeavesToWindows)
{
    const struct {
        const char *name;
        std::optional<MonitorGeometry> monitor;
        QSize expected;
    } cases[] = {
        {"full HD", MonitorGeometry{{1920, 1080}, 1.0, {1920, 1053}}, QSize(800, 600)},
        {"full HD at scale 1.25, starting at 921.6 x 777.6", MonitorGeometry{{1920, 1080}, 1.25, {1536, 834}}, QSize(800, 600)},
        {"a laptop of 1366 x 768, starting at 820 x 691", MonitorGeometry{{1366, 768}, 1.0, {1366, 741}}, QSize(800, 600)},
        {"a 1024 x 768 screen, starting at 614 x 691", MonitorGeometry{{1024, 768}, 1.0, {1024, 741}}, QSize(614, 600)},
        {"an 800 x 600 screen, starting at 480 x 540", MonitorGeometry{{800, 600}, 1.0, {800, 570}}, QSize(480, 540)},
        {"a panel taller than the rest", MonitorGeometry{{1920, 1080}, 1.0, {1920, 500}}, QSize(800, 500)},
        {"available area unknown", MonitorGeometry{{1920, 1080}, 1.0}, QSize(800, 600)},
        {"no monitor", std::nullopt, QSize(800, 600)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mainWindowMinimumSize(c.monitor), c.expected) << c.name;
}

} // namespace
} // namespace corvane
