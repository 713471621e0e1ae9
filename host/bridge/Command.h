#pragma once

#include "bridge/ByteHandoff.h"
#include "core/CancelToken.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

// What a command answers: a JSON value (null for none) or a failure text.
struct CommandOutcome {
    QJsonValue value = QJsonValue::Null;
    std::optional<QString> failure;
    // The result as JSON text, for results whose member order matters: QJsonObject sorts its keys.
    std::optional<QString> orderedJson;

    static CommandOutcome success(QJsonValue result = QJsonValue::Null) { return {std::move(result), std::nullopt, std::nullopt}; }
    static CommandOutcome success(QJsonValue result, QString orderedJson)
    {
        return {std::move(result), std::nullopt, std::move(orderedJson)};
    }
    static CommandOutcome failed(QString text) { return {QJsonValue::Null, std::move(text), std::nullopt}; }
    bool ok() const { return !failure.has_value(); }
};

// Sends one host-to-UI event; answers the reason when the event could not be delivered.
using EventEmitter = std::function<std::optional<QString>(const QString &event, const QJsonValue &payload)>;

enum class ArgType {
    Text,            // a JSON string
    UnsignedInteger, // a JSON number that is whole and not negative
    Boolean,         // a JSON true or false
};

struct ArgSpec {
    QString name;
    ArgType type;
    bool optional = false; // may be left out; when given, it must have the type
    // The largest whole number taken, where it is less than 2^64 - 1: the check says the range it keeps.
    std::optional<quint64> maximum = std::nullopt;
};

// Arguments are checked against the command's ArgSpecs before run() is called,
// so a handler may read them without checking again.
struct CommandCall {
    QJsonObject args;
    EventEmitter emit;
    // Set when the app is closing: a blocking command stops its waits and ends soon.
    CancelToken cancel;
    // Where binary results go to the page beside the JSON (see ByteHandoff.h); null where there is no page.
    std::shared_ptr<ByteHandoff> handoff = {};

    bool has(const QString &name) const { return args.contains(name); }
    QString text(const QString &name) const { return args.value(name).toString(); }
    quint64 unsignedInteger(const QString &name) const
    {
        return static_cast<quint64>(args.value(name).toDouble());
    }
    bool boolean(const QString &name) const { return args.value(name).toBool(); }
};

// Where a command runs. Quick commands never wait behind blocked ones, and control calls never
// wait behind anything: no other call can fill their lane.
enum class Lane {
    Quick,    // answers in moments (listing ports, window work, files)
    Blocking, // may wait long on a device or a tool (serial exchanges, DFU tools)
    Control,  // steers other calls and must answer at once, whatever else is queued (cancel, acknowledge, watch)
};

// One named host command. run() executes on a pool thread and may block it.
struct CommandSpec {
    QString name;
    QList<ArgSpec> args;
    std::function<CommandOutcome(const CommandCall &)> run;
    Lane lane = Lane::Quick;
    // While a call of this command runs, closing the main window is refused with this text.
    QString keepsAppOpen = {};
};

} // namespace corvane
