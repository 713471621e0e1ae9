#include "shell/DownloadSaver.h"

#include "shell/DialogFolder.h"
#include "shell/ShellLog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include <utility>

namespace corvane {

DownloadSaver::DownloadSaver(QWebEngineProfile *profile, QWidget *dialogParent, std::shared_ptr<DialogFolder> dialogFolder,
                             QString unattendedFolder)
    : QObject(profile), m_dialogParent(dialogParent), m_dialogFolder(std::move(dialogFolder)),
      m_unattendedFolder(std::move(unattendedFolder))
{
    connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadSaver::save);
}

void DownloadSaver::save(QWebEngineDownloadRequest *download)
{
    if (!m_unattendedFolder.isEmpty()) {
        qCInfo(lcShell).noquote() << "saving download without a dialog into" << m_unattendedFolder;
        saveTo(download, QFileInfo(QDir(m_unattendedFolder).filePath(download->downloadFileName())));
        return;
    }
    const QString proposed = QDir(m_dialogFolder->startFolder()).filePath(download->downloadFileName());
    QFileDialog dialog(m_dialogParent, QStringLiteral("Save File"), proposed);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The engine wants the answer before this handler returns, so this one dialog runs modally;
    // the event loop keeps running inside it, so commands and events are still served.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        download->cancel();
        return;
    }
    m_dialogFolder->remember(dialog.selectedFiles().first());
    saveTo(download, QFileInfo(dialog.selectedFiles().first()));
}

void DownloadSaver::saveTo(QWebEngineDownloadRequest *download, const QFileInfo &target)
{
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, download] { report(download); });
    download->accept();
}

void DownloadSaver::report(QWebEngineDownloadRequest *download)
{
    if (!download->isFinished())
        return;
    const QString path = QDir::toNativeSeparators(QDir(download->downloadDirectory()).filePath(download->downloadFileName()));
    if (!m_unattendedFolder.isEmpty()) {
        if (download->state() == QWebEngineDownloadRequest::DownloadCompleted)
            qCInfo(lcShell).noquote() << "saved download" << path;
        else
            qCWarning(lcShell).noquote() << "download failed:" << path << download->interruptReasonString();
        return;
    }
    auto *message = new QMessageBox(m_dialogParent);
    message->setAttribute(Qt::WA_DeleteOnClose);
    message->setWindowTitle(QStringLiteral("Download"));
    // The path holds the log's name as the tag gave it: shown as it is, never read as markup.
    message->setTextFormat(Qt::PlainText);
    if (download->state() == QWebEngineDownloadRequest::DownloadCompleted) {
        qCInfo(lcShell).noquote() << "saved download" << path;
        message->setIcon(QMessageBox::Information);
        message->setText(QStringLiteral("Saved %1").arg(path));
    } else {
        qCWarning(lcShell).noquote() << "download failed:" << path << download->interruptReasonString();
        message->setIcon(QMessageBox::Warning);
        message->setText(QStringLiteral("Could not save %1: %2").arg(path, download->interruptReasonString()));
    }
    message->open(); // non-blocking
}

} // namespace corvane
