// Fault switches and run-time control through stdin.
#include "TagsimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tagsim::testing;

namespace {

// Two hundred bytes take four long-text packets of at most 61 payload bytes each, which is 256
// bytes on the wire.
const std::string twoHundred(200, 'x');

} // namespace

TEST(TagsimFaults, WrongAcknowledgementByteFromTheCommandLine)
{
    // Only acknowledgements take the configured byte: 1a becomes 1b for Cpr and StateGet, while
    // the unknown code 0x13 is still refused with 15.
    TagsimProcess tag({"--ack", "1b"});
    Port port(tag.devicePath());
    EXPECT_EQ(port.exchange(hex("cd 05 00")), hex("cd 1b 00"));
    EXPECT_EQ(port.exchange(hex("cd 06 00")), hex("cd 1b 01 03"));
    EXPECT_EQ(port.exchange(hex("cd 13 00")), hex("cd 15 00"));
}

TEST(TagsimFaults, SilentTagNeitherAnswersNorActs)
{
    TagsimProcess tag;
    Port port(tag.devicePath());
    ASSERT_EQ(tag.control("fault silent on"), "ok");
    // A StatePost sent while silent must not change the state; the StateGet after the fault is
    // lifted proves this by still reading 3.
    EXPECT_TRUE(port.exchange(hex("cd 07 01 02")).empty());
    ASSERT_EQ(tag.control("fault silent off"), "ok");
    EXPECT_EQ(port.exchange(hex("cd 06 00")), hex("cd 1a 01 03"));
}

TEST(TagsimFaults, RepliesCutShortAfterNBytes)
{
    TempDir logs;
    logs.write("a.csv", twoHundred);
    TagsimProcess tag({"--logs-dir", logs.path().string()});
    Port port(tag.devicePath());

    ASSERT_EQ(tag.control("fault truncate 10"), "ok");
    // Whois normally answers 17 bytes, the header cd 1a 0e plus 14 payload bytes; cut at 10, only
    // the first seven serial characters remain.
    Bytes cut = port.exchange(hex("cd 04 00"));
    EXPECT_EQ(cut, (Bytes{0xcd, 0x1a, 0x0e, 'V', 'M', '2', '4', 'A', '0', '0'}));
    // Truncation applies to long texts too: the 256-byte record reply stops after 10 bytes, and
    // after 100 bytes, which is 36 bytes into the second packet.
    EXPECT_EQ(port.exchange(nameRequest("a.csv")).size(), 10u);
    ASSERT_EQ(tag.control("fault truncate 100"), "ok");
    EXPECT_EQ(port.exchange(nameRequest("a.csv")).size(), 100u); // cut inside the second packet
    ASSERT_EQ(tag.control("fault truncate off"), "ok");
    EXPECT_EQ(port.exchange(hex("cd 04 00")).size(), 17u);
}

TEST(TagsimFaults, GapLongerThanTheCallersTimeoutCutsTheReplyUntilDiscarded)
{
    TempDir logs;
    logs.write("a.csv", twoHundred);
    TagsimProcess tag({"--logs-dir", logs.path().string(), "--gap", "300"});
    Port port(tag.devicePath());

    // With 300 ms between packets, a 100 ms wait sees only the first 64-byte packet, whose header
    // gives 0x3d = 61 payload bytes.
    Bytes first = port.exchange(nameRequest("a.csv"), 100ms);
    ASSERT_EQ(first.size(), 64u);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 3), hex("cd 1a 3d"));
    // The rest follows, one packet per gap, after the caller has stopped listening...
    EXPECT_EQ(port.readUntilSilent(400ms).bytes.size(), 192u);
    // ...unless the tester throws it away.
    ASSERT_EQ(port.exchange(nameRequest("a.csv"), 100ms).size(), 64u);
    // The discard drops the three packets still queued, so nothing more arrives within 400 ms.
    ASSERT_EQ(tag.control("discard"), "ok");
    EXPECT_TRUE(port.readUntilSilent(400ms).bytes.empty());

    ASSERT_EQ(tag.control("fault gap off"), "ok");
    // With no gap, all four packets, 256 bytes, arrive inside the same 100 ms wait.
    EXPECT_EQ(port.exchange(nameRequest("a.csv"), 100ms).size(), 256u);
}

// A host that closes the port gets none of the old reply on its next opening, whether the tag
// was still sending it or it lay unread at the port.
TEST(TagsimFaults, ClosingThePortDropsTheReplyTheHostLeft)
{
    TempDir logs;
    logs.write("a.csv", twoHundred);
    struct Case {
        const char *name;
        std::vector<std::string> args;
        bool readFirstBytes;
    };
    // The first case closes the port between packets of a reply that is still being paced out; the
    // second lets the whole reply reach the port and closes it unread.
    const Case cases[] = {
        {"still being sent", {"--gap", "300"}, true},
        {"arrived but unread", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"--logs-dir", logs.path().string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        TagsimProcess tag(args);
        {
            Port port(tag.devicePath());
            if (c.readFirstBytes) {
                ASSERT_EQ(port.exchange(nameRequest("a.csv"), 100ms).size(), 64u);
            } else {
                port.send(nameRequest("a.csv"));
                std::this_thread::sleep_for(300ms); // the whole reply waits at the port
            }
        }
        // With the gap off, any leftover packets would arrive at once and spoil the exact
        // three-byte answer expected next.
        ASSERT_EQ(tag.control("fault gap off"), "ok");
        Port again(tag.devicePath());
        EXPECT_EQ(again.exchange(hex("cd 05 00"), 400ms), hex("cd 1a 00"));
    }
}

TEST(TagsimFaults, HangupClosesTheTerminalMidReplyAndExits)
{
    TempDir logs;
    logs.write("a.csv", twoHundred);
    TagsimProcess tag({"--logs-dir", logs.path().string()});
    Port port(tag.devicePath());
    // The terminal is hung up once 100 bytes of the next reply have gone out, which cuts the
    // 256-byte record reply inside its second packet.
    ASSERT_EQ(tag.control("fault hangup 100"), "ok");

    port.send(nameRequest("a.csv"));
    Port::Received received = port.readUntilSilent(1500ms);
    EXPECT_EQ(received.bytes.size(), 100u);
    EXPECT_TRUE(received.hungUp);
    // A hang-up fault ends the process cleanly, with exit code 0 and a message naming it on
    // stderr.
    EXPECT_EQ(tag.waitForExit(), 0);
    EXPECT_NE(tag.stderrText().find("hangup"), std::string::npos);
}

TEST(TagsimFaults, FaultOffRestoresANormalTag)
{
    // Silence masks the other two faults here; fault off clears all three at once, giving an
    // exact, untruncated acknowledgement.
    TagsimProcess tag({"--silent", "--ack", "99", "--truncate", "1"});
    Port port(tag.devicePath());
    EXPECT_TRUE(port.exchange(hex("cd 05 00")).empty());
    ASSERT_EQ(tag.control("fault off"), "ok");
    EXPECT_EQ(port.exchange(hex("cd 05 00")), hex("cd 1a 00"));
}

TEST(TagsimControl, SettingsChangeWhatTheTagReports)
{
    TempDir files;
    auto log = files.write("source.txt", "1,2,3\n");
    TagsimProcess tag;
    Port port(tag.devicePath());

    ASSERT_EQ(tag.control("set state 2"), "ok");
    EXPECT_EQ(port.exchange(hex("cd 06 00")), hex("cd 1a 01 02"));
    ASSERT_EQ(tag.control("set battery 3650"), "ok");
    ASSERT_EQ(tag.control("set charge 5000"), "ok");
    // 3650 mV is 0x0E42 and 5000 mV is 0x1388, each sent as four little-endian bytes.
    EXPECT_EQ(port.exchange(hex("cd 08 00")), hex("cd 1a 08 42 0e 00 00 88 13 00 00"));
    ASSERT_EQ(tag.control("set model 7"), "ok");
    ASSERT_EQ(tag.control("set firmware 9"), "ok");
    ASSERT_EQ(tag.control("set serial SN1"), "ok");
    // The serial is zero-padded to 10 bytes, then come model 7 and firmware 9 as two-byte
    // little-endian values.
    EXPECT_EQ(port.exchange(hex("cd 04 00")),
              (Bytes{0xcd, 0x1a, 0x0e, 'S', 'N', '1', 0, 0, 0, 0, 0, 0, 0, 7, 0, 9, 0}));

    ASSERT_EQ(tag.control("set name My Tag 1"), "ok"); // the rest of the line, spaces kept
    ASSERT_EQ(tag.control("set lfs 1"), "ok");
    ASSERT_EQ(tag.control("set spi 12"), "ok");
    ASSERT_EQ(tag.control("set time 1000000"), "ok");
    // Page 0 of the configuration is three header bytes and 28 payload bytes, with the name at
    // offset 4, the LFS error at 20, the SPI count at 21 and the 8-byte clock at 22.
    Bytes config = port.exchange(hex("cd 02 01 00"));
    ASSERT_EQ(config.size(), 31u);
    EXPECT_EQ(std::string(config.begin() + 4, config.begin() + 12), "My Tag 1");
    EXPECT_EQ(config[20], 1);
    EXPECT_EQ(config[21], 12);
    // The clock keeps running after set time, so only a narrow window above the set value is
    // checked.
    EXPECT_GE(littleEndian(config, 22, 8), 1000000u);
    EXPECT_LT(littleEndian(config, 22, 8), 1005000u);

    ASSERT_EQ(tag.control("add-log 1.csv " + log.string()), "ok");
    ASSERT_EQ(tag.control("add-log 2.csv " + log.string()), "ok");
    // The config entry comes first, from configSize 128, then each added log with its size: six
    // bytes for the copied line.
    EXPECT_EQ(packetText(port.exchange(hex("cd 0b 00"))), "config,128\n1.csv,6\n2.csv,6\n");
    EXPECT_EQ(packetText(port.exchange(nameRequest("2.csv"))), "1,2,3\n");
    ASSERT_EQ(tag.control("remove-log 1.csv"), "ok");
    EXPECT_EQ(packetText(port.exchange(hex("cd 0b 00"))), "config,128\n2.csv,6\n");
    ASSERT_EQ(tag.control("clear-logs"), "ok");
    EXPECT_EQ(packetText(port.exchange(hex("cd 0b 00"))), "config,128\n");
}

TEST(TagsimControl, BadCommandsAreAnsweredWithAnError)
{
    TempDir files;
    auto log = files.write("log.txt", "1\n").string();
    TagsimProcess tag;
    const std::string bad[] = {
        "set name ABCDEFGHIJKLMNOPQ", // 17 characters
        "set state 256",
        "set battery -1",
        "set colour red",
        "fault ack zz",
        "fault silent maybe",
        "fault gap",
        "add-log a,b.csv " + log,
        "add-log config " + log,
        "add-log a.csv /no/such/file",
        "remove-log missing.csv",
        "reboot",
    };
    for (const std::string &line : bad) {
        SCOPED_TRACE(line);
        // Each answer must start with the word error and a space; the final set state shows that
        // the control reader survives them all.
        EXPECT_EQ(tag.control(line).rfind("error ", 0), 0u);
    }
    EXPECT_EQ(tag.control("set state 2"), "ok"); // still listening
}

TEST(TagsimBootloader, AfterEnterDfuTheTagIsSilentUntilItReturns)
{
    TagsimProcess tag;
    Port port(tag.devicePath());
    // EnterDfu, code 0x11, is still acknowledged; only the requests after it go unanswered.
    EXPECT_EQ(port.exchange(hex("cd 11 00")), hex("cd 1a 00"));
    EXPECT_TRUE(port.exchange(hex("cd 05 00")).empty());
    ASSERT_EQ(tag.control("leave-dfu"), "ok");
    EXPECT_EQ(port.exchange(hex("cd 05 00")), hex("cd 1a 00"));
}

TEST(TagsimBootloader, ReturnsByItselfAfterTheConfiguredTime)
{
    TagsimProcess tag({"--dfu-returns-ms", "1000"});
    Port port(tag.devicePath());
    EXPECT_EQ(port.exchange(hex("cd 11 00")), hex("cd 1a 00"));
    EXPECT_TRUE(port.exchange(hex("cd 05 00")).empty());
    // Waiting the full 1000 ms from the switch lets the automatic return fire before the next
    // request.
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(port.exchange(hex("cd 05 00")), hex("cd 1a 00"));
}

TEST(TagsimFaults, IgnoredCommandGoesUnansweredWhileOthersAreAnswered)
{
    TagsimProcess tag;
    Port port(tag.devicePath());
    // Code 5 is Cpr, while StateGet, code 6, keeps being answered.
    ASSERT_EQ(tag.control("fault ignore 5"), "ok");
    EXPECT_TRUE(port.exchange(hex("cd 05 00")).empty());
    EXPECT_EQ(port.exchange(hex("cd 06 00")), hex("cd 1a 01 03"));
    EXPECT_NE(tag.control("fault ignore x"), "ok");
    ASSERT_EQ(tag.control("fault ignore off"), "ok");
    EXPECT_EQ(port.exchange(hex("cd 05 00")), hex("cd 1a 00"));
}

TEST(TagsimFaults, DripSendsTheWholeReplySlowly)
{
    TagsimProcess tag;
    Port port(tag.devicePath());
    ASSERT_EQ(tag.control("fault drip 40"), "ok");
    const auto start = std::chrono::steady_clock::now();
    // The four-byte reply arrives despite the 100 ms wait, since each 40 ms pause is shorter than
    // the wait.
    EXPECT_EQ(port.exchange(hex("cd 06 00"), 100ms), hex("cd 1a 01 03"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 120ms); // three gaps of 40 ms
    ASSERT_EQ(tag.control("fault drip off"), "ok");
    EXPECT_EQ(port.exchange(hex("cd 05 00")), hex("cd 1a 00"));
}
