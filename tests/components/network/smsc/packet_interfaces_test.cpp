// Interface selection by name and the controller's loopback mode.

#include "components/network/smsc/msg_interface.h"
#include "components/network/smsc/pkt_none.h"
#include "components/network/smsc/pkt_virtual_ethernet.h"
#include "tests/components/network/smsc/smsc_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace {

using namespace smsctest;

struct Selection {
    const char* variable; // null: unset
    bool enabled;
    bool virtualEthernet;
};

void PrintTo(const Selection& s, std::ostream* os)
{
    *os << (s.variable ? s.variable : "unset") << (s.enabled ? "" : ", disabled");
}

class InterfaceSelection : public ::testing::TestWithParam<Selection> {};

TEST_P(InterfaceSelection, NamesPickTheInterface)
{
    const Selection& s = GetParam();
    if (s.variable != nullptr)
        setenv("ZOLVAR_SMSC_INTERFACE", s.variable, 1);
    else
        unsetenv("ZOLVAR_SMSC_INTERFACE");
    ke::Params params = enabledParams();
    params["enabled"] = s.enabled ? "true" : "false";
    testing::internal::CaptureStdout();
    Rig rig(params);
    const std::string printed = testing::internal::GetCapturedStdout();
    PktInterface* chosen = rig.smsc->hostInterface().interface();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(rig.smsc->hostInterface().isVirtualEthernet(), s.virtualEthernet);
    if (s.virtualEthernet)
        EXPECT_NE(dynamic_cast<PktVirtualEthernet*>(chosen), nullptr);
    else
        EXPECT_NE(dynamic_cast<PktNone*>(chosen), nullptr);
    if (s.variable != nullptr && std::string(s.variable) == "Pipe")
        EXPECT_EQ(printed, "WARNING: ZOLVAR_SMSC_INTERFACE=Pipe names no packet interface (pipe, none, vep); none "
                           "is used\n");
    else
        EXPECT_EQ(printed, "");
    if (s.variable != nullptr && std::string(s.variable).compare(0, 4, "pipe") == 0) {
        EXPECT_NE(std::find(diagnostics().begin(), diagnostics().end(), "Unable to initialise packet interface"),
                  diagnostics().end());
    }
}

INSTANTIATE_TEST_SUITE_P(SMSC, InterfaceSelection,
                         ::testing::Values(Selection{nullptr, true, true}, Selection{nullptr, false, false},
                                           Selection{"pipe:80", true, false}, Selection{"pipe", true, false},
                                           Selection{"Pipe", true, false}, Selection{"none", true, false},
                                           Selection{"vep", false, true}));

TEST(Loopback, SentFramesComeBackAtTheNextPass)
{
    Rig rig;
    rig.bank(0);
    rig.wr(RCR + 1, 0x01); // receive enable
    rig.wr(TCR + 1, 0x20); // loopback on
    EXPECT_TRUE(rig.smsc->hostInterface().loopback());
    rig.enableTransmit();
    rig.transmit(frameOf(30));
    EXPECT_TRUE(rig.bridge.frames.empty()) << "nothing leaves in loopback";
    EXPECT_EQ(rig.rd(FIFO_PORTS + 1), 0x80u) << "waits for the next pass";
    rig.smsc->deliverReceivedFrames();
    EXPECT_NE(rig.rd(FIFO_PORTS + 1), 0x80u);
    std::vector<uint8_t> stored = rig.readReceived(34);
    EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 4, stored.end()), frameOf(30));
    EXPECT_EQ(rig.selfCheck(), "");

    rig.bank(0);
    rig.wr(TCR + 1, 0x00);
    EXPECT_FALSE(rig.smsc->hostInterface().loopback());
}

TEST(Loopback, SwitchingOnDiscardsWaitingFramesAndOffRestoresReceiveEnable)
{
    struct Recorder : PktNone {
        using PktNone::PktNone;
        void setReceiveEnable(bool on) override { enables.push_back(on); }
        bool hasFrame() override { return waiting > 0; }
        ReceivedFrame* takeFrame() override { return &record; }
        void releaseFrame(ReceivedFrame*) override { --waiting; }
        std::vector<bool> enables;
        int waiting = 2;
        ReceivedFrame record;
    };
    Rig rig;
    HSIF& host = rig.smsc->hostInterface();
    MsgInterface sink;
    Recorder* recorder = new Recorder(*rig.smsc, sink);
    host.adoptInterface(std::unique_ptr<PktInterface>(recorder));
    host.setReceiveEnable(true);
    host.setLoopback(true);
    EXPECT_EQ(recorder->waiting, 0) << "waiting frames are taken and released";
    EXPECT_EQ(recorder->enables, (std::vector<bool>{true, false}));
    EXPECT_TRUE(host.send(frameOf(5).data(), 5));
    EXPECT_TRUE(host.hasFrame());
    host.setLoopback(false);
    EXPECT_FALSE(host.hasFrame()) << "the ring is freed when loopback changes";
    EXPECT_EQ(recorder->enables, (std::vector<bool>{true, false, true})) << "the remembered value";
    host.adoptInterface(nullptr);
}

TEST(Loopback, The128thFrameIsRefused)
{
    Rig rig;
    HSIF& host = rig.smsc->hostInterface();
    host.setLoopback(true);
    const std::vector<uint8_t> f = frameOf(8);
    for (int i = 0; i < 127; ++i)
        ASSERT_TRUE(host.send(f.data(), 8)) << i;
    EXPECT_FALSE(host.send(f.data(), 8));
    EXPECT_TRUE(host.hasFrame());
    int count = 0;
    while (host.hasFrame()) {
        host.releaseFrame(host.takeFrame());
        ++count;
    }
    EXPECT_EQ(count, 127);
}

} // namespace

namespace {

// An interface that queues frames like the pipe does and announces them
// from another thread.
struct QueuedFrames : PktNone {
    using PktNone::PktNone;
    bool hasFrame() override { return !queue.empty(); }
    uint32_t frameLength() override { return static_cast<uint32_t>(queue.front().size()); }
    ReceivedFrame* takeFrame() override
    {
        record.length = frameLength();
        record.bytes = queue.front().data();
        record.status = 0x0800;
        return &record;
    }
    void releaseFrame(ReceivedFrame*) override { queue.erase(queue.begin()); }
    std::vector<std::vector<uint8_t>> queue;
    ReceivedFrame record;
};

TEST(QueuedInterface, ArrivalOnAnotherThreadIsDeliveredOnTheSimulationThread)
{
    setenv("ZOLVAR_SMSC_INTERFACE", "none", 1);
    Rig rig(enabledParams(8192));
    unsetenv("ZOLVAR_SMSC_INTERFACE");
    MsgInterface sink;
    QueuedFrames* queued = new QueuedFrames(*rig.smsc, sink);
    rig.smsc->hostInterface().adoptInterface(std::unique_ptr<PktInterface>(queued));
    queued->queue.push_back(std::vector<uint8_t>(4000, 0x11)); // too long for a packet: dropped
    queued->queue.push_back(frameOf(64));
    std::thread receiver([&] { rig.smsc->packetArrived(queued); });
    receiver.join();
    EXPECT_EQ(queued->queue.size(), 2u) << "nothing runs on the receiving thread";
    rig.env.scheduler.runCallbacks();
    EXPECT_TRUE(queued->queue.empty());
    std::vector<uint8_t> stored = rig.readReceived(4);
    EXPECT_EQ(stored, (std::vector<uint8_t>{0x00, 0x08, 70, 0}));

    // A full memory keeps the queue's frames for a later pass.
    for (int i = 0; i < 30; ++i)
        queued->queue.push_back(frameOf(64));
    rig.smsc->deliverReceivedFrames();
    EXPECT_EQ(queued->queue.size(), 7u) << "24 fit beside one transmit allocation";
    rig.bank(2);
    rig.wr(MMU_COMMAND, 0x80); // remove and release: the next pass takes one more
    EXPECT_EQ(queued->queue.size(), 6u);
    EXPECT_EQ(rig.selfCheck(), "");
    rig.smsc->hostInterface().adoptInterface(nullptr);
}

} // namespace
