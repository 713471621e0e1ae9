/*
 * Reads the output of the DFU tools: it decodes the bytes, splits them into lines, and looks for
 * the bootloader's IDs.
 */
#include "firmware/ToolOutputRules.h"

#include <algorithm>

namespace corvane {

QString decodeToolOutput(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

QStringList splitOutputLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype feed = text.indexOf(QLatin1Char('\n'), start);
        // A text ending in LF gives no empty last line, because the loop stops once start reaches
        // the end.
        if (feed < 0) {
            lines.append(text.sliced(start));
            break;
        }
        qsizetype end = feed;
        // Example: "a\r\nb" gives "a" and "b"; a CR anywhere else in a line stays.
        if (end > start && text.at(end - 1) == QLatin1Char('\r'))
            --end;
        lines.append(text.sliced(start, end - start));
        start = feed + 1;
    }
    return lines;
}

bool namesDfuBootloader(const QStringList &lines)
{
    const auto anyLineHas = [&lines](QLatin1StringView needle) {
        return std::any_of(lines.cbegin(), lines.cend(),
                           [needle](const QString &line) { return line.contains(needle); });
    };
    // Each ID may be on any line; the match is case-sensitive and needs the tab after the colon.
    return anyLineHas(QLatin1StringView("Product ID:\t0xDF11")) && anyLineHas(QLatin1StringView("Vendor ID:\t0x0483"));
}

QString linesFromSeventh(const QStringList &lines)
{
    constexpr qsizetype bannerLines = 6;
    // Example: seven lines give only the seventh; six or fewer give empty text.
    if (lines.size() <= bannerLines)
        return {};
    return lines.sliced(bannerLines).join(QLatin1Char('\n'));
}

bool listsDfuDevice(const QString &listOutput)
{
    return listOutput.contains(QLatin1StringView("0483:df11"));
}

} // namespace corvane
