/*
 * Runs one report at a time as a chain on the window thread. save takes the pending callback and
 * names the file. It then prints straight into the unattended folder, or opens a save dialog whose
 * finished signal calls print. print checks the target, records it in m_printing, starts the time
 * limit and hands the path to the print step. Either pdfPrintingFinished or the timer ends the
 * report through finish, which clears the state and calls the callback. saveReportCommand drives
 * this from a command's own thread and waits for the outcome.
 */
#include "shell/ReportPrinter.h"

#include "bridge/WindowThreadPost.h"
#include "core/TextExcerpt.h"
#include "shell/DialogFolder.h"
#include "shell/ReportFile.h"
#include "shell/ShellLog.h"
#include "shell/ShellWindows.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPageLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace corvane {

namespace {

// The longest name of one file that file systems keep.
constexpr qsizetype kMaxFileNameBytes = 255;

} // namespace

ReportPrinter::ReportPrinter(QWebEngineView *view, std::shared_ptr<DialogFolder> dialogFolder, QString unattendedFolder,
                             std::chrono::milliseconds printBound, PrintStep printStep)
    : QObject(view), m_view(view), m_dialogFolder(std::move(dialogFolder)), m_unattendedFolder(std::move(unattendedFolder)),
      m_printStep(std::move(printStep))
{
    // The default step lays the page out on the system locale's paper, portrait, with 12 mm
    // margins on every side.
    if (!m_printStep) {
        m_printStep = [](QWebEngineView *page, const QString &path) {
            const QPageLayout layout(QPageSize(reportPageSize(QLocale::system())), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                     QPageLayout::Millimeter);
            page->page()->printToPdf(path, layout);
        };
    }
    // One expiry per print: started in print and stopped in finish, whichever way the report ends.
    m_printLimit.setSingleShot(true);
    m_printLimit.setInterval(printBound);
    // An engine that never reports must not keep every later report waiting behind this one.
    connect(&m_printLimit, &QTimer::timeout, this, [this, printBound] {
        // Copied because finish clears m_printing before the message is built.
        const QString path = m_printing;
        qCWarning(lcShell).noquote() << "report not finished in time:" << path;
        // The bound is shown in seconds: 30000 ms reads "30 s" and 1500 ms reads "1.5 s".
        finish({std::nullopt, QStringLiteral("Could not save %1: the web engine did not finish printing it within %2 s")
                                  .arg(QDir::toNativeSeparators(path))
                                  .arg(printBound.count() / 1000.0)});
    });
    connect(view->page(), &QWebEnginePage::pdfPrintingFinished, this, [this](const QString &path, bool success) {
        // Only the print in progress counts. After the timer ends a print, m_printing stays empty
        // until the next print, so a late report from the engine answers nothing.
        if (path != m_printing)
            return;
        if (success) {
            qCInfo(lcShell).noquote() << "saved report" << path;
            // Saved all the same: only who may read it is not as the other exports'.
            if (const std::optional<QString> problem = giveExportPermissions(path))
                qCWarning(lcShell).noquote() << "report saved with the web engine's permissions:" << *problem;
            tellSaved(path);
            // The answered path uses the platform's separators, like every message here.
            finish({QDir::toNativeSeparators(path), std::nullopt});
        } else {
            qCWarning(lcShell).noquote() << "report failed:" << path;
            finish({std::nullopt, QStringLiteral("Could not save %1: the web engine could not print the page to it").arg(QDir::toNativeSeparators(path))});
        }
    });
}

void ReportPrinter::save(const QString &requestedName, Finished finished)
{
    // A set m_pending means a report lies between save and finish. The second caller is answered
    // at once, and the first keeps its callback.
    if (m_pending) {
        finished({std::nullopt, QStringLiteral("A report is already being saved")});
        return;
    }
    // Stored before any branch can reach finish, since finish calls whatever m_pending holds.
    m_pending = std::move(finished);
    const QString name = reportFileName(requestedName);
    if (!m_unattendedFolder.isEmpty()) {
        qCInfo(lcShell).noquote() << "saving report without a dialog into" << m_unattendedFolder;
        print(QDir(m_unattendedFolder).filePath(name));
        return;
    }
    // Proposes the cleaned name inside the folder the dialogs last used; the view as parent ties
    // the dialog to the window.
    auto *dialog = new QFileDialog(m_view, QStringLiteral("Save Report"), QDir(m_dialogFolder->startFolder()).filePath(name));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters({QStringLiteral("PDF files (*.pdf)")});
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    connect(dialog, &QFileDialog::finished, this, [this, dialog](int result) {
        const QStringList chosen = dialog->selectedFiles();
        // A cancelled dialog, or one with no selection, gives an Outcome with neither path nor
        // failure. The command answers this as null.
        if (result != QDialog::Accepted || chosen.isEmpty()) {
            finish({});
            return;
        }
        // The folder is remembered before printing, so the next dialog starts there even if this
        // print fails.
        m_dialogFolder->remember(chosen.first());
        print(chosen.first());
    });
    dialog->open(); // window-modal and non-blocking
}

void ReportPrinter::print(const QString &path)
{
    // m_view is a QPointer: it reads null once the view has been destroyed, for example while the
    // dialog was open.
    if (!m_view) {
        finish({std::nullopt, QStringLiteral("Could not save the report: the window is closed")});
        return;
    }
    const QFileInfo target(path);
    if (!target.absoluteDir().exists()) {
        finish({std::nullopt, QStringLiteral("Could not save %1: its folder does not exist").arg(QDir::toNativeSeparators(path))});
        return;
    }
    // Counts bytes in the file system's encoding, not characters. 100 characters of three UTF-8
    // bytes each make 300 bytes, which is refused.
    if (const qsizetype bytes = QFile::encodeName(target.fileName()).size(); bytes > kMaxFileNameBytes) {
        finish({std::nullopt, QStringLiteral("Could not save %1: its name is too long (%2 bytes, at most %3)")
                                  .arg(QDir::toNativeSeparators(textExcerpt(path)))
                                  .arg(bytes)
                                  .arg(kMaxFileNameBytes)});
        return;
    }
    // The finished handler compares the engine's path with this exact string.
    m_printing = target.absoluteFilePath();
    // Started before the step, so a step that never reports still ends within the bound.
    m_printLimit.start();
    // The engine prints in the background and reports through pdfPrintingFinished.
    m_printStep(m_view, m_printing);
}

// Said as a saved CSV or picture is (DownloadSaver): one kind of message for every file the app saves.
// Unattended saves are told in the log only, as theirs are.
void ReportPrinter::tellSaved(const QString &path)
{
    // No box for unattended saves, or once the view that would parent it is gone.
    if (!m_unattendedFolder.isEmpty() || !m_view)
        return;
    auto *message = new QMessageBox(m_view);
    message->setAttribute(Qt::WA_DeleteOnClose);
    message->setWindowTitle(QStringLiteral("Download"));
    // The path holds the log's name as the tag gave it: shown as it is, never read as markup.
    message->setTextFormat(Qt::PlainText);
    message->setIcon(QMessageBox::Information);
    message->setText(QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(path)));
    message->open(); // non-blocking
}

// Clearing m_printing and the timer first makes later signals for this print no-ops. The callback
// is moved out and m_pending emptied before it runs, so it may start another save without being
// refused.
void ReportPrinter::finish(const Outcome &outcome)
{
    m_printLimit.stop();
    m_printing.clear();
    Finished finished = std::move(m_pending);
    m_pending = nullptr;
    if (finished)
        finished(outcome);
}

CommandSpec saveReportCommand(ShellWindows *windows, ReportPrinter *printer)
{
    CommandSpec command{QStringLiteral("save_report"), {{QStringLiteral("fileName"), ArgType::Text}},
                        [post = windows->post(), printer](const CommandCall &call) {
                            // Shared between the window thread's callback and the waiting thread.
                            // The shared_ptr keeps it alive when the waiter has already returned
                            // on cancellation and the callback arrives later.
                            struct Answer {
                                std::mutex mutex;
                                std::condition_variable arrived;
                                std::optional<ReportPrinter::Outcome> outcome;
                            };
                            const auto answer = std::make_shared<Answer>();
                            const QString name = call.text(QStringLiteral("fileName"));
                            // Checked here, off the window thread, before anything there looks at the name.
                            if (name.size() > kMaxReportNameLength)
                                return CommandOutcome::failed(QStringLiteral("The report's name is too long: %1 characters, at most %2")
                                                                  .arg(name.size())
                                                                  .arg(kMaxReportNameLength));
                            // `printer` is a child of the main window: touched only on its thread, while it lives.
                            const bool queued = post->post([printer, name, answer] {
                                // Runs on the window thread; the callback only stores the outcome
                                // under the mutex and wakes the waiter.
                                printer->save(name, [answer](const ReportPrinter::Outcome &outcome) {
                                    {
                                        std::lock_guard lock(answer->mutex);
                                        answer->outcome = outcome;
                                    }
                                    answer->arrived.notify_all();
                                });
                            });
                            // A false return means the window thread takes no more work; this is
                            // answered as a closed window.
                            if (!queued)
                                return CommandOutcome::failed(QStringLiteral("Could not save the report: the window is closed"));
                            // The user may take long over the dialog; this call's own thread waits, the window's never.
                            std::unique_lock lock(answer->mutex);
                            // The loop absorbs spurious wake-ups, and the 200 ms wait lets
                            // cancellation be noticed about five times a second while no answer
                            // comes.
                            while (!answer->outcome) {
                                if (call.cancel.cancelled())
                                    return CommandOutcome::failed(QStringLiteral("The report was not saved: the app is closing"));
                                answer->arrived.wait_for(lock, std::chrono::milliseconds(200));
                            }
                            // Read under the lock; the callback writes the outcome at most once,
                            // since finish empties m_pending.
                            const ReportPrinter::Outcome &outcome = *answer->outcome;
                            if (outcome.failure)
                                return CommandOutcome::failed(*outcome.failure);
                            // A cancelled dialog leaves no path, so the answer is JSON null rather
                            // than a failure.
                            return CommandOutcome::success(outcome.path ? QJsonValue(*outcome.path) : QJsonValue(QJsonValue::Null));
                        }};
    // The call can wait on the user for as long as the dialog stays open.
    command.lane = Lane::Blocking;
    return command;
}

} // namespace corvane
