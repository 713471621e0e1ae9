#include "firmware/ToolLocator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace corvane {

namespace {
#ifdef Q_OS_WIN
const QString executableSuffix = QStringLiteral(".exe");
#else
const QString executableSuffix;
#endif

// Set by the build from the install layout; the tools there are links to the system's dfu-util.
const QString installedToolsFromBin = QStringLiteral(CORVANE_INSTALLED_TOOLS_FROM_BIN);
} // namespace

ToolLocator::ToolLocator(QString resourceDir) : m_resourceDir(std::move(resourceDir)) {}

QString ToolLocator::defaultFolder(const QString &executableDir)
{
    const QString beside = executableDir + QStringLiteral("/resources/dfu-util");
    if (QFileInfo(beside).isDir())
        return beside;
    const QString installed = QDir::cleanPath(executableDir + QLatin1Char('/') + installedToolsFromBin);
    return QFileInfo(installed).isDir() ? installed : beside;
}

QString ToolLocator::folder() const
{
    if (!m_resourceDir.isEmpty())
        return m_resourceDir;
    return defaultFolder(QCoreApplication::applicationDirPath());
}

Result<QString> ToolLocator::dfuSuffix() const
{
    return locate(QStringLiteral("dfu-suffix"));
}

Result<QString> ToolLocator::dfuUtil() const
{
    return locate(QStringLiteral("dfu-util-static"));
}

Result<QString> ToolLocator::locate(const QString &baseName) const
{
    const QString path = QDir(folder()).filePath(baseName + executableSuffix);
    const QFileInfo tool(path);
    if (tool.isFile())
        return path;
    // An installed app links to the system's tools: name the program that is gone, not the link.
    const QString missing = tool.isSymLink() ? tool.symLinkTarget() : path;
    return Failure{QStringLiteral("failed to resolve resource: %1 not found; install the dfu-util package").arg(missing)};
}

} // namespace corvane
