#pragma once

#include <QUrl>
#include <QWebEnginePage>

namespace corvane {

// A page that never leaves the app: navigation outside our origin (and the development server's) is refused,
// and so is every request for a new window.
class GuardedPage : public QWebEnginePage {
    Q_OBJECT

public:
    GuardedPage(QWebEngineProfile *profile, QUrl devServer, QObject *parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    QUrl m_devServer;
};

} // namespace corvane
