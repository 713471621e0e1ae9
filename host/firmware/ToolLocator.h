#pragma once

#include "core/Result.h"

#include <QString>

namespace corvane {

// Finds the DFU tools: in the --resource-dir folder when one is given,
// otherwise in resources/dfu-util beside the executable.
class ToolLocator {
public:
    explicit ToolLocator(QString resourceDir);

    QString folder() const;
    Result<QString> dfuSuffix() const;
    Result<QString> dfuUtil() const;

private:
    Result<QString> locate(const QString &baseName) const;

    QString m_resourceDir;
};

} // namespace corvane
