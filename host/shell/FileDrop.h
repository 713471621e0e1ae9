#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QMimeData;
class QWidget;

namespace corvane {

// Files dropped on the window: one local file dropped on the web view is taken by the host (the
// page never sees the drop, so the web engine cannot open the file in its place) and handed to
// `dropped` with its true path. Drags of anything else go on to the page as before.
class FileDrop : public QObject {
    Q_OBJECT

public:
    FileDrop(QWidget *view, std::function<void(const QString &path)> dropped);

    // The single local file a drag carries, or an empty text.
    static QString droppedFile(const QMimeData *data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);

    std::function<void(const QString &)> m_dropped;
};

} // namespace corvane
