/*
 * Filters the close events of one window: when the refusal callback gives a reason, the close is
 * ignored, logged and shown to the user in one reusable message box; with no reason the close goes
 * through untouched.
 */
#include "shell/CloseGuard.h"

#include "shell/ShellLog.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QWidget>

namespace corvane {

CloseGuard::CloseGuard(QWidget *window, std::function<std::optional<QString>()> refusal)
    : QObject(window), m_window(window), m_refusal(std::move(refusal))
{
    // The guard is parented to this window, so the filter and the guard are destroyed with it.
    window->installEventFilter(this);
}

bool CloseGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::Close)
        return false;
    const std::optional<QString> reason = m_refusal();
    if (!reason)
        return false;
    event->ignore();
    qCInfo(lcShell).noquote() << "close refused:" << *reason;
    // m_notice is a QPointer that reads null once the box has closed and deleted itself, so a new
    // box is built then; while a box is still open, it is reopened, so repeated close attempts
    // never stack boxes.
    if (!m_notice) {
        m_notice = new QMessageBox(QMessageBox::Information, m_window->windowTitle(), *reason, QMessageBox::Ok, m_window);
        m_notice->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_notice->open(); // window-modal, without a nested event loop
    return true;
}

} // namespace corvane
