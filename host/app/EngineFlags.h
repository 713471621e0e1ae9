#pragma once

#include <QByteArray>

namespace corvane {

// The web engine's command-line switches as the app wants them, added to those already in
// QTWEBENGINE_CHROMIUM_FLAGS (`flags`), which are kept: one renderer process per site. Both of the
// app's pages, the splash and the main page, are one site; with a renderer each, two renderer
// processes started side by side at launch and the main page's waited on the splash page's for
// the machine's cores. A switch already there is not added twice.
QByteArray withAppEngineFlags(const QByteArray &flags);

} // namespace corvane
