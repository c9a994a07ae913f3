// The packet pipe against a test server on 127.0.0.1: its arguments, the
// setup and data messages it sends, what it accepts from the server, its
// receive queue, its thread and its messages.

#include "components/network/smsc/client_sock.h"
#include "components/network/smsc/internal_packet.h"
#include "components/network/smsc/pkt_none.h"
#include "components/network/smsc/pkt_pipe.h"
#include "tests/components/network/smsc/pipe_server.h"
#include "tests/components/network/smsc/smsc_rig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace pipetest;

const char threadName[] = "ZM 91C11PktPipe";

struct Frame {
    Bytes bytes;
    uint16_t status;
    bool operator==(const Frame& o) const { return bytes == o.bytes && status == o.status; }
};

// A pipe started against a fresh server, the connection accepted.
struct Connected {
    Connected()
    {
        pipe.reset(new PktPipe(listener, sink));
        const std::string arguments = std::to_string(server.port);
        EXPECT_TRUE(pipe->initialise(arguments.c_str(), false));
        EXPECT_TRUE(pipe->start());
        EXPECT_TRUE(server.accept());
    }
    ~Connected()
    {
        testing::internal::CaptureStdout();
        pipe.reset();
        testing::internal::GetCapturedStdout();
    }
    bool arrivals(int n)
    {
        return waitFor([&] { return listener.arrivals.load() >= n; });
    }
    std::vector<Frame> takeAll()
    {
        std::vector<Frame> out;
        while (pipe->hasFrame()) {
            const uint32_t length = pipe->frameLength();
            ReceivedFrame* f = pipe->takeFrame();
            EXPECT_EQ(length, f->length);
            out.push_back(Frame{Bytes(f->bytes, f->bytes + f->length), f->status});
            pipe->releaseFrame(f);
        }
        return out;
    }

    Server server;
    RecordingSink sink;
    ArrivalListener listener;
    std::unique_ptr<PktPipe> pipe;
};

TEST(PacketPipe, ArgumentsGiveTheHostAndPort)
{
    struct Case {
        const char* arguments;
        bool accepted;
        const char* host;
        uint32_t port;
    };
    const Case cases[] = {
        {"", true, "127.0.0.1", 4152},         {"5000", true, "127.0.0.1", 5000},
        {"127.0.0.1:6000", true, "127.0.0.1", 6000}, {"127.0.0.1:", true, "127.0.0.1", 4152},
        {"localhost:7000", true, "localhost", 7000}, {"65535", true, "127.0.0.1", 65535},
        {"1024", true, "127.0.0.1", 1024},     {"80", false, "", 0},
        {"1023", false, "", 0},                {"65536", false, "", 0},
        {"127.0.0.1:abc", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        RecordingSink sink;
        ArrivalListener listener;
        PktPipe pipe(listener, sink);
        EXPECT_EQ(c.accepted, pipe.initialise(c.arguments, false));
        EXPECT_EQ(c.host, pipe.host());
        EXPECT_EQ(c.port, pipe.port());
        if (c.accepted) {
            EXPECT_TRUE(sink.lines().empty());
        } else {
            ASSERT_EQ(1u, sink.lines().size());
            EXPECT_EQ(0, sink.lines()[0].first);
            EXPECT_EQ(std::string("Invalid port number ") + c.arguments +
                          ". Use a number between MIN_PORT and MAX_PORT",
                      sink.lines()[0].second);
        }
    }
    // Both forms reach a server.
    for (const std::string prefix : {"", "127.0.0.1:"}) {
        Server server;
        RecordingSink sink;
        ArrivalListener listener;
        PktPipe pipe(listener, sink);
        ASSERT_TRUE(pipe.initialise((prefix + std::to_string(server.port)).c_str(), false));
        EXPECT_TRUE(pipe.start());
        EXPECT_TRUE(server.accept());
        testing::internal::CaptureStdout();
        pipe.disconnect();
        testing::internal::GetCapturedStdout();
    }
}

TEST(PacketPipe, StartWithoutASocketThrows)
{
    RecordingSink sink;
    ArrivalListener listener;
    PktPipe pipe(listener, sink);
    EXPECT_THROW(pipe.start(), SocketNotOpenError);
}

TEST(PacketPipe, EachSettingSendsTheSetupRecord)
{
    Connected c;
    const Bytes noTable(8, 0);
    const Bytes noMac(6, 0);
    const Bytes mac = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    const Bytes table = {1, 2, 3, 4, 5, 6, 7, 8};
    // Nothing at start: the controller's reset sends the first.
    EXPECT_TRUE(c.server.quietFor(50));
    c.pipe->reset();
    EXPECT_EQ(setup(0, 0, 0, noTable, noMac), c.server.read(32));
    c.pipe->setMacAddress(mac.data());
    EXPECT_EQ(setup(0, 0, 0, noTable, mac), c.server.read(32));
    c.pipe->setFiltering(false);
    EXPECT_EQ(setup(1, 0, 0, noTable, mac), c.server.read(32));
    c.pipe->setAllMulticast(true);
    EXPECT_EQ(setup(1, 0, 1, noTable, mac), c.server.read(32));
    c.pipe->setMulticastTable(table.data());
    EXPECT_EQ(setup(1, 0, 1, table, mac), c.server.read(32));
    c.pipe->setReceiveEnable(true);
    EXPECT_EQ(setup(1, 1, 1, table, mac), c.server.read(32));
    c.pipe->setFiltering(true);
    EXPECT_EQ(setup(0, 1, 1, table, mac), c.server.read(32));
    // After disconnect the record is gone: nothing more is sent.
    testing::internal::CaptureStdout();
    c.pipe->disconnect();
    EXPECT_EQ("Connection Closed.\n", testing::internal::GetCapturedStdout());
    c.pipe->setReceiveEnable(false);
    EXPECT_TRUE(c.server.read(1).empty()) << "the connection ends with nothing more";
}

TEST(PacketPipe, SentFramesArriveWithStatusZero)
{
    Connected c;
    const Bytes frame = frameOf(60, 9);
    EXPECT_TRUE(c.pipe->send(frame.data(), 60));
    EXPECT_EQ(data(frame, 0), c.server.read(66));
    EXPECT_TRUE(c.pipe->send(nullptr, 0));
    EXPECT_EQ(data({}, 0), c.server.read(6));
}

TEST(PacketPipe, DataAfterAWelcomeIsQueuedWithItsStatus)
{
    Connected c;
    c.server.send(data(frameOf(20, 1), 0x1111)); // before any welcome: ignored
    c.server.send(welcome());
    c.server.send(data(frameOf(60, 2), 0x0800));
    c.server.send(data({}, 0x0200));           // an empty frame
    c.server.send(header(3, 1));               // shorter than its status: ignored
    c.server.send({0xAA});
    c.server.send(header(1, 0));               // a client's message: ignored
    c.server.send(data(frameOf(1500, 3), 0x0000));
    ASSERT_TRUE(c.arrivals(3));
    EXPECT_EQ((std::vector<Frame>{{frameOf(60, 2), 0x0800}, {{}, 0x0200}, {frameOf(1500, 3), 0x0000}}),
              c.takeAll());
    EXPECT_FALSE(c.pipe->hasFrame());
    EXPECT_EQ(0u, c.pipe->frameLength());
    EXPECT_EQ(nullptr, c.pipe->takeFrame());
    EXPECT_EQ(3, c.listener.arrivals.load());
}

TEST(PacketPipe, ReceiveEnableEmptiesTheQueue)
{
    Connected c;
    c.server.send(welcome());
    for (uint8_t i = 0; i < 3; ++i)
        c.server.send(data(frameOf(64, i), 0));
    ASSERT_TRUE(c.arrivals(3));
    c.pipe->setReceiveEnable(true);
    EXPECT_FALSE(c.pipe->hasFrame());
}

TEST(PacketPipe, AFullQueueDropsFramesAndSaysSoOncePerProcess)
{
    Connected c;
    c.server.send(welcome());
    for (int i = 0; i < 128; ++i)
        c.server.send(data(frameOf(64, static_cast<uint8_t>(i)), 0));
    ASSERT_TRUE(c.arrivals(127));
    const std::pair<int, std::string> lost(2, "Receive lost due to full buffer");
    ASSERT_TRUE(waitFor([&] { return !c.sink.lines().empty(); }));
    EXPECT_EQ((std::vector<std::pair<int, std::string>>{lost}), c.sink.lines());
    EXPECT_EQ(1u, c.pipe->droppedFrames());
    // One slot freed: the next frame fits, the one after is dropped silently.
    ReceivedFrame* first = c.pipe->takeFrame();
    EXPECT_EQ(frameOf(64, 0), Bytes(first->bytes, first->bytes + first->length));
    c.pipe->releaseFrame(first);
    c.server.send(data(frameOf(64, 200), 0));
    c.server.send(data(frameOf(64, 201), 0));
    ASSERT_TRUE(c.arrivals(128));
    // Frame 201 must have met the full queue before it is emptied.
    ASSERT_TRUE(waitFor([&] { return c.pipe->droppedFrames() == 2; }));
    std::vector<Frame> all = c.takeAll();
    ASSERT_EQ(127u, all.size());
    EXPECT_EQ(frameOf(64, 1), all.front().bytes);
    EXPECT_EQ(frameOf(64, 126), all[125].bytes);
    EXPECT_EQ(frameOf(64, 200), all.back().bytes);
    // The frame after the dropped one arrives: the drop happened before it.
    c.server.send(data(frameOf(64, 202), 0));
    ASSERT_TRUE(c.arrivals(129));
    EXPECT_EQ(frameOf(64, 202), c.takeAll().at(0).bytes);
    EXPECT_EQ(1u, c.sink.lines().size());
    EXPECT_EQ(2u, c.pipe->droppedFrames());
}

TEST(PacketPipe, AnEndMessageStopsReading)
{
    Connected c;
    c.server.send(welcome());
    c.server.send(endMessage());
    ASSERT_TRUE(waitFor([] { return threadsNamed(threadName) == 0; }));
    c.server.send(data(frameOf(64, 1), 0));
    EXPECT_TRUE(c.server.quietFor(20));
    EXPECT_FALSE(c.pipe->hasFrame());
    // Frames still go out; the thread that ended on its own is joined.
    const Bytes frame = frameOf(10, 4);
    c.pipe->send(frame.data(), 10);
    EXPECT_EQ(data(frame, 0), c.server.read(16));
    testing::internal::CaptureStdout();
    c.pipe->disconnect();
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST(PacketPipe, TooLongAMessageEndsTheConnection)
{
    Connected c;
    testing::internal::CaptureStdout();
    c.server.send(welcome());
    c.server.send(header(3, 2045));
    ASSERT_TRUE(waitFor([] { return threadsNamed(threadName) == 0; }));
    EXPECT_EQ("Message too long at 2049. Only space for 2048\n", testing::internal::GetCapturedStdout());
    EXPECT_FALSE(c.pipe->hasFrame());
    // The largest message that fits is taken.
    Connected d;
    d.server.send(welcome());
    d.server.send(data(frameOf(2042, 5), 0));
    ASSERT_TRUE(d.arrivals(1));
    EXPECT_EQ(2042u, d.pipe->frameLength());
}

TEST(PacketPipe, AnInvalidMarkerAbortsTheConnection)
{
    Connected c;
    c.server.send(welcome());
    c.server.send({0x54, 0x03, 0x02, 0x00, 0x00, 0x00});
    ASSERT_TRUE(waitFor([] { return threadsNamed(threadName) == 0; }));
    EXPECT_EQ((std::vector<std::pair<int, std::string>>{{0, "Invalid message received. Aborting connection."}}),
              c.sink.lines());
}

TEST(PacketPipe, DisconnectClosesAndJoinsTheThread)
{
    const int before = threadsNamed(threadName);
    {
        Connected c;
        EXPECT_EQ(before + 1, threadsNamed(threadName));
        testing::internal::CaptureStdout();
        c.pipe->disconnect();
        EXPECT_EQ("Connection Closed.\n", testing::internal::GetCapturedStdout());
        EXPECT_EQ(before, threadsNamedAfterJoin(threadName, before));
        // The server sees the connection end.
        EXPECT_TRUE(c.server.read(1).empty());
    }
    // A server that hangs up: the thread ends with the same line.
    Connected c;
    testing::internal::CaptureStdout();
    c.server = Server(); // closes the accepted connection
    ASSERT_TRUE(waitFor([&] { return threadsNamed(threadName) == before; }));
    EXPECT_EQ("Connection Closed.\n", testing::internal::GetCapturedStdout());
    // Sending into the closed connection neither fails nor raises SIGPIPE.
    const Bytes frame = frameOf(10, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(c.pipe->send(frame.data(), 10));
}

TEST(PacketPipe, NoServerFallsBackToNone)
{
    const uint16_t port = unusedPort();
    RecordingSink sink;
    ArrivalListener listener;
    PktPipe pipe(listener, sink);
    ASSERT_TRUE(pipe.initialise(std::to_string(port).c_str(), false));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(pipe.start());
    EXPECT_EQ("Failed to connect to port " + std::to_string(port) + ". Error=111\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, threadsNamed(threadName));

    // Chosen for the controller, the pipe gives way to "none".
    setenv("ZOLVAR_SMSC_INTERFACE", ("pipe:" + std::to_string(port)).c_str(), 1);
    testing::internal::CaptureStderr();
    smsctest::Rig rig;
    testing::internal::GetCapturedStderr();
    unsetenv("ZOLVAR_SMSC_INTERFACE");
    EXPECT_NE(nullptr, dynamic_cast<PktNone*>(rig.smsc->hostInterface().interface()));
    const auto& lines = smsctest::diagnostics();
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "Unable to start packet interface"));
}

TEST(PacketPipe, TheControllerSendsItsSettingsAndReceivesOnTheSimulationThread)
{
    Server server;
    setenv("ZOLVAR_SMSC_INTERFACE", ("pipe:127.0.0.1:" + std::to_string(server.port)).c_str(), 1);
    smsctest::Rig rig;
    unsetenv("ZOLVAR_SMSC_INTERFACE");
    ASSERT_NE(nullptr, dynamic_cast<PktPipe*>(rig.smsc->hostInterface().interface()));
    ASSERT_TRUE(server.accept());
    // The reset: receive enable 0 first, then the station address.
    std::vector<Bytes> setups;
    while (setups.empty() || Bytes(setups.back().begin() + 23, setups.back().begin() + 29) == Bytes(6, 0)) {
        Bytes m = server.read(32);
        ASSERT_EQ(32u, m.size());
        ASSERT_EQ(header(1, 28), Bytes(m.begin(), m.begin() + 4));
        setups.push_back(m);
    }
    EXPECT_EQ(0, setups.front()[13]) << "receive enable";
    EXPECT_EQ(0, setups.back()[13]);

    server.send(welcome());
    server.send(data(smsctest::frameOf(64), 0x0800));
    ASSERT_TRUE(waitFor([&] { return rig.smsc->hostInterface().hasFrame(); }));
    // The receive thread queues the frame, then signals the simulation thread.
    ASSERT_TRUE(waitFor([&] { return rig.env.scheduler.hasQueuedCallback(); }));
    rig.env.scheduler.runCallbacks();
    EXPECT_FALSE(rig.smsc->hostInterface().hasFrame());
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x08, 70, 0}), rig.readReceived(4));
    testing::internal::CaptureStdout();
    rig.smsc->disconnect();
    EXPECT_EQ("Connection Closed.\n", testing::internal::GetCapturedStdout());
}

TEST(PipeMessages, RecordSizesAreChecked)
{
    uint8_t record[28];
    ClientSetupPacket::initialRecord(record);
    ClientSetupPacket good(record);
    EXPECT_EQ(32u, good.totalLength());
    EXPECT_EQ(InternalPacket::ClientSetup, good.type());
    record[4] = 27;
    EXPECT_THROW(ClientSetupPacket bad(record), ClientSetupSizeError);

    const Bytes w = welcome();
    EXPECT_NO_THROW(ServerWelcomePacket(InternalPacket(w.data(), static_cast<uint32_t>(w.size()))));
    Bytes wrong = w;
    wrong[8] = 16;
    EXPECT_THROW(ServerWelcomePacket(InternalPacket(wrong.data(), static_cast<uint32_t>(wrong.size()))),
                 ServerWelcomeSizeError);
    const Bytes other = {0x53, 9, 0, 0};
    EXPECT_EQ(InternalPacket::Unknown, InternalPacket(other.data(), 4).type());
    EXPECT_FALSE(InternalPacket(Bytes{0x52, 3, 0, 0}).valid());
}

} // namespace
