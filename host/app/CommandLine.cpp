/*
 * Turns the command-line words into one of four outcomes: the host options to run with, the help
 * text, the version line, or an error message. The switches are declared on a QCommandLineParser
 * and checked in a fixed order: a parse error, then help, then version, then stray positional
 * words, then each switch's value. Path switches are made absolute through absolutePathOf, and a
 * development-server URL must be http or https on a loopback host. The first failing check ends
 * parsing with its message, so at most one error is reported.
 */
#include "CommandLine.h"

#include "core/AppIdentity.h"
#include "core/Result.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <tuple>

namespace corvane {

namespace {

// Returned unchanged as the help text for -h or --help.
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
    // "LOCALHOST" also matches because the comparison ignores case; QUrl gives a bracketed IPv6
    // host such as [::1] without its brackets, so "::1" is compared as is.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || host == QLatin1String("::1"))
        return true;
    const QStringList octets = host.split(u'.');
    if (octets.size() != 4)
        return false;
    for (const QString &octet : octets) {
        bool ok = false;
        // ok is false for text that is not a number, such as "a" or an empty part in "127..0.1",
        // so those hosts are refused as well as parts above 255.
        if (octet.toUInt(&ok) > 255 || !ok)
            return false;
    }
    return octets.first() == QLatin1String("127");
}

// The last value of a switch that names a file or folder, made absolute; empty when the switch
// is not given. `what` names the kind of path in the message for an empty value.
Result<QString> absolutePathOf(const QCommandLineParser &parser, const QCommandLineOption &option, const char *what)
{
    if (!parser.isSet(option))
        return QString();
    // When a switch is repeated the last value wins: "--resource-dir a --resource-dir b" gives b.
    const QString path = parser.values(option).constLast();
    // An explicitly empty value, as in --resource-dir "", is an error rather than "not given",
    // which the empty QString returned above already means.
    if (path.isEmpty())
        return Failure{QStringLiteral("corvane: --%1 needs a %2").arg(option.names().constFirst(), QLatin1String(what))};
    // A relative path is resolved against the current working folder at parse time.
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

CommandLineChoice parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // A single dash before a word reads it as a long switch, so "-help" acts as "--help" while
    // "-h" and "-v" still work.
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

    // Unknown switches and switches missing their value end up here, with the parser's own
    // wording.
    if (!parser.parse(arguments))
        return CommandLineError{QStringLiteral("corvane: %1 (see corvane --help)").arg(parser.errorText())};
    // Help is checked before version and before positional words, so "corvane --help extra" still
    // shows help.
    if (parser.isSet(help))
        return ShowHelp{kUsage};
    if (parser.isSet(version))
        return ShowVersion{QStringLiteral("%1 %2").arg(QString::fromLatin1(kProductName), QString::fromLatin1(kProductVersion))};
    if (!parser.positionalArguments().isEmpty())
        return CommandLineError{QStringLiteral("corvane: unexpected argument '%1' (see corvane --help)").arg(parser.positionalArguments().first())};

    HostOptions options;
    options.newInstance = parser.isSet(newInstance);
    // Every --extra-port value is kept in order, repeats included; each must be non-empty.
    options.extraPorts = parser.values(extraPort);
    for (const QString &port : std::as_const(options.extraPorts)) {
        if (port.isEmpty())
            return CommandLineError{QStringLiteral("corvane: --extra-port needs a path")};
    }
    // Each tuple pairs a switch, the kind of path named in its error message, and the field of
    // options that receives its absolute path; the first failure ends the loop.
    for (auto [option, what, target] : {std::tuple{&resourceDir, "folder", &options.resourceDir},
                                         std::tuple{&fileDialogAnswer, "file", &options.fileDialogAnswer},
                                         std::tuple{&downloadFolder, "folder", &options.downloadFolder}}) {
        Result<QString> path = absolutePathOf(parser, *option, what);
        if (!path)
            return CommandLineError{path.error()};
        *target = path.value();
    }
    if (parser.isSet(devServer)) {
        const QString text = parser.values(devServer).constLast();
        // StrictMode makes malformed text invalid instead of being repaired by QUrl.
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) || url.host().isEmpty())
            return CommandLineError{QStringLiteral("corvane: --dev-server needs an http or https URL, found '%1'").arg(text)};
        // The page gets every host command: only a server on this computer may provide it.
        if (!isLoopbackHost(url.host()))
            return CommandLineError{QStringLiteral("corvane: --dev-server must be on this computer (localhost, 127.0.0.1 or [::1]), found '%1'")
                                        .arg(url.host())};
        // Stored only after both checks, so options.devServer stays empty unless a valid loopback
        // URL was given.
        options.devServer = url;
    }
    return options;
}

} // namespace corvane
