#pragma once

class QWidget;

namespace corvane {

// The start-up setup step: gives the main window its minimum size (see mainWindowMinimumSize) and
// sizes it to its monitor in physical pixels (see mainWindowPhysicalSize). An unknown monitor leaves
// the window at the size it was created with; the position is left to the system.
void sizeMainWindowToMonitor(QWidget *mainWindow);

} // namespace corvane
