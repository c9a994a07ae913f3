// The component around the core: enabled, not_lan911x, widths, MAC address
// texts, the reset's link-state sequence, the interrupt line and a
// driver-like transmit and receive.

#include "tests/components/network/smsc/smsc_rig.h"

#include <gtest/gtest.h>

namespace {

using namespace smsctest;

// Reads the address through the registers, first byte at the lowest offset, and leaves bank 1
// selected.
std::vector<uint8_t> ia(Rig& rig)
{
    rig.bank(1);
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < 6; ++i)
        out.push_back(static_cast<uint8_t>(rig.rd(IA + i)));
    return out;
}

TEST(SMSCComponent, DisabledReadsZeroAndIgnoresWrites)
{
    // Without an "enabled" entry the controller is off.
    ke::Params params;
    Rig rig(params);
    for (uint32_t width : {1u, 2u, 4u}) {
        for (uint32_t offset : {0u, 10u, 14u, 0x64u, 0xFFCu}) {
            Rig::Read r = rig.access(offset, width);
            EXPECT_EQ(r.result.status, 1u);
            EXPECT_EQ(r.value, 0u);
            // At offset 14 this would change the bank select if the write got through; the
            // bankSelect check after the loops relies on that.
            EXPECT_EQ(rig.wr(offset, 0xFFFFFFFF, width).status, 1u);
        }
    }
    EXPECT_EQ(rig.core().bankSelect(), 0u);
    EXPECT_TRUE(rig.bridge.log.empty()) << "none is selected: the host side is not asked";
}

TEST(SMSCComponent, NotLan911xAnswersTheProbe)
{
    ke::Params params = enabledParams();
    params["not_lan911x"] = "true";
    Rig rig(params);
    EXPECT_EQ(rig.rd(0x64, 4), 0xFFFFFFFFu);
    EXPECT_EQ(rig.access(0x84, 4).result.status, 1u);
    EXPECT_EQ(rig.rd(0x84, 4), 0u);
    // Without the parameter the same two offsets are refused with status 2 instead of being
    // answered.
    Rig plain;
    EXPECT_EQ(plain.access(0x64, 4).result.status, 2u);
    EXPECT_EQ(plain.access(0x84, 4).result.status, 2u);
    EXPECT_EQ(plain.access(0, 3).result.status, 2u) << "no such width";
}

TEST(SMSCComponent, MacAddressTexts)
{
    // A text replaces only the bytes it spells: "aA:Bb:cc" leaves byte 3 at its default 0xEF,
    // while the trailing colon of "00:11:22:" starts a fourth byte that becomes 0. "Auto" with a
    // capital is not the keyword; its A is taken as a hex digit and gives 0x0A.
    struct Case {
        const char* key;
        const char* text;
        std::vector<uint8_t> expected; // bytes checked from 0
    } cases[] = {
        {"mac_address", "00:11:22:33:44:55", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}},
        {"mac_address", "00-11-22-33-44-55", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}},
        {"mac_address", "001122334455", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}},
        {"mac_address", "aA:Bb:cc", {0xAA, 0xBB, 0xCC, 0xEF}},
        {"mac_address", "00:11:22:", {0x00, 0x11, 0x22, 0x00}},
        {"mac_address", "Auto", {0x0A, 0x00, 0x00, 0x00}},
        {"ethernet_mac", "02:03:04:05:06:07", {0x02, 0x03, 0x04, 0x05, 0x06, 0x07}},
    };
    for (const Case& c : cases) {
        ke::Params params = enabledParams();
        params[c.key] = c.text;
        Rig rig(params);
        std::vector<uint8_t> got = ia(rig);
        // Cut to the bytes the case names, as a short text says nothing about the later ones.
        got.resize(c.expected.size());
        EXPECT_EQ(got, c.expected) << c.text;
        // The address kept by the component and the one in the registers must agree for all six
        // bytes.
        EXPECT_EQ(std::vector<uint8_t>(rig.smsc->macAddress(), rig.smsc->macAddress() + 6), ia(rig));
    }
    // 00:11:22 leaves bytes 3-5 at the default.
    ke::Params params = enabledParams();
    params["mac_address"] = "00:11:22";
    Rig partial(params);
    Rig untouched;
    std::vector<uint8_t> a = ia(partial), b = ia(untouched);
    EXPECT_EQ(std::vector<uint8_t>(a.begin() + 3, a.end()), std::vector<uint8_t>(b.begin() + 3, b.end()));
    EXPECT_EQ(b[0], 0x00);
    EXPECT_EQ(b[1], 0x02);
}

TEST(SMSCComponent, AutomaticAddressesAreLocalUnicast)
{
    for (const char* text : {"auto", "automatic"}) {
        ke::Params params = enabledParams();
        params["mac_address"] = text;
        Rig rig(params);
        const uint8_t first = rig.smsc->macAddress()[0];
        // Bit 0 of the first byte marks a group address and bit 1 a locally administered one, so
        // the two together must read 2. The other bits may differ from run to run.
        EXPECT_EQ(first & 0x03, 0x02) << text;
    }
    // Nothing is read while disabled.
    ke::Params params;
    params["mac_address"] = "11:11:11:11:11:11";
    Rig disabled(params);
    EXPECT_NE(disabled.smsc->macAddress()[0], 0x11);
}

TEST(SMSCComponent, ResetAsksTheBridgeForItsAddressThenStartsTheWorker)
{
    Rig rig;
    // The Rig constructor has already done one reset, with macItem still 0. The log is cleared
    // next so that the second reset is seen alone.
    EXPECT_EQ(rig.bridge.log, (std::vector<std::string>{"set 4", "get", "set 1", "set 2"}));
    rig.bridge.log.clear();
    // The lowest byte of the item is the first address byte, so 0x665544332211 reads back as 11 22
    // 33 44 55 66.
    rig.bridge.macItem = 0x665544332211ull;
    rig.smsc->getControlPort().reset(0);
    EXPECT_EQ(rig.bridge.log, (std::vector<std::string>{"set 4", "get", "set 1", "set 2"}));
    EXPECT_EQ(ia(rig), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
}

TEST(SMSCComponent, CacheSizeOutsideItsRangeTakesTheNearestBound)
{
    struct Case {
        const char* value;
        uint32_t used;
        const char* printed;
    } cases[] = {
        {"0", 8192, "ERROR: cache_size 0 is outside 8192 to 131072; 8192 is used\n"},
        {"262144", 131072, "ERROR: cache_size 262144 is outside 8192 to 131072; 131072 is used\n"},
        {"10000", 10000, ""},
    };
    for (const Case& c : cases) {
        ke::Params params = enabledParams();
        params["cache_size"] = c.value;
        // Capturing has to start before the Rig is built, because the message is printed during
        // construction.
        testing::internal::CaptureStdout();
        Rig rig(params);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(rig.smsc->cacheSize(), c.used);
        // The memory is rounded up to whole 2048-byte units while cacheSize keeps the given
        // number: 10000 gives 12047 / 2048 = 5 units, or 10240 bytes.
        EXPECT_EQ(rig.mmu().memorySize(), (c.used + 2047) / 2048 * 2048);
        EXPECT_EQ(rig.selfCheck(), "");
    }
}

TEST(SMSCComponent, ADriverSendsAndReceives)
{
    Rig rig;
    // Probe.
    rig.bank(0);
    EXPECT_EQ(rig.rd(BANK + 1), 0x33u);
    rig.bank(3);
    EXPECT_EQ(rig.rd(REVISION, 2), 0x3391u);
    rig.bank(1);
    EXPECT_EQ(rig.rd(BASE, 2), 0x1800u);
    EXPECT_EQ(rig.rd(CONFIG, 2), 0xA0B1u);
    rig.bank(0);
    EXPECT_EQ(rig.rd(MIR), 4u);

    // Send 60 bytes.
    rig.enableTransmit();
    const std::vector<uint8_t> out = frameOf(60, 7);
    rig.transmit(out);
    ASSERT_EQ(rig.bridge.frames.size(), 1u);
    EXPECT_EQ(rig.bridge.frames[0], out);
    // transmit leaves bank 2 selected, which this write depends on: in bank 1 the same offset is
    // CONTROL.
    rig.wr(INTERRUPT, SMSCcore::transmitDone);

    // Receive 64 bytes with the receive interrupt unmasked.
    rig.bank(2);
    rig.wr(INTERRUPT_MASK, 0x01);
    // Construction and reset may already have driven the line, so the checks below count from
    // here.
    const std::size_t levelsBefore = rig.intr.levels.size();
    const std::vector<uint8_t> in = frameOf(64, 9);
    rig.bridge.deliver(in);
    EXPECT_NE(rig.rd(INTERRUPT) & 0x01, 0u);
    ASSERT_EQ(rig.intr.levels.size(), levelsBefore + 1);
    EXPECT_EQ(rig.intr.levels.back(), ke::Signal::Set);
    // The stored packet is 4 bytes of status and count, the 64 frame bytes, then a pad and a
    // control byte. The count of 70 covers all of them.
    std::vector<uint8_t> stored = rig.readReceived(4 + 64 + 2);
    EXPECT_EQ(stored[0] | stored[1] << 8, 0) << "status";
    EXPECT_EQ(stored[2] | stored[3] << 8, 70) << "count";
    EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 4, stored.begin() + 68), in);
    EXPECT_EQ(stored[69], 0x40) << "control";
    EXPECT_EQ(rig.intr.levels.size(), levelsBefore + 1) << "driven on change only";
    // Releasing the only received packet empties the receive queue, so the line falls and the high
    // byte of FIFO_PORTS goes to 0x80.
    rig.wr(MMU_COMMAND, 0x80); // remove and release
    EXPECT_EQ(rig.intr.levels.back(), ke::Signal::Clear);
    EXPECT_EQ(rig.intr.levels.size(), levelsBefore + 2);
    EXPECT_EQ(rig.rd(FIFO_PORTS + 1), 0x80u);
    EXPECT_EQ(rig.selfCheck(), "");
}

TEST(SMSCComponent, AFullMemoryDropsLinkFrames)
{
    Rig rig(enabledParams(8192));
    // 32 pages: each 64-byte frame takes one page and 8 must stay free.
    for (int i = 0; i < 40; ++i)
        rig.bridge.deliver(frameOf(64));
    EXPECT_EQ(rig.mmu().freePages(), 8u) << "24 stored, the rest dropped";
    rig.bank(2);
    // Releasing the front frame raises the free pages from 8 to 9, and the next frame takes that
    // page again.
    rig.wr(MMU_COMMAND, 0x80);
    rig.bridge.deliver(frameOf(64));
    EXPECT_EQ(rig.mmu().freePages(), 8u) << "room for one more";
    EXPECT_EQ(rig.selfCheck(), "");
}

} // namespace

namespace {

TEST(SMSCComponent, ADriverThroughTheBusPort)
{
    Rig rig;
    // These helpers check the status of every access themselves. They use EXPECT because a fatal
    // ASSERT cannot be used in a function that returns a value.
    auto rd = [&](uint32_t offset, uint32_t width = 1) {
        Rig::Read r = rig.busAccess(offset, width);
        EXPECT_EQ(r.result.status, 1u) << offset;
        return r.value;
    };
    auto wr = [&](uint32_t offset, uint32_t value, uint32_t width = 1) {
        EXPECT_EQ(rig.busWrite(offset, value, width).status, 1u) << offset;
    };
    // Probe.
    EXPECT_EQ(rd(BANK + 1), 0x33u);
    wr(BANK, 3);
    EXPECT_EQ(rd(REVISION, 2), 0x3391u);
    wr(BANK, 1);
    EXPECT_EQ(rd(BASE, 2), 0x1800u);
    EXPECT_EQ(rd(CONFIG, 2), 0xA0B1u);
    wr(BANK, 0);
    EXPECT_EQ(rd(MIR), 4u);
    EXPECT_EQ(rig.busAccess(0x10, 4).result.status, 2u) << "outside the 16-byte window";

    // Send 60 bytes.
    wr(TCR, 0x01);
    wr(BANK, 2);
    wr(MMU_COMMAND, 0x20);
    // The number the allocation answered must go to PNR before the data is written, since PNR
    // names the packet that DATA fills.
    const uint32_t packet = rd(ALLOCATED);
    wr(PNR, packet);
    wr(POINTER, 0x4000, 2);
    const std::vector<uint8_t> out = frameOf(60, 3);
    for (uint8_t b : Rig::packetFor(out))
        wr(DATA, b);
    wr(MMU_COMMAND, 0xC0);
    ASSERT_EQ(rig.bridge.frames.size(), 1u);
    EXPECT_EQ(rig.bridge.frames[0], out);
    // The low byte of FIFO_PORTS names the packet just sent.
    EXPECT_EQ(rd(FIFO_PORTS), packet);

    // Receive 64 bytes.
    wr(INTERRUPT_MASK, 0x01);
    const std::vector<uint8_t> in = frameOf(64, 5);
    rig.bridge.deliver(in);
    EXPECT_EQ(rig.intr.levels.back(), ke::Signal::Set);
    EXPECT_NE(rd(INTERRUPT) & 1u, 0u);
    // 0xC000 already contains 0x4000. Compared with the 0x4000 used for sending, the extra 0x8000
    // turns DATA to the received packet.
    wr(POINTER, 0xC000 | 0x4000, 2);
    // One 4-byte read takes status in the low half and count in the high half, 0x00460000, and
    // moves the pointer on to the first frame byte.
    EXPECT_EQ(rd(DATA, 4), 70u << 16) << "status 0, count 70";
    std::vector<uint8_t> data;
    for (int i = 0; i < 64; ++i)
        data.push_back(static_cast<uint8_t>(rd(DATA)));
    EXPECT_EQ(data, in);
    // The frame length is even, so a zero pad byte comes first and the control byte 0x40 is the
    // high half.
    EXPECT_EQ(rd(DATA, 2), 0x4000u) << "pad and control";
    wr(MMU_COMMAND, 0x80);
    EXPECT_EQ(rig.intr.levels.back(), ke::Signal::Clear);
    EXPECT_EQ(rig.selfCheck(), "");
}

} // namespace
