#pragma once

#include "bridge/Command.h"
#include "bridge/CommandRegistry.h"
#include "bridge/InFlightBytes.h"
#include "core/CancelToken.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace corvane {

class WindowThreadPost;

// The bounds a bridge keeps; tests narrow them.
struct BridgeLimits {
    // Argument pieces whose call does not follow within this time are dropped.
    std::chrono::milliseconds uploadPatience{30000};
    // Where the bytes of calls in flight are counted: the app's one budget unless given.
    InFlightBytes *budget = nullptr;
};

// The host object the page talks to over the web channel.
//
// Every call runs as its own task: quick commands on a small pool of their own, blocking ones
// (serial exchanges, DFU tools) on a pool that grows with them, so a quick call never waits
// behind blocked ones, and control calls (cancel, acknowledge, watch) on a lane of their own that
// no flood of other calls can fill. Each lane holds a bounded number of calls; beyond it a call is
// refused. Arguments are parsed and results serialised on those threads, never on
// the window thread. Texts longer than kMessagePiece cross in pieces, one channel message each,
// and the next piece goes only when the other side took the last one: the window thread stays
// free for other calls while a large message crosses.
//
// Request ids are "<page id>:<number>"; attach() names the current page, and answers for any
// other page are dropped, so an answer can only ever settle the call that asked for it.
class Bridge : public QObject {
    Q_OBJECT

public:
    explicit Bridge(CommandRegistry registry, QObject *parent = nullptr);
    Bridge(CommandRegistry registry, BridgeLimits limits, QObject *parent = nullptr);
    // Drops the calls still queued, cancels running ones and waits a moment for them: serial
    // exchanges and helper tools stop within it. A task stuck beyond that (a file on a mount that
    // does not answer) is left behind, never waited for. (A flash is never cut short: closing is
    // refused while one runs, see closeRefusal().)
    ~Bridge() override;

    // Sends an event to the page from any thread; answers why it could not when the bridge is gone.
    EventEmitter eventEmitter();

    // Where commands leave binary results for the page to read (the app's scheme serves them).
    std::shared_ptr<ByteHandoff> handoff() const { return m_handoff; }

    // Why the app must not close now (a command that must not be cut short is running), or nothing.
    std::optional<QString> closeRefusal() const;

public slots:
    // A page announces itself once its channel is up; work of earlier pages is dropped.
    void attach(const QString &pageId);
    // One piece of a call's arguments; the rest follow after partTaken(), the call itself last.
    void callPart(const QString &requestId, const QString &piece);
    // `args` is the JSON text of an object of named arguments (empty or null for none), or its
    // last piece when callPart() brought the others. The answer comes through answered().
    void call(const QString &requestId, const QString &command, const QString &args);
    // The page took a piece of a long answer and is ready for the next one.
    void takeAnswerPart(const QString &requestId);

signals:
    // JSON text of the command's result when ok, else of its failure text (a JSON string):
    // the whole text, or its last piece after answerPart() brought the others.
    void answered(const QString &requestId, bool ok, const QString &result);
    void answerPart(const QString &requestId, const QString &piece);
    void partTaken(const QString &requestId);
    // JSON text of the payload.
    void eventEmitted(const QString &event, const QString &payload);

private:
    struct OutgoingAnswer {
        bool ok = false;
        QString text;
        qsizetype sent = 0;
    };
    // Calls queued or running in one lane.
    struct LaneState {
        QThreadPool *pool = nullptr;
        std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
        int limit = 0;
    };

    bool isCurrentPage(const QString &requestId) const;
    void refuse(const QString &requestId, const QString &reason);
    void deliver(const QString &requestId, bool ok, QString text);
    void sendNextPiece(const QString &requestId);
    // Lets go of a long text on a pool thread (when this was its last holder).
    void releaseElsewhere(QString &&text);
    // Drops argument pieces whose call did not come in time.
    void dropStaleUploads();
    // Refuses a call whose arguments are arriving, and lets go of what arrived of them.
    void dropUpload(const QString &requestId, const QString &reason);
    // An empty reason: dropped because no call followed in time.
    void rememberDroppedUpload(const QString &requestId, const QString &reason);
    bool droppedUpload(const QString &requestId) const;

    std::shared_ptr<const CommandRegistry> m_registry;
    std::chrono::milliseconds m_uploadPatience;
    InFlightBytes *m_budget;
    std::shared_ptr<WindowThreadPost> m_post;
    std::shared_ptr<ByteHandoff> m_handoff;
    CancelToken m_cancel;
    QString m_pageId;
    // Argument pieces as they came; joined on the call's own thread, never on the window thread.
    struct Upload {
        QStringList pieces;
        qsizetype size = 0;
        QElapsedTimer lastPiece;
        std::shared_ptr<InFlightReservation> memory;
    };
    QHash<QString, Upload> m_uploads;
    // Ids whose pieces were dropped, with why, oldest first, a bounded number: their late pieces
    // are ignored and their call refused.
    QList<std::pair<QString, QString>> m_droppedUploads;
    QTimer m_uploadSweep;
    QHash<QString, OutgoingAnswer> m_outgoing;
    std::shared_ptr<std::atomic<int>> m_keepingOpen = std::make_shared<std::atomic<int>>(0);
    QString m_keepOpenReason;
    LaneState m_lanes[3];
};

// Texts longer than this many characters cross the channel in pieces of this size.
inline constexpr qsizetype kMessagePiece = 1024 * 1024;
// The longest argument text a call may carry.
inline constexpr qsizetype kMaxArgumentsLength = qsizetype(64) * 1024 * 1024 + 64 * 1024;
// What a call's argument text costs in memory while the call is under way: its pieces, the text
// they join to, and the parsed value, two bytes a character each.
inline constexpr qsizetype kArgumentBytesPerCharacter = 3 * qsizetype(sizeof(QChar));
// Calls whose arguments are arriving in pieces at once, per page.
inline constexpr int kMaxUploads = 8;
// How long closing waits for running calls before it leaves them behind.
inline constexpr std::chrono::milliseconds kCloseWait{2000};

} // namespace corvane
