/*
 * Gives a window an exact physical size. Qt is always told the nearest logical size first. When
 * the physical size divided by the scale factor leaves a fraction, the X11 window is then
 * reconfigured directly through xcb.
 */
#include "shell/NativeWindowSize.h"

#include "shell/ShellLog.h"

#include <QGuiApplication>
#include <QWidget>

#include <cmath>

#ifdef CORVANE_HAS_XCB
#include <xcb/xcb.h>
#endif

namespace corvane {

namespace {

// Returns false where there is no X11 connection, whether on another platform or in a build
// without xcb, so the caller keeps the logical size.
bool resizeNativeWindow(QWidget *window, QSize physical)
{
#ifdef CORVANE_HAS_XCB
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t *connection = x11->connection();
        const auto nativeWindow = static_cast<xcb_window_t>(window->winId()); // creates the native window if needed
        const uint32_t size[] = {static_cast<uint32_t>(physical.width()), static_cast<uint32_t>(physical.height())};
        xcb_configure_window(connection, nativeWindow, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        // Sends the configure request to the server at once rather than leaving it queued on the
        // connection.
        xcb_flush(connection);
        return true;
    }
#else
    Q_UNUSED(window)
    Q_UNUSED(physical)
#endif
    return false;
}

} // namespace

void setPhysicalSize(QWidget *window, QSize physical)
{
    const qreal ratio = window->devicePixelRatioF();
    const QSizeF logical = QSizeF(physical) / ratio;
    // Qt's own bookkeeping gets the nearest logical size, which is also what it reports back for the native size.
    window->resize(logical.toSize());
    // 1920x1080 at 1.5 is 1280x720 logical, exact, so Qt's resize is enough; 1366 at 1.5 is
    // 910.67, so the native path is taken.
    const bool exact = std::floor(logical.width()) == logical.width() && std::floor(logical.height()) == logical.height();
    if (exact)
        return;
    if (!resizeNativeWindow(window, physical))
        qCDebug(lcShell) << "no native sizing on this platform; main window is" << logical.toSize() << "logical pixels";
}

} // namespace corvane
