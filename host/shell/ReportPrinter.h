#pragma once

#include "bridge/Command.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWebEngineView;

namespace corvane {

class DialogFolder;
class ShellWindows;

// Saves the page as a PDF report where the user chooses: a save dialog proposes the report's name in
// the dialogs' start folder, then the web engine prints the page (its print layout) to that file.
// Both steps run on the window thread without blocking it. One report at a time.
class ReportPrinter : public QObject {
    Q_OBJECT

public:
    // The saved file's path, or nothing when the user cancelled; or the failure's text.
    struct Outcome {
        std::optional<QString> path;
        std::optional<QString> failure;
    };
    using Finished = std::function<void(const Outcome &)>;

    // unattendedFolder: as DownloadSaver's, for tests: the report goes there under its proposed name, unasked.
    ReportPrinter(QWebEngineView *view, std::shared_ptr<DialogFolder> dialogFolder, QString unattendedFolder = {});

    // Window thread only; `finished` is called on it once, unless the view is gone first.
    void save(const QString &requestedName, Finished finished);

private:
    void print(const QString &path);
    void tellSaved(const QString &path);
    void finish(const Outcome &outcome);

    QPointer<QWebEngineView> m_view;
    std::shared_ptr<DialogFolder> m_dialogFolder;
    const QString m_unattendedFolder;
    Finished m_pending;
    QString m_printing;
};

// save_report {fileName}: the report saved through `printer`; answers the saved path, or null when cancelled.
CommandSpec saveReportCommand(ShellWindows *windows, ReportPrinter *printer);

} // namespace corvane
