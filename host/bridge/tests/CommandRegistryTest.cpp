/*
 * Tests how CommandRegistry finds commands, checks arguments and registers commands. Lookup is by
 * exact name. Arguments are checked against each command's ArgSpec list before the handler runs,
 * and a second command of a taken name is refused. Each test builds a fresh registry from
 * sampleRegistry, whose commands echo back the arguments they receive. Argument inputs are JSON
 * text turned into a QJsonValue by json(). The write_data cases form a parameterised table whose
 * rows give the exact error text, or an empty one for a call that must be accepted.
 */
#include "bridge/CommandRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// A command that answers the arguments it was given, so a test sees what reached the handler.
CommandSpec echo(const QString &name, QList<ArgSpec> args)
{
    return {name, std::move(args), [](const CommandCall &call) { return CommandOutcome::success(call.args); }};
}

// Builds write_data, close_splashscreen and read_dir, with progressId marked by the third field;
// the Complete row shows it may be left out. EXPECT_TRUE on add turns any registration failure
// into a failure of whichever test called this.
CommandRegistry sampleRegistry()
{
    CommandRegistry registry;
    EXPECT_TRUE(registry.add({
        echo("write_data", {{"port", ArgType::Text}, {"timeout", ArgType::UnsignedInteger}, {"data", ArgType::Text},
                            {"progressId", ArgType::Text, true}}),
        echo("close_splashscreen", {}),
        echo("read_dir", {{"path", ArgType::Text}, {"recursive", ArgType::Boolean}}),
    }));
    return registry;
}

// Wraps the text in brackets so that a bare number, string or null parses as the only element of
// an array, since QJsonDocument::fromJson takes only an array or object at the top. Element 0 is
// the value itself.
QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

TEST(CommandRegistry, UnknownNameIsRejectedWithTheNameAsRequested)
{
    const CommandRegistry registry = sampleRegistry();
    // A different case, a trailing space and the empty name all miss, so matching is exact. Each
    // error echoes the name exactly as it was asked for.
    for (const QString name : {"get_usb_devices", "Write_Data", "write_data ", ""}) {
        const auto prepared = registry.prepare(name, QJsonObject{});
        ASSERT_FALSE(prepared.ok()) << name.toStdString();
        EXPECT_EQ(prepared.error(), QStringLiteral("command %1 not found").arg(name));
    }
}

// One row of the write_data table, held as string literals so the whole table can be a list of
// constant values.
struct ArgumentCase {
    const char *name;
    const char *args; // JSON
    const char *error; // empty: accepted
};

// Printed by its name, so the test names ctest shows stay the same from build to build.
void PrintTo(const ArgumentCase &c, std::ostream *out) { *out << c.name; }

class WriteDataArguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(WriteDataArguments, AreCheckedBeforeTheCommandRuns)
{
    const CommandRegistry registry = sampleRegistry();
    const auto prepared = registry.prepare("write_data", json(GetParam().args));
    // An empty expected error means the row must be accepted; any other text must match the error
    // exactly.
    if (QByteArray(GetParam().error).isEmpty()) {
        ASSERT_TRUE(prepared.ok()) << prepared.error().toStdString();
    } else {
        ASSERT_FALSE(prepared.ok());
        EXPECT_EQ(prepared.error().toStdString(), GetParam().error);
    }
}

// Edge cases of the table. Extra keys are ignored, and a timeout of 0 is accepted. JSON numbers
// arrive as doubles, so 2^64 - 2048, the largest double below 2^64, fits the range up to 2^64 - 1.
// 2^64 is one past it and is echoed as the double prints it, 18446744073709552000. Text, true, -1
// and 100.5 are refused rather than converted. The over-long array is cut and ends in "...". An
// array in place of the argument object fails before any field is checked. The last lambda names
// each generated test after its row.
INSTANTIATE_TEST_SUITE_P(
    Table, WriteDataArguments,
    testing::Values(
        ArgumentCase{"Complete", R"({"port":"COM5","timeout":100,"data":"cd 08 00"})", ""},
        ArgumentCase{"ExtraArgumentsIgnored", R"({"port":"COM5","timeout":100,"data":"","mode":1})", ""},
        ArgumentCase{"OptionalArgumentGiven", R"({"port":"COM5","timeout":100,"data":"","progressId":"log"})", ""},
        ArgumentCase{"OptionalArgumentMistyped", R"({"port":"COM5","timeout":100,"data":"","progressId":7})",
                     "invalid argument progressId of command write_data: expected a text, found 7"},
        ArgumentCase{"ZeroTimeout", R"({"port":"COM5","timeout":0,"data":""})", ""},
        ArgumentCase{"LargestDoubleBelow2To64", R"({"port":"COM5","timeout":18446744073709549568,"data":""})", ""},
        ArgumentCase{"MissingPort", R"({"timeout":100,"data":""})", "missing argument port of command write_data"},
        ArgumentCase{"NullIsNotText", R"({"port":null,"timeout":100,"data":""})",
                     "invalid argument port of command write_data: expected a text, found null"},
        ArgumentCase{"TextTimeout", R"({"port":"COM5","timeout":"100","data":""})",
                     R"(invalid argument timeout of command write_data: expected a whole number from 0 to 18446744073709551615, found "100")"},
        ArgumentCase{"NegativeTimeout", R"({"port":"COM5","timeout":-1,"data":""})",
                     "invalid argument timeout of command write_data: expected a whole number from 0 to 18446744073709551615, found -1"},
        ArgumentCase{"FractionalTimeout", R"({"port":"COM5","timeout":100.5,"data":""})",
                     "invalid argument timeout of command write_data: expected a whole number from 0 to 18446744073709551615, found 100.5"},
        ArgumentCase{"TimeoutOf2To64", R"({"port":"COM5","timeout":18446744073709551616,"data":""})",
                     "invalid argument timeout of command write_data: expected a whole number from 0 to 18446744073709551615, found 18446744073709552000"},
        ArgumentCase{"HugeTimeout", R"({"port":"COM5","timeout":1e300,"data":""})",
                     "invalid argument timeout of command write_data: expected a whole number from 0 to 18446744073709551615, found 1e+300"},
        ArgumentCase{"BooleanTimeout", R"({"port":"COM5","timeout":true,"data":""})",
                     "invalid argument timeout of command write_data: expected a whole number from 0 to 18446744073709551615, found true"},
        ArgumentCase{"NumberData", R"({"port":"COM5","timeout":100,"data":205})",
                     "invalid argument data of command write_data: expected a text, found 205"},
        ArgumentCase{"LongValueIsShortened", R"({"port":"COM5","timeout":100,"data":["aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"]})",
                     R"(invalid argument data of command write_data: expected a text, found ["aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...)"},
        ArgumentCase{"ArgumentsNotAnObject", R"([1,2])", "arguments of command write_data must be an object, found [1,2]"}),
    [](const testing::TestParamInfo<ArgumentCase> &info) { return std::string(info.param.name); });

// The handler sees the checked arguments unchanged. CommandCall is built from the prepared args
// and an empty second field, text and unsignedInteger read them back, and the echo handler returns
// "data" as it was sent.
TEST(CommandRegistry, PassesCheckedArgumentsToTheHandler)
{
    const CommandRegistry registry = sampleRegistry();
    const auto prepared = registry.prepare("write_data", json(R"({"port":"COM5","timeout":100,"data":"cd 08 00"})"));
    ASSERT_TRUE(prepared.ok());
    const CommandCall call{prepared.value().args, {}};
    EXPECT_EQ(call.text("port"), "COM5");
    EXPECT_EQ(call.unsignedInteger("timeout"), 100u);
    EXPECT_EQ(prepared.value().run(call).value.toObject().value("data").toString(), "cd 08 00");
}

// A command with no ArgSpecs takes null, undefined (no arguments at all) or an empty object alike.
TEST(CommandRegistry, CommandWithoutArgumentsAcceptsNullOrEmptyObject)
{
    const CommandRegistry registry = sampleRegistry();
    EXPECT_TRUE(registry.prepare("close_splashscreen", QJsonValue::Null).ok());
    EXPECT_TRUE(registry.prepare("close_splashscreen", QJsonValue::Undefined).ok());
    EXPECT_TRUE(registry.prepare("close_splashscreen", QJsonObject{}).ok());
}

TEST(CommandRegistry, BooleanArgumentMustBeTrueOrFalse)
{
    const CommandRegistry registry = sampleRegistry();
    EXPECT_TRUE(registry.prepare("read_dir", json(R"({"path":"a","recursive":false})")).ok());
    // The number 1 is refused for a Boolean argument: only true or false count.
    const auto prepared = registry.prepare("read_dir", json(R"({"path":"a","recursive":1})"));
    ASSERT_FALSE(prepared.ok());
    EXPECT_EQ(prepared.error(), "invalid argument recursive of command read_dir: expected true or false, found 1");
}

// The refused add leaves the first registration in place: find still gives the write_data spec
// with its 4 arguments, not the empty one.
TEST(CommandRegistry, RefusesASecondCommandOfTheSameName)
{
    CommandRegistry registry = sampleRegistry();
    const Status added = registry.add(echo("write_data", {}));
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error(), "command write_data is registered twice");
    EXPECT_EQ(registry.find("write_data")->args.size(), 4);
}

} // namespace
} // namespace corvane
