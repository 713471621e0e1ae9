#pragma once

#include "bridge/CommandRegistry.h"
#include "core/HostOptions.h"
#include "core/Result.h"

#include <QString>

#include <memory>
#include <optional>

class QWebChannel;
class QWebEngineProfile;

namespace corvane {

class AssetSchemeHandler;
class ChosenFiles;
class Bridge;
class DesktopServices;
class SavedLogFiles;
class ShellWindows;

// Where the shell finds what it serves and where the page's file operations may reach.
struct ShellSettings {
    HostOptions options;
    QString assetRoot = QStringLiteral(":/ui"); // Qt resource folder holding the built UI
    QString dataFolder;                         // scope of the page's file operations
    QString settingsFolder;                     // the user's settings: the list of recently opened logs
    std::shared_ptr<ChosenFiles> dialogChoices; // told of every file chosen in the open-file dialog (the firmware's)
};

// The window shell: serves the embedded pages, creates the splash and main windows, publishes the
// host commands, the file operations and the desktop services to the main page, and sizes the main window.
class Shell {
public:
    Shell(ShellSettings settings, CommandRegistry commands);
    ~Shell();

    // Builds everything and runs the setup step; the caller then runs the event loop.
    Status start();

    ShellWindows *windows() const { return m_windows.get(); }
    // Why the app must not end now (a command that must not be cut short runs), or nothing.
    std::optional<QString> closeRefusal() const;

private:
    ShellSettings m_settings;
    CommandRegistry m_commands;
    // Declared in the order they must be built; destroyed in reverse, so the pages go before their profile.
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<AssetSchemeHandler> m_assets;
    std::unique_ptr<ShellWindows> m_windows;
    std::unique_ptr<QWebChannel> m_channel;
    std::unique_ptr<Bridge> m_commandBridge;
    std::unique_ptr<Bridge> m_fileBridge;
    std::unique_ptr<DesktopServices> m_desktop;
    std::shared_ptr<SavedLogFiles> m_savedLogs;
};

} // namespace corvane
