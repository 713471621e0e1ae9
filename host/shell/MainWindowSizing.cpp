/*
 * Builds the monitor's description from the window's screen, sets the minimum size from it, and
 * then sizes the window in physical pixels only when the sizing rule returns a size. Without a
 * screen, monitor stays empty and both rules get nothing.
 */
#include "shell/MainWindowSizing.h"

#include "core/WindowSizing.h"
#include "shell/NativeWindowSize.h"
#include "shell/ShellLog.h"

#include <QScreen>
#include <QWidget>

namespace corvane {

void sizeMainWindowToMonitor(QWidget *mainWindow)
{
    std::optional<MonitorGeometry> monitor;
    if (const QScreen *screen = mainWindow->screen()) {
        const qreal ratio = screen->devicePixelRatio();
        // Physical size is the logical screen size times the scale: 1536x864 logical at 1.25 gives
        // 1920x1080; the available size stays logical.
        monitor = MonitorGeometry{(QSizeF(screen->size()) * ratio).toSize(), ratio, screen->availableSize()};
    }
    mainWindow->setMinimumSize(mainWindowMinimumSize(monitor));
    const std::optional<QSize> size = mainWindowPhysicalSize(monitor);
    if (!size) {
        qCInfo(lcShell) << "monitor of the main window unknown; keeping its size";
        return;
    }
    qCDebug(lcShell) << "monitor" << monitor->physicalSize << "at scale" << monitor->scaleFactor << "-> main window" << *size;
    setPhysicalSize(mainWindow, *size);
}

} // namespace corvane
