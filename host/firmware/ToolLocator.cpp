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
} // namespace

ToolLocator::ToolLocator(QString resourceDir) : m_resourceDir(std::move(resourceDir)) {}

QString ToolLocator::folder() const
{
    if (!m_resourceDir.isEmpty())
        return m_resourceDir;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/resources/dfu-util");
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
    if (!QFileInfo(path).isFile())
        return Failure{QStringLiteral("failed to resolve resource")};
    return path;
}

} // namespace corvane
