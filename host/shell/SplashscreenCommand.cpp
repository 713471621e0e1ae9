#include "shell/SplashscreenCommand.h"

#include "bridge/WindowThreadPost.h"
#include "shell/ShellWindows.h"
#include "shell/StartupTrace.h"

namespace corvane {

CommandSpec closeSplashscreenCommand(ShellWindows *windows)
{
    return {QStringLiteral("close_splashscreen"), {}, [post = windows->post(), windows](const CommandCall &) {
                startupStep("close_splashscreen called");
                // Window work belongs to the window thread; `windows` is touched only there, and only while it lives.
                if (!post->post([windows] { windows->closeSplashscreenAndShowMain(); }))
                    return CommandOutcome::failed(QStringLiteral("failed to show the main window: the windows are closed"));
                return CommandOutcome::success();
            }};
}

} // namespace corvane
