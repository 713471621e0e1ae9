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
// The engine wants a download accepted before its signal returns, and a dialog run inside that
// signal holds the page's channel for as long as the user looks at it (no call answered, a
// running read failing). So the download is accepted at once into a private folder, and the
// dialog is opened without a nested loop; the file moves where the user chose once both ended.
class DownloadSaver : public QObject {
    Q_OBJECT

public:
    // unattendedFolder: for tests that cannot answer a native dialog, a folder where downloads are
    // saved under their own name without asking; the outcome then goes to the log only (a
    // window-modal report box would block the tests' pointer input). Empty means ask the user.
    DownloadSaver(QWebEngineProfile *profile, QWidget *dialogParent, std::shared_ptr<DialogFolder> dialogFolder,
                  QString unattendedFolder = {});

private:
    struct Pending;

    void save(QWebEngineDownloadRequest *download);
    // Unattended: straight into the folder, told in the log.
    void saveTo(QWebEngineDownloadRequest *download, const QFileInfo &target);
    void report(QWebEngineDownloadRequest *download);
    void askWhereToSave(QWebEngineDownloadRequest *download);
    // Ends a download saved through the private folder once the dialog and the download both ended.
    void settle(const std::shared_ptr<Pending> &pending);
    void tell(bool saved, const QString &text);

    QPointer<QWidget> m_dialogParent;
    std::shared_ptr<DialogFolder> m_dialogFolder;
    const QString m_unattendedFolder;
};

} // namespace corvane
