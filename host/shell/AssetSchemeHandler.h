#pragma once

#include "bridge/ByteHandoff.h"

#include <QString>
#include <QWebEngineUrlSchemeHandler>

#include <memory>

namespace corvane {

// Serves the embedded UI files (Qt resources under `resourceRoot`, e.g. ":/ui") to the web view,
// and under /handoff/<name> the bytes commands left for the page in a ByteHandoff, once each.
class AssetSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    explicit AssetSchemeHandler(QString resourceRoot, QObject *parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob *job) override;
    void serveHandoff(std::shared_ptr<ByteHandoff> handoff) { m_handoff = std::move(handoff); }

private:
    QString m_root;
    std::shared_ptr<ByteHandoff> m_handoff;
};

} // namespace corvane
