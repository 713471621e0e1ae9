#include "WindowThreadWatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

using namespace corvane;

namespace {

QStringList g_logged;

void keepStallLines(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (QString::fromLatin1(context.category) == QLatin1String("corvane.stall"))
        g_logged << message;
}

// Runs the event loop for `ms`, so that the watch's timer can tick.
void spin(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class WindowThreadWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_logged.clear();
        m_previous = qInstallMessageHandler(keepStallLines);
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }

private:
    QtMessageHandler m_previous = nullptr;
};

TEST_F(WindowThreadWatchTest, StaysIdleWhileItsDebugOutputIsOff)
{
    WindowThreadWatch watch;
    EXPECT_FALSE(watch.running());
    QThread::msleep(80);
    spin(30);
    EXPECT_TRUE(g_logged.isEmpty());
}

TEST_F(WindowThreadWatchTest, LogsABlockedThreadWithHowLongItWasLate)
{
    QLoggingCategory::setFilterRules(QStringLiteral("corvane.stall.debug=true"));
    WindowThreadWatch watch(20);
    ASSERT_TRUE(watch.running());
    spin(30);
    QThread::msleep(150); // the thread does nothing else meanwhile, as a long task on it would
    spin(30);

    // A loaded machine may delay other ticks too; the blocked one is there, with its length.
    int longest = 0;
    for (const QString &line : g_logged) {
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^window thread stalled for (\\d+) ms$")).match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        longest = std::max(longest, match.captured(1).toInt());
    }
    EXPECT_GE(longest, 140);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
