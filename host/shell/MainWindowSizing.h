#pragma once

class QWidget;

namespace corvane {

// The start-up setup step: sizes the main window to its monitor in physical pixels (see mainWindowPhysicalSize).
// An unknown monitor leaves the window at the size it was created with; the position is left to the system.
void sizeMainWindowToMonitor(QWidget *mainWindow);

} // namespace corvane
