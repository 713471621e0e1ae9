#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace corvane {

// The desktop facilities the page may use, published on the web channel beside the commands:
// the open-file dialog and opening e-mail, telephone and web links in the system's handler.
// Both run on the window thread without blocking it; answers come through answered().
class DesktopServices : public QObject {
    Q_OBJECT

public:
    explicit DesktopServices(QWidget *dialogParent, QObject *parent = nullptr);

public slots:
    // options: JSON text of {title?, filters: [{name, extensions}]}.
    // Answers the chosen existing file, or null when cancelled.
    void openFileDialog(const QString &requestId, const QString &options);
    // url: JSON text of the link. Only mailto:, tel:, http: and https: links are opened.
    void openLink(const QString &requestId, const QString &urlJson);

signals:
    // As Bridge::answered: JSON text of the result when ok, else of the failure text.
    void answered(const QString &requestId, bool ok, const QString &result);

private:
    QPointer<QWidget> m_dialogParent;
};

} // namespace corvane
