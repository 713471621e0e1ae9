#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace corvane {

// The pages are served under corvane://app/ — a secure origin of our own. Deliberately not a local
// scheme: the engine treats local origins like file: and refuses the router's history.pushState.
inline constexpr char kAppScheme[] = "corvane";
inline constexpr char kAppHost[] = "app";

// Registers the scheme with the web engine; must run before the application object and any web engine class exist.
void registerAppScheme();

// corvane://app<path>, e.g. appUrl("/splash.html").
QUrl appUrl(const QString &path);

} // namespace corvane
