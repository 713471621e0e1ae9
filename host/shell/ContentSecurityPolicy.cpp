#include "shell/ContentSecurityPolicy.h"

#include <QRegularExpression>

namespace corvane {

const char kContentSecurityPolicy[] =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
    "font-src 'self'; connect-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'";

namespace {

QByteArray metaElement()
{
    return QByteArray("<meta http-equiv=\"Content-Security-Policy\" content=\"") + kContentSecurityPolicy + "\">";
}

// End of the first match of `pattern` in `html`, or -1.
qsizetype endOf(const QByteArray &html, const QRegularExpression &pattern)
{
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(html));
    return match.hasMatch() ? match.capturedEnd() : -1;
}

} // namespace

QByteArray withContentSecurityPolicy(const QByteArray &html)
{
    // Latin-1 keeps byte offsets equal to character offsets; the tags we look for are ASCII.
    static const QRegularExpression headTag(QStringLiteral("<head(\\s[^>]*)?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression htmlOpening(QStringLiteral("^\\s*(<!doctype[^>]*>\\s*)?(<html(\\s[^>]*)?>)?"),
                                                QRegularExpression::CaseInsensitiveOption);

    QByteArray page = html;
    const qsizetype afterHead = endOf(html, headTag);
    if (afterHead >= 0)
        return page.insert(afterHead, metaElement());
    // No <head>: give the page one right after the doctype and <html> tag, where the parser expects it.
    const qsizetype afterOpening = endOf(html, htmlOpening);
    return page.insert(afterOpening < 0 ? 0 : afterOpening, "<head>" + metaElement() + "</head>");
}

} // namespace corvane
