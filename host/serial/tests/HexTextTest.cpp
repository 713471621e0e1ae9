/*
 * Tests the hex codec: parseHexRequest turns white-space-separated tokens of one byte each into
 * bytes and refuses anything else with one fixed message, encodeHexReply writes two uppercase
 * digits per byte with no separator, and reply text split into pairs parses back to the same
 * bytes.
 */
#include "serial/HexText.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Each value is stored as one char, so bytes up to 0xff can be listed as plain numbers.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

struct ParseCase {
    QString text;
    QByteArray expected;
};

TEST(HexRequest, AcceptsWhitespaceSeparatedHexBytes)
{
    // Leading zeros and one leading plus are accepted while the value fits in a byte: "00A" and
    // "+a" both give 0x0a, "0000ff" gives 0xff; empty or all-space text gives no bytes.
    const ParseCase cases[] = {
        {QStringLiteral(""), {}},
        {QStringLiteral(" \t\r\n\v\f "), {}},
        {QStringLiteral("cd 05 00"), bytes({0xcd, 0x05, 0x00})},
        {QStringLiteral("  cd\t\t05 \n00\r\n"), bytes({0xcd, 0x05, 0x00})},
        {QStringLiteral("CD Ff"), bytes({0xcd, 0xff})},
        {QStringLiteral("a"), bytes({0x0a})},
        {QStringLiteral("0a"), bytes({0x0a})},
        {QStringLiteral("00A"), bytes({0x0a})},
        {QStringLiteral("+a"), bytes({0x0a})},
        {QStringLiteral("+0 0000ff"), bytes({0x00, 0xff})},
        // Unicode white space: no-break space, em space, ideographic space, line separator, next line.
        {QStringLiteral("\u00a0cd\u2003" "05\u3000" "1a\u2028" "2b\u0085"), bytes({0xcd, 0x05, 0x1a, 0x2b})},
    };
    for (const ParseCase &c : cases) {
        const Result<QByteArray> parsed = parseHexRequest(c.text);
        ASSERT_TRUE(parsed.ok()) << c.text.toStdString();
        EXPECT_EQ(parsed.value(), c.expected) << c.text.toStdString();
    }
}

TEST(HexRequest, RefusesAnyTokenThatIsNotOneHexByte)
{
    // A token fails when its value passes 0xff ("100", "1ff"), when it has a minus, a 0x prefix, a
    // comma, a plus that is doubled, trailing or alone, or characters that only look like digits
    // or space.
    const QString refused[] = {
        QStringLiteral("100"),
        QStringLiteral("-1"),
        QStringLiteral("0x0a"),
        QStringLiteral("zz"),
        QStringLiteral("+"),
        QStringLiteral("cd +"),
        QStringLiteral("++a"),
        QStringLiteral("a+"),
        QStringLiteral("cd,05"),
        QStringLiteral("cd 05 1ff"),
        QStringLiteral("cd\u200b" "05"),   // zero-width space is not white space
        QStringLiteral("cd\x1c" "05"),     // nor is the file separator control
        QStringLiteral("\uff41"),          // full-width a
        QStringLiteral("\u0663"),          // Arabic-Indic digit three
    };
    for (const QString &text : refused) {
        const Result<QByteArray> parsed = parseHexRequest(text);
        ASSERT_FALSE(parsed.ok()) << text.toStdString();
        EXPECT_EQ(parsed.error(), QStringLiteral("Failed to convert hex string to bytes"));
    }
}

TEST(HexRequest, ParsesMegabytesInLinearTime)
{
    // Two million three-character tokens make six million characters; the two-second bound catches
    // parsing that grows faster than its input.
    const qsizetype count = 2'000'000;
    QString text;
    text.reserve(count * 3);
    for (qsizetype i = 0; i < count; ++i)
        text.append(QLatin1String(i % 2 ? "ab " : "0C\t"));

    QElapsedTimer clock;
    clock.start();
    const Result<QByteArray> parsed = parseHexRequest(text);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value().size(), count);
    // Tokens alternate "0C\t" and "ab ", so the first two bytes are 0x0c then 0xab.
    EXPECT_EQ(parsed.value().left(2), bytes({0x0c, 0xab}));
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(HexReply, IsTwoUppercaseDigitsPerByteWithoutSeparator)
{
    EXPECT_EQ(encodeHexReply({}), QString());
    EXPECT_EQ(encodeHexReply(bytes({0xcd, 0x1a, 0x05})), QStringLiteral("CD1A05"));

    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = encodeHexReply(all);
    ASSERT_EQ(text.size(), 512);
    EXPECT_EQ(text.left(6), QStringLiteral("000102"));
    // Byte 0xab starts at character 2 * 0xab = 342, so the pair there must read "AB".
    EXPECT_EQ(text.mid(2 * 0xab, 2), QStringLiteral("AB"));
    EXPECT_EQ(text.right(4), QStringLiteral("FEFF"));
    // Reply text split into pairs reads back as the same bytes.
    QString pairs;
    for (qsizetype i = 0; i < text.size(); i += 2)
        pairs += text.mid(i, 2) + u' ';
    EXPECT_EQ(parseHexRequest(pairs).value(), all);
}

} // namespace
} // namespace corvane
