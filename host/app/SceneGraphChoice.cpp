/*
 * Picks Qt Quick's renderer on Linux from the renderer string of a throwaway OpenGL context.
 * Environment choices win first, so no context is made then. With no context, or a renderer string
 * naming a CPU rasterizer, Qt Quick is switched to its software renderer; otherwise OpenGL is
 * kept. Every path returns a line for the log.
 */
#include "SceneGraphChoice.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <optional>
#endif

namespace corvane {

bool isSoftwareRasterizer(const QString &openGlRenderer)
{
    // A case-insensitive substring test, so "LLVMpipe" inside a longer renderer string matches.
    for (const char *name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"}) {
        if (openGlRenderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

#if defined(Q_OS_LINUX)
namespace {

// The renderer string of a fresh OpenGL context, or nothing when no context can be made current.
std::optional<QString> openGlRenderer()
{
    // The context uses the default format; failure to create it is reported as no renderer.
    QOpenGLContext context;
    if (!context.create())
        return std::nullopt;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return std::nullopt;
    const auto *renderer = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    // A null GL_RENDERER gives an empty name, which matches no rasterizer, so OpenGL is kept.
    QString name = renderer ? QString::fromLatin1(renderer) : QString();
    context.doneCurrent();
    return name;
}

} // namespace
#endif

QString chooseSceneGraphBackend()
{
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        return QStringLiteral("scene graph: as set in the environment");
    const std::optional<QString> renderer = openGlRenderer();
    if (!renderer) {
        // This only takes effect for windows created afterwards, hence the header's rule to call
        // before the first window.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return QStringLiteral("scene graph: software, no OpenGL context could be made");
    }
    if (isSoftwareRasterizer(*renderer)) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return QStringLiteral("scene graph: software, OpenGL is a software rasterizer (%1)").arg(*renderer);
    }
    return QStringLiteral("scene graph: OpenGL on %1").arg(*renderer);
#else
    return QStringLiteral("scene graph: the platform's default");
#endif
}

} // namespace corvane
