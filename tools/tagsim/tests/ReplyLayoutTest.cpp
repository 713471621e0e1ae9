// Each command of the device table answered through the terminal, byte by byte.
#include "TagsimProcess.h"

#include <gtest/gtest.h>

using namespace tagsim::testing;

namespace {

// The replies below are checked against these: battery 3650 and charge 4980 appear as 42 0e and 74
// 13, model 5 and firmware 12 as 05 00 and 0c 00, little-endian.
const std::vector<std::string> tagSwitches = {
    "--serial", "VM24A00777", "--model", "5", "--firmware", "12", "--name", "Bench", "--state", "2",
    "--battery", "3650", "--charge", "4980", "--lfs", "3", "--spi", "6", "--clock", "1723000000000",
};

// A fixed-width field padded with zeros; a longer value is cut to `width`.
Bytes text(const std::string &value, std::size_t width)
{
    Bytes bytes(value.begin(), value.end());
    bytes.resize(width, 0);
    return bytes;
}

// Concatenates the parts in order into one request or reply.
Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

TEST(TagsimReplies, FixedRepliesFollowTheCommandTable)
{
    TagsimProcess tag(tagSwitches);
    Port port(tag.devicePath());
    struct Case {
        const char *what;
        Bytes request;
        Bytes reply;
    };
    // /whois length 0x0e is 14: the 10-byte serial plus two 2-byte fields; the accelerometer's d5
    // 03 is 981.
    const Case cases[] = {
        {"/cpr get", hex("cd 05 00"), hex("cd 1a 00")},
        {"/whois get", hex("cd 04 00"), join({hex("cd 1a 0e"), text("VM24A00777", 10), hex("05 00 0c 00")})},
        {"/state get", hex("cd 06 00"), hex("cd 1a 01 02")},
        {"/bat get", hex("cd 08 00"), hex("cd 1a 08 42 0e 00 00 74 13 00 00")},
        {"/shutdown get", hex("cd 0d 00"), hex("cd 1a 00")},
        {"/calibrate-device post", hex("cd 10 00"), hex("cd 1a 00")},
        {"/sensor-reading accelerometer z", hex("cd 0e 02 01 02"), hex("cd 1a 04 d5 03 00 00")},
        {"/sensor-reading battery", hex("cd 0e 02 03 00"), hex("cd 1a 04 42 0e 00 00")},
        {"/sensor-reading unknown sensor", hex("cd 0e 02 09 00"), hex("cd 15 00")},
        {"/config get of a page other than 0", hex("cd 02 01 01"), hex("cd 15 00")},
        {"/config post of a page other than 1", join({hex("cd 03 11 00"), text("X", 16)}), hex("cd 15 00")},
        {"unknown code 19", hex("cd 13 00"), hex("cd 15 00")},
        {"unknown code ff", hex("cd ff 00"), hex("cd 15 00")},
        {"payload where none belongs", hex("cd 05 01 00"), hex("cd 15 00")},
        {"payload missing", hex("cd 07 00"), hex("cd 15 00")},
        {"/record get of an unknown log", join({hex("cd 0c 1f"), text("nope.csv", 31)}), hex("cd 15 00")},
        {"/record delete of an unknown log", join({hex("cd 12 3d"), text("nope.csv", 61)}), hex("cd 15 00")},
    };
    // One port serves every case in turn, so a refused request must also leave framing ready for
    // the next one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(port.exchange(c.request), c.reply);
    }
}

TEST(TagsimReplies, ConfigurationAndClockCarryTheTagsSettings)
{
    TagsimProcess tag(tagSwitches);
    Port port(tag.devicePath());

    // Payload 0x1c = 28 bytes: page byte, 16-byte name, lfs and spi bytes, 8-byte clock, and a
    // flag at offset 30.
    Bytes config = port.exchange(hex("cd 02 01 00"));
    ASSERT_EQ(config.size(), 3u + 28u);
    EXPECT_EQ(Bytes(config.begin(), config.begin() + 4), hex("cd 1a 1c 00"));
    EXPECT_EQ(Bytes(config.begin() + 4, config.begin() + 20), text("Bench", 16));
    EXPECT_EQ(config[20], 3);  // lfsError
    EXPECT_EQ(config[21], 6);  // spiErrors
    std::uint64_t synced = littleEndian(config, 22, 8);
    // The clock starts at --clock and runs on, so it is read within 5 s of start.
    EXPECT_GE(synced, 1723000000000u);
    EXPECT_LT(synced, 1723000000000u + 5000);
    EXPECT_EQ(config[30], 0); // not synchronised yet

    Bytes time = port.exchange(hex("cd 00 00"));
    ASSERT_EQ(time.size(), 11u);
    EXPECT_EQ(Bytes(time.begin(), time.begin() + 3), hex("cd 1a 08"));
    // Read after the config reply, so its clock cannot be earlier.
    EXPECT_GE(littleEndian(time, 3, 8), synced);
}

TEST(TagsimReplies, WritesChangeWhatLaterReadsReturn)
{
    TagsimProcess tag({"--generate", "2", "--rows", "5"});
    Port port(tag.devicePath());

    // /time post 1723000000000, then the clock runs on from there.
    EXPECT_EQ(port.exchange(hex("cd 01 08 00 8e cd 2a 91 01 00 00")), hex("cd 1a 00"));
    // The 8 bytes after the 3-byte header hold the clock.
    std::uint64_t now = littleEndian(port.exchange(hex("cd 00 00")), 3, 8);
    EXPECT_GE(now, 1723000000000u);
    EXPECT_LT(now, 1723000000000u + 5000);

    // The name is written through page 1 and read through page 0; a post to page 0 was refused in
    // the table.
    EXPECT_EQ(port.exchange(join({hex("cd 03 11 01"), text("Tag", 16)})), hex("cd 1a 00"));
    Bytes config = port.exchange(hex("cd 02 01 00"));
    EXPECT_EQ(Bytes(config.begin() + 4, config.begin() + 20), text("Tag", 16));
    EXPECT_EQ(config[30], 1); // synchronised by the /time post

    // A name of the full 16 bytes carries no terminator.
    port.exchange(join({hex("cd 03 11 01"), text("ABCDEFGHIJKLMNOP", 16)}));
    config = port.exchange(hex("cd 02 01 00"));
    EXPECT_EQ(Bytes(config.begin() + 4, config.begin() + 20), text("ABCDEFGHIJKLMNOP", 16));

    // Code 0x07 with one byte sets the value that 0x06 reads back.
    EXPECT_EQ(port.exchange(hex("cd 07 01 02")), hex("cd 1a 00"));
    EXPECT_EQ(port.exchange(hex("cd 06 00")), hex("cd 1a 01 02"));

    // Factory reset: name and mode as at start, store emptied (only the config file is listed).
    EXPECT_EQ(port.exchange(hex("cd 09 00")), hex("cd 1a 00"));
    config = port.exchange(hex("cd 02 01 00"));
    // This process got no --name, so the default name returns.
    EXPECT_EQ(Bytes(config.begin() + 4, config.begin() + 20), text("Velmora Tag", 16));
    EXPECT_EQ(config[30], 0);
    EXPECT_EQ(port.exchange(hex("cd 06 00")), hex("cd 1a 01 03"));
    EXPECT_EQ(packetText(port.exchange(hex("cd 0b 00"))), "config,128\n");
}
