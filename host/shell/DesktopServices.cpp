/*
 * Answers the page's desktop requests, each tagged with a requestId that answered() returns along
 * with JSON text. openFileDialog checks the options, turns the filters into dialog name filters,
 * and then either reads the tests' answer file or opens a non-blocking dialog whose finished
 * handler answers. The start folder comes from the shared DialogFolder, which remembers each real
 * choice. openLink checks the link's scheme and answers at once.
 */
#include "shell/DesktopServices.h"

#include "bridge/JsonText.h"
#include "shell/DialogFolder.h"
#include "shell/FileDialogFilters.h"
#include "shell/NavigationPolicy.h"
#include "shell/ShellLog.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QJsonObject>
#include <QUrl>

namespace corvane {

DesktopServices::DesktopServices(QWidget *dialogParent, std::shared_ptr<DialogFolder> dialogFolder, QString fileDialogAnswer,
                                 QObject *parent)
    : QObject(parent), m_dialogParent(dialogParent), m_dialogFolder(std::move(dialogFolder)),
      m_fileDialogAnswer(std::move(fileDialogAnswer))
{
}

// The end-to-end tests cannot reach a native dialog: they write the path a user would pick.
bool DesktopServices::answerFromFile(const QString &requestId, const QStringList &nameFilters)
{
    // No answer file is configured, so false tells the caller to show the real dialog.
    if (m_fileDialogAnswer.isEmpty())
        return false;
    QFile answer(m_fileDialogAnswer);
    if (!answer.open(QIODevice::ReadOnly)) {
        Q_EMIT answered(requestId, false,
                        jsonText(QStringLiteral("cannot read the file dialog answer %1: %2").arg(m_fileDialogAnswer, answer.errorString())));
        // An unreadable answer file still counts as an answer: true stops the caller from also
        // showing the dialog, and the page gets a failure.
        return true;
    }
    // One path, as a dialog returns it; a trailing line feed from the writer is not part of it.
    QString path = QString::fromUtf8(answer.readAll());
    // Only one trailing line feed is dropped: "/data/log.csv\n" becomes "/data/log.csv", while a
    // carriage return stays part of the path.
    if (path.endsWith(QLatin1Char('\n')))
        path.chop(1);
    qCInfo(lcShell).noquote() << "file dialog" << nameFilters.join(QStringLiteral(";;")) << "answered from"
                              << m_fileDialogAnswer << (path.isEmpty() ? QStringLiteral("as cancelled") : QStringLiteral("with ") + path);
    // An empty path stands for cancelling: the chosen-file callback is skipped and the page gets
    // null. Unlike the real dialog, this path does not update DialogFolder.
    if (!path.isEmpty() && m_chosen)
        m_chosen(path);
    Q_EMIT answered(requestId, true, jsonText(path.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(path)));
    return true;
}

void DesktopServices::openFileDialog(const QString &requestId, const QString &options)
{
    const Result<QJsonValue> parsed = parseJsonText(options);
    // Malformed JSON and values that are not objects, such as an array or a string, fail the same
    // way before any dialog appears.
    if (!parsed || !parsed.value().isObject()) {
        Q_EMIT answered(requestId, false, jsonText(QStringLiteral("file dialog options must be an object")));
        return;
    }
    const QJsonObject settings = parsed.value().toObject();
    // A missing or null "filters" gives an empty list, so the dialog shows every file.
    const Result<QStringList> nameFilters = fileDialogNameFilters(settings.value("filters"));
    if (!nameFilters) {
        Q_EMIT answered(requestId, false, jsonText(nameFilters.error()));
        return;
    }
    // Filters are checked before the tests' answer is read, so bad options also fail under tests.
    if (answerFromFile(requestId, nameFilters.value()))
        return;
    // A missing or non-string title falls back to "Open File".
    const QString title = settings.value("title").toString(QStringLiteral("Open File"));

    auto *dialog = new QFileDialog(m_dialogParent, title, m_dialogFolder->startFolder());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!nameFilters.value().isEmpty())
        dialog->setNameFilters(nameFilters.value());
    // The slot returns before the user answers, so requestId is captured by value. The dialog
    // stays alive until finished has run, after which WA_DeleteOnClose deletes it.
    connect(dialog, &QFileDialog::finished, this, [this, dialog, requestId](int result) {
        const QStringList chosen = dialog->selectedFiles();
        // A rejected dialog or an empty selection answers ok with null rather than failing,
        // because cancelling is a normal outcome.
        if (result == QDialog::Accepted && !chosen.isEmpty()) {
            m_dialogFolder->remember(chosen.first());
            if (m_chosen)
                m_chosen(chosen.first());
            Q_EMIT answered(requestId, true, jsonText(chosen.first()));
        } else
            Q_EMIT answered(requestId, true, jsonText(QJsonValue::Null));
    });
    dialog->open(); // window-modal and non-blocking: the event loop keeps running
}

void DesktopServices::openLink(const QString &requestId, const QString &urlJson)
{
    const Result<QJsonValue> parsed = parseJsonText(urlJson);
    // Text that is not JSON, or is not a JSON string, becomes an empty URL, which the scheme check
    // below refuses.
    const QString url = parsed ? parsed.value().toString() : QString();
    const QUrl link(url, QUrl::StrictMode);
    if (!isExternalLink(link)) {
        Q_EMIT answered(requestId, false,
                        jsonText(QStringLiteral("cannot open link %1: only mailto:, tel:, http: and https: links are allowed").arg(url)));
        return;
    }
    // openUrl returns false when no system handler takes the link. On success the answer is null,
    // because there is nothing to return.
    if (!QDesktopServices::openUrl(link)) {
        Q_EMIT answered(requestId, false, jsonText(QStringLiteral("failed to open link %1").arg(url)));
        return;
    }
    qCInfo(lcShell).noquote() << "opened link" << link.toDisplayString();
    Q_EMIT answered(requestId, true, jsonText(QJsonValue::Null));
}

} // namespace corvane
