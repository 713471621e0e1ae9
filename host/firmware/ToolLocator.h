#pragma once

#include "core/Result.h"

#include <QString>

namespace corvane {

// Finds the DFU tools: in the --resource-dir folder when one is given, otherwise in
// resources/dfu-util beside the executable (build folder, Windows) or, for an installed app,
// in the tool folder of the install layout (prefix/lib/corvane/resources/dfu-util).
class ToolLocator {
public:
    explicit ToolLocator(QString resourceDir);

    // The folder used without --resource-dir for an executable in executableDir.
    static QString defaultFolder(const QString &executableDir);

    QString folder() const;
    Result<QString> dfuSuffix() const;
    Result<QString> dfuUtil() const;

private:
    Result<QString> locate(const QString &baseName) const;

    QString m_resourceDir;
};

} // namespace corvane
