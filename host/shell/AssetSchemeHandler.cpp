/*
 * Answers requests for the app scheme. Requests for another host fail as not found, and any method
 * but GET is denied. Paths under /handoff/ reply, as octet-stream, with what m_handoff's take
 * returns for the rest of the path; a missing m_handoff or an empty result fails as not found.
 * Other paths are resolved to an embedded file under m_root and read whole, and HTML gets the
 * content security policy added before the reply.
 */
#include "shell/AssetSchemeHandler.h"

#include "shell/AppScheme.h"
#include "shell/AssetPaths.h"
#include "shell/ContentSecurityPolicy.h"
#include "shell/ShellLog.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineUrlRequestJob>

namespace corvane {

namespace {
constexpr char kHandoffPath[] = "/handoff/";
} // namespace

AssetSchemeHandler::AssetSchemeHandler(QString resourceRoot, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent), m_root(std::move(resourceRoot))
{
}

void AssetSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    if (url.host() != QLatin1String(kAppHost)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }

    if (const QString path = url.path(); path.startsWith(QLatin1String(kHandoffPath))) {
        // std::size counts the literal's terminating NUL, so subtracting 1 gives the 9 characters
        // of "/handoff/", and "/handoff/abc" yields the key "abc".
        std::optional<QByteArray> bytes = m_handoff ? m_handoff->take(path.mid(qsizetype(std::size(kHandoffPath)) - 1)) : std::nullopt;
        if (!bytes) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // With the job as its parent, the buffer is deleted along with the job, so the body
        // outlives this method.
        auto *body = new QBuffer(job);
        body->setData(std::move(*bytes));
        body->open(QIODevice::ReadOnly);
        job->reply("application/octet-stream", body);
        return;
    }

    // Embedded resources are in memory: reading them here does not wait on the disk.
    const QString asset = resolveAssetPath(url.path(), [this](const QString &path) {
        // Only regular files count, so a folder name such as "/manage" falls through to the
        // ".html" candidate or the index.
        const QFileInfo info(m_root + path);
        return info.exists() && info.isFile();
    });
    QFile file(m_root + asset);
    // Opening can still fail when even the index is absent; that case is logged and fails as not
    // found.
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcShell) << "embedded page missing:" << asset;
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    QByteArray content = file.readAll();
    const QByteArray mimeType = mimeTypeForAsset(asset);
    // The check is on the type, so every page, including one reached through the index fallback,
    // gets the policy.
    if (mimeType.startsWith("text/html"))
        content = withContentSecurityPolicy(content);

    auto *body = new QBuffer(job);
    body->setData(content);
    body->open(QIODevice::ReadOnly);
    job->reply(mimeType, body);
}

} // namespace corvane
