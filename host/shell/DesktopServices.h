#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace corvane {

class DialogFolder;

// The desktop facilities the page may use, published on the web channel beside the commands:
// the open-file dialog and opening e-mail, telephone and web links in the system's handler.
// Both run on the window thread without blocking it; answers come through answered().
class DesktopServices : public QObject {
    Q_OBJECT

public:
    // fileDialogAnswer: for tests, a file whose content answers the open-file dialog in place of a
    // user (an empty content cancels); empty shows the real dialog.
    // dialogFolder: where the open-file dialog starts, shared with the save dialog.
    DesktopServices(QWidget *dialogParent, std::shared_ptr<DialogFolder> dialogFolder, QString fileDialogAnswer = {},
                    QObject *parent = nullptr);

    // Told of every file the user chose in the open-file dialog (or the tests' answer stands for).
    void onFileChosen(std::function<void(const QString &path)> chosen) { m_chosen = std::move(chosen); }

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
    bool answerFromFile(const QString &requestId, const QStringList &nameFilters);

    QPointer<QWidget> m_dialogParent;
    std::shared_ptr<DialogFolder> m_dialogFolder;
    QString m_fileDialogAnswer;
    std::function<void(const QString &)> m_chosen;
};

} // namespace corvane
