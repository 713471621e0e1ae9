#pragma once

#include <QString>
#include <QWebEngineUrlSchemeHandler>

namespace corvane {

// Serves the embedded UI files (Qt resources under `resourceRoot`, e.g. ":/ui") to the web view.
class AssetSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    explicit AssetSchemeHandler(QString resourceRoot, QObject *parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    QString m_root;
};

} // namespace corvane
