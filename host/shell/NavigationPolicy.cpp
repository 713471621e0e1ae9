/*
 * Decides what the guarded page may load: the app's own scheme and host, or exactly the
 * development server's origin. Links are sent to the system by scheme alone.
 */
#include "shell/NavigationPolicy.h"

#include "shell/AppScheme.h"

namespace corvane {

bool isAppNavigation(const QUrl &url, const QUrl &devServer)
{
    if (!url.isValid())
        return false;
    if (url.scheme() == QLatin1String(kAppScheme) && url.host() == QLatin1String(kAppHost))
        return true;
    // The same origin as the development server: scheme, host and port.
    return devServer.isValid() && !devServer.isEmpty() && url.scheme() == devServer.scheme() && url.host() == devServer.host()
        && url.port(-1) == devServer.port(-1) && !url.host().isEmpty();
}

bool isExternalLink(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid()
        && (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel") || scheme == QLatin1String("http")
            || scheme == QLatin1String("https"));
}

} // namespace corvane
