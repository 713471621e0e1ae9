#include "shell/GuardedPage.h"

#include "shell/NavigationPolicy.h"
#include "shell/ShellLog.h"

namespace corvane {

GuardedPage::GuardedPage(QWebEngineProfile *profile, QUrl devServer, QObject *parent)
    : QWebEnginePage(profile, parent), m_devServer(std::move(devServer))
{
}

bool GuardedPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool)
{
    if (isAppNavigation(url, m_devServer))
        return true;
    // External links are not followed; the page may hand them to the system through openLink.
    qCInfo(lcShell).noquote() << "refused navigation to" << url.toDisplayString();
    return false;
}

QWebEnginePage *GuardedPage::createWindow(WebWindowType)
{
    qCInfo(lcShell) << "refused to open a new window";
    return nullptr;
}

} // namespace corvane
