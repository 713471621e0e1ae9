/*
 * Reads two embedded Qt resources, the web channel client and the app's API script, and joins them
 * into one script that runs in the main world at document creation, in the top frame only. A
 * missing resource becomes a Failure naming its path, which Shell::start returns as is.
 */
#include "shell/ScriptApi.h"

#include <QFile>

namespace corvane {

namespace {

Result<QByteArray> resource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("embedded script %1 is missing").arg(path)};
    return file.readAll();
}

} // namespace

Result<QWebEngineScript> scriptApi()
{
    const Result<QByteArray> channel = resource(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!channel)
        return Failure{channel.error()};
    const Result<QByteArray> api = resource(QStringLiteral(":/corvane/corvane-api.js"));
    if (!api)
        return Failure{api.error()};

    QWebEngineScript script;
    script.setName(QStringLiteral("corvane-api"));
    // Each source runs in its own function wrapper, the API's inside the channel's, so their
    // top-level declarations stay local; the leading ';' closes any statement the channel script
    // leaves open.
    script.setSourceCode(QString::fromUtf8("(function () {\n" + channel.value() + "\n;(function () {\n" + api.value() + "\n})();\n})();\n"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

} // namespace corvane
