/*
 * Checks the text rules used when reading an external tool's output: decoding its bytes as UTF-8,
 * splitting them into lines, deciding from dfu-suffix lines whether the file names the DFU
 * bootloader's IDs, taking the details after the banner, spotting the device in a listing and
 * wording a process's exit status. Each test compares exact results, so the cases also serve as
 * the rules' specification.
 */
#include "firmware/ExitStatusText.h"
#include "firmware/ToolOutputRules.h"

#include "QtTestPrinters.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

TEST(ToolOutputDecoding, ReplacesInvalidBytesAndKeepsValidText)
{
    // Well-formed multi-byte sequences come through unchanged; in the second input each byte that
    // cannot start a UTF-8 sequence becomes its own U+FFFD, and the rest is kept, final LF
    // included.
    EXPECT_EQ(decodeToolOutput(QByteArray("Pr\xc3\xbc" "fung \xe2\x9c\x93")), QStringLiteral(u"Prüfung ✓"));
    const QString decoded = decodeToolOutput(QByteArray("a\xff\xfe" "b\n"));
    EXPECT_EQ(decoded, QStringLiteral(u"a\uFFFD\uFFFDb\n"));
}

struct SplitCase {
    const char *name;
    const char *text;
    QStringList lines;
};

TEST(ToolOutputLines, SplitAtLineFeedsDroppingTheCarriageReturnBeforeThem)
{
    // Only LF ends a line, and a CR is dropped only directly before an LF, just one of them, so
    // "a\r\r\n" keeps one CR; a trailing LF adds no empty last line, while a lone LF gives one
    // empty line.
    const SplitCase cases[] = {
        {"empty output", "", {}},
        {"single line with feed", "a\n", {"a"}},
        {"last line without feed", "a\nb", {"a", "b"}},
        {"CRLF", "a\r\nb\r\n", {"a", "b"}},
        {"empty lines kept", "a\n\nb\n", {"a", "", "b"}},
        {"lone feed", "\n", {""}},
        {"CR inside a line kept", "a\rb\n", {"a\rb"}},
        {"CR without feed at the end kept", "a\r", {"a\r"}},
        {"only one CR removed", "a\r\r\n", {"a\r"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitOutputLines(QString::fromUtf8(c.text)), c.lines) << c.name;
}

struct IdCase {
    const char *name;
    QStringList lines;
    bool valid;
};

TEST(DfuSuffixVerdict, NeedsBothIdsExactlyAsDfuSuffixPrintsThem)
{
    // Both IDs must appear somewhere in the lines, in either order and possibly on one line, with
    // the exact label case, a tab after the colon and upper-case hex; any other spelling, one ID
    // alone or no output is rejected.
    const IdCase cases[] = {
        {"separate lines", {"x", "Product ID:\t0xDF11", "Vendor ID:\t0x0483"}, true},
        {"vendor first", {"Vendor ID:\t0x0483", "Product ID:\t0xDF11"}, true},
        {"same line", {"Vendor ID:\t0x0483 Product ID:\t0xDF11"}, true},
        {"inside longer lines", {">Product ID:\t0xDF11<", ">Vendor ID:\t0x0483<"}, true},
        {"other vendor", {"Product ID:\t0xDF11", "Vendor ID:\t0x0484"}, false},
        {"product only", {"Product ID:\t0xDF11"}, false},
        {"vendor only", {"Vendor ID:\t0x0483"}, false},
        {"lower-case hex", {"Product ID:\t0xdf11", "Vendor ID:\t0x0483"}, false},
        {"lower-case label", {"product id:\t0xDF11", "Vendor ID:\t0x0483"}, false},
        {"space instead of tab", {"Product ID: 0xDF11", "Vendor ID: 0x0483"}, false},
        {"no output", {}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(namesDfuBootloader(c.lines), c.valid) << c.name;
}

TEST(DfuSuffixDetails, AreTheLinesAfterTheSixLineBanner)
{
    // Lines one to six are skipped and the rest joined with LF, empty lines kept, so six lines or
    // fewer give an empty string.
    EXPECT_EQ(linesFromSeventh({}), QString());
    EXPECT_EQ(linesFromSeventh({"1", "2", "3", "4", "5", "6"}), QString());
    EXPECT_EQ(linesFromSeventh({"1", "2", "3", "4", "5", "6", "7"}), QStringLiteral("7"));
    EXPECT_EQ(linesFromSeventh({"1", "2", "3", "4", "5", "6", "7", "", "9"}), QStringLiteral("7\n\n9"));
}

TEST(DfuDeviceListing, NamesTheBootloaderInLowerCaseOnly)
{
    // The listing must carry the bracketed IDs in lower-case hex; an upper-case product or another
    // vendor does not count.
    EXPECT_TRUE(listsDfuDevice(QStringLiteral("Found DFU: [0483:df11] ver=2200")));
    EXPECT_FALSE(listsDfuDevice(QStringLiteral("Found DFU: [0483:DF11] ver=2200")));
    EXPECT_FALSE(listsDfuDevice(QStringLiteral("Found DFU: [0484:df11] ver=2200")));
    EXPECT_FALSE(listsDfuDevice(QString()));
}

TEST(ToolExitText, DecimalCodesHexForTopBitAndSignalsByNumber)
{
    // Values from 0 up to the largest positive int print in decimal; any value with the top bit
    // set, negatives included, prints as lower-case hex, so -1 gives 0xffffffff.
    EXPECT_EQ(describeExitCode(0), QStringLiteral("exit code: 0"));
    EXPECT_EQ(describeExitCode(74), QStringLiteral("exit code: 74"));
    EXPECT_EQ(describeExitCode(0x7fffffff), QStringLiteral("exit code: 2147483647"));
    EXPECT_EQ(describeExitCode(static_cast<int>(0x80000000u)), QStringLiteral("exit code: 0x80000000"));
    EXPECT_EQ(describeExitCode(static_cast<int>(0xC0000005u)), QStringLiteral("exit code: 0xc0000005"));
    EXPECT_EQ(describeExitCode(-1), QStringLiteral("exit code: 0xffffffff"));
    EXPECT_EQ(describeSignal(9), QStringLiteral("terminated by signal 9"));
    EXPECT_EQ(describeToolStatus(QProcess::NormalExit, 74), QStringLiteral("exit code: 74"));
}

} // namespace
