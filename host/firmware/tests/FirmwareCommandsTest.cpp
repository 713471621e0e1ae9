/*
 * Checks the table firmwareCommands builds: the command names in order, the single text argument,
 * the lane, and which command keeps the app open.
 */
#include "firmware/FirmwareCommands.h"

#include "QtTestPrinters.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

TEST(FirmwareCommands, RegistersBothCommandsWithOneTextFileArgument)
{
    // An empty resource folder and an empty ChosenFiles are enough, since no handler runs here.
    const QList<CommandSpec> commands = firmwareCommands(QString(), std::make_shared<ChosenFiles>());
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands[0].name, QStringLiteral("validate_firmware"));
    EXPECT_EQ(commands[1].name, QStringLiteral("flash_firmware"));
    for (const CommandSpec &command : commands) {
        ASSERT_EQ(command.args.size(), 1);
        EXPECT_EQ(command.args[0].name, QStringLiteral("file"));
        EXPECT_EQ(command.args[0].type, ArgType::Text);
        EXPECT_TRUE(command.run);
        EXPECT_EQ(command.lane, Lane::Blocking) << "the tools have no time limit";
    }
    // Only flashing keeps the app open; validation has no message.
    EXPECT_TRUE(commands[0].keepsAppOpen.isEmpty());
    EXPECT_EQ(commands[1].keepsAppOpen, QStringLiteral("A firmware update is running. Corvane can be closed once it has ended."));
}

} // namespace
