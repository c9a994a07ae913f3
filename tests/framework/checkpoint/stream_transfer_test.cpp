/*
 * Runs the whole-stream and exact-count transfer helpers against in-memory streams whose counters
 * and failure switches expose the provider calls. The tests preload or open a stream, call a
 * helper, then compare the result, the stored bytes and the number of calls. Those counts matter
 * as much as the content: they prove that short transfers are resumed, that stalls are not retried
 * and that a stream is closed after a failed transfer too.
 */
#include "framework/checkpoint/stream_transfer.h"

#include "memory_streams.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

TEST(StreamTransfer, ReadsAWholeStreamInChunks)
{
    MemoryStreams streams;
    streams.streams["s"] = std::string(1024, 'x');
    std::stringstream text;
    ASSERT_TRUE(cp::readStreamToString(&streams, "s", text));
    EXPECT_EQ(std::string(1024, 'x'), text.str());
    EXPECT_EQ(2, streams.reads); // the second read answers 0
    EXPECT_EQ(1, streams.closes);

    streams.streams["big"] = std::string(5000, 'y');
    std::stringstream big;
    ASSERT_TRUE(cp::readStreamToString(&streams, "big", big));
    EXPECT_EQ(5000u, big.str().size());
}

TEST(StreamTransfer, FailedReadLeavesTheTargetUnchanged)
{
    MemoryStreams streams;
    streams.streams["s"] = std::string(4000, 'x');
    // The first two reads deliver data before the third fails, so the bytes must be held back from
    // the target until the stream has been read completely.
    streams.failReadAt = 3;
    std::stringstream text("before");
    EXPECT_FALSE(cp::readStreamToString(&streams, "s", text));
    EXPECT_EQ("before", text.str());
    EXPECT_EQ(1, streams.closes);

    std::stringstream missing("kept");
    EXPECT_FALSE(cp::readStreamToString(&streams, "absent", missing));
    EXPECT_EQ("kept", missing.str());
    EXPECT_FALSE(cp::readStreamToString(nullptr, "s", missing));
}

TEST(StreamTransfer, WritesWholeBuffers)
{
    MemoryStreams streams;
    std::ostringstream empty;
    EXPECT_TRUE(cp::writeStreamFromBuffer(&streams, "e", empty));
    EXPECT_EQ(1, streams.opens);
    EXPECT_EQ(1, streams.closes);
    EXPECT_EQ(0, streams.writes);

    streams.writeLimit = 3; // short writes continue where they stopped
    std::ostringstream text;
    text << "checkpoint";
    EXPECT_TRUE(cp::writeStreamFromBuffer(&streams, "t", text));
    EXPECT_EQ("checkpoint", streams.streams["t"]);
    // Ten characters at three per call: 3 + 3 + 3 + 1 makes four writes.
    EXPECT_EQ(4, streams.writes);

    streams.failOpen = true;
    EXPECT_FALSE(cp::writeStreamFromBuffer(&streams, "t", text));
}

// A stream that stops making progress ends the loops as a failure.
TEST(StreamTransfer, StalledStreamsEndTheLoops)
{
    struct Case {
        // For a three-byte request: no progress, two negative errors, and a count larger than what
        // was asked for, which must not be taken as success.
        int32_t answer;
    } cases[] = {{0}, {-1}, {-7}, {100}};
    for (const Case& c : cases) {
        MemoryStreams streams;
        streams.writeAnswer = c.answer;
        std::ostringstream text;
        text << "abc";
        EXPECT_FALSE(cp::writeStreamFromBuffer(&streams, "t", text)) << c.answer;
        EXPECT_EQ(1, streams.writes) << c.answer;
        EXPECT_EQ(1, streams.closes);
        char data[3] = {1, 2, 3};
        EXPECT_FALSE(cp::writeFully(&streams, 0, data, 3)) << c.answer;
    }

    MemoryStreams streams;
    streams.streams["s"] = "abc";
    int32_t handle = streams.open("s", 0);
    char buffer[8];
    EXPECT_TRUE(cp::readFully(&streams, handle, buffer, 2));
    EXPECT_FALSE(cp::readFully(&streams, handle, buffer, 2)); // only one byte left, then 0
    // One read for the first pair, then two for the failed call: "c" and the 0 that ends it.
    EXPECT_EQ(3, streams.reads);
}

TEST(StreamTransfer, ExactCountsInShortTransfers)
{
    MemoryStreams streams;
    streams.streams["s"] = "0123456789";
    streams.readLimit = 3;
    int32_t handle = streams.open("s", 0);
    char buffer[10];
    ASSERT_TRUE(cp::readFully(&streams, handle, buffer, 10));
    EXPECT_EQ("0123456789", std::string(buffer, 10));
    // Ten bytes at three per read take 3 + 3 + 3 + 1; with the count reached, no further read
    // looks for the end.
    EXPECT_EQ(4, streams.reads);

    int before = streams.reads;
    // A zero count succeeds without asking the provider.
    EXPECT_TRUE(cp::readFully(&streams, handle, buffer, 0));
    EXPECT_EQ(before, streams.reads);

    int32_t out = streams.open("o", 1);
    streams.writeLimit = 4;
    ASSERT_TRUE(cp::writeFully(&streams, out, "abcdefghij", 10));
    EXPECT_EQ("abcdefghij", streams.streams["o"]);
}

} // namespace
