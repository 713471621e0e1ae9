/*
 * Checks withAppEngineFlags. It appends --process-per-site once to the user's own switches, and
 * blank input yields just that switch. An exact switch already present is not doubled, trailing
 * spaces are trimmed, and a longer switch with the same start does not count.
 */
#include "EngineFlags.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(EngineFlags, AddsOneRendererPerSiteAndKeepsTheUsersOwnSwitches)
{
    const struct {
        const char *given;
        const char *expected;
    } cases[] = {
        {"", "--process-per-site"},
        {"  ", "--process-per-site"},
        {"--enable-logging --v=1", "--enable-logging --v=1 --process-per-site"},
        {"--process-per-site", "--process-per-site"},
        {"--v=1 --process-per-site ", "--v=1 --process-per-site"},
        // A different switch that merely begins alike is not the same switch.
        {"--process-per-site-instance", "--process-per-site-instance --process-per-site"},
    };
    // The given text is printed with each failure so the row can be found.
    for (const auto &c : cases)
        EXPECT_EQ(withAppEngineFlags(c.given), QByteArray(c.expected)) << "given '" << c.given << "'";
}

} // namespace
} // namespace corvane
