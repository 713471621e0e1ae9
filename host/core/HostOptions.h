#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace corvane {

// Development and test switches, read once from the command line at start.
struct HostOptions {
    QStringList extraPorts;   // --extra-port: listed as connected tags
    QString resourceDir;      // --resource-dir: folder of the DFU tools; empty means beside the executable
    QUrl devServer;           // --dev-server: main page from a Vite dev server
    bool newInstance = false; // --new-instance: run beside an app already running on this display
    QString fileDialogAnswer; // --answer-file-dialog: file whose content answers the open-file dialog
    QString downloadFolder;   // --save-downloads-to: folder that takes downloads without the save dialog
};

} // namespace corvane
