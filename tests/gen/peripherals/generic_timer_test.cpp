// The memory-mapped generic timer alone: its bus ports driven by test
// masters, a fake system counter on "cntvalueb" and probes on "cntpsirq".
#include "gen/peripherals/component_memory_mapped_generic_timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/gen/peripherals/peripheral_rig.h"

namespace {

using IoT_Velmora_NMS::Component__MemoryMappedGenericTimer;
using periphtest::Message;
typedef Component__MemoryMappedGenericTimer G;

// Offsets inside a timer frame. The 64-bit registers are read as two words, low word first, so the
// count's upper half is at 0x004. CNTFRQ_F at 0x010 shows the value that is written through the
// control frame's CNTFRQ at 0x000.
const uint32_t CNTPCT_L = 0x000, CNTFRQ_F = 0x010, CNTEL0ACR = 0x014, CVAL = 0x020, TVAL = 0x028, CTL = 0x02C;
// Offsets inside the control frame. CNTACR has one word for each frame, so frame n is at CNTACR0 +
// 4 * n.
const uint32_t CNTFRQ = 0x000, CNTNSAR = 0x004, CNTTIDR = 0x008, CNTACR0 = 0x040;

struct Settings {
    uint32_t numTimers = 1;
    std::string frameSecurity;
    uint32_t el0acrImplemented = 0;
    bool bypass = false;
    uint32_t diagnostics = 0;
};

// Turns the settings into the component's parameters. The numbers are widened to unsigned long
// long and the switch is passed as text.
ke::Params paramsOf(const Settings& s)
{
    ke::Params p;
    p["num_timers"] = static_cast<unsigned long long>(s.numTimers);
    p["frame_security"] = s.frameSecurity;
    p["cntel0acr_implemented"] = static_cast<unsigned long long>(s.el0acrImplemented);
    p["bypass_ctlbase"] = s.bypass ? "true" : "false";
    p["diagnostics"] = static_cast<unsigned long long>(s.diagnostics);
    return p;
}

// Wires all eight frames, their EL0 windows and their interrupt lines whatever num_timers says, so
// that a test can also reach a frame beyond the configured number.
struct GenericTimerRig {
    // With start false the component is left before init, for tests that look at what init itself
    // reports.
    explicit GenericTimerRig(const Settings& s = Settings(), bool start = true)
    {
        timer.reset(new G("top:generic_timer", &env.context, paramsOf(s)));
        // The counter and the interrupt probes are connected before init and reset, so they see
        // whatever the component drives or asks for from its start.
        counter.port.connect(*timer->findPort("cntvalueb"));
        for (int n = 0; n < 8; ++n)
            irq[n].line.connect(*timer->findPortArrayElement("cntpsirq", n));
        control.reset(new periphtest::ControlDriver(*timer));
        ctl.reset(new periphtest::BusProbe(*timer->findPort("pvbus_ctlbase_s")));
        for (int n = 0; n < 8; ++n) {
            base[n].reset(new periphtest::BusProbe(*timer->findPortArrayElement("pvbus_base_s", n)));
            el0[n].reset(new periphtest::BusProbe(*timer->findPortArrayElement("pvbus_el0base_s", n)));
        }
        if (start) {
            control->port.init();
            control->port.reset(0);
        }
    }
    // Ends the simulation while the component and the probes still exist, since the members are
    // destroyed after this body. It also runs for a rig that was not started.
    ~GenericTimerRig() { control->port.terminate(); }

    // The order matters: the timer is built on this context, so env outlives it. The counter and
    // line probes outlive the timer too, while the bus probes declared after it go first.
    fakeenv::Environment env;
    periphtest::FakeCounter counter;
    periphtest::LineProbe irq[8];
    std::unique_ptr<G> timer;
    std::unique_ptr<periphtest::ControlDriver> control;
    std::unique_ptr<periphtest::BusProbe> ctl;
    std::unique_ptr<periphtest::BusProbe> base[8];
    std::unique_ptr<periphtest::BusProbe> el0[8];
};

// ---- the control frame ----

TEST(GenericTimerControlFrame, IdentificationAccessControlAndNonSecureAccesses)
{
    Settings s;
    s.numTimers = 2;
    GenericTimerRig r(s);
    // Four bits for each frame, with 1 marking an implemented one: two timers give 0x11.
    EXPECT_EQ(0x11u, r.ctl->value(CNTTIDR));
    EXPECT_EQ(1u, r.ctl->write(CNTACR0 + 4, 0xFF));
    // Six permission bits are kept, so 0xFF reads back as 0x3F.
    EXPECT_EQ(0x3Fu, r.ctl->value(CNTACR0 + 4));
    // A status of 1 means that the access completed, not that it had an effect. The write is
    // dropped, as the read below shows.
    EXPECT_EQ(1u, r.ctl->write(CNTACR0 + 8, 0xFF)) << "frame 2 is not implemented";
    EXPECT_EQ(0u, r.ctl->value(CNTACR0 + 8));

    EXPECT_EQ(1u, r.ctl->write(CNTFRQ, 0x100));
    EXPECT_EQ(0x100u, r.ctl->value(CNTFRQ));
    EXPECT_EQ(0u, r.ctl->value(CNTFRQ, 4, true)) << "non-secure reads 0";
    // A refused non-secure write completes normally too. It shows in the unchanged 0x100 and in
    // the warning, not in the status.
    EXPECT_EQ(1u, r.ctl->write(CNTFRQ, 0x5, 4, true));
    EXPECT_EQ(0x100u, r.ctl->value(CNTFRQ));
    EXPECT_EQ(1u, r.ctl->write(CNTNSAR, 0x5, 4, true));
    EXPECT_EQ(1u, r.ctl->write(CNTTIDR, 0x5));
    EXPECT_EQ((std::vector<Message>{{"generic_timer: attempt to write CNTFRQ from non-secure mode\n", 0},
                                     {"generic_timer: attempt to write CNTNSAR from non-secure mode\n", 0},
                                     {"generic_timer: Attempt to write read-only register CNTTIDR\n", 0}}),
              r.control->messages);

    // A non-secure CNTACR write takes effect; its read needs the CNTNSAR bit.
    EXPECT_EQ(1u, r.ctl->write(CNTACR0, 0x21, 4, true));
    EXPECT_EQ(0u, r.ctl->value(CNTACR0, 4, true));
    EXPECT_EQ(1u, r.ctl->write(CNTNSAR, 0x1));
    EXPECT_EQ(0x21u, r.ctl->value(CNTACR0, 4, true));

    // Narrow reads give the low bits of the containing register.
    EXPECT_EQ(0x00A0u, r.ctl->value(0xFE2, 2));
    // The offset is aligned down to 0xFFC and the register's low byte is returned, so the byte at
    // 0xFFD is not bits 15:8.
    EXPECT_EQ(0xB1u, r.ctl->value(0xFFD, 1));
    EXPECT_EQ(0x00u, r.ctl->value(CNTFRQ + 3, 1)) << "bits 7:0 of CNTFRQ (0x100)";
    // CNTNSAR, the next word, holds 1 at this point. A read that joined the two words would give
    // 0x100000100.
    EXPECT_EQ(0x100u, r.ctl->value(CNTFRQ, 8)) << "zero-extended";
    EXPECT_EQ(0u, r.ctl->value(0xFEC));
}

// Character n of the string stands for frame n. N fixes its bit at 1, while X starts at 0 and can
// be written. So "XN" resets to 0x2, keeps 0x2 after a write of 0 and becomes 0x3 after all ones,
// with the bits above the two frames dropped.
TEST(GenericTimerControlFrame, FrameSecurityDecidesTheNonSecureAccessBits)
{
    struct Case {
        uint32_t numTimers;
        const char* security;
        uint32_t afterReset;
        uint32_t afterZero;
        uint32_t afterOnes;
    } cases[] = {
        {2, "NS", 0x1, 0x1, 0x1},
        {2, "XN", 0x2, 0x2, 0x3},
        {3, "", 0x0, 0x0, 0x7},
        {1, "N", 0x1, 0x1, 0x1},
    };
    for (const Case& c : cases) {
        Settings s;
        s.numTimers = c.numTimers;
        s.frameSecurity = c.security;
        GenericTimerRig r(s);
        EXPECT_EQ(c.afterReset, r.ctl->value(CNTNSAR)) << c.security;
        r.ctl->write(CNTNSAR, 0);
        EXPECT_EQ(c.afterZero, r.ctl->value(CNTNSAR)) << c.security;
        r.ctl->write(CNTNSAR, 0xFFFFFFFF);
        EXPECT_EQ(c.afterOnes, r.ctl->value(CNTNSAR)) << c.security;
    }
}

TEST(GenericTimerControlFrame, RefusedWidthsAbortWithTheirDiagnosticLines)
{
    // The three levels cover the steps: 0 prints nothing, 1 prints the abort of reads, and 4 adds
    // the line that describes the access and prints for writes too.
    for (uint32_t diagnostics : {0u, 1u, 4u}) {
        Settings s;
        s.diagnostics = diagnostics;
        GenericTimerRig r(s);
        testing::internal::CaptureStdout();
        // Refused for its alignment: CNTNSAR is at 0x4, and eight bytes there cross an 8-byte
        // boundary. The same width at offset 0 is accepted.
        EXPECT_EQ(2u, r.ctl->read(CNTNSAR, 8).status);
        EXPECT_EQ(2u, r.ctl->read(0x000, 16).status);
        const std::string reads = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        // Writes are stricter than reads and take exactly four aligned bytes. One and two bytes
        // are fine to read but abort here with status 2.
        EXPECT_EQ(2u, r.ctl->write(CNTFRQ, 1, 1));
        EXPECT_EQ(2u, r.ctl->write(CNTFRQ, 1, 2));
        EXPECT_EQ(2u, r.ctl->write(CNTFRQ, 1, 8));
        EXPECT_EQ(2u, r.ctl->write(CNTNSAR + 2, 1, 4));
        const std::string writes = testing::internal::GetCapturedStdout();
        // Four refused writes later the register still holds its reset value, so an abort leaves
        // no partial write behind.
        EXPECT_EQ(0u, r.ctl->value(CNTFRQ));
        if (diagnostics == 0) {
            EXPECT_EQ("", reads);
            EXPECT_EQ("", writes);
        } else if (diagnostics == 1) {
            EXPECT_EQ("==> generating Abort\n==> generating Abort\n", reads);
            EXPECT_EQ("", writes) << "write aborts print from 4 on";
        } else {
            EXPECT_EQ("generic_timer: CNTCTLBase 8-byte Secure read at offset 0x4\n==> generating Abort\n"
                      "generic_timer: CNTCTLBase 16-byte Secure read at offset 0x0\n==> generating Abort\n",
                      reads);
            EXPECT_NE(std::string::npos,
                      writes.find("generic_timer: CNTCTLBase 1-byte Secure write of 0x1 at offset 0x0\n"
                                  "==> generating Abort\n"));
        }
    }
}

// ---- the EL0 check ----

TEST(GenericTimerFrames, FrameAccessPermittedFollowsCntel0acr)
{
    // Bit 0 of cntel0acr_implemented gives frame 0 its CNTEL0ACR. Without it the values written in
    // the loop would have no register to go to.
    Settings s;
    s.el0acrImplemented = 1;
    GenericTimerRig r(s);
    // The rows follow the register groups: counts need their own count bit, the frequency either
    // one and only for reading, and CNTEL0ACR is refused in both directions. The timers need their
    // timer bit, and 0x40 to 0x4C need none. Offset 0x120 is judged as 0x20.
    struct Case {
        uint32_t offset;
        uint32_t acr;
        bool read;
        bool permitted;
    } cases[] = {
        {0x00, 0, true, false},        {0x00, G::EL0PCTEN, true, true},  {0x04, G::EL0PCTEN, false, true},
        {0x08, G::EL0PCTEN, true, false}, {0x08, G::EL0VCTEN, true, true}, {0x0C, G::EL0VCTEN, true, true},
        {0x10, 0, true, false},        {0x10, G::EL0PCTEN, true, true},  {0x10, G::EL0VCTEN, true, true},
        {0x10, 0x303, false, false},   {0x14, 0x303, true, false},        {0x14, 0x303, false, false},
        {0x20, G::EL0VTEN, true, false}, {0x20, G::EL0PTEN, true, true},  {0x2C, G::EL0PTEN, false, true},
        {0x30, G::EL0PTEN, true, false}, {0x30, G::EL0VTEN, true, true},  {0x3C, G::EL0VTEN, false, true},
        {0x40, 0, true, true},         {0x4C, 0, false, true},            {0x18, 0, true, true},
        {0x120, G::EL0PTEN, true, true}, {0x120, 0, true, false},
    };
    for (const Case& c : cases) {
        // The write goes through the full view and works with CNTACR0 still 0, so CNTACR does not
        // guard this register.
        r.base[0]->write(CNTEL0ACR, c.acr);
        EXPECT_EQ(c.permitted, r.timer->frameAccessPermitted(c.offset, 0, c.read))
            << std::hex << c.offset << " acr " << c.acr << (c.read ? " read" : " write");
    }
}

// ---- the access prologue, one row per case ----

struct PrologueCase {
    const char* what;
    bool nonSecure;
    bool bypass;
    // Selects the EL0 window of frame 0 for the access under test. The setup and the read-back use
    // the full view in all rows.
    bool el0View;
    uint32_t cntel0acr; // written through the full view first
    uint32_t cntacr;    // written through the control frame first
    bool write;
    uint32_t offset;
    uint32_t bytes;
    uint64_t data;
    // 1 for an access that completed, including one refused by a permission that reads 0 or is
    // ignored; 2 for one that aborts.
    uint32_t status;
    uint64_t value;       // a read's value; for a write the value read back at `offset` afterwards
    const char* message;  // the one warning expected, or null
};

// The two halves differ, 0x12 above and 0x34567890 below, so a read that takes the wrong half or
// width cannot match by chance.
const uint64_t count = 0x0000001234567890ull;

// Neighbouring rows show the order of the checks. A secure misaligned read aborts with 2, but the
// same read from the non-secure side completes with 0, because security is decided before the
// width. Bypass lifts the security and CNTACR checks, yet the CNTFRQ write still warns.
const PrologueCase prologueCases[] = {
    {"secure read", false, false, false, 0, G::RPCT, false, CNTPCT_L, 4, 0, 1, 0x34567890, nullptr},
    {"64-bit read, the whole count", false, false, false, 0, G::RPCT, false, CNTPCT_L, 8, 0, 1, count, nullptr},
    {"byte at 0x1: the count's low byte", false, false, false, 0, G::RPCT, false, 0x1, 1, 0, 1, 0x90, nullptr},
    {"high half", false, false, false, 0, G::RPCT, false, 0x004, 4, 0, 1, 0x12, nullptr},
    {"virtual count under RVCT", false, false, false, 0, G::RVCT, false, 0x008, 4, 0, 1, 0x34567890, nullptr},
    {"CNTACR refuses", false, false, false, 0, 0, false, CNTPCT_L, 4, 0, 1, 0, nullptr},
    {"non-secure to a secure frame", true, false, false, 0, G::RPCT, false, CNTPCT_L, 4, 0, 1, 0, nullptr},
    {"bypass: no security, no CNTACR", true, true, false, 0, 0, false, CNTPCT_L, 4, 0, 1, 0x34567890, nullptr},
    {"misaligned read", false, false, false, 0, G::RPCT, false, 0x2, 4, 0, 2, 0, nullptr},
    {"16-byte read", false, false, false, 0, G::RPCT, false, 0x0, 16, 0, 2, 0, nullptr},
    {"non-secure misaligned: refused before the width", true, false, false, 0, 0, false, 0x2, 4, 0, 1, 0, nullptr},
    {"EL0 without EL0PCTEN", false, false, true, 0, G::RPCT, false, CNTPCT_L, 4, 0, 1, 0, nullptr},
    {"EL0 with EL0PCTEN", false, false, true, G::EL0PCTEN, G::RPCT, false, CNTPCT_L, 4, 0, 1, 0x34567890, nullptr},
    {"EL0 CNTEL0ACR reads 0", false, false, true, 0x303, 0, false, CNTEL0ACR, 4, 0, 1, 0, nullptr},
    {"full CNTEL0ACR", false, false, false, 0x303, 0, false, CNTEL0ACR, 4, 0, 1, 0x303, nullptr},
    {"EL0 CNTFRQ needs a count bit", false, false, true, G::EL0PTEN, G::RFRQ, false, CNTFRQ_F, 4, 0, 1, 0, nullptr},
    {"EL0 CNTFRQ with EL0VCTEN", false, false, true, G::EL0VCTEN, G::RFRQ, false, CNTFRQ_F, 4, 0, 1, 0x100,
     nullptr},
    {"EL0 CNTFRQ with EL0VCTEN but no RFRQ", false, false, true, G::EL0VCTEN, 0, false, CNTFRQ_F, 4, 0, 1, 0,
     nullptr},
    {"EL0 auto-increment follows CNTACR only", false, false, true, 0, G::RWPT, false, 0x048, 4, 0, 1, 0, nullptr},
    {"CVAL write refused by CNTACR", false, false, false, 0, 0, true, CVAL, 4, 0x55, 1, 0, nullptr},
    {"CVAL write", false, false, false, 0, G::RWPT, true, CVAL, 4, 0x55, 1, 0x55, nullptr},
    {"64-bit CVAL write sets both halves", false, false, false, 0, G::RWPT, true, CVAL, 8, 0x700000055ull, 1,
     0x700000055ull, nullptr},
    {"16-bit write aborts", false, false, false, 0, G::RWPT, true, CVAL, 2, 0x55, 2, 0, nullptr},
    {"EL0 CVAL write without EL0PTEN", false, false, true, 0, G::RWPT, true, CVAL, 4, 0x55, 1, 0, nullptr},
    {"non-secure CVAL write ignored", true, false, false, 0, G::RWPT, true, CVAL, 4, 0x55, 1, 0, nullptr},
    {"CNTFRQ write without RFRQ warns", false, false, false, 0, 0, true, CNTFRQ_F, 4, 1, 1, 0x100,
     "generic_timer: CNTBase0 access(write) error: register 0x10 (CNTFRQ) is read-only"},
    {"CNTFRQ write with bypass but no RFRQ warns", false, true, false, 0, 0, true, CNTFRQ_F, 4, 1, 1, 0x100,
     "generic_timer: CNTBase0 access(write) error: register 0x10 (CNTFRQ) is read-only"},
    {"CNTFRQ write with RFRQ is silent", false, false, false, 0, G::RFRQ, true, CNTFRQ_F, 4, 1, 1, 0x100, nullptr},
    {"CNTPCT write warns", false, false, false, 0, G::RPCT, true, 0x00C, 4, 1, 1, 0x12,
     "generic_timer: CNTBase0 access(write) error: register 0xc (CNTVCT_H) is read-only"},
    {"auto-increment value is read-only, unnamed", false, false, false, 0, G::RWPT, true, 0x040, 4, 1, 1, 0,
     "generic_timer: CNTBase0 access(write) error: register 0x40 () is read-only"},
    {"invalid read is silent at diagnostics 0", false, false, false, 0, 0, false, 0x018, 4, 0, 1, 0, nullptr},
    {"invalid write always warns", false, false, false, 0, 0, true, 0x018, 4, 1, 1, 0,
     "generic_timer: CNTBase0 access(write) error: invalid address 0x18"},
    {"identification is read-only", false, false, false, 0, 0, true, 0xFE0, 4, 1, 1, 0xA2,
     "generic_timer: CNTBase0 access(write) error: invalid address 0xfe0"},
    {"virtual timer reads 0", false, false, false, 0, 0, false, 0x030, 4, 0, 1, 0, nullptr},
    {"timer configuration", false, false, false, 0, 0, false, 0x050, 4, 0, 1, 1, nullptr},
};

TEST(GenericTimerFrames, AccessPrologue)
{
    // Each row gets a fresh rig, so registers, permissions and warnings of one row cannot
    // influence the next.
    for (const PrologueCase& c : prologueCases) {
        SCOPED_TRACE(c.what);
        Settings s;
        s.bypass = c.bypass;
        s.el0acrImplemented = 1;
        GenericTimerRig r(s);
        r.counter.count = count;
        r.ctl->write(CNTFRQ, 0x100);
        r.base[0]->write(CNTEL0ACR, c.cntel0acr);
        r.ctl->write(CNTACR0, c.cntacr);
        periphtest::BusProbe& bus = c.el0View ? *r.el0[0] : *r.base[0];
        // Drops whatever the setup writes above reported, so that the list holds only the warnings
        // of the access under test.
        r.control->messages.clear();
        if (c.write) {
            EXPECT_EQ(c.status, bus.write(c.offset, c.data, c.bytes, c.nonSecure));
            // Read back in the full view with every permission.
            r.ctl->write(CNTACR0, 0x3F);
            // Narrow writes are read back as the whole aligned word. The 2-byte write to 0x20 is
            // checked with a 4-byte read there, the 8-byte write with an 8-byte read.
            const uint32_t width = c.bytes == 8 ? 8 : 4;
            // The read-back may add messages of its own, so the list is saved first and restored
            // after it.
            const std::vector<Message> warnings = r.control->messages;
            EXPECT_EQ(c.value, r.base[0]->value(c.offset & ~(width - 1), width));
            r.control->messages = warnings;
        } else {
            const periphtest::Access a = bus.read(c.offset, c.bytes, c.nonSecure);
            EXPECT_EQ(c.status, a.status);
            // An aborted read has no value to rely on, so the 0 in those rows is not compared.
            if (c.status == 1) {
                EXPECT_EQ(c.value, a.value);
            }
        }
        if (c.message != nullptr) {
            EXPECT_EQ((std::vector<Message>{{c.message, 0}}), r.control->messages);
        } else {
            // front() is evaluated only when the expectation fails, and then the list has an
            // entry. Calling it before the check would read from an empty vector.
            EXPECT_TRUE(r.control->messages.empty()) << r.control->messages.front().text;
        }
    }
}

// ---- compare and interrupt ----

TEST(GenericTimerFrames, TvalMinusOneFiresInsideTheWriteWhenEnabled)
{
    GenericTimerRig r;
    r.counter.count = 1000;
    r.ctl->write(CNTACR0, G::RWPT);
    r.base[0]->write(CTL, G::CtlEnable);
    // TVAL is a signed 32-bit distance from the count: 0xFFFFFFFF is -1, so the compare value
    // becomes 1000 - 1 = 999, which the count has already passed.
    r.base[0]->write(TVAL, 0xFFFFFFFF);
    EXPECT_EQ(999u, r.base[0]->value(CVAL));
    EXPECT_TRUE(r.irq[0].raised()) << "fired inside the write";
    EXPECT_EQ(G::CtlEnable | G::CtlIStatus, r.base[0]->value(CTL));
    EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, r.base[0]->value(TVAL, 8)) << "sign-extended";

    // The same write on a second rig without the enable. The compare value has passed there as
    // well, but neither the status bit nor the line may show it.
    GenericTimerRig d;
    d.counter.count = 1000;
    d.ctl->write(CNTACR0, G::RWPT);
    d.base[0]->write(TVAL, 0xFFFFFFFF);
    EXPECT_EQ(0u, d.base[0]->value(CTL)) << "disabled: ISTATUS stays 0";
    EXPECT_FALSE(d.irq[0].raised());
}

TEST(GenericTimerFrames, CompareReachedLaterFiresOnceAndANewCompareLowersIt)
{
    GenericTimerRig r;
    r.ctl->write(CNTACR0, G::RWPT);
    r.base[0]->write(CTL, G::CtlEnable);
    r.base[0]->write(CVAL, 500);
    // One below the compare value, then equal to it: the condition is count at or above compare,
    // so 500 already fires.
    r.counter.setCount(499);
    EXPECT_FALSE(r.irq[0].raised());
    r.counter.setCount(500);
    EXPECT_TRUE(r.irq[0].raised());
    // TVAL reads the distance left, here 500 - 500 = 0.
    EXPECT_EQ(1u, r.base[0]->value(TVAL) == 0 ? 1u : 0u);
    r.base[0]->write(CVAL, 800);
    EXPECT_FALSE(r.irq[0].raised());
    EXPECT_EQ(G::CtlEnable, r.base[0]->value(CTL));
    // The new compare value must also reach the counter as a request. Otherwise nothing would call
    // the timer back at 800.
    EXPECT_EQ(800u, r.counter.requests.back());
}

TEST(GenericTimerFrames, AMaskedFrameMeetsItsCompareAndUnmaskingRaisesIt)
{
    Settings s;
    s.diagnostics = 1;
    GenericTimerRig r(s);
    r.counter.count = 100;
    r.ctl->write(CNTACR0, G::RWPT);
    // Capturing starts before the first write, because the diagnostic lines are printed to stdout
    // during the writes themselves.
    testing::internal::CaptureStdout();
    r.base[0]->write(CTL, G::CtlEnable | G::CtlIMask);
    r.base[0]->write(CVAL, 50);
    // The count of 100 is past 50, so the status bit is set in spite of the mask. The mask holds
    // back just the line, which lets the unmasking below raise it without a new compare.
    EXPECT_EQ(G::CtlEnable | G::CtlIMask | G::CtlIStatus, r.base[0]->value(CTL));
    EXPECT_FALSE(r.irq[0].raised());
    r.base[0]->write(CTL, G::CtlEnable);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(r.irq[0].raised());
    EXPECT_NE(std::string::npos, out.find("generic_timer: CNTBase0 IRQ set: imask cleared and uncovered it\n")) << out;
    EXPECT_NE(std::string::npos, out.find("generic_timer: CNTBase0: compare value updated to 0x32\n")) << out;
    EXPECT_NE(std::string::npos, out.find("generic_timer: CNTBase0 timer is enabled, masked\n")) << out;
}

// A frame enabled after its compare value passed fires at the enabling
// write: the counter's call back while it was disabled found it skipped.
TEST(GenericTimerFrames, EnablingAFrameWhoseCompareHasPassedFiresIt)
{
    GenericTimerRig r;
    r.ctl->write(CNTACR0, G::RWPT);
    r.base[0]->write(CVAL, 200);
    r.counter.setCount(300);
    EXPECT_FALSE(r.irq[0].raised());
    r.base[0]->write(CTL, G::CtlEnable);
    EXPECT_TRUE(r.irq[0].raised());
    EXPECT_EQ(G::CtlEnable | G::CtlIStatus, r.base[0]->value(CTL));
    // Disabling lowers it; enabling again raises it again.
    r.base[0]->write(CTL, 0);
    EXPECT_FALSE(r.irq[0].raised());
    r.base[0]->write(CTL, G::CtlEnable);
    EXPECT_TRUE(r.irq[0].raised());
}

TEST(GenericTimerFrames, AutoIncrementComparesAgainstItsOwnValue)
{
    GenericTimerRig r;
    r.counter.count = 1000;
    r.ctl->write(CNTACR0, G::RWPT);
    r.base[0]->write(CTL, G::CtlEnable);
    // Puts the ordinary compare value far beyond the counts used here, so an interrupt at 1100 can
    // only come from the auto-increment value.
    r.base[0]->write(CVAL, 0xFFFFFFFF);
    // 0x048 holds the step of 100. Enabling through 0x04C then arms the value at count + step,
    // 1000 + 100 = 1100.
    r.base[0]->write(0x048, 100);
    r.base[0]->write(0x04C, 0x3);
    EXPECT_EQ(1100u, r.base[0]->value(0x040, 8));
    // Of the 0x3 written only the enable bit reads back. Bit 1 is not stored by writing 1.
    EXPECT_EQ(1u, r.base[0]->value(0x04C));
    r.counter.setCount(1100);
    EXPECT_TRUE(r.irq[0].raised()) << "AIVAL, not CVAL";
    r.base[0]->write(0x04C, 0x1);
    EXPECT_FALSE(r.irq[0].raised()) << "bit 1 clear lowers it";
    // The next value is 1100 + 100, counted from the moment of clearing.
    EXPECT_EQ(1200u, r.base[0]->value(0x040, 8)) << "re-armed from the count";
}

TEST(GenericTimerFrames, AFrameBeyondNumTimersAnswersButNeverFires)
{
    Settings s;
    s.numTimers = 2;
    // An unimplemented frame has no CNTACR that keeps a permission, so its registers are reached
    // with the bypass.
    s.bypass = true;
    GenericTimerRig r(s);
    EXPECT_EQ(0x11u, r.ctl->value(CNTTIDR));
    r.base[5]->write(CTL, G::CtlEnable);
    r.base[5]->write(CVAL, 10);
    EXPECT_EQ(10u, r.base[5]->value(CVAL));
    EXPECT_EQ(10u, r.base[5]->value(CVAL, 4, true)) << "non-secure with the bypass";
    r.counter.setCount(20);
    EXPECT_FALSE(r.irq[5].raised());
    // The count of 20 is past the compare value of 10, yet the status bit stays clear too: the
    // frame stores its registers but takes no part in the comparison.
    EXPECT_EQ(G::CtlEnable, r.base[5]->value(CTL));
}

TEST(GenericTimerFrames, TheEl0WindowOfElementZeroIsFrameZero)
{
    Settings s;
    s.el0acrImplemented = 1;
    GenericTimerRig r(s);
    // The EL0 window needs both permissions, RWPT in CNTACR0 and EL0PTEN in CNTEL0ACR. A value
    // written there is then read through both windows, since they share one register.
    r.ctl->write(CNTACR0, G::RWPT);
    r.base[0]->write(CNTEL0ACR, G::EL0PTEN);
    EXPECT_EQ(1u, r.el0[0]->write(CVAL, 0x77));
    EXPECT_EQ(0x77u, r.base[0]->value(CVAL));
    EXPECT_EQ(0x77u, r.el0[0]->value(CVAL));
}

TEST(GenericTimerFrames, ResetAndTimerResetLowerTheInterrupts)
{
    GenericTimerRig r;
    r.ctl->write(CNTACR0, G::RWPT);
    r.ctl->write(CNTFRQ, 5);
    r.base[0]->write(CTL, G::CtlEnable);
    // A distance of 0 sets the compare value to the present count, so the interrupt is raised at
    // once.
    r.base[0]->write(TVAL, 0);
    ASSERT_TRUE(r.irq[0].raised());
    ke::Signal timerReset;
    timerReset.connect(*r.timer->findPort("timer_reset"));
    // The Clear level resets nothing, so the line is still up. The reset belongs to Set and also
    // returns the control frame's registers to 0.
    timerReset.setValue(ke::Signal::Clear);
    EXPECT_TRUE(r.irq[0].raised());
    timerReset.setValue(ke::Signal::Set);
    EXPECT_FALSE(r.irq[0].raised());
    EXPECT_EQ(0u, r.ctl->value(CNTFRQ));
    EXPECT_EQ(0u, r.ctl->value(CNTACR0));
}

// ---- parameters ----

TEST(GenericTimerParameters, OutOfRangeValuesAreClamped)
{
    // Values outside the range move to the nearest limit: 0 timers become 1 and 9 become 8. The
    // clamping happens in the constructor, as no init follows.
    struct Case {
        const char* name;
        unsigned long long given;
        uint64_t kept;
    } cases[] = {
        {"num_timers", 0, 1}, {"num_timers", 9, 8}, {"cntel0acr_implemented", 300, 255}, {"diagnostics", 7, 4},
    };
    for (const Case& c : cases) {
        ke::Params p;
        p[c.name] = c.given;
        fakeenv::Environment env;
        G timer("top:t", &env.context, p);
        // Starts at a value that no row expects, so a read that left it untouched would fail the
        // comparison.
        int64_t value = -1;
        ASSERT_EQ(0, timer.parameter_read_func(timer.parameterIdFromName(c.name), &value));
        EXPECT_EQ(c.kept, static_cast<uint64_t>(value)) << c.name << " " << c.given;
    }
    fakeenv::Environment env;
    G timer("top:t", &env.context, ke::Params());
    EXPECT_EQ(0x10000065u, timer.parameterIdFromName("num_timers"));
    EXPECT_EQ(0xFFFFFFFFu, timer.parameterIdFromName(""));
    EXPECT_EQ(0u, timer.parameterIdFromName("size"));
    EXPECT_EQ(5u, timer.getParameterDescriptions().size());
}

TEST(GenericTimerParameters, BadFrameSecurityIsFatalAtInit)
{
    // The two ways to be wrong: "NS" has two characters for one frame, while "Q" has the right
    // length but an unknown letter. Each has its own text.
    struct Case {
        uint32_t numTimers;
        const char* security;
        const char* text;
    } cases[] = {
        {1, "NS",
         "generic_timer: frame_security parameter specified, but the value doesn't define N/S/X security for "
         "precisely 1 frames"},
        {1, "Q", "generic_timer: unexpected character 'Q' in frame_security string Q"},
    };
    for (const Case& c : cases) {
        Settings s;
        s.numTimers = c.numTimers;
        s.frameSecurity = c.security;
        // The rig is not started, so the init below is the first one and its message comes first
        // in the list. No reset follows the failed init.
        GenericTimerRig r(s, false);
        r.control->port.init();
        // Has to be an ASSERT, since the next line reads the first message and needs the list not
        // to be empty.
        ASSERT_FALSE(r.control->messages.empty()) << c.security;
        // The message carries -2, where the warnings in the tests above carry 0, so the number is
        // part of what is checked.
        EXPECT_EQ((Message{c.text, -2}), r.control->messages.front()) << r.control->messages.front().text;
    }
}

} // namespace
