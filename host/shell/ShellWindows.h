#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWebEngineView>

#include <memory>

class QWebEngineProfile;

class QUrl;

namespace corvane {

class WindowThreadPost;

// The two windows of the app: `splashscreen` (400 x 200, frameless, centred, shown at once) and
// `main` ("Corvane - Velmora Edu.", 1200 x 1000, created hidden). Both views use guarded pages.
class ShellWindows : public QObject {
    Q_OBJECT

public:
    ShellWindows(QWebEngineProfile *profile, const QUrl &devServer);
    ~ShellWindows() override;

    QWebEngineView *main() const { return m_main.get(); }
    QWebEngineView *splashscreen() const { return m_splashscreen.data(); }

    // The pages' own background colours (splash page and the app's dark theme).
    static QColor splashBackground() { return QColor(0x37, 0x42, 0xfa); }
    static QColor mainBackground() { return QColor(0x2f, 0x35, 0x42); }

    // Shows the splash window once its page has loaded, never as an empty box; from then on the hidden main page
    // draws as it loads.
    void showSplashscreenOnceLoaded();

    // Closes the splash window if it still exists, then shows the main window. Window thread only.
    void closeSplashscreenAndShowMain();

    // Brings the window the user sees (main once shown, the splash before) to the front. Window thread only.
    void bringToFront();

    // For pool threads: hands window work to this object's thread, and refuses once it is gone.
    std::shared_ptr<WindowThreadPost> post() const { return m_post; }

private:
    std::shared_ptr<WindowThreadPost> m_post;
    std::unique_ptr<QWebEngineView> m_main;
    QPointer<QWebEngineView> m_splashscreen;
};

} // namespace corvane
