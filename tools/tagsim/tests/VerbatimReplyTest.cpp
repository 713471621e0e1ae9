// Control commands that make the tag answer with exactly the bytes a test needs.
#include "TagsimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using namespace tagsim::testing;

TEST(TagsimVerbatim, StoreListServesAFileAsIsUntilSwitchedOff)
{
    TempDir dir;
    // The list holds an empty name, a missing size, a CRLF ending, bytes 0xff and 0x01, an
    // 80-character name and no final newline; all must come back byte for byte.
    const std::string list = "config,64\n,10\nabc\n1700000000000,2048\r\n\xff\x01,3\n" + std::string(80, 'z') + ",5";
    dir.write("list.txt", list);
    TagsimProcess tag({"--config-size", "32"});
    Port port(tag.devicePath());

    ASSERT_EQ(tag.control("store-list " + (dir.path() / "list.txt").string()), "ok");
    EXPECT_EQ(packetText(port.exchange(hex("cd 0b 00"))), list);
    ASSERT_EQ(tag.control("store-list off"), "ok");
    EXPECT_EQ(packetText(port.exchange(hex("cd 0b 00"))), "config,32\n");
    // A missing file is refused with an answer beginning "error".
    EXPECT_EQ(tag.control("store-list /no/such/file").rfind("error", 0), 0u);
}

TEST(TagsimVerbatim, NameHexSetsRawBytesIncludingNulsAndHighBytes)
{
    TagsimProcess tag;
    Port port(tag.devicePath());

    ASSERT_EQ(tag.control("set name-hex 41ff0080"), "ok");
    Bytes config = port.exchange(hex("cd 02 01 00"));
    ASSERT_EQ(config.size(), 31u);
    // The bytes land as-is, the zero in the middle included, and the rest of the 16-byte field
    // stays zero.
    EXPECT_EQ(Bytes(config.begin() + 4, config.begin() + 20), (Bytes{0x41, 0xff, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Refused: an odd digit count, non-hex digits, and 17 bytes, one more than the field holds.
    for (const char *bad : {"set name-hex 4", "set name-hex zz", "set name-hex 0102030405060708090a0b0c0d0e0f1011"})
        EXPECT_EQ(tag.control(bad).rfind("error", 0), 0u) << bad;
}
