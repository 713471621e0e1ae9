/*
 * Tests that TerminationSignals turns SIGTERM, SIGINT and SIGHUP into one call of its quit
 * callback. Each test passes a callback that names work that must not be cut short, or returns
 * nothing when there is none. Quitting is expected at once when nothing is running. It is held,
 * with a log line saying why, while work runs, and it comes once the work ends or the given bound
 * passes. The checks read the "corvane.app" log lines and spin the event loop while they wait.
 */
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>

using namespace corvane;
using namespace std::chrono_literals;

namespace {

// Lines of the "corvane.app" category only, gathered by keepAppLines; SetUp clears it, so first()
// and last() are this test's own lines.
QStringList g_logged;

void keepAppLines(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (QString::fromLatin1(context.category) == QLatin1String("corvane.app"))
        g_logged << message;
}

class TerminationSignalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_logged.clear();
        // The previous handler is kept so that TearDown can give other output back to it.
        m_previous = qInstallMessageHandler(keepAppLines);
    }
    void TearDown() override { qInstallMessageHandler(m_previous); }

    QtMessageHandler m_previous = nullptr;
};

TEST_F(TerminationSignalsTest, EachSignalQuitsAtOnceWhenNothingMustFinish)
{
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        int quits = 0;
        // An empty optional means nothing must finish; each signal gets a fresh watch and its own
        // count.
        TerminationSignals watch([] { return std::optional<QString>(); }, [&] { ++quits; });
        ASSERT_EQ(watch.problem(), std::nullopt);
        ::raise(number);
        // qWaitFor runs the event loop while it waits; the signal number is printed if a signal
        // fails.
        EXPECT_TRUE(QTest::qWaitFor([&] { return quits == 1; }, 2000)) << number;
    }
}

TEST_F(TerminationSignalsTest, AFlashRunningHoldsTheQuitUntilItEndsAndTheLogSaysWhy)
{
    std::atomic<bool> flashing = true;
    int quits = 0;
    TerminationSignals watch([&]() -> std::optional<QString> {
        if (flashing)
            return QStringLiteral("A firmware update is running.");
        return std::nullopt;
    }, [&] { ++quits; });

    ::raise(SIGTERM);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !g_logged.isEmpty(); }, 2000));
    EXPECT_TRUE(g_logged.first().contains("SIGTERM received while work runs that must not be cut short (A firmware update is running.)"))
        << g_logged.first().toStdString();
    ::raise(SIGHUP);
    // Three check periods, long enough for several checks to run; the second signal must not end
    // the hold either.
    QTest::qWait(3 * int(TerminationSignals::kCheckEvery.count()));
    EXPECT_EQ(quits, 0) << "the flash is not cut short";

    flashing = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return quits == 1; }, 2000));
    EXPECT_TRUE(g_logged.last().contains("has ended: quitting")) << g_logged.last().toStdString();
}

TEST_F(TerminationSignalsTest, AWorkThatNeverEndsHoldsTheQuitNoLongerThanTheBound)
{
    int quits = 0;
    // Bound of 600 ms: the work never ends, so only the bound can release the quit.
    TerminationSignals watch([] { return std::optional<QString>(QStringLiteral("A firmware update is running.")); },
                               [&] { ++quits; }, 600ms);
    ::raise(SIGINT);
    // At 300 ms the bound has not passed, so no quit yet; it must come within the next 3 s.
    QTest::qWait(300);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return quits == 1; }, 3000));
    EXPECT_TRUE(g_logged.last().contains("quitting regardless")) << g_logged.last().toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    // Created before the tests so that the event-loop waits and the watch's timers have an
    // application.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
