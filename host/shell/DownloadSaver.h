#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QFileInfo;
class QWebEngineDownloadRequest;
class QWebEngineProfile;
class QWidget;

namespace corvane {

class DialogFolder;

// Saves what the page offers as a download (the log's CSV export) where the user chooses:
// a save dialog proposes the download's name in the dialogs' start folder (see DialogFolder);
// cancelling saves nothing; the user is told when the file is saved or why it could not be.
class DownloadSaver : public QObject {
    Q_OBJECT

public:
    // unattendedFolder: for tests that cannot answer a native dialog, a folder where downloads are
    // saved under their own name without asking; the outcome then goes to the log only (a
    // window-modal report box would block the tests' pointer input). Empty means ask the user.
    DownloadSaver(QWebEngineProfile *profile, QWidget *dialogParent, std::shared_ptr<DialogFolder> dialogFolder,
                  QString unattendedFolder = {});

private:
    void save(QWebEngineDownloadRequest *download);
    void saveTo(QWebEngineDownloadRequest *download, const QFileInfo &target);
    void report(QWebEngineDownloadRequest *download);

    QPointer<QWidget> m_dialogParent;
    std::shared_ptr<DialogFolder> m_dialogFolder;
    const QString m_unattendedFolder;
};

} // namespace corvane
