// The three processors talk through the message handling units of the
// top-level system: a test master beside each processor, exact values at
// the other end, and the interrupt each delivery raises.
#include <gtest/gtest.h>

#include <string>

#include "gen/system/iot_velmora_get_factory.h"
#include "tests/gen/extsys/extsys_rig.h"

namespace {

using extsystest::Log;
using extsystest::Master;
using extsystest::Rig;
using extsystest::with;

// A fragment that the handshake test searches for in the collected output, so text around it may
// change but this wording must match exactly, double space apart from none included.
const char* const reservedWarning = "Mailov2 RegisterInterface : register is Reserved";

// The top-level system with masters where the host's cluster, the enclave's
// processor and the external system's processor put their accesses.
struct System {
    // The three references are bound to what rig.masterOn returns, so rig has to be constructed
    // first. Members are initialised in declaration order, which is why rig is declared ahead of
    // them.
    System()
        : rig(&IoT_Velmora_NMS::IoT_Velmora_GetFactory, "IoT_Velmora",
              with({{"extsys0.extsys_terminal.quiet", "1"}, {"disable_visualisation", "1"}})),
          host(rig.masterOn("host.cluster0_label.pvbus_s")),
          se(rig.masterOn("se.ahbdecoder.pvbus_s")),
          extsys(rig.masterOn("extsys0.ahbdecoder.pvbus_s"))
    {
        extsystest::expectCleanWiring(rig.constructionOutput());
    }
    // Brings the system up and drops what that produced, so that a test's first take() and
    // messages hold only what its own accesses caused. The tests call recordSignal before this.
    void start()
    {
        // Googletest allows one stdout capture at a time, so this one ends before a test can use
        // warningsOf.
        testing::internal::CaptureStdout();
        rig.start();
        startOutput = testing::internal::GetCapturedStdout();
        rig.take();
        rig.messages.clear();
    }
    // The sender handshake from one side: request, and the ready it reads.
    static void open(Master& m, uint64_t frame)
    {
        // A failed ASSERT here only leaves open(); the calling test carries on with its next line.
        ASSERT_TRUE(m.write(frame + 0xF88, 1).ok());
        EXPECT_EQ(1u, m.read(frame + 0xF8C).value) << std::hex << frame;
    }
    // Any text other than "host" or "se" selects extsys.
    Master& by(const std::string& side) { return side == "host" ? host : side == "se" ? se : extsys; }
    // What the units printed and reported while `run` ran.
    template <class F>
    std::string warningsOf(F run)
    {
        // Messages left from earlier accesses are dropped first, so an empty result means that run
        // neither printed nor reported anything.
        rig.messages.clear();
        testing::internal::CaptureStdout();
        run();
        std::string out = testing::internal::GetCapturedStdout();
        for (const std::string& m : rig.messages)
            out += m + "\n";
        return out;
    }
    Rig rig;
    Master& host;
    Master& se;
    Master& extsys;
    std::string startOutput;
};

// The sender writes bits at offset 0x00C of its frame, the receiver reads them at offset 0 of its
// own and clears them at offset 0x008. Two bits are sent (0x5), yet the receiver's line is
// expected to be set just once.
TEST(MessageUnitsSystem, HostToEnclaveDeliversClearsAndRaisesTheSenderInterrupt)
{
    System s;
    s.rig.recordSignal("se.cpu.intisr[23]");
    s.rig.recordSignal("host.zic.irqs[9]");
    s.start();
    System::open(s.host, 0x1B800000);
    ASSERT_TRUE(s.host.write(0x1B80000C, 0x5).ok());
    EXPECT_EQ(0x5u, s.se.read(0x50004000).value);
    EXPECT_EQ((Log{"se.cpu.intisr[23] Set"}), s.rig.take());
    // This has to come before the receiver's clear, because the clear is the event expected to
    // raise irqs[9].
    ASSERT_TRUE(s.host.write(0x1B800018, 1).ok()); // channel 0's clear interrupt enabled
    ASSERT_TRUE(s.se.write(0x50004008, 0x5).ok());
    EXPECT_EQ(0u, s.se.read(0x50004000).value);
    // The log is compared in order: the receiver's line drops before the sender's rises. The
    // earlier Set is absent because the previous take() emptied the log.
    EXPECT_EQ((Log{"se.cpu.intisr[23] Clear", "host.zic.irqs[9] Set"}), s.rig.take());
}

TEST(MessageUnitsSystem, EnclaveToHostReachesTheHostsInterruptController)
{
    System s;
    s.rig.recordSignal("host.zic.irqs[10]");
    s.start();
    System::open(s.se, 0x50003000);
    ASSERT_TRUE(s.se.write(0x5000300C, 0x81).ok());
    EXPECT_EQ(0x81u, s.host.read(0x1B810000).value);
    EXPECT_EQ((Log{"host.zic.irqs[10] Set"}), s.rig.take());
}

// Each direction has its own pair of frames, so the handshake made by the host does not serve the
// external system, which opens 0x40110000 itself.
TEST(MessageUnitsSystem, HostAndExternalSystemExchangeBothWays)
{
    System s;
    s.rig.recordSignal("extsys0.irqs[2]");
    s.rig.recordSignal("host.zic.irqs[12]");
    s.start();
    System::open(s.host, 0x1B000000);
    ASSERT_TRUE(s.host.write(0x1B00000C, 0x3).ok());
    EXPECT_EQ(0x3u, s.extsys.read(0x40100000).value);
    EXPECT_EQ((Log{"extsys0.irqs[2] Set"}), s.rig.take());

    System::open(s.extsys, 0x40110000);
    ASSERT_TRUE(s.extsys.write(0x4011000C, 0x6).ok());
    EXPECT_EQ(0x6u, s.host.read(0x1B010000).value);
    EXPECT_EQ((Log{"host.zic.irqs[12] Set"}), s.rig.take());
}

TEST(MessageUnitsSystem, ExternalSystemToEnclaveReachesChassisInput65)
{
    System s;
    s.rig.recordSignal("se.ChassisCtrlRegs.secenc_chs_intisr_input[65]");
    s.start();
    System::open(s.extsys, 0x40150000);
    ASSERT_TRUE(s.extsys.write(0x4015000C, 0x9).ok());
    EXPECT_EQ(0x9u, s.se.read(0x50011000).value);
    EXPECT_EQ((Log{"se.ChassisCtrlRegs.secenc_chs_intisr_input[65] Set"}), s.rig.take());
}

TEST(MessageUnitsSystem, EveryUnitDeliversClearsAndInterruptsBothEnds)
{
    // frame is the unit as the sender addresses it, received the same unit as the receiver does.
    // In the first row the send goes to 0x1B800000 + 0x00C = 0x1B80000C and the clear to
    // 0x50004000 + 0x008 = 0x50004008.
    const struct Path {
        const char* sender;
        uint64_t frame;
        const char* receiver;
        uint64_t received;
        const char* receiverLine;
        const char* senderLine;
    } paths[] = {
        {"host", 0x1B800000, "se", 0x50004000, "se.cpu.intisr[23]", "host.zic.irqs[9]"},
        {"host", 0x1B820000, "se", 0x50006000, "se.cpu.intisr[28]", "host.zic.irqs[44]"},
        {"host", 0x1B000000, "extsys", 0x40100000, "extsys0.irqs[2]", "host.zic.irqs[11]"},
        {"host", 0x1B020000, "extsys", 0x40120000, "extsys0.irqs[4]", "host.zic.irqs[46]"},
        {"se", 0x50003000, "host", 0x1B810000, "host.zic.irqs[10]", "se.cpu.intisr[21]"},
        {"se", 0x50005000, "host", 0x1B830000, "host.zic.irqs[45]", "se.cpu.intisr[26]"},
        {"se", 0x50010000, "extsys", 0x40140000, "extsys0.irqs[6]", "se.ChassisCtrlRegs.secenc_chs_intisr_input[64]"},
        {"se", 0x50012000, "extsys", 0x40160000, "extsys0.irqs[8]", "se.ChassisCtrlRegs.secenc_chs_intisr_input[66]"},
        {"extsys", 0x40110000, "host", 0x1B010000, "host.zic.irqs[12]", "extsys0.irqs[3]"},
        {"extsys", 0x40130000, "host", 0x1B030000, "host.zic.irqs[47]", "extsys0.irqs[5]"},
        {"extsys", 0x40150000, "se", 0x50011000, "se.ChassisCtrlRegs.secenc_chs_intisr_input[65]", "extsys0.irqs[7]"},
        {"extsys", 0x40170000, "se", 0x50013000, "se.ChassisCtrlRegs.secenc_chs_intisr_input[67]", "extsys0.irqs[9]"},
    };
    // One system serves all the rows, with every line recorded, so a delivery that also moved
    // another path's line would break the exact log comparison.
    System s;
    for (const Path& p : paths) {
        s.rig.recordSignal(p.receiverLine);
        s.rig.recordSignal(p.senderLine);
    }
    s.start();
    for (const Path& p : paths) {
        // The frame appears in decimal in a failure trace: 0x1B800000 shows as 461373440.
        SCOPED_TRACE(std::string(p.sender) + " frame " + std::to_string(p.frame));
        Master& from = s.by(p.sender);
        Master& to = s.by(p.receiver);
        System::open(from, p.frame);
        ASSERT_TRUE(from.write(p.frame + 0x018, 1).ok()); // channel 0's clear interrupt enabled
        ASSERT_TRUE(from.write(p.frame + 0x00C, 0xA5).ok());
        EXPECT_EQ(0xA5u, to.read(p.received).value);
        EXPECT_EQ((Log{std::string(p.receiverLine) + " Set"}), s.rig.take());
        ASSERT_TRUE(to.write(p.received + 0x008, 0xA5).ok());
        // Read from the sender's side, to show that the receiver's clear is visible there too.
        EXPECT_EQ(0u, from.read(p.frame).value);
        // The sender's line is left set. Later rows are not disturbed, as the 24 lines in the
        // table are all different.
        EXPECT_EQ((Log{std::string(p.receiverLine) + " Clear", std::string(p.senderLine) + " Set"}), s.rig.take());
    }
}

TEST(MessageUnitsSystem, EverySenderFrameShowsItsChannelsAndProduct)
{
    System s;
    s.start();
    const struct {
        const char* side;
        uint64_t frame;
        uint32_t channels;
    } frames[] = {
        {"host", 0x1B800000, 32}, {"host", 0x1B820000, 32}, {"host", 0x1B000000, 4}, {"host", 0x1B020000, 4},
        {"se", 0x50003000, 32},   {"se", 0x50005000, 32},   {"se", 0x50010000, 4},   {"se", 0x50012000, 4},
        {"extsys", 0x40110000, 4}, {"extsys", 0x40130000, 4}, {"extsys", 0x40150000, 4}, {"extsys", 0x40170000, 4},
    };
    // These two offsets are read without opening the frame first, unlike the channel read in the
    // next test.
    for (const auto& f : frames) {
        Master& m = s.by(f.side);
        EXPECT_EQ(f.channels, m.read(f.frame + 0xF80).value) << f.side << " " << std::hex << f.frame;
        EXPECT_EQ(0x0761172Eu, m.read(f.frame + 0xFC8).value) << f.side << " " << std::hex << f.frame;
    }
}

TEST(MessageUnitsSystem, AReadBeforeTheHandshakeIsReserved)
{
    System s;
    s.start();
    EXPECT_EQ(std::string::npos, s.startOutput.find("ERROR")) << s.startOutput;
    // Starts at 1 so that the 0 expected below must come from the read.
    uint64_t value = 1;
    const std::string printed = s.warningsOf([&] { value = s.host.read(0x1B800000).value; });
    EXPECT_EQ(0u, value);
    EXPECT_NE(std::string::npos, printed.find(reservedWarning)) << printed;
    // After the handshake the same read is quiet.
    System::open(s.host, 0x1B800000);
    EXPECT_EQ("", s.warningsOf([&] { s.host.read(0x1B800000); }));
}

} // namespace
