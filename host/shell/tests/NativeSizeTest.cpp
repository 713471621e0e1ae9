// The setup step on a real X server: the native window must get exactly the physical size,
// also at a fractional scale factor where no logical size maps to it. Run under xvfb-run with a 1920 x 1080 screen.
#include "shell/MainWindowSizing.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace corvane {
namespace {

// The size of the native window as the X server has it.
QSize nativeSize(QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return {};
    xcb_connection_t *connection = x11->connection();
    xcb_get_geometry_reply_t *reply =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(window->winId())), nullptr);
    if (!reply)
        return {};
    const QSize size(reply->width, reply->height);
    std::free(reply);
    return size;
}

bool atScale125()
{
    return qEnvironmentVariable("QT_SCALE_FACTOR") == "1.25";
}

// A 1920 x 1080 monitor: 1200 x 800 at scale 1 (1920 x 1080 logical); at 1.25 (1536 x 864 logical)
// 60 % x 90 % of it: 1152 x 972.
QSize expectedSize()
{
    return atScale125() ? QSize(1152, 972) : QSize(1200, 800);
}

// 800 x 600 logical pixels.
QSize minimumPhysicalSize()
{
    return atScale125() ? QSize(1000, 750) : QSize(800, 600);
}

TEST(MainWindowNativeSize, MatchesThePhysicalSizeBeforeAndAfterShowing)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QWidget window;
    window.resize(1200, 1000);

    sizeMainWindowToMonitor(&window);

    EXPECT_TRUE(QTest::qWaitFor([&] { return nativeSize(&window) == expectedSize(); }, 5000)) << "hidden: " << nativeSize(&window).width()
                                                                                               << "x" << nativeSize(&window).height();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200); // let any late resize from showing arrive
    const QSize shown = nativeSize(&window);
    EXPECT_EQ(shown, expectedSize()) << "shown: " << shown.width() << "x" << shown.height();

    // Made as small as it goes, it stays at its minimum.
    EXPECT_EQ(window.minimumSize(), QSize(800, 600));
    window.resize(480, 360);
    EXPECT_TRUE(QTest::qWaitFor([&] { return nativeSize(&window) == minimumPhysicalSize(); }, 5000))
        << "at its smallest: " << nativeSize(&window).width() << "x" << nativeSize(&window).height();
}

} // namespace
} // namespace corvane

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
