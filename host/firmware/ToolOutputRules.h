#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// How the output of dfu-suffix and dfu-util is read. Pure functions.
namespace corvane {

// UTF-8 with every invalid byte replaced by U+FFFD, so odd tool output is still shown.
QString decodeToolOutput(const QByteArray &bytes);

// A line ends at LF; a CR right before the LF goes too; a last line without LF still counts.
QStringList splitOutputLines(const QString &text);

// dfu-suffix -c prints both IDs when the file's suffix names the STM32 DFU bootloader.
bool namesDfuBootloader(const QStringList &lines);

// dfu-suffix's banner takes six lines; what follows describes the suffix.
QString linesFromSeventh(const QStringList &lines);

// dfu-util --list names the bootloader in lower-case hex.
bool listsDfuDevice(const QString &listOutput);

} // namespace corvane
