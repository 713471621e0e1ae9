#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace corvane {

// Which embedded file answers a request for `urlPath` (the decoded path of an app URL, e.g. "/manage/config").
// A file that exists answers for itself; a page asked for without extension is that page plus ".html";
// anything else gets "/index.html" so the client router takes over. `exists` tells whether an asset path is embedded.
QString resolveAssetPath(const QString &urlPath, const std::function<bool(const QString &)> &exists);

// The Content-Type an embedded file is served with, from its extension.
QByteArray mimeTypeForAsset(const QString &assetPath);

} // namespace corvane
