// The register file through the device behaviours: banks, the registers
// with effects, reset values and the once-per-process reports.

#include "tests/components/network/smsc/smsc_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

using namespace smsctest;

TEST(RegisterCore, TheBankSelectIsOneByteSeenFromEveryBank)
{
    Rig rig;
    rig.bank(0);
    rig.wr(BANK, 2);
    rig.bank(3);
    rig.wr(BANK, 2); // selected from bank 3 too
    EXPECT_EQ(rig.rd(BANK), 2u);
    for (uint32_t b = 0; b < 4; ++b) {
        rig.bank(b);
        EXPECT_EQ(rig.rd(15), 0x33u) << b;
    }
    rig.bank(2);
    EXPECT_EQ(rig.rd(BANK, 2), 0x3302u);

    // A 32-bit write at offset 12 sets only the bank select.
    rig.wr(INTERRUPT_MASK, 0x5A);
    // Taken before the 4-byte write, whose bytes 12 and 13 are zero and lie over the two interrupt
    // registers of bank 2. Only byte 14, holding 3, may take effect, so status and mask must read
    // the same afterwards.
    const uint32_t status = rig.rd(INTERRUPT);
    EXPECT_EQ(rig.wr(12, 0x00030000, 4).status, 1u);
    EXPECT_EQ(rig.rd(BANK), 3u);
    rig.bank(2);
    EXPECT_EQ(rig.rd(INTERRUPT_MASK), 0x5Au);
    EXPECT_EQ(rig.rd(INTERRUPT), status);
}

TEST(RegisterCore, ByteRulesOfTheFile)
{
    Rig rig;
    rig.bank(3);
    EXPECT_EQ(rig.rd(REVISION, 2), 0x3391u);
    rig.wr(REVISION, 0x1234, 2);
    rig.wr(REVISION, 0x12);
    rig.wr(REVISION + 1, 0x34);
    EXPECT_EQ(rig.rd(REVISION, 2), 0x3391u);

    rig.bank(1);
    const uint32_t kept = rig.rd(CONTROL);
    struct Case {
        uint32_t value;
        bool eeprom;
    } cases[] = {{0x03, false}, {0x01, true}, {0x02, true}};
    // The low two bits never read back. Either one alone logs an operation, both together log
    // nothing: with CONTROL's low byte at 0x10, value 0x01 gives "EEPROM op x11".
    for (const Case& c : cases) {
        diagnostics().clear();
        rig.wr(CONTROL, kept | c.value);
        EXPECT_EQ(rig.rd(CONTROL), kept) << c.value;
        char text[32];
        std::snprintf(text, sizeof text, "EEPROM op x%X", kept | c.value);
        const bool logged = std::find(diagnostics().begin(), diagnostics().end(), text) != diagnostics().end();
        EXPECT_EQ(logged, c.eeprom) << c.value;
    }

    rig.bank(2);
    rig.core().storeByte(SMSCcore::interruptIndex, 0xFF);
    // Writing ones clears the bits that can be acknowledged: 0xFF becomes 0x29, which is 1 + 8 +
    // 32.
    rig.core().writeByte(SMSCcore::interruptIndex, 0xFF);
    EXPECT_EQ(rig.core().storedByte(SMSCcore::interruptIndex), 0x29u) << "bits 0, 3 and 5 stay";

    rig.wr(POINTER + 1, 0xFF);
    EXPECT_EQ(rig.rd(POINTER + 1), 0xF7u);

    rig.bank(0);
    EXPECT_EQ(rig.rd(15, 2), 0xB133u) << "offset 15 of bank 0, then CONFIG low";
}

TEST(RegisterCore, BytesBeyondTheFileKeepTheBankSelectReachable)
{
    Rig rig;
    // Bank 7 would begin at byte 112, past the 64 bytes of the four banks, yet offsets 14 and 15
    // must still answer or no other bank could be selected again.
    rig.bank(7);
    EXPECT_EQ(rig.rd(BANK), 7u);
    EXPECT_EQ(rig.rd(15), 0x33u);
    EXPECT_EQ(rig.rd(0, 4), 0u);
    rig.wr(0, 0xFFFFFFFF, 4); // ignored
    rig.bank(3);
    EXPECT_EQ(rig.rd(BANK), 3u);
    EXPECT_EQ(rig.rd(15, 2), 0x0033u) << "past bank 3 reads 0";
    // The second byte falls on index 64, one past the file. Wrapped to index 0 it would change
    // TCR, which the last check reads.
    rig.wr(15, 0xFFFF, 2);
    EXPECT_EQ(rig.rd(BANK), 3u);
    rig.bank(0);
    EXPECT_EQ(rig.rd(TCR, 2), 0u) << "nothing past the file landed in bank 0";
}

TEST(RegisterCore, ResetValues)
{
    Rig rig;
    rig.core().storeByte(12, 0x5A); // reserved: kept
    // Indices are bank * 16 + offset: 18 is BASE in bank 1 and 45 is INTERRUPT_MASK in bank 2.
    // Both are spoiled here so that the reset has something to restore.
    rig.core().storeByte(18, 0x11);
    rig.core().storeByte(45, 0x77);
    rig.smsc->getControlPort().reset(0);
    struct Case {
        uint32_t bank, offset, width, value;
    } cases[] = {
        {1, CONFIG, 2, 0xA0B1}, {1, BASE, 2, 0x1800}, {1, CONTROL, 2, 0x1210}, {2, INTERRUPT, 1, 0x04},
        {2, INTERRUPT_MASK, 1, 0x00}, {2, ALLOCATED, 1, 0x80}, {2, FIFO_PORTS, 2, 0x8080}, {3, MGMT + 1, 1, 0x33},
        {3, 12, 2, 0x001F}, {0, 12, 1, 0x5A},
    };
    for (const Case& c : cases) {
        rig.bank(c.bank);
        EXPECT_EQ(rig.rd(c.offset, c.width), c.value) << c.bank << ":" << c.offset;
    }
    EXPECT_EQ(rig.core().bankSelect(), 0u);
}

TEST(RegisterCore, UnsupportedFeaturesAreReportedOncePerProcess)
{
    Rig first;
    first.bank(0);
    first.wr(TCR, 0x80);
    first.wr(TCR, 0x00);
    first.wr(TCR, 0x80);
    // The report is used up for the whole process, so this holds only while nothing run earlier in
    // the same process has set the bit.
    EXPECT_EQ(diagnostics(), std::vector<std::string>{"LAN91C111 simulation does not support TCR_LO_PAD_EN"});
    Rig second; // clears the captured lines
    second.bank(0);
    second.wr(TCR, 0x80);
    // The streamed front() is evaluated only when the check fails, so it is not called on an empty
    // list.
    EXPECT_TRUE(diagnostics().empty()) << diagnostics().front();

    Rig third;
    third.bank(0);
    third.wr(TCR + 1, 0x80);
    third.wr(TCR + 1, 0x80);
    EXPECT_EQ(diagnostics(), std::vector<std::string>{"LAN91C111 simulation does not support TCR_HI_SWFDUP"});
}

TEST(RegisterCore, OutsideTheWindowOrOtherWidths)
{
    Rig rig;
    // 0x10 is the first offset past the 16-byte window and is refused, while 0x50 is answered with
    // zero.
    EXPECT_EQ(rig.access(0x10, 4).result.status, 2u);
    EXPECT_EQ(rig.wr(0x10, 1, 4).status, 2u);
    EXPECT_EQ(rig.access(0x50, 4).result.status, 1u);
    EXPECT_EQ(rig.rd(0x50, 4), 0u);
    EXPECT_EQ(rig.access(0, 8).result.status, 2u);
    EXPECT_EQ(rig.wr(0, 0, 8).status, 2u);
}

} // namespace
