#include "shell/ShellWindows.h"

#include "bridge/WindowThreadPost.h"
#include "shell/GuardedPage.h"
#include "shell/ShellLog.h"
#include "shell/StartupTrace.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPalette>
#include <QScreen>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace corvane {

namespace {

const QSize kMainSize(1200, 1000);
const QSize kSplashSize(400, 200);

// Each window starts in its page's own colour, so no white frame shows before the page paints.
QWebEngineView *guardedView(QWebEngineProfile *profile, const QUrl &devServer, const QColor &background)
{
    auto *view = new QWebEngineView;
    view->setPage(new GuardedPage(profile, devServer, view));
    view->page()->setBackgroundColor(background);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, background);
    view->setPalette(palette);
    view->setAutoFillBackground(true);
    view->setWindowIcon(QIcon(QStringLiteral(":/corvane/window-icon.png")));
    // The page's own context menu offers "Back", "Reload" and "View source": none belongs in this app.
    view->setContextMenuPolicy(Qt::NoContextMenu);
    return view;
}

} // namespace

ShellWindows::ShellWindows(QWebEngineProfile *profile, const QUrl &devServer)
    : m_post(std::make_shared<WindowThreadPost>(this))
{
    m_main.reset(guardedView(profile, devServer, mainBackground()));
    m_main->setWindowTitle(QStringLiteral("Corvane - Velmora Edu."));
    m_main->resize(kMainSize);

    m_splashscreen = guardedView(profile, devServer, splashBackground());
    m_splashscreen->setWindowFlag(Qt::FramelessWindowHint);
    m_splashscreen->setAttribute(Qt::WA_DeleteOnClose);
    m_splashscreen->resize(kSplashSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), kSplashSize);
        frame.moveCenter(screen->availableGeometry().center());
        m_splashscreen->move(frame.topLeft());
    }
}

void ShellWindows::showSplashscreenOnceLoaded()
{
    QWebEngineView *splash = m_splashscreen.data();
    if (!splash)
        return;
    connect(splash->page(), &QWebEnginePage::loadFinished, splash, [this, splash] {
        startupStep("splash page loaded");
        splash->show();
        // From now on the main page counts as shown, while its window still hides behind the splash: it lays out
        // and draws as it loads, so that when close_splashscreen shows the window its first frame holds the page,
        // not the page's background colour. Not before: a page that counts as shown is served first, and the splash
        // must come up first.
        m_main->page()->setVisible(true);
    }, Qt::SingleShotConnection);
}

ShellWindows::~ShellWindows()
{
    m_post->detach();
    delete m_splashscreen.data();
}

void ShellWindows::closeSplashscreenAndShowMain()
{
    if (m_splashscreen) {
        // Closing the splash while main is still hidden must not count as closing the last window.
        m_splashscreen->setAttribute(Qt::WA_QuitOnClose, false);
        // A splash page that finishes loading after this (the main page was quicker) must not show the splash again.
        disconnect(m_splashscreen->page(), nullptr, m_splashscreen.data(), nullptr);
        m_splashscreen->close(); // deletes it (WA_DeleteOnClose), once back in the event loop
        qCDebug(lcShell) << "splash window closed";
    }
    m_main->show();
    m_main->raise();
    m_main->activateWindow();
    startupStep("main window shown");
}

void ShellWindows::bringToFront()
{
    QWidget *window = m_main->isVisible() ? m_main.get() : m_splashscreen.data();
    if (!window)
        return;
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
    window->activateWindow();
}

} // namespace corvane
