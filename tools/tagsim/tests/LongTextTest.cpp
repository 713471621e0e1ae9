// Long texts (file list, log records, emergency dump) as full 64-byte packets.
#include "TagsimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <sstream>

using namespace tagsim::testing;

namespace {

// Lowercase letters cycling a to z, so the letter at any index is known and the text holds no zero
// byte that packetText would drop; e.g. index 199 is 199 % 26 = 17, 'r'.
std::string repeatText(std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

} // namespace

TEST(TagsimLongTexts, ARecordGoesAsFullPacketsOf61TextBytes)
{
    TempDir logs;
    const std::string twoHundred = repeatText(200);
    logs.write("200.csv", twoHundred);
    logs.write("61.csv", repeatText(61));
    logs.write("empty.csv", "");
    TagsimProcess tag({"--logs-dir", logs.path().string()});
    Port port(tag.devicePath());

    Bytes reply = port.exchange(nameRequest("200.csv"));
    ASSERT_EQ(reply.size(), 4u * 64u); // 200 = 3 * 61 + 17: four packets, the last zero-padded
    for (std::size_t packet = 0; packet < 4; ++packet) {
        SCOPED_TRACE(packet);
        // Every packet carries the full header with length 0x3d (61), the last one too although it
        // holds only 17 text bytes.
        EXPECT_EQ(Bytes(reply.begin() + 64 * packet, reply.begin() + 64 * packet + 3), hex("cd 1a 3d"));
    }
    EXPECT_EQ(std::string(reply.begin() + 3, reply.begin() + 64), twoHundred.substr(0, 61));
    // Packet 3's text starts at 3 * 64 + 3 = 195 and its 200 - 183 = 17 bytes end at 212.
    EXPECT_EQ(std::string(reply.begin() + 195, reply.begin() + 212), twoHundred.substr(183));
    EXPECT_TRUE(std::all_of(reply.begin() + 212, reply.end(), [](std::uint8_t b) { return b == 0; }));

    Bytes exact = port.exchange(nameRequest("61.csv"));
    ASSERT_EQ(exact.size(), 64u);
    // 61 bytes fill one packet exactly, so no padded second packet follows.
    EXPECT_EQ(packetText(exact), repeatText(61));

    // An empty record gets a bare header with length 0, not a packet of zeros.
    EXPECT_EQ(port.exchange(nameRequest("empty.csv")), hex("cd 1a 00"));
}

TEST(TagsimLongTexts, ALongRecordLeavesAtOnceAndArrivesWhole)
{
    TempDir logs;
    // Packed a block of 1024 packets at a time: three blocks, the last a part one, and the text's
    // period (26) does not divide a block's, so a block out of place would show.
    const std::string threeBlocks = repeatText(150001);
    logs.write("150001.csv", threeBlocks);
    // 32 << 20 is 33,554,432 bytes, which needs 550,073 packets.
    logs.write("32MiB.csv", repeatText(32u << 20));
    TagsimProcess tag({"--logs-dir", logs.path().string(), "--packet-gap-ms", "0"});
    {
        Port port(tag.devicePath());
        const Bytes reply = port.exchange(nameRequest("150001.csv"));
        // Rounds up to whole packets: (150001 + 60) / 61 = 2460 packets of 64 bytes, 157,440 bytes
        // in all.
        EXPECT_EQ(reply.size(), (150001u + 60u) / 61u * 64u);
        EXPECT_EQ(packetText(reply), threeBlocks);
    }
    // The first packet of a long log leaves well inside a client's 100 ms of silence: the whole
    // reply was once packed first, and a client's read of it ended before it began.
    Port port(tag.devicePath());
    const auto asked = std::chrono::steady_clock::now();
    port.send(nameRequest("32MiB.csv"));
    // Reads exactly the first 64 bytes; the rest of the reply stays unread on the line until this
    // Port closes.
    const Bytes first = port.readAtLeast(64, 1000ms);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
    ASSERT_EQ(first.size(), 64u);
    EXPECT_EQ(packetText(first), threeBlocks.substr(0, 61));
    EXPECT_LT(waited.count(), 100) << "the first packet came " << waited.count() << " ms after the request";
}

TEST(TagsimLongTexts, StoreListNamesConfigFirstThenEachLogWithItsSize)
{
    TempDir logs;
    logs.write("1700000000000.csv", repeatText(2048));
    logs.write("1690000000000.csv", repeatText(70));
    logs.write("1710000000000.csv", "last");
    TagsimProcess tag({"--logs-dir", logs.path().string(), "--config-size", "64"});
    Port port(tag.devicePath());

    // Logs follow the config line in name order, each with its size in bytes; "last" gives 4.
    const std::string list = "config,64\n1690000000000.csv,70\n1700000000000.csv,2048\n1710000000000.csv,4\n";
    Bytes reply = port.exchange(hex("cd 0b 00"));
    EXPECT_EQ(reply.size() % 64, 0u);
    EXPECT_EQ(packetText(reply), list);

    // The newest log here is 1710000000000.csv.
    EXPECT_EQ(packetText(port.exchange(hex("cd 0f 00"))), "last"); // emergency dump: the newest log

    // Code 0x12 with a 61-byte field is the delete form; afterwards the log is gone from the list
    // and a get of it is refused with 0x15.
    EXPECT_EQ(port.exchange(nameRequest("1700000000000.csv", 0x12, 61)), hex("cd 1a 00"));
    EXPECT_EQ(packetText(port.exchange(hex("cd 0b 00"))), "config,64\n1690000000000.csv,70\n1710000000000.csv,4\n");
    EXPECT_EQ(port.exchange(nameRequest("1700000000000.csv")), hex("cd 15 00"));

    // After store reset only the config line is listed and the emergency dump has nothing to send.
    EXPECT_EQ(port.exchange(hex("cd 0a 00")), hex("cd 1a 00")); // store reset
    EXPECT_EQ(packetText(port.exchange(hex("cd 0b 00"))), "config,64\n");
    EXPECT_EQ(port.exchange(hex("cd 0f 00")), hex("cd 1a 00"));

    // With config size 0 the config line disappears too.
    ASSERT_EQ(tag.control("set config-size 0"), "ok");
    EXPECT_EQ(port.exchange(hex("cd 0b 00")), hex("cd 1a 00")); // nothing at all: an empty text
}

namespace {

// Splits CSV text into rows of longs; a field with trailing non-digits fails the check but its
// leading number is still kept.
std::vector<std::vector<long>> parseRows(const std::string &record)
{
    std::vector<std::vector<long>> rows;
    std::istringstream lines(record);
    for (std::string line; std::getline(lines, line);) {
        std::vector<long> row;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');) {
            std::size_t used = 0;
            row.push_back(std::stol(field, &used));
            EXPECT_EQ(used, field.size()) << "not an integer: " << field;
        }
        rows.push_back(row);
    }
    return rows;
}

// Keeps the part before the first comma of each line, skipping the line that begins "config,".
std::vector<std::string> logNames(const std::string &list)
{
    std::vector<std::string> names;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("config,", 0) != 0)
            names.push_back(line.substr(0, line.find(',')));
    return names;
}

} // namespace

TEST(TagsimLongTexts, GeneratedLogsArePlausibleFlightsInElevenIntegerColumns)
{
    TagsimProcess tag({"--generate", "3", "--rows", "2000", "--seed", "7", "--packet-gap-ms", "0"});
    Port port(tag.devicePath());

    std::vector<std::string> names = logNames(packetText(port.exchange(hex("cd 0b 00"))));
    ASSERT_EQ(names.size(), 3u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(names[i].ends_with(".csv")) << names[i];
        if (i > 0)
            EXPECT_LT(std::stoll(names[i - 1]), std::stoll(names[i]));
    }
    EXPECT_GT(std::stoll(names[0]), 1'600'000'000'000LL); // ms since 1970, a recent date

    std::string record = packetText(port.exchange(nameRequest(names[0])));
    ASSERT_TRUE(record.ends_with("\n"));
    auto rows = parseRows(record);
    ASSERT_EQ(rows.size(), 2000u);
    std::size_t top = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), 11u) << "row " << r;
        if (r > 0)
            EXPECT_EQ(rows[r][0] - rows[r - 1][0], 100) << "100 Hz in 1/10000 s";
        EXPECT_GT(rows[r][8], 3550);
        EXPECT_LT(rows[r][8], 3800);
        // Strict > keeps the first row of the highest column-10 value.
        if (rows[r][10] > rows[top][10])
            top = r;
    }
    const auto &pad = rows.front();
    const auto &apogee = rows[top];
    EXPECT_NEAR(pad[1], 101325, 10);   // sea-level pressure on the pad
    EXPECT_NEAR(pad[4], 981, 20);      // gravity on z at rest
    EXPECT_NEAR(pad[10], 0, 10);
    EXPECT_GT(apogee[10], 10000);      // above 100 m
    EXPECT_LT(apogee[1], pad[1] - 1000); // pressure falls with altitude
    // Of 2000 rows the top must fall between row 400 and row 1200.
    EXPECT_GT(top, rows.size() / 5);
    EXPECT_LT(top, rows.size() * 3 / 5); // rises, then comes down again
    EXPECT_NEAR(rows.back()[10], 0, 10);
    long peakAccel = 0;
    for (const auto &row : rows)
        peakAccel = std::max(peakAccel, row[4]);
    EXPECT_GT(peakAccel, 2 * 981); // a boost
}

TEST(TagsimLongTexts, TheSameSeedGivesTheSameLogs)
{
    // Each call starts its own tagsim, so nothing carries over between seeds; list and log are
    // joined so names and content are compared together.
    auto firstLog = [](const std::string &seed) {
        TagsimProcess tag({"--generate", "1", "--rows", "50", "--seed", seed});
        Port port(tag.devicePath());
        std::string list = packetText(port.exchange(hex("cd 0b 00")));
        std::string name = logNames(list).at(0);
        return list + packetText(port.exchange(nameRequest(name)));
    };
    std::string once = firstLog("42");
    EXPECT_EQ(once, firstLog("42"));
    EXPECT_NE(once, firstLog("43"));
}

TEST(TagsimLongTexts, LastSentTellsWhenTheLastReplyByteWentOut)
{
    TempDir logs;
    logs.write("200.csv", repeatText(200));
    TagsimProcess tag({"--logs-dir", logs.path().string(), "--packet-gap-ms", "20"});
    Port port(tag.devicePath());
    // Before any reply the answer is "ok none".
    EXPECT_EQ(tag.control("last-sent"), "ok none");

    const auto before = std::chrono::system_clock::now();
    ASSERT_EQ(port.exchange(nameRequest("200.csv")).size(), 4u * 64u);
    const auto after = std::chrono::system_clock::now();
    const std::string answer = tag.control("last-sent");
    ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
    const double sentMs = std::stod(answer.substr(3));
    const auto ms = [](std::chrono::system_clock::time_point at) {
        return std::chrono::duration<double, std::milli>(at.time_since_epoch()).count();
    };
    // Three 20 ms gaps came before the last packet.
    EXPECT_GE(sentMs, ms(before) + 55);
    // system_clock, because the answer is read as milliseconds since the epoch.
    EXPECT_LE(sentMs, ms(after));

    // A short reply after it: the long one's end is still there for those who ask for long replies.
    ASSERT_FALSE(port.exchange(hex("cd 05 00")).empty());
    EXPECT_NE(tag.control("last-sent"), answer);
    // The long reply was 4 * 64 = 256 bytes, so it qualifies for a minimum of 256 but not 257; the
    // newer 3-byte reply is too short for either.
    EXPECT_EQ(tag.control("last-sent 256"), answer);
    EXPECT_EQ(tag.control("last-sent 257"), "ok none");
    EXPECT_EQ(tag.control("last-sent x"), "error usage: last-sent [MIN_BYTES]");
}
