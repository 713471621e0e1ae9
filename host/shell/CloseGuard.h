#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QMessageBox;
class QWidget;

namespace corvane {

// Keeps a window open while work that must not be cut short runs (a firmware update):
// its close is refused and the user is told why. `refusal` answers the reason, or nothing when closing is fine.
class CloseGuard : public QObject {
    Q_OBJECT

public:
    CloseGuard(QWidget *window, std::function<std::optional<QString>()> refusal);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<std::optional<QString>()> m_refusal;
    QPointer<QMessageBox> m_notice;
};

} // namespace corvane
