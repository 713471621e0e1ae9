// The real executable, started as a user would, in environments without a usable display.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// What a finished run leaves behind: the exit code, whether it ended normally or by a crash, and
// both output streams decoded from the local 8-bit encoding.
struct ProcessRun {
    int exitCode;
    QProcess::ExitStatus status;
    QString out;
    QString err;
};

// Starts the built executable named by CORVANE_EXECUTABLE with exactly the given environment and
// waits up to 60 s. A timeout counts as a test failure, but whatever was collected is still
// returned.
ProcessRun runCorvane(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CORVANE_EXECUTABLE), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.exitStatus(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// Copies the system environment minus the variables that let Qt find an X11 or Wayland display or
// a chosen platform plugin, so each run starts as it would on a machine without a display.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    return environment;
}

// Both runs lack a display, so --version and --help must answer before any display check. Version
// output is one line on stdout with nothing on stderr.
TEST(Executable, PrintsVersionAndHelpWithoutADisplay)
{
    const ProcessRun version = runCorvane({"--version"}, withoutDisplay());
    EXPECT_EQ(version.status, QProcess::NormalExit);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "Corvane 1.0.0\n");
    EXPECT_EQ(version.err, "");

    const ProcessRun help = runCorvane({"--help"}, withoutDisplay());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: corvane [options]"));
    EXPECT_TRUE(help.out.contains("--extra-port <path>"));
}

TEST(Executable, ExplainsInOneLineThatNoDisplayWasFound)
{
    // Exactly one newline on stderr means a single line of explanation, and that line must carry
    // the xvfb-run hint.
    const ProcessRun run = runCorvane({}, withoutDisplay());
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith("corvane: no display found")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("xvfb-run"));
}

TEST(Executable, ExplainsInOneLineThatTheSandboxCannotRunAsRoot)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only the root user meets the sandbox's refusal";
    // The offscreen platform gets past the display check. Both sandbox-related variables are
    // removed so the sandbox check runs as shipped.
    QProcessEnvironment environment = withoutDisplay();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("QTWEBENGINE_DISABLE_SANDBOX");
    environment.remove("QTWEBENGINE_CHROMIUM_FLAGS");
    const ProcessRun run = runCorvane({}, environment);
    // NormalExit rules out death by a signal; the refusal must be an orderly exit with code 1.
    EXPECT_EQ(run.status, QProcess::NormalExit) << "must not abort";
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith("corvane: the web engine's sandbox cannot run as root")) << run.err.toStdString();
}

TEST(Executable, EndsWithFailedToRunAppWhenTheWindowSystemCannotStart)
{
    QProcessEnvironment environment = withoutDisplay();
    environment.insert("DISPLAY", ":59999"); // no X server there
    environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1"); // so that root gets past the sandbox check
    const ProcessRun run = runCorvane({}, environment);
    EXPECT_EQ(run.status, QProcess::NormalExit) << "must not abort";
    EXPECT_EQ(run.exitCode, 1);
    // Other lines may come before it on stderr, so only the last line is checked for the app's
    // failure prefix.
    const QStringList lines = run.err.trimmed().split('\n');
    EXPECT_TRUE(lines.constLast().startsWith("failed to run app: ")) << run.err.toStdString();
}

TEST(Executable, RefusesUnknownSwitches)
{
    const ProcessRun run = runCorvane({"--frobnicate"}, withoutDisplay());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "corvane: Unknown option 'frobnicate'. (see corvane --help)\n");
}

} // namespace
