/*
 * Maps a decoded URL path to the embedded file that answers it, and picks the Content-Type for
 * that file. resolveAssetPath sends unclean paths and "/" to "/index.html" and strips trailing
 * slashes. It then tries the path itself and, when the last segment has no dot, the path plus
 * ".html", falling back to the index otherwise. The caller's exists callback is its only view of
 * which files are present.
 */
#include "shell/AssetPaths.h"

#include <QHash>

namespace corvane {

namespace {

const QString kIndex = QStringLiteral("/index.html");

// Path segments that would step outside the asset root, or are meaningless in a clean path.
bool isClean(const QString &path)
{
    // A leading slash is required, and backslashes and NUL characters are refused outright.
    if (!path.startsWith(u'/') || path.contains(u'\\') || path.contains(QChar(0)))
        return false;
    const QStringList segments = path.split(u'/');
    // Segment 0 is the empty text before the leading slash, so checks start at 1. An empty segment
    // is allowed only last, so "/a/" passes but "/a//b", "/./a" and "/a/.." fail.
    for (qsizetype i = 1; i < segments.size(); ++i) {
        const QString &segment = segments.at(i);
        if (segment == QLatin1String(".") || segment == QLatin1String("..") || (segment.isEmpty() && i + 1 < segments.size()))
            return false;
    }
    return true;
}

bool hasExtension(const QString &path)
{
    // Only the last segment is searched for a dot, so "/v1.2/page" counts as extensionless and
    // gets ".html" tried.
    const QString lastSegment = path.mid(path.lastIndexOf(u'/') + 1);
    return lastSegment.contains(u'.');
}

} // namespace

QString resolveAssetPath(const QString &urlPath, const std::function<bool(const QString &)> &exists)
{
    if (!isClean(urlPath))
        return kIndex;
    // "/manage/config/" names the same page as "/manage/config".
    QString path = urlPath;
    // The size check keeps the lone "/", which then maps to the index.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (path == QLatin1String("/"))
        return kIndex;
    if (exists(path))
        return path;
    if (!hasExtension(path) && exists(path + QStringLiteral(".html")))
        return path + QStringLiteral(".html");
    return kIndex;
}

QByteArray mimeTypeForAsset(const QString &assetPath)
{
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral("html"), "text/html;charset=utf-8"},
        {QStringLiteral("js"), "text/javascript;charset=utf-8"},
        {QStringLiteral("mjs"), "text/javascript;charset=utf-8"},
        {QStringLiteral("css"), "text/css;charset=utf-8"},
        {QStringLiteral("json"), "application/json"},
        {QStringLiteral("svg"), "image/svg+xml"},
        {QStringLiteral("png"), "image/png"},
        {QStringLiteral("ico"), "image/x-icon"},
        {QStringLiteral("woff2"), "font/woff2"},
        {QStringLiteral("ttf"), "font/ttf"},
        {QStringLiteral("txt"), "text/plain;charset=utf-8"},
    };
    // Only the text after the last dot of the last segment counts, lowercased, so "/app.min.JS" is
    // served as JavaScript. No dot or an unknown extension gives application/octet-stream.
    const QString lastSegment = assetPath.mid(assetPath.lastIndexOf(u'/') + 1);
    const qsizetype dot = lastSegment.lastIndexOf(u'.');
    if (dot < 0)
        return "application/octet-stream";
    return types.value(lastSegment.mid(dot + 1).toLower(), "application/octet-stream");
}

} // namespace corvane
