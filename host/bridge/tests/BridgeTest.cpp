/*
 * Tests drive a Bridge the way the page does. Each builds a CommandRegistry of stub commands,
 * calls through call(), callPart() or an emitter, and watches the answered, answerPart,
 * eventEmitted and partTaken signals through spies or connected lambdas. Answers arrive as request
 * id, success flag and JSON text, which answerAt() decodes. Semaphores hold commands at a chosen
 * point, so a test can look at the bridge while they wait and then let them end.
 */
#include "bridge/BoundedCommand.h"
#include "bridge/Bridge.h"
#include "bridge/JsonText.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSemaphore>
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace corvane {
namespace {

// One answered signal, decoded: the failure text of a refused call arrives as the result string.
struct Answer {
    QString requestId;
    bool ok;
    QJsonValue result;
};

Answer answerAt(const QSignalSpy &spy, int index)
{
    const QList<QVariant> &arguments = spy.at(index);
    // Argument 2 is JSON text; a parse failure marks the test failed and yields a null value.
    const Result<QJsonValue> result = parseJsonText(arguments.at(2).toString());
    EXPECT_TRUE(result.ok()) << arguments.at(2).toString().toStdString();
    return {arguments.at(0).toString(), arguments.at(1).toBool(), result.ok() ? result.value() : QJsonValue()};
}

// Arguments as the page sends them: JSON text.
QString args(const QJsonObject &object)
{
    // Compact JSON text, so an empty object gives {}.
    return jsonText(object);
}

// Waits until the spy has `count` signals, processing events meanwhile.
bool waitForCount(QSignalSpy &spy, int count, int timeoutMs = 5000)
{
    while (spy.count() < count) {
        // wait() answers false only on timeout; one wait may bring a single signal, hence the loop
        // until the count is reached.
        if (!spy.wait(timeoutMs))
            return spy.count() >= count;
    }
    return true;
}

TEST(Bridge, AnswersTheResultOfACommandRunOnAPoolThread)
{
    // Atomic because the command writes it on a pool thread while the test thread reads it.
    std::atomic<QThread *> ranOn = nullptr;
    CommandRegistry registry;
    ASSERT_TRUE(registry.add(CommandSpec{"get_usb_devices", {}, [&](const CommandCall &) {
        ranOn = QThread::currentThread();
        return CommandOutcome::success(QJsonArray{QJsonObject{{"vid", 44784}, {"pid", 0}, {"port", "COM5"}}});
    }}));
    Bridge bridge(std::move(registry));
    QSignalSpy answers(&bridge, &Bridge::answered);

    // call() returns at once; the answer comes later as a signal, so the test waits for it.
    bridge.call("1", "get_usb_devices", args(QJsonObject{}));

    ASSERT_TRUE(waitForCount(answers, 1));
    const Answer answer = answerAt(answers, 0);
    EXPECT_EQ(answer.requestId, "1");
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.result.toArray().at(0).toObject().value("port").toString(), "COM5");
    EXPECT_NE(ranOn.load(), nullptr);
    // The run must not happen on the application's thread.
    EXPECT_NE(ranOn.load(), QCoreApplication::instance()->thread());
}

TEST(Bridge, AnswersNullForACommandWithoutResult)
{
    CommandRegistry registry;
    ASSERT_TRUE(registry.add(CommandSpec{"close_splashscreen", {}, [](const CommandCall &) { return CommandOutcome::success(); }}));
    Bridge bridge(std::move(registry));
    QSignalSpy answers(&bridge, &Bridge::answered);

    // An empty argument text is expected to count as no arguments, and the call succeeds.
    bridge.call("7", "close_splashscreen", QString());

    ASSERT_TRUE(waitForCount(answers, 1));
    EXPECT_TRUE(answerAt(answers, 0).ok);
    EXPECT_TRUE(answerAt(answers, 0).result.isNull());
}

TEST(Bridge, AnswersFailureTextsExactly)
{
    // Counts runs of write_data only, to show that refused calls never reach their handler.
    std::atomic<int> runs = 0;
    CommandRegistry registry;
    ASSERT_TRUE(registry.add({
        CommandSpec{"write_data", {{"port", ArgType::Text}, {"timeout", ArgType::UnsignedInteger}, {"data", ArgType::Text}},
                    [&](const CommandCall &) { ++runs; return CommandOutcome::failed("failed to write to port"); }},
        CommandSpec{"flash_firmware", {{"file", ArgType::Text}},
                    [](const CommandCall &) -> CommandOutcome { throw std::runtime_error("out of memory"); }},
    }));
    Bridge bridge(std::move(registry));
    QSignalSpy answers(&bridge, &Bridge::answered);

    // Reaches the handler, which answers its own failure text unchanged.
    bridge.call("a", "write_data", args(QJsonObject{{"port", "COM5"}, {"timeout", 100}, {"data", ""}}));
    // Names are case-sensitive, so Write_Data is not found.
    bridge.call("b", "Write_Data", args(QJsonObject{{"port", "COM5"}, {"timeout", 100}, {"data", ""}}));
    // A numeric text is refused: UnsignedInteger wants a JSON number.
    bridge.call("c", "write_data", args(QJsonObject{{"port", "COM5"}, {"timeout", "100"}, {"data", ""}}));
    // The handler throws, and the exception text is expected inside "command … failed: …".
    bridge.call("d", "flash_firmware", args(QJsonObject{{"file", "/tmp/x.bin"}}));
    // Truncated JSON text is refused before the arguments are checked.
    bridge.call("e", "flash_firmware", "{\"file\": ");

    ASSERT_TRUE(waitForCount(answers, 5));
    // Answers from pool threads may come in any order, so they are matched by id.
    QHash<QString, Answer> byId;
    for (int i = 0; i < answers.count(); ++i)
        byId.insert(answerAt(answers, i).requestId, answerAt(answers, i));
    for (const QString id : {"a", "b", "c", "d", "e"})
        EXPECT_FALSE(byId.value(id).ok) << id.toStdString();
    EXPECT_EQ(byId.value("a").result.toString(), "failed to write to port");
    EXPECT_EQ(byId.value("b").result.toString(), "command Write_Data not found");
    EXPECT_EQ(byId.value("c").result.toString(),
              R"(invalid argument timeout of command write_data: expected a whole number from 0 to 18446744073709551615, found "100")");
    EXPECT_EQ(byId.value("d").result.toString(), "command flash_firmware failed: out of memory");
    EXPECT_TRUE(byId.value("e").result.toString().startsWith("arguments of command flash_firmware are invalid JSON: "))
        << byId.value("e").result.toString().toStdString();
    EXPECT_EQ(runs.load(), 1) << "a refused call must not run";
}

TEST(Bridge, DeliversEventsInOrderBeforeTheAnswerOnTheWindowThread)
{
    CommandRegistry registry;
    ASSERT_TRUE(registry.add(CommandSpec{"validate_firmware", {{"file", ArgType::Text}}, [](const CommandCall &call) {
        // Each emit answers an error text when the event could not be delivered, and the handler
        // then stops with that text.
        for (int i = 0; i < 100; ++i) {
            if (auto error = call.emit("dfu-output", QStringLiteral("line %1").arg(i)))
                return CommandOutcome::failed(*error);
        }
        return CommandOutcome::success();
    }}));
    Bridge bridge(std::move(registry));
    QSignalSpy answers(&bridge, &Bridge::answered);
    QStringList seen;
    bool allOnWindowThread = true;
    bool answeredBeforeLastEvent = false;
    QObject::connect(&bridge, &Bridge::eventEmitted, [&](const QString &event, const QString &payload) {
        allOnWindowThread = allOnWindowThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        // If any answer exists while an event arrives, the answer overtook an event.
        answeredBeforeLastEvent = answeredBeforeLastEvent || answers.count() > 0;
        seen << event + ": " + payload;
    });

    bridge.call("1", "validate_firmware", args(QJsonObject{{"file", "f.bin"}}));

    ASSERT_TRUE(waitForCount(answers, 1));
    ASSERT_EQ(seen.size(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen.at(i), QStringLiteral("dfu-output: \"line %1\"").arg(i));
    EXPECT_TRUE(allOnWindowThread);
    EXPECT_FALSE(answeredBeforeLastEvent);
}

TEST(Bridge, EmitterReportsAnErrorOnceTheBridgeIsGone)
{
    CommandRegistry registry;
    auto bridge = std::make_unique<Bridge>(std::move(registry));
    // The emitter is a copy that outlives the bridge.
    const EventEmitter emit = bridge->eventEmitter();
    EXPECT_EQ(emit("dfu-output", "before"), std::nullopt);

    bridge.reset();

    // After the bridge is destroyed, emitting must not reach it and answers this fixed reason
    // instead.
    EXPECT_EQ(emit("dfu-output", "after"), QStringLiteral("the window is closed"));
}

TEST(Bridge, QuickCallsNeverWaitBehindBlockedOnes)
{
    QSemaphore release;
    std::atomic<int> blocked = 0;
    CommandRegistry registry;
    ASSERT_TRUE(registry.add({
        CommandSpec{"write_data", {}, [&](const CommandCall &) {
            ++blocked;
            // Holds every write_data call here until the test releases them.
            release.acquire();
            return CommandOutcome::success();
        }, Lane::Blocking},
        CommandSpec{"get_usb_devices", {}, [](const CommandCall &) { return CommandOutcome::success(QJsonArray{}); }},
    }));
    Bridge bridge(std::move(registry));
    QSignalSpy answers(&bridge, &Bridge::answered);

    // Forty calls waiting on silent ports: more than a fixed pool of 32 would run at once.
    const int blockers = 40;
    for (int i = 0; i < blockers; ++i)
        bridge.call(QStringLiteral("write%1").arg(i), "write_data", args(QJsonObject{}));
    QElapsedTimer clock;
    clock.start();
    bridge.call("list", "get_usb_devices", args(QJsonObject{}));

    ASSERT_TRUE(waitForCount(answers, 1));
    EXPECT_EQ(answerAt(answers, 0).requestId, "list");
    // The listing must be answered within a second although forty blocking calls came before it.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return blocked.load() == blockers; }, 5000)) << "every blocked call runs at once";
    // Lets all forty end, then waits for all 41 answers so none is left running when the bridge
    // goes.
    release.release(blockers);
    ASSERT_TRUE(waitForCount(answers, blockers + 1));
}

TEST(Bridge, ClosingCancelsBlockedCallsAndEndsWithinMoments)
{
    std::atomic<int> started = 0;
    CommandRegistry registry;
    ASSERT_TRUE(registry.add(CommandSpec{"write_data", {}, [&](const CommandCall &call) {
        ++started;
        // sleepFor() ends early once the token is cancelled; otherwise each call would hold its
        // thread for ten minutes.
        call.cancel.sleepFor(std::chrono::minutes(10));
        return CommandOutcome::failed("cancelled");
    }, Lane::Blocking}));
    auto bridge = std::make_unique<Bridge>(std::move(registry));
    for (int i = 0; i < 5; ++i)
        bridge->call(QStringLiteral("w%1").arg(i), "write_data", QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load() == 5; }, 5000));

    QElapsedTimer clock;
    clock.start();
    // Destroying the bridge cancels the five sleeping calls, and the test expects it to be done
    // within two seconds.
    bridge.reset();
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(Bridge, ACommandThatMustNotBeCutShortRefusesTheCloseWhileItRuns)
{
    QSemaphore release;
    CommandRegistry registry;
    ASSERT_TRUE(registry.add({
        CommandSpec{"flash_firmware", {}, [&](const CommandCall &) {
            release.acquire();
            return CommandOutcome::success();
        }, Lane::Blocking, "A firmware update is running."},
        CommandSpec{"write_data", {}, [](const CommandCall &) { return CommandOutcome::success(); }, Lane::Blocking},
    }));
    Bridge bridge(std::move(registry));
    QSignalSpy answers(&bridge, &Bridge::answered);
    // No call is running, so closing is allowed.
    EXPECT_EQ(bridge.closeRefusal(), std::nullopt);

    bridge.call("w", "write_data", QString());
    ASSERT_TRUE(waitForCount(answers, 1));
    // write_data has no keepsAppOpen text, so even while it runs it never blocks the close.
    EXPECT_EQ(bridge.closeRefusal(), std::nullopt);

    bridge.call("f", "flash_firmware", QString());
    // Checked right after call() returns, without waiting: the refusal is expected to be in force
    // from then on.
    EXPECT_EQ(bridge.closeRefusal(), QStringLiteral("A firmware update is running."));
    release.release();
    ASSERT_TRUE(waitForCount(answers, 2));
    // Once flash_firmware has answered, closing is allowed again.
    EXPECT_EQ(bridge.closeRefusal(), std::nullopt);
}

// Plays the page's side of the piecewise protocol: takes every answer piece and asks for the next.
struct PageSide {
    // Keeps a reference, so it must not outlive the bridge it listens to.
    explicit PageSide(Bridge &bridge) : bridge(bridge)
    {
        QObject::connect(&bridge, &Bridge::answerPart, [this](const QString &id, const QString &piece) {
            // Pieces of one answer are gathered per request id in arrival order.
            pieces[id].append(piece);
            ++pieceCount;
            // As the page does: the next piece is asked for from the event loop, not from inside the signal.
            QMetaObject::invokeMethod(&this->bridge, [this, id] { this->bridge.takeAnswerPart(id); }, Qt::QueuedConnection);
        });
        QObject::connect(&bridge, &Bridge::answered, [this](const QString &id, bool, const QString &last) {
            // The answered signal carries the last part, which completes what the pieces began.
            whole.insert(id, pieces.take(id) + last);
        });
    }
    Bridge &bridge;
    QHash<QString, QString> pieces;
    QHash<QString, QString> whole;
    int pieceCount = 0;
};

TEST(Bridge, LongTextsCrossInPiecesBothWays)
{
    CommandRegistry registry;
    ASSERT_TRUE(registry.add(CommandSpec{"echo", {{"text", ArgType::Text}}, [](const CommandCall &call) {
        return CommandOutcome::success(call.text("text"));
    }}));
    Bridge bridge(std::move(registry));
    PageSide page(bridge);
    QSignalSpy taken(&bridge, &Bridge::partTaken);

    QString text;
    // Grows the text until it is at least three pieces plus 17 characters, so the JSON text of
    // both the arguments and the answer spans more than three pieces.
    for (int i = 0; text.size() < 3 * kMessagePiece + 17; ++i)
        text += QStringLiteral("row %1,").arg(i);
    const QString argsText = args(QJsonObject{{"text", text}});
    // The page sends all but the last piece through callPart, each after the last was taken.
    qsizetype offset = 0;
    int parts = 0;
    while (argsText.size() - offset > kMessagePiece) {
        // Each piece is expected to be taken before callPart() returns, so partTaken grows by one
        // per call.
        bridge.callPart("p:1", argsText.mid(offset, kMessagePiece));
        offset += kMessagePiece;
        ++parts;
        EXPECT_EQ(taken.count(), parts);
    }
    // The final piece travels with the command name and starts the call.
    bridge.call("p:1", "echo", argsText.mid(offset));

    ASSERT_TRUE(QTest::qWaitFor([&] { return page.whole.contains("p:1"); }, 10000));
    // The echoed string comes back as its JSON text, quotes included.
    EXPECT_EQ(page.whole.value("p:1"), jsonText(text));
    // The answer text holds three whole pieces and a remainder; the remainder arrives through
    // answered rather than answerPart.
    EXPECT_EQ(page.pieceCount, 3) << "a text of three pieces and a bit comes as three pieces and the answer";
}

TEST(Bridge, ArgumentsBeyondTheLimitAreRefusedWhileTheyArrive)
{
    CommandRegistry registry;
    ASSERT_TRUE(registry.add(CommandSpec{"echo", {{"text", ArgType::Text}}, [](const CommandCall &call) {
        return CommandOutcome::success(call.text("text"));
    }}));
    Bridge bridge(std::move(registry));
    QSignalSpy answers(&bridge, &Bridge::answered);
    QSignalSpy taken(&bridge, &Bridge::partTaken);

    const QString piece(kMessagePiece, u'x');
    // Sends full pieces until past the argument limit or until the bridge answers.
    for (qsizetype sent = 0; sent <= kMaxArgumentsLength && answers.isEmpty(); sent += piece.size())
        bridge.callPart("p:1", piece);

    // The refusal comes while pieces are still being sent, without waiting for the call.
    ASSERT_EQ(answers.count(), 1);
    const Answer answer = answerAt(answers, 0);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.result.toString(), QStringLiteral("arguments are too large: more than %1 characters").arg(kMaxArgumentsLength));
    // Only pieces that keep the total within the limit are taken; the one that would cross it is
    // refused.
    EXPECT_EQ(taken.count(), kMaxArgumentsLength / kMessagePiece) << "the piece that crossed the limit is not taken";
}

TEST(Bridge, AnAnswerForAPageThatIsGoneIsDropped)
{
    QSemaphore release;
    CommandRegistry registry;
    ASSERT_TRUE(registry.add(CommandSpec{"write_data", {{"port", ArgType::Text}}, [&](const CommandCall &call) {
        if (call.text("port") == "slow")
            release.acquire();
        return CommandOutcome::success(call.text("port"));
    }, Lane::Blocking}));
    Bridge bridge(std::move(registry));
    QSignalSpy answers(&bridge, &Bridge::answered);

    // Request ids carry the page name before the colon; attaching a second name stands for a
    // reload.
    bridge.attach("first");
    bridge.call("first:1", "write_data", args(QJsonObject{{"port", "slow"}}));
    bridge.attach("second"); // the page was reloaded
    bridge.call("second:1", "write_data", args(QJsonObject{{"port", "fast"}}));
    // The new page's call is answered while the old page's call is still blocked.
    ASSERT_TRUE(waitForCount(answers, 1));
    // Lets first:1 end; its answer belongs to the old page and must not appear.
    release.release();
    bridge.call("second:2", "write_data", args(QJsonObject{{"port", "fast again"}}));
    ASSERT_TRUE(waitForCount(answers, 2));
    // Leaves time for a wrongly delivered late answer to show up before counting.
    QTest::qWait(100);

    ASSERT_EQ(answers.count(), 2);
    EXPECT_EQ(answerAt(answers, 0).requestId, "second:1");
    EXPECT_EQ(answerAt(answers, 0).result.toString(), "fast");
    EXPECT_EQ(answerAt(answers, 1).requestId, "second:2");
}


TEST(BoundedCommand, AnOperationPastItsBoundIsAnsweredAndLeftToEndOnItsOwn)
{
    // Shared, because the handler may keep running after the bound is passed and after the test
    // ends.
    auto release = std::make_shared<QSemaphore>();
    const CommandSpec bounded = boundedCommand(CommandSpec{"read_log_file", {}, [release](const CommandCall &) {
        release->acquire(); // an open() on a mount that does not answer
        return CommandOutcome::success(true);
    }}, std::chrono::milliseconds(200));
    const int before = stuckOperations();

    QElapsedTimer clock;
    clock.start();
    // A default CommandCall has no emitter and no handoff, which this handler does not need.
    const CommandOutcome outcome = bounded.run(CommandCall{});
    EXPECT_LT(clock.elapsed(), 1000);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(*outcome.failure, "read_log_file did not end within 0.2 s: the file system does not answer");
    // The operation that went past its bound counts as stuck while its thread is still inside the
    // handler.
    EXPECT_EQ(stuckOperations(), before + 1);

    release->release();
    // Once the late run ends, the stuck count drops back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return stuckOperations() == before; }, 2000)) << "an operation that ends late is no longer stuck";
    // A permit given in advance lets the second run end at once, well within the bound.
    release->release();
    EXPECT_EQ(bounded.run(CommandCall{}).value, QJsonValue(true)) << "one that ends in time answers as it would";
}

TEST(Bridge, ControlCallsAnswerAtOnceWhateverElseIsQueued)
{
    CommandRegistry registry;
    ASSERT_TRUE(registry.add({
        CommandSpec{"get_usb_devices", {}, [](const CommandCall &) {
            // 50 ms per listing keeps the quick lane busy long after the cancel is queued.
            QThread::msleep(50);
            return CommandOutcome::success(QJsonArray{});
        }},
        CommandSpec{"cancel_write", {}, [](const CommandCall &) { return CommandOutcome::success(false); }, Lane::Control},
    }));
    Bridge bridge(std::move(registry));
    QHash<QString, qint64> answeredAt;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&bridge, &Bridge::answered, [&](const QString &id, bool, const QString &) { answeredAt.insert(id, clock.elapsed()); });

    // Two hundred listings queued: ten seconds of work for the quick lane's four threads.
    for (int i = 0; i < 200; ++i)
        bridge.call(QStringLiteral("list%1").arg(i), "get_usb_devices", QString());
    // Queued behind 200 listings, which take about 2.5 s over four threads.
    bridge.call("cancel", "cancel_write", QString());

    ASSERT_TRUE(QTest::qWaitFor([&] { return answeredAt.contains("cancel"); }, 5000));
    // The 300 ms limit is far below that, so a pass shows the control call did not queue behind
    // the listings.
    EXPECT_LT(answeredAt.value("cancel"), 300) << "cancel_write answered after " << answeredAt.value("cancel") << " ms";
    // Prints the measured time for information; it does not affect the result.
    std::printf("[   INFO   ] cancel_write behind 200 queued listings answered after %lld ms\n",
                static_cast<long long>(answeredAt.value("cancel")));
}

TEST(Bridge, ALaneHoldsABoundedNumberOfCallsAndRefusesTheRestClearly)
{
    QSemaphore release;
    CommandRegistry registry;
    ASSERT_TRUE(registry.add(CommandSpec{"get_usb_devices", {}, [&](const CommandCall &) {
        release.acquire();
        return CommandOutcome::success(QJsonArray{});
    }}));
    Bridge bridge(std::move(registry));
    QSignalSpy answers(&bridge, &Bridge::answered);

    for (int i = 0; i < 300; ++i)
        bridge.call(QStringLiteral("list%1").arg(i), "get_usb_devices", QString());

    // Checked with no waiting: the 44 calls beyond the bound are refused inside call() itself.
    ASSERT_EQ(answers.count(), 300 - 256) << "the calls beyond the lane's bound are refused at once";
    EXPECT_FALSE(answerAt(answers, 0).ok);
    EXPECT_EQ(answerAt(answers, 0).result.toString(),
              "command get_usb_devices was not run: 256 calls are waiting in its quick lane already, at most 256");
    // Enough permits for every accepted call to end; extra permits are harmless.
    release.release(300);
    EXPECT_TRUE(waitForCount(answers, 300));
}

TEST(Bridge, ClosingDropsQueuedCallsAndNeverWaitsForAStuckOne)
{
    // Shared, because the stuck handlers outlive the bridge.
    auto stuck = std::make_shared<QSemaphore>();
    auto ran = std::make_shared<std::atomic<int>>(0);
    CommandRegistry registry;
    ASSERT_TRUE(registry.add(CommandSpec{"read_log_file", {}, [stuck, ran](const CommandCall &) {
        ++*ran;
        stuck->acquire(); // a file that never opens: blind to the cancel
        return CommandOutcome::success();
    }}));
    auto bridge = std::make_unique<Bridge>(std::move(registry));
    for (int i = 0; i < 250; ++i)
        bridge->call(QStringLiteral("read%1").arg(i), "read_log_file", QString());
    // Four started means the quick lane's four threads are all stuck and the other 246 calls are
    // queued.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran->load() == 4; }, 5000));

    QElapsedTimer clock;
    clock.start();
    bridge.reset();
    const qint64 closed = clock.elapsed();
    // Closing may wait at most kCloseWait for stuck calls; one more second covers the rest of the
    // teardown.
    EXPECT_LT(closed, kCloseWait.count() + 1000);
    std::printf("[   INFO   ] closed with 4 stuck and 246 queued calls in %lld ms\n", static_cast<long long>(closed));

    // Releases the stuck handlers; if a queued call had started after the close, ran would pass 4.
    stuck->release(250); // the stuck ones end now; the queued ones must never have begun
    QTest::qWait(200);
    // The wait gives any such wrongly started call time to run before the check.
    EXPECT_EQ(ran->load(), 4) << "queued calls were run after the close";
}

TEST(Bridge, ArgumentPiecesWithoutTheirCallAreDroppedAndSaidSo)
{
    // A private 64 MB budget keeps the test apart from the app-wide one.
    InFlightBytes budget(64 * 1024 * 1024);
    CommandRegistry registry;
    ASSERT_TRUE(registry.add(CommandSpec{"echo", {{"text", ArgType::Text}}, [](const CommandCall &call) {
        return CommandOutcome::success(call.text("text"));
    }}));
    // Pieces whose call has not come within 300 ms are let go.
    Bridge bridge(std::move(registry), BridgeLimits{std::chrono::milliseconds(300), &budget});
    QSignalSpy answers(&bridge, &Bridge::answered);

    bridge.callPart("p:1", QString(kMessagePiece, u'x'));
    // A piece costs kArgumentBytesPerCharacter bytes per character from the budget.
    EXPECT_EQ(budget.used(), kMessagePiece * kArgumentBytesPerCharacter);
    // Nothing else holds this budget, so zero shows the lone piece was given back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return budget.used() == 0; }, 3000)) << "the pieces are let go without their call";

    // The tail of arguments whose start was dropped; the answer is given at once, and the tail is
    // not parsed alone.
    bridge.call("p:1", "echo", "x\"}");
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answerAt(answers, 0).result.toString(),
              "arguments of command echo are incomplete: their first pieces were dropped, as the call did not follow them within 0.3 s");
}

TEST(Bridge, APageHasAFewUploadsAtOnceAndTheirBytesCountAgainstOneBudget)
{
    // Room for six full pieces plus 1024 bytes for the short openings of the other calls.
    InFlightBytes budget(6 * kMessagePiece * kArgumentBytesPerCharacter + 1024);
    CommandRegistry registry;
    ASSERT_TRUE(registry.add(CommandSpec{"echo", {{"text", ArgType::Text}}, [](const CommandCall &call) {
        return CommandOutcome::success(call.text("text").size());
    }}));
    Bridge bridge(std::move(registry), BridgeLimits{std::chrono::milliseconds(30000), &budget});
    QSignalSpy answers(&bridge, &Bridge::answered);
    const QString piece(kMessagePiece, u'x');

    // One opening more than kMaxUploads: only the last, p:8, is refused.
    for (int i = 0; i < kMaxUploads + 1; ++i)
        bridge.callPart(QStringLiteral("p:%1").arg(i), QStringLiteral("{\"text\":\""));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answerAt(answers, 0).requestId, QStringLiteral("p:%1").arg(kMaxUploads));
    EXPECT_EQ(answerAt(answers, 0).result.toString(), "arguments of 8 calls are arriving already, at most 8 at once");

    // Six pieces fill the budget; the seventh is refused, and its call's pieces are let go.
    for (int i = 0; i < 6; ++i)
        bridge.callPart("p:0", piece);
    EXPECT_EQ(answers.count(), 1);
    // p:1's piece would pass the limit, so it is refused at once.
    bridge.callPart("p:1", piece);
    ASSERT_EQ(answers.count(), 2);
    // Used and limit both round down to this same whole MB, hence %1 twice in the expected text.
    const QString full = QString::number(6 * kMessagePiece * kArgumentBytesPerCharacter / (1024 * 1024));
    EXPECT_TRUE(answerAt(answers, 1).result.toString().startsWith(
        QStringLiteral("Corvane already holds %1 MB for calls under way, at most %1 MB").arg(full)))
        << answerAt(answers, 1).result.toString().toStdString();

    // The rest of a refused call is refused as it was, never parsed as if it were whole.
    bridge.callPart("p:1", piece);
    // The text is the same, so p:1 keeps its first refusal and is not run on partial arguments.
    bridge.call("p:1", "echo", "\"}");
    ASSERT_EQ(answers.count(), 3);
    EXPECT_EQ(answerAt(answers, 2).result.toString(), answerAt(answers, 1).result.toString());

    // p:0 completes its arguments and runs normally.
    bridge.call("p:0", "echo", "\"}");
    ASSERT_TRUE(waitForCount(answers, 4));
    EXPECT_TRUE(answerAt(answers, 3).ok);
    // The openings of p:2 to p:7 are still held (nine characters each), so the budget stays below
    // 64 characters' worth rather than reaching zero.
    EXPECT_TRUE(QTest::qWaitFor([&] { return budget.used() < kArgumentBytesPerCharacter * 64; }, 3000))
        << "a call that ended gives its bytes back: " << budget.used();
}

} // namespace
} // namespace corvane

int main(int argc, char **argv)
{
    // Built before the tests because the bridge, signal spies and thread checks need a Qt
    // application and its event loop.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
