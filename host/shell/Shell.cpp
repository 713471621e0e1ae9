#include "shell/Shell.h"

#include "bridge/Bridge.h"
#include "core/ChosenFiles.h"
#include "shell/AppScheme.h"
#include "shell/AssetSchemeHandler.h"
#include "shell/CloseGuard.h"
#include "shell/DesktopServices.h"
#include "shell/DialogFolder.h"
#include "shell/DownloadSaver.h"
#include "shell/FileCommands.h"
#include "shell/FileDrop.h"
#include "shell/MainWindowSizing.h"
#include "shell/ReportPrinter.h"
#include "shell/SavedLogFiles.h"
#include "shell/ScriptApi.h"
#include "shell/ShellLog.h"
#include "shell/ShellWindows.h"
#include "shell/SplashscreenCommand.h"
#include "shell/StartupTrace.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace corvane {

Shell::Shell(ShellSettings settings, CommandRegistry commands)
    : m_settings(std::move(settings)), m_commands(std::move(commands))
{
}

Shell::~Shell()
{
    // The page goes first, so nothing calls into the bridges while they wait for their running commands.
    m_windows.reset();
}

std::optional<QString> Shell::closeRefusal() const
{
    return m_commandBridge ? m_commandBridge->closeRefusal() : std::nullopt;
}

Status Shell::start()
{
    if (!QFileInfo::exists(m_settings.assetRoot + QStringLiteral("/index.html")))
        return Failure{QStringLiteral("the embedded pages are missing (%1/index.html)").arg(m_settings.assetRoot)};
    Result<QWebEngineScript> script = scriptApi();
    if (!script)
        return Failure{script.error()};

    // Off the record: the web view keeps its cache and storage in memory, so the app writes no files of its own.
    m_profile = std::make_unique<QWebEngineProfile>();
    m_assets = std::make_unique<AssetSchemeHandler>(m_settings.assetRoot);
    m_profile->installUrlSchemeHandler(kAppScheme, m_assets.get());

    m_windows = std::make_unique<ShellWindows>(m_profile.get(), m_settings.options.devServer);
    if (Status added = m_commands.add(closeSplashscreenCommand(m_windows.get())); !added)
        return added;
    // The open-file and save dialogs start where the user last chose a file in this session.
    const auto dialogFolder = std::make_shared<DialogFolder>();
    // Owned by the main window.
    auto *reports = new ReportPrinter(m_windows->main(), dialogFolder, m_settings.options.downloadFolder);
    if (Status added = m_commands.add(saveReportCommand(m_windows.get(), reports)); !added)
        return added;
    // Saved logs are read only where the user chose them: in the open dialog or by dropping them.
    m_savedLogs = std::make_shared<SavedLogFiles>(m_settings.settingsFolder);
    if (Status added = m_commands.add(savedLogCommands(m_savedLogs)); !added)
        return added;

    CommandRegistry files;
    if (Status added = files.add(fileCommands(m_settings.dataFolder)); !added)
        return added;
    m_commandBridge = std::make_unique<Bridge>(m_commands);
    m_fileBridge = std::make_unique<Bridge>(std::move(files));
    m_assets->serveHandoff(m_commandBridge->handoff());
    m_desktop = std::make_unique<DesktopServices>(m_windows->main(), dialogFolder, m_settings.options.fileDialogAnswer);
    m_desktop->onFileChosen([files = m_savedLogs, choices = m_settings.dialogChoices](const QString &path) {
        files->grant(path);
        if (choices)
            choices->grant(path);
    });
    // Owned by the main window; the bridge outlives the window (see ~Shell).
    new CloseGuard(m_windows->main(), [bridge = m_commandBridge.get()] { return bridge->closeRefusal(); });
    new DownloadSaver(m_profile.get(), m_windows->main(), dialogFolder, m_settings.options.downloadFolder); // owned by the profile

    // Owned by the main window. The page hears of a dropped file once it may read it.
    new FileDrop(m_windows->main(), [files = m_savedLogs, sendEvent = m_commandBridge->eventEmitter()](const QString &path) {
        files->grant(path);
        if (const std::optional<QString> undelivered = sendEvent(QStringLiteral("file_dropped"), QJsonObject{{"path", path}}))
            qCWarning(lcShell).noquote() << "dropped file" << path << "not handed to the page:" << *undelivered;
    });

    m_channel = std::make_unique<QWebChannel>();
    m_channel->registerObject(kCommandsObject, m_commandBridge.get());
    m_channel->registerObject(kFilesObject, m_fileBridge.get());
    m_channel->registerObject(kDesktopObject, m_desktop.get());

    QWebEnginePage *mainPage = m_windows->main()->page();
    mainPage->setWebChannel(m_channel.get(), QWebEngineScript::MainWorld);
    mainPage->scripts().insert(script.value());

    const QUrl devServer = m_settings.options.devServer;
    const QUrl mainUrl = devServer.isEmpty() ? appUrl(QStringLiteral("/")) : devServer;
    qCInfo(lcShell).noquote() << "main page" << mainUrl.toDisplayString();
    // Sized before its page loads: the hidden page lays out and draws at the window's own size, so showing the
    // window later asks for no new layout and no new frame at another size.
    sizeMainWindowToMonitor(m_windows->main());
    m_windows->showSplashscreenOnceLoaded();
    m_windows->splashscreen()->load(appUrl(QStringLiteral("/splash.html")));
    QObject::connect(mainPage, &QWebEnginePage::loadFinished, mainPage, [] { startupStep("main page loaded"); }, Qt::SingleShotConnection);
    m_windows->main()->load(mainUrl);
    return Done{};
}

} // namespace corvane
