#include "serial/UdevRule.h"

#include <QDir>
#include <QFileInfo>

namespace corvane {

QStringList udevRuleFolders()
{
    return {QStringLiteral("etc/udev/rules.d"), QStringLiteral("run/udev/rules.d"), QStringLiteral("usr/local/lib/udev/rules.d"),
            QStringLiteral("usr/lib/udev/rules.d"), QStringLiteral("lib/udev/rules.d")};
}

QString installedUdevRule(const QString &root)
{
    const QDir base(root);
    for (const QString &folder : udevRuleFolders()) {
        const QFileInfo rule(base.filePath(folder + QLatin1Char('/') + QLatin1String(kUdevRuleName)));
        // The first one found is the one udev uses; a link to /dev/null there switches the rule off.
        if (rule.isSymLink() && rule.symLinkTarget() == QLatin1String("/dev/null"))
            return {};
        if (rule.isFile())
            return QDir::cleanPath(rule.absoluteFilePath());
    }
    return {};
}

} // namespace corvane
