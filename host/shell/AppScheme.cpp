#include "shell/AppScheme.h"

#include <QWebEngineUrlScheme>

namespace corvane {

void registerAppScheme()
{
    QWebEngineUrlScheme scheme(kAppScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure, and CORS-enabled because module scripts are fetched in CORS mode. Not LocalScheme: the engine
    // treats local origins like file: and then refuses history.pushState to any other path, which the router needs.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl appUrl(const QString &path)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kAppScheme));
    url.setHost(QString::fromLatin1(kAppHost));
    url.setPath(path);
    return url;
}

} // namespace corvane
