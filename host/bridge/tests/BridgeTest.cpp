#include "bridge/Bridge.h"
#include "bridge/JsonText.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace corvane {
namespace {

struct Answer {
    QString requestId;
    bool ok;
    QJsonValue result;
};

Answer answerAt(const QSignalSpy &spy, int index)
{
    const QList<QVariant> &arguments = spy.at(index);
    const Result<QJsonValue> result = parseJsonText(arguments.at(2).toString());
    EXPECT_TRUE(result.ok()) << arguments.at(2).toString().toStdString();
    return {arguments.at(0).toString(), arguments.at(1).toBool(), result.ok() ? result.value() : QJsonValue()};
}

// Arguments as the page sends them: JSON text.
QString args(const QJsonObject &object)
{
    return jsonText(object);
}

// Waits until the spy has `count` signals, processing events meanwhile.
bool waitForCount(QSignalSpy &spy, int count, int timeoutMs = 5000)
{
    while (spy.count() < count) {
        if (!spy.wait(timeoutMs))
            return spy.count() >= count;
    }
    return true;
}

TEST(Bridge, AnswersTheResultOfACommandRunOnAPoolThread)
{
    std::atomic<QThread *> ranOn = nullptr;
    CommandRegistry registry;
    ASSERT_TRUE(registry.add(CommandSpec{"get_usb_devices", {}, [&](const CommandCall &) {
        ranOn = QThread::currentThread();
        return CommandOutcome::success(QJsonArray{QJsonObject{{"vid", 44784}, {"pid", 0}, {"port", "COM5"}}});
    }}));
    Bridge bridge(std::move(registry));
    QSignalSpy answers(&bridge, &Bridge::answered);

    bridge.call("1", "get_usb_devices", args(QJsonObject{}));

    ASSERT_TRUE(waitForCount(answers, 1));
    const Answer answer = answerAt(answers, 0);
    EXPECT_EQ(answer.requestId, "1");
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.result.toArray().at(0).toObject().value("port").toString(), "COM5");
    EXPECT_NE(ranOn.load(), nullptr);
    EXPECT_NE(ranOn.load(), QCoreApplication::instance()->thread());
}

TEST(Bridge, AnswersNullForACommandWithoutResult)
{
    CommandRegistry registry;
    ASSERT_TRUE(registry.add(CommandSpec{"close_splashscreen", {}, [](const CommandCall &) { return CommandOutcome::success(); }}));
    Bridge bridge(std::move(registry));
    QSignalSpy answers(&bridge, &Bridge::answered);

    bridge.call("7", "close_splashscreen", QString());

    ASSERT_TRUE(waitForCount(answers, 1));
    EXPECT_TRUE(answerAt(answers, 0).ok);
    EXPECT_TRUE(answerAt(answers, 0).result.isNull());
}

TEST(Bridge, AnswersFailureTextsExactly)
{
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

    bridge.call("a", "write_data", args(QJsonObject{{"port", "COM5"}, {"timeout", 100}, {"data", ""}}));
    bridge.call("b", "Write_Data", args(QJsonObject{{"port", "COM5"}, {"timeout", 100}, {"data", ""}}));
    bridge.call("c", "write_data", args(QJsonObject{{"port", "COM5"}, {"timeout", "100"}, {"data", ""}}));
    bridge.call("d", "flash_firmware", args(QJsonObject{{"file", "/tmp/x.bin"}}));
    bridge.call("e", "flash_firmware", "{\"file\": ");

    ASSERT_TRUE(waitForCount(answers, 5));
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
    const EventEmitter emit = bridge->eventEmitter();
    EXPECT_EQ(emit("dfu-output", "before"), std::nullopt);

    bridge.reset();

    EXPECT_EQ(emit("dfu-output", "after"), QStringLiteral("the window is closed"));
}

TEST(Bridge, BlockingCommandsDoNotStarveOtherCalls)
{
    QSemaphore release;
    std::atomic<int> blocked = 0;
    CommandRegistry registry;
    ASSERT_TRUE(registry.add({
        CommandSpec{"flash_firmware", {}, [&](const CommandCall &) {
            ++blocked;
            release.acquire();
            return CommandOutcome::success();
        }},
        CommandSpec{"get_usb_devices", {}, [](const CommandCall &) { return CommandOutcome::success(QJsonArray{}); }},
    }));
    Bridge bridge(std::move(registry));
    QSignalSpy answers(&bridge, &Bridge::answered);

    // More blocked calls than this machine has cores, i.e. more than a core-sized pool would run.
    const int blockers = QThread::idealThreadCount() + 2;
    for (int i = 0; i < blockers; ++i)
        bridge.call(QStringLiteral("flash%1").arg(i), "flash_firmware", args(QJsonObject{}));
    bridge.call("list", "get_usb_devices", args(QJsonObject{}));

    ASSERT_TRUE(waitForCount(answers, 1));
    EXPECT_EQ(answerAt(answers, 0).requestId, "list");
    release.release(blockers);
    ASSERT_TRUE(waitForCount(answers, blockers + 1));
    EXPECT_EQ(blocked.load(), blockers);
}

} // namespace
} // namespace corvane

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
