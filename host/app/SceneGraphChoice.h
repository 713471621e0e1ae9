#pragma once

#include <QString>

namespace corvane {

// Whether an OpenGL renderer string names a rasterizer that runs on the CPU (Mesa's llvmpipe,
// softpipe and swrast, Google's SwiftShader), rather than a graphics card.
bool isSoftwareRasterizer(const QString &openGlRenderer);

// The web view's frames reach the screen through Qt Quick, which draws with OpenGL by default.
// Where OpenGL is itself a software rasterizer, or missing, the web engine already composes its
// frames in software, and drawing each of them again through a software OpenGL costs most of a
// CPU core for as long as anything on the page moves; Qt Quick's own software renderer shows the
// same frames for a fraction of that. Call once the application object exists and before the
// first window. A choice made with QT_QUICK_BACKEND or QSG_RHI_BACKEND is left alone.
// Returns what was chosen and why, for the log.
QString chooseSceneGraphBackend();

} // namespace corvane
