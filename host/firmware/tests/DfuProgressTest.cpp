/*
 * Tests DfuProgressReader on dfu-util-style output fed in pieces. It checks that rows are read
 * before their line feed, that repeated states are dropped, and that text which is no progress row
 * is ignored.
 */
#include "firmware/DfuProgress.h"

#include "QtTestPrinters.h"

#include <gtest/gtest.h>

namespace corvane {
// Lets gtest print a state as "Erase 60%" in failure messages.
void PrintTo(const DfuProgress &progress, std::ostream *out)
{
    *out << progress.phase.toStdString() << ' ' << progress.percent << '%';
}
} // namespace corvane

using corvane::DfuProgress;
using corvane::DfuProgressReader;

namespace {

using Progress = QList<DfuProgress>;

TEST(DfuProgressReader, ReadsEachRowAsItIsDrawnWithoutWaitingForItsLineFeed)
{
    DfuProgressReader reader;
    EXPECT_EQ(reader.feed("Opening DFU capable USB device...\n"), Progress{});
    // No line feed has come yet, but the read at the end of the chunk already finds 60%.
    EXPECT_EQ(reader.feed("\rErase   \t[======    ]  60%"), (Progress{{"Erase", 60}}));
    // The same state drawn again is not said again; a percentage still being written is not read.
    EXPECT_EQ(reader.feed("       6144 bytes\rErase   \t[======    ]  60%       6144 bytes\rDownload\t[          ]   "), Progress{});
    // "0%" completes "Download\t[          ]   " from the chunk before, which had no digits and %
    // yet and so did not match.
    EXPECT_EQ(reader.feed("0%     0 bytes\rDownload\t[=====     ]  50%\rDownload\t[==========] 100%  10240 bytes\nDownload done.\n"),
              (Progress{{"Download", 0}, {"Download", 50}, {"Download", 100}}));
}

TEST(DfuProgressReader, IgnoresWhatIsNoProgressRow)
{
    const struct {
        const char *name;
        QByteArray output;
    } cases[] = {
        {"a line with a percentage", "Download done at 50%\n"},
        {"more than 100 %", "\rDownload\t[==========] 101%\n"},
        {"no bar", "\rDownload\t 50%\n"},
        {"a row run on past any progress row's length", QByteArray(600, 'x') + "Download\t[=] 50%"},
    };
    for (const auto &c : cases) {
        DfuProgressReader reader;
        EXPECT_EQ(reader.feed(c.output), Progress{}) << c.name;
    }
}

TEST(DfuProgressReader, ReadsTheRowAfterAnOverlongOne)
{
    DfuProgressReader reader;
    // The CR clears the overlong row, so the next row is read whole.
    EXPECT_EQ(reader.feed(QByteArray(600, 'x') + "\rDownload\t[=] 50%"), (Progress{{"Download", 50}}));
}

} // namespace
