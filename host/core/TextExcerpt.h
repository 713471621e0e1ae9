#pragma once

#include <QString>

namespace corvane {

// A text from the page as a failure text echoes it: whole when short, else its start and a mark
// saying how long it was, so that a path of millions of characters never comes back whole.
inline QString textExcerpt(const QString &text, qsizetype shown = 200)
{
    if (text.size() <= shown)
        return text;
    return text.left(shown) + QStringLiteral("\u2026 (%1 characters)").arg(text.size());
}

} // namespace corvane
