/*
 * Converts between the hex text of serial requests and replies and raw bytes; for example "+0a ff"
 * parses to the bytes 0x0A 0xFF, and encoding them gives "0AFF".
 */
#include "serial/HexText.h"

namespace corvane {

static int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

static Failure conversionFailure()
{
    return Failure{QStringLiteral("Failed to convert hex string to bytes")};
}

Result<QByteArray> parseHexRequest(const QString &text)
{
    QByteArray bytes;
    // A byte is usually two digits and a separator, so about a third of the characters.
    bytes.reserve(text.size() / 3 + 1);
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        if (text.at(i).isSpace()) {
            ++i;
            continue;
        }
        // Only one plus is skipped; a second one fails as a non-hex digit.
        if (text.at(i) == u'+')
            ++i;
        int value = 0;
        qsizetype digits = 0;
        for (; i < size && !text.at(i).isSpace(); ++i, ++digits) {
            const int digit = hexDigitValue(text.at(i));
            if (digit < 0)
                return conversionFailure();
            value = value * 16 + digit;
            // Checked after each digit, so "100" fails at its third digit and a long token can
            // never overflow value.
            if (value > 0xFF)
                return conversionFailure();
        }
        // A token that is only "+" has no digits and fails.
        if (digits == 0)
            return conversionFailure();
        bytes.append(char(value));
    }
    return bytes;
}

QString encodeHexReply(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

} // namespace corvane
