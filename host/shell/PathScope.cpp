/*
 * Confines page paths to a root. Both the root and the requested path are made absolute and
 * cleaned, then resolved through every symbolic link on the part that exists. Only a result equal
 * to the canonical root, or lying below it, is returned. The comparison follows the platform's
 * path case rules.
 */
#include "shell/PathScope.h"

#include "core/TextExcerpt.h"

#include <QDir>
#include <QFileInfo>

namespace corvane {

namespace {

#ifdef Q_OS_WIN
// Windows file systems ignore case, so two spellings differing only in case must count as one
// folder.
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

// `path` (absolute, clean) with symbolic links resolved as far as the path exists.
// The part that does not exist yet is kept as written: it cannot contain a link.
Result<QString> canonicalPath(const QString &path)
{
    QString existing = path;
    QStringList missing;
    // Walks up until an ancestor exists. With only /data/app present, /data/app/new/a.txt ends
    // with existing /data/app and missing [new, a.txt].
    for (;;) {
        const QFileInfo info(existing);
        if (info.exists())
            break;
        // A dangling link would let a write create its target wherever the link points.
        if (info.isSymLink())
            return Failure{QStringLiteral("path %1 goes through a broken symbolic link").arg(textExcerpt(QDir::toNativeSeparators(path)))};
        const QString parent = QFileInfo(existing).path();
        // The path no longer changes at the top of the tree, so nothing along it exists.
        if (parent == existing)
            return Failure{QStringLiteral("path %1 has no existing folder above it").arg(textExcerpt(QDir::toNativeSeparators(path)))};
        missing.prepend(info.fileName());
        existing = parent;
    }
    QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty())
        return Failure{QStringLiteral("path %1 cannot be resolved").arg(textExcerpt(QDir::toNativeSeparators(path)))};
    for (const QString &name : missing)
        resolved = resolved.endsWith(u'/') ? resolved + name : resolved + u'/' + name;
    return resolved;
}

bool isInside(const QString &path, const QString &root)
{
    if (path.compare(root, kPathCase) == 0)
        return true;
    // The trailing separator keeps /data/app2 from counting as inside /data/app.
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    return path.startsWith(prefix, kPathCase);
}

} // namespace

Result<QString> pathInScope(const QString &root, const QString &requested)
{
    const QString refused = QStringLiteral("path %1 is outside the application data folder").arg(textExcerpt(requested));
    if (requested.contains(QChar(0)))
        return Failure{refused};

    // The root is resolved the same way, so a root reached through a link still compares with
    // paths resolved through that link.
    const Result<QString> canonicalRoot = canonicalPath(QDir::cleanPath(QDir(root).absolutePath()));
    if (!canonicalRoot)
        return Failure{canonicalRoot.error()};

    // Relative paths start in root, not in the process's current folder. Cleaning folds "..": with
    // root /data/app, "../x" becomes /data/x, which isInside then refuses.
    const QString absolute = QDir::cleanPath(QDir::isAbsolutePath(requested) ? requested : root + u'/' + requested);
    const Result<QString> canonical = canonicalPath(absolute);
    if (!canonical)
        return canonical;
    if (!isInside(canonical.value(), canonicalRoot.value()))
        return Failure{refused};
    return canonical;
}

} // namespace corvane
