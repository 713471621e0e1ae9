#pragma once

#include <QObject>
#include <QPointer>

class QFileInfo;
class QWebEngineDownloadRequest;
class QWebEngineProfile;
class QWidget;

namespace corvane {

// Saves what the page offers as a download (the log's CSV export) where the user chooses:
// a save dialog proposes the Downloads folder and the download's name; cancelling saves nothing;
// the user is told when the file is saved or why it could not be.
class DownloadSaver : public QObject {
    Q_OBJECT

public:
    DownloadSaver(QWebEngineProfile *profile, QWidget *dialogParent);

private:
    void save(QWebEngineDownloadRequest *download);
    void saveTo(QWebEngineDownloadRequest *download, const QFileInfo &target);
    void report(QWebEngineDownloadRequest *download);

    QPointer<QWidget> m_dialogParent;
};

} // namespace corvane
