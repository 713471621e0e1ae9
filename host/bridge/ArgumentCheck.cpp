/*
 * Checks a call's JSON argument object against the arguments a command declares. argumentError
 * walks them in declared order and skips optional ones that are absent. It returns the first
 * missing or mismatched one as text. matches decides whether a value fits its declared type, and
 * expectation words that type for the message.
 */
#include "bridge/ArgumentCheck.h"

#include "bridge/JsonText.h"

#include <cmath>

namespace corvane {

namespace {

// 2^64 is exactly representable as a double; every double below it fits in quint64.
constexpr double kTwoToThe64 = 18446744073709551616.0;

bool isUnsignedInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // JSON numbers are doubles: 3 passes, 3.5 fails on floor, -1 fails the sign test, 1e20 fails
    // the 2^64 bound.
    return std::isfinite(number) && number >= 0 && number < kTwoToThe64 && std::floor(number) == number;
}

bool matches(const ArgSpec &arg, const QJsonValue &value)
{
    switch (arg.type) {
    case ArgType::Text:
        return value.isString();
    case ArgType::UnsignedInteger:
        // No maximum means any whole number below 2^64 fits; a maximum is compared as a double.
        return isUnsignedInteger(value) && (!arg.maximum || value.toDouble() <= double(*arg.maximum));
    case ArgType::Boolean:
        return value.isBool();
    }
    // Reached only for an ArgType value outside the cases above.
    return false;
}

QString expectation(const ArgSpec &arg)
{
    switch (arg.type) {
    case ArgType::Text:
        return QStringLiteral("a text");
    case ArgType::UnsignedInteger:
        // Without a maximum the message names the largest quint64.
        return QStringLiteral("a whole number from 0 to %1").arg(arg.maximum ? *arg.maximum : quint64(18446744073709551615ULL));
    case ArgType::Boolean:
        return QStringLiteral("true or false");
    }
    return {};
}

} // namespace

std::optional<QString> argumentError(const CommandSpec &command, const QJsonObject &args)
{
    for (const ArgSpec &arg : command.args) {
        const auto found = args.constFind(arg.name);
        if (found == args.constEnd()) {
            if (arg.optional)
                continue;
            // Returns at the first fault, so later arguments go unchecked.
            return QStringLiteral("missing argument %1 of command %2").arg(arg.name, command.name);
        }
        const QJsonValue value = found.value();
        if (!matches(arg, value))
            return QStringLiteral("invalid argument %1 of command %2: expected %3, found %4")
                .arg(arg.name, command.name, expectation(arg), shortJsonText(value));
    }
    return std::nullopt;
}

} // namespace corvane
