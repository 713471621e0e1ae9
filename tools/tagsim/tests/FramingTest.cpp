// Request frames cut out of the byte stream however they arrive.
#include "TagsimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

using namespace tagsim::testing;

TEST(TagsimFraming, FramesAreFoundWhateverTheReadsLookLike)
{
    TempDir dir;
    auto transcript = dir.path() / "frames.txt";
    TagsimProcess tag({"--transcript", transcript.string()});
    Port port(tag.devicePath());

    // Split across writes.
    port.send(hex("cd"));
    std::this_thread::sleep_for(10ms);
    port.send(hex("0e 02"));
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(port.exchange(hex("01 02")), hex("cd 1a 04 d5 03 00 00"));

    // Two in one write: both answered, in order.
    EXPECT_EQ(port.exchange(hex("cd 05 00 cd 06 00")), hex("cd 1a 00 cd 1a 01 03"));

    // Garbage before a frame start is skipped.
    EXPECT_EQ(port.exchange(hex("00 11 1a cd 05 00")), hex("cd 1a 00"));

    // A frame left unfinished is dropped, so it cannot swallow the next request as payload.
    port.send(hex("cd 05"));
    EXPECT_TRUE(port.readUntilSilent(150ms).bytes.empty());
    EXPECT_EQ(port.exchange(hex("cd 06 00")), hex("cd 1a 01 03"));

    std::ifstream lines(transcript);
    std::vector<std::string> recorded;
    for (std::string line; std::getline(lines, line);)
        recorded.push_back(line);
    EXPECT_EQ(recorded, (std::vector<std::string>{"cd 0e 02 01 02", "cd 05 00", "cd 06 00", "cd 05 00", "cd 06 00"}));
}
