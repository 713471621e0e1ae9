#include "AppLog.h"
#include "CommandLine.h"
#include "DisplayCheck.h"
#include "EngineFlags.h"
#include "SandboxCheck.h"
#include "SceneGraphChoice.h"
#include "SingleInstance.h"
#include "StartupFailureGuard.h"
#ifdef Q_OS_UNIX
#include "TerminationSignals.h"
#endif
#include "WindowThreadWatch.h"

#include "bridge/CommandRegistry.h"
#include "core/AppIdentity.h"
#include "core/ChosenFiles.h"
#include "firmware/FirmwareCommands.h"
#include "serial/PortAccessCommand.h"
#include "serial/SerialCommands.h"
#include "shell/AppScheme.h"
#include "shell/ApplicationDataFolder.h"
#include "shell/Shell.h"
#include "shell/ShellWindows.h"
#include "shell/StartupTrace.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <cstdio>
#include <memory>

using namespace corvane;

namespace {

void printLine(FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

int failedToRun(const QString &reason)
{
    printLine(stderr, QStringLiteral("failed to run app: %1").arg(reason));
    return 1;
}

Result<CommandRegistry> hostCommands(const HostOptions &options, const std::shared_ptr<ChosenFiles> &firmwareFiles)
{
    CommandRegistry commands;
    if (Status added = commands.add(serialCommands(options.extraPorts)); !added)
        return Failure{added.error()};
    if (Status added = commands.add(firmwareCommands(options.resourceDir, firmwareFiles)); !added)
        return Failure{added.error()};
    if (Status added = commands.add(diagnosePortCommand(options.extraPorts)); !added)
        return Failure{added.error()};
    return commands;
}

} // namespace

int main(int argc, char *argv[])
{
    startupStep("main");
    QCoreApplication::setApplicationName(QString::fromLatin1(kProductName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kProductVersion));
    QCoreApplication::setOrganizationName(QString::fromLatin1(kIdentifier));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLineChoice choice = parseCommandLine(arguments);
    if (const auto *help = std::get_if<ShowHelp>(&choice)) {
        std::fputs(help->text.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (const auto *version = std::get_if<ShowVersion>(&choice)) {
        printLine(stdout, version->text);
        return 0;
    }
    if (const auto *error = std::get_if<CommandLineError>(&choice)) {
        printLine(stderr, error->text);
        return 1;
    }
    const HostOptions options = std::get<HostOptions>(choice);

    for (const std::optional<QString> &reason : {missingDisplay(), sandboxRefusesUser()}) {
        if (reason) {
            printLine(stderr, *reason);
            return 1;
        }
    }

    // Before the application object and any web engine class, or the scheme is not known to the engine.
    registerAppScheme();
    // Read when the web engine starts; the user's own switches stay.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", withAppEngineFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")));

    // The web engine prints its whole start-up configuration at info level; users need none of it.
    // QT_LOGGING_RULES still wins for anyone who wants it back.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));

    // The app writes no files of its own, not even Qt's shader cache.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    std::unique_ptr<QApplication> app;
    {
        StartupFailureGuard guard;
        app = std::make_unique<QApplication>(argc, argv);
    }
    startupStep("application made");

    SingleInstance instance(instanceSocketFor(options));
    const Result<InstanceRole> role = instance.claim();
    if (!role)
        return failedToRun(role.error());
    if (role.value() == InstanceRole::HandedOver) {
        printLine(stdout, handedOverNotice(options));
        return 0;
    }
    startupStep("single instance claimed");

    const QString sceneGraph = chooseSceneGraphBackend();
    qCDebug(lcApp).noquote() << sceneGraph;
    startupStep("scene graph chosen");

    // The files the user picks in the open-file dialog: the only ones the firmware tools are given.
    const auto firmwareFiles = std::make_shared<ChosenFiles>();
    Result<CommandRegistry> commands = hostCommands(options, firmwareFiles);
    if (!commands)
        return failedToRun(commands.error());
    // ~/.config/Brenwick/Corvane on Linux, %LOCALAPPDATA%\Brenwick\Corvane on Windows.
    const QString settingsFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    Shell shell(ShellSettings{options, QStringLiteral(":/ui"), applicationDataFolder(), settingsFolder, firmwareFiles},
                std::move(commands).value());
    if (Status started = shell.start(); !started)
        return failedToRun(started.error());
    startupStep("shell started");
    instance.onRaiseRequest([&shell] { shell.windows()->bringToFront(); });
    qCInfo(lcApp) << "started" << kProductName << kProductVersion;
    WindowThreadWatch watch;
#ifdef Q_OS_UNIX
    // A session that ends, or a service that stops the app, lets a running flash finish as the window's close does.
    TerminationSignals endSignals([&shell] { return shell.closeRefusal(); }, [] { QCoreApplication::quit(); });
    if (const std::optional<QString> problem = endSignals.problem())
        qCWarning(lcApp).noquote() << *problem;
#endif
    return app->exec();
}
