/*
 * Handles every download the profile requests. In unattended mode the download is accepted
 * straight into the given folder and its end is only logged. Otherwise askWhereToSave accepts it
 * into a private temporary folder and opens a save dialog at once. A shared Pending record
 * collects the dialog's answer and the download's end; settle, which both events call, moves the
 * file to the chosen place once both have happened, or discards it. Each outcome is shown to the
 * user in a message box.
 */
#include "shell/DownloadSaver.h"

#include "shell/DialogFolder.h"
#include "shell/ShellLog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include <memory>
#include <optional>
#include <utility>

namespace corvane {

DownloadSaver::DownloadSaver(QWebEngineProfile *profile, QWidget *dialogParent, std::shared_ptr<DialogFolder> dialogFolder,
                             QString unattendedFolder)
    : QObject(profile), m_dialogParent(dialogParent), m_dialogFolder(std::move(dialogFolder)),
      m_unattendedFolder(std::move(unattendedFolder))
{
    // The saver is parented to the profile, so it and this connection last as long as the profile
    // does.
    connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadSaver::save);
}

void DownloadSaver::save(QWebEngineDownloadRequest *download)
{
    if (!m_unattendedFolder.isEmpty()) {
        qCInfo(lcShell).noquote() << "saving download without a dialog into" << m_unattendedFolder;
        // The download keeps its own file name: "log.csv" with the folder "/tmp/out" is saved as
        // "/tmp/out/log.csv".
        saveTo(download, QFileInfo(QDir(m_unattendedFolder).filePath(download->downloadFileName())));
        return;
    }
    askWhereToSave(download);
}

// Held through a shared_ptr by both the download's handler and the dialog's handler, so it lives
// until the last of them is gone, whichever ends first.
struct DownloadSaver::Pending {
    QPointer<QWebEngineDownloadRequest> download;
    std::unique_ptr<QTemporaryDir> staging; // private: mode 0700, removed with its content
    QString name;
    // Set only by the dialog's finished handler; settle does nothing before then.
    bool answered = false;
    std::optional<QString> target; // nothing: cancelled
    // Both the download's finish and the dialog's answer call settle, so this flag stops a second
    // settlement.
    bool settled = false;
};

void DownloadSaver::askWhereToSave(QWebEngineDownloadRequest *download)
{
    const QString name = download->downloadFileName();
    auto pending = std::make_shared<Pending>();
    pending->download = download;
    pending->name = name;
    // QTemporaryDir fills in the XXXXXX to give a unique folder name.
    pending->staging = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("corvane-download-XXXXXX")));
    // Without a staging folder the download is refused outright and no dialog is shown.
    if (!pending->staging->isValid()) {
        download->cancel();
        tell(false, QStringLiteral("Could not save %1: no private folder to receive it: %2").arg(name, pending->staging->errorString()));
        return;
    }
    download->setDownloadDirectory(pending->staging->path());
    // Set again after the folder change, so the staged file has the exact name that settle later
    // looks up.
    download->setDownloadFileName(name);
    // Connected before accept so that an early finish is not missed; settle waits anyway until the
    // dialog has answered.
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, pending] { settle(pending); });
    download->accept();

    const QString proposed = QDir(m_dialogFolder->startFolder()).filePath(name);
    auto *dialog = new QFileDialog(m_dialogParent, QStringLiteral("Save File"), proposed);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    connect(dialog, &QFileDialog::finished, this, [this, dialog, pending](int result) {
        pending->answered = true;
        const QStringList chosen = dialog->selectedFiles();
        // A rejected dialog leaves target empty, which settle reads as cancelled.
        if (result == QDialog::Accepted && !chosen.isEmpty()) {
            m_dialogFolder->remember(chosen.first());
            pending->target = chosen.first();
        }
        settle(pending);
    });
    dialog->open(); // window-modal, without a nested event loop
}

void DownloadSaver::settle(const std::shared_ptr<Pending> &pending)
{
    if (pending->settled || !pending->answered)
        return;
    QWebEngineDownloadRequest *download = pending->download;
    // Cancelled: an unfinished download is stopped, and the staging folder is removed together
    // with what it holds.
    if (!pending->target) {
        pending->settled = true;
        if (download && !download->isFinished())
            download->cancel();
        pending->staging.reset(); // nothing of it is kept
        return;
    }
    // The dialog has answered but bytes are still arriving; settle runs again when
    // isFinishedChanged fires.
    if (download && !download->isFinished())
        return; // the move waits for the last byte
    pending->settled = true;
    const QString target = *pending->target;
    const QString shown = QDir::toNativeSeparators(target);
    // The QPointer reads null if the request object has been deleted; that case is reported as
    // "the download was lost".
    if (!download || download->state() != QWebEngineDownloadRequest::DownloadCompleted) {
        const QString reason = download ? download->interruptReasonString() : QStringLiteral("the download was lost");
        qCWarning(lcShell).noquote() << "download failed:" << shown << reason;
        tell(false, QStringLiteral("Could not save %1: %2").arg(shown, reason));
        pending->staging.reset();
        return;
    }
    const QString staged = QDir(pending->staging->path()).filePath(pending->name);
    // The dialog has asked before replacing a file; a rename across file systems copies.
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        tell(false, QStringLiteral("Could not save %1: the file there cannot be replaced").arg(shown));
        pending->staging.reset();
        return;
    }
    QFile file(staged);
    // If the rename fails, the staged file stays where it is and is removed with its folder just
    // below.
    if (!file.rename(target)) {
        qCWarning(lcShell).noquote() << "download failed:" << shown << file.errorString();
        tell(false, QStringLiteral("Could not save %1: %2").arg(shown, file.errorString()));
        pending->staging.reset();
        return;
    }
    // The staged file has moved out, so this removes only the now empty folder.
    pending->staging.reset();
    qCInfo(lcShell).noquote() << "saved download" << shown;
    tell(true, QStringLiteral("Saved %1").arg(shown));
}

void DownloadSaver::tell(bool saved, const QString &text)
{
    // Each outcome gets its own box, which is deleted when it closes.
    auto *message = new QMessageBox(m_dialogParent);
    message->setAttribute(Qt::WA_DeleteOnClose);
    message->setWindowTitle(QStringLiteral("Download"));
    // The path holds the log's name as the tag gave it: shown as it is, never read as markup.
    message->setTextFormat(Qt::PlainText);
    message->setIcon(saved ? QMessageBox::Information : QMessageBox::Warning);
    message->setText(text);
    message->open(); // non-blocking
}

void DownloadSaver::saveTo(QWebEngineDownloadRequest *download, const QFileInfo &target)
{
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    // Only this unattended path reports through the log instead of a box.
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, download] { report(download); });
    download->accept();
}

void DownloadSaver::report(QWebEngineDownloadRequest *download)
{
    // Runs on each change of the finished flag; only a finished download is reported.
    if (!download->isFinished())
        return;
    // Unattended saves are told in the log only (see the constructor).
    const QString path = QDir::toNativeSeparators(QDir(download->downloadDirectory()).filePath(download->downloadFileName()));
    if (download->state() == QWebEngineDownloadRequest::DownloadCompleted)
        qCInfo(lcShell).noquote() << "saved download" << path;
    else
        qCWarning(lcShell).noquote() << "download failed:" << path << download->interruptReasonString();
}

} // namespace corvane
