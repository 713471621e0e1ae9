#include "CommandLine.h"

#include "core/AppIdentity.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace corvane {

namespace {

const QString kUsage = QStringLiteral(R"(Usage: corvane [options]
Companion app for the Velmora tag.

Options:
  -h, --help               Show this help and exit.
  -v, --version            Show the version and exit.
  --extra-port <path>      List <path> as a connected tag (vendor 0xAEF0, product 0)
                           while it exists, e.g. the simulated tag's pseudo-terminal.
                           May be repeated.
  --resource-dir <dir>     Look up the DFU tools (dfu-util-static, dfu-suffix) in <dir>
                           instead of resources/dfu-util beside the executable.
  --dev-server <url>       Load the main page from a development server on this
                           computer (a loopback address), e.g. http://localhost:5173.
  --new-instance           Start another app even when one already runs on this
                           display (otherwise that one is brought to the front).
  --answer-file-dialog <file>
                           For tests: answer the open-file dialog without showing
                           it, with the path written in <file> (read at each
                           opening; an empty <file> answers as a cancel).
  --save-downloads-to <dir>
                           For tests: save downloads (the CSV export) into <dir>
                           under their own name without the save dialog, and
                           report the outcome in the log instead of a message box.
)");

// localhost, an address of 127.0.0.0/8, or ::1.
bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || host == QLatin1String("::1"))
        return true;
    const QStringList octets = host.split(u'.');
    if (octets.size() != 4)
        return false;
    for (const QString &octet : octets) {
        bool ok = false;
        if (octet.toUInt(&ok) > 255 || !ok)
            return false;
    }
    return octets.first() == QLatin1String("127");
}

} // namespace

CommandLineChoice parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption extraPort(QStringLiteral("extra-port"), {}, QStringLiteral("path"));
    const QCommandLineOption resourceDir(QStringLiteral("resource-dir"), {}, QStringLiteral("dir"));
    const QCommandLineOption devServer(QStringLiteral("dev-server"), {}, QStringLiteral("url"));
    const QCommandLineOption newInstance(QStringLiteral("new-instance"));
    const QCommandLineOption fileDialogAnswer(QStringLiteral("answer-file-dialog"), {}, QStringLiteral("file"));
    const QCommandLineOption downloadFolder(QStringLiteral("save-downloads-to"), {}, QStringLiteral("dir"));
    parser.addOptions({help, version, extraPort, resourceDir, devServer, newInstance, fileDialogAnswer, downloadFolder});

    if (!parser.parse(arguments))
        return CommandLineError{QStringLiteral("corvane: %1 (see corvane --help)").arg(parser.errorText())};
    if (parser.isSet(help))
        return ShowHelp{kUsage};
    if (parser.isSet(version))
        return ShowVersion{QStringLiteral("%1 %2").arg(QString::fromLatin1(kProductName), QString::fromLatin1(kProductVersion))};
    if (!parser.positionalArguments().isEmpty())
        return CommandLineError{QStringLiteral("corvane: unexpected argument '%1' (see corvane --help)").arg(parser.positionalArguments().first())};

    HostOptions options;
    options.newInstance = parser.isSet(newInstance);
    options.extraPorts = parser.values(extraPort);
    for (const QString &port : std::as_const(options.extraPorts)) {
        if (port.isEmpty())
            return CommandLineError{QStringLiteral("corvane: --extra-port needs a path")};
    }
    if (parser.isSet(resourceDir)) {
        const QString dir = parser.values(resourceDir).constLast();
        if (dir.isEmpty())
            return CommandLineError{QStringLiteral("corvane: --resource-dir needs a folder")};
        options.resourceDir = QFileInfo(dir).absoluteFilePath();
    }
    if (parser.isSet(devServer)) {
        const QString text = parser.values(devServer).constLast();
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) || url.host().isEmpty())
            return CommandLineError{QStringLiteral("corvane: --dev-server needs an http or https URL, found '%1'").arg(text)};
        // The page gets every host command: only a server on this computer may provide it.
        if (!isLoopbackHost(url.host()))
            return CommandLineError{QStringLiteral("corvane: --dev-server must be on this computer (localhost, 127.0.0.1 or [::1]), found '%1'")
                                        .arg(url.host())};
        options.devServer = url;
    }
    if (parser.isSet(fileDialogAnswer)) {
        const QString file = parser.values(fileDialogAnswer).constLast();
        if (file.isEmpty())
            return CommandLineError{QStringLiteral("corvane: --answer-file-dialog needs a file")};
        options.fileDialogAnswer = QFileInfo(file).absoluteFilePath();
    }
    if (parser.isSet(downloadFolder)) {
        const QString dir = parser.values(downloadFolder).constLast();
        if (dir.isEmpty())
            return CommandLineError{QStringLiteral("corvane: --save-downloads-to needs a folder")};
        options.downloadFolder = QFileInfo(dir).absoluteFilePath();
    }
    return options;
}

} // namespace corvane
