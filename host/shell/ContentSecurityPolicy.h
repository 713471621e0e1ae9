#pragma once

#include <QByteArray>

namespace corvane {

// The policy every served page runs under: only our own origin; inline styles for the UI libraries.
extern const char kContentSecurityPolicy[];

// The page with a <meta http-equiv="Content-Security-Policy"> as the first element of its <head>.
// (Scheme replies cannot carry response headers in this Qt version, so the policy travels inside the page.)
QByteArray withContentSecurityPolicy(const QByteArray &html);

} // namespace corvane
