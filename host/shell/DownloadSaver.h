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
    // unattendedFolder: for tests that cannot answer a native dialog, a folder where downloads are
    // saved under their own name without asking; the outcome then goes to the log only (a
    // window-modal report box would block the tests' pointer input). Empty means ask the user.
    DownloadSaver(QWebEngineProfile *profile, QWidget *dialogParent, QString unattendedFolder = {});

private:
    void save(QWebEngineDownloadRequest *download);
    void saveTo(QWebEngineDownloadRequest *download, const QFileInfo &target);
    void report(QWebEngineDownloadRequest *download);

    QPointer<QWidget> m_dialogParent;
    const QString m_unattendedFolder;
};

} // namespace corvane
