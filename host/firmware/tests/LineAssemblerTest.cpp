/*
 * Tests for LineAssembler: feed takes byte chunks and returns only the lines that end in a line
 * feed, with carriage returns kept inside them and the remainder buffered. takeRest hands over any
 * unfinished tail exactly once.
 */
#include "firmware/LineAssembler.h"

#include "QtTestPrinters.h"

#include <gtest/gtest.h>

using corvane::LineAssembler;

namespace {

TEST(LineAssembler, KeepsLineFeedsAndCarriageReturnsAcrossChunks)
{
    LineAssembler lines;
    EXPECT_TRUE(lines.feed("Download\t[==  ] 50%\r").isEmpty());
    EXPECT_EQ(lines.feed("Download\t[====] 100%\nDone\nNext"),
              (QList<QByteArray>{"Download\t[==  ] 50%\rDownload\t[====] 100%\n", "Done\n"}));
    EXPECT_EQ(lines.feed(" part\n\n"), (QList<QByteArray>{"Next part\n", "\n"}));
    EXPECT_EQ(lines.takeRest(), QByteArray());
}

TEST(LineAssembler, HandsOverAnUnfinishedLastLineOnce)
{
    LineAssembler lines;
    EXPECT_EQ(lines.feed("a\nno line feed"), (QList<QByteArray>{"a\n"}));
    EXPECT_EQ(lines.takeRest(), QByteArray("no line feed"));
    EXPECT_EQ(lines.takeRest(), QByteArray());
}

TEST(LineAssembler, ReassemblesCharactersSplitBetweenChunks)
{
    LineAssembler lines;
    const QByteArray text = "Pr\xc3\xbc" "fung\n";
    // The first three bytes end with 0xC3, the lead byte of ü. Nothing is returned until the line
    // feed arrives, and the line then comes out whole, so the split character decodes.
    EXPECT_TRUE(lines.feed(text.first(3)).isEmpty());
    const auto complete = lines.feed(text.sliced(3));
    ASSERT_EQ(complete.size(), 1);
    EXPECT_EQ(QString::fromUtf8(complete.first()), QStringLiteral(u"Prüfung\n"));
}

} // namespace
