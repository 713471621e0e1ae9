#pragma once

#include "bridge/Command.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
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
    // Starts printing the page to a file; the engine reports the end through pdfPrintingFinished.
    using PrintStep = std::function<void(QWebEngineView *view, const QString &path)>;

    // unattendedFolder: as DownloadSaver's, for tests: the report goes there under its proposed name, unasked.
    // A print that has not ended within `printBound` fails, and the next report may begin.
    ReportPrinter(QWebEngineView *view, std::shared_ptr<DialogFolder> dialogFolder, QString unattendedFolder = {},
                  std::chrono::milliseconds printBound = kPrintBound, PrintStep printStep = {});

    static constexpr std::chrono::milliseconds kPrintBound{30000};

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
    QTimer m_printLimit;
    PrintStep m_printStep;
};

// The longest report name save_report takes: far more than any file system keeps in one name.
inline constexpr qsizetype kMaxReportNameLength = 1024;

// save_report {fileName}: the report saved through `printer`; answers the saved path, or null when cancelled.
CommandSpec saveReportCommand(ShellWindows *windows, ReportPrinter *printer);

} // namespace corvane
