// Random programming-interface accesses (the whole window, widths 1 to 8,
// both securities, the lockdown input toggled) among random transactions
// on random paths, some repeated on channels decided earlier. Judged by a
// small model of the regions: no access the model denies reaches the
// slave, none it allows is refused, and LD_CTRL never falls while the
// input holds it.

#include "components/security/firewall/firewall.h"
#include "components/security/firewall/firewall_factory.h"
#include "tests/bus/mapper/mapper_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace {

using Firewall_ns::Firewall;

// An unset variable, text that atoi reads as 0, a zero and a negative number all fall back to 4000
// rounds, so the loop below runs at least once.
int iterations()
{
    const char* env = std::getenv("VELMORA_FUZZ_ITERATIONS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 4000;
}

// The port must exist and be a pv::Bus, because the cast's result is dereferenced without a check.
pv::Bus& bus(ke::Port* port) { return *dynamic_cast<pv::Bus*>(port); }

// The regions' rules written out afresh (PE_LVL 2, no size extension).
struct Model {
    const FirewallComponent_ns::FirewallComponent& fc;

    const FirewallComponentConfig& c() const { return fc.config(); }
    // Both first and last are inclusive. A region with a size exponent of 64 or more runs to the
    // top of the address space, whatever its base. One whose size is 0 reaches minimumRegionSize
    // past its base instead. Disabled regions fall out here, so callers can loop over every index.
    bool covers(const FirewallComponent_ns::Region& r, uint64_t first, uint64_t last) const
    {
        if (!r.enable || first < r.base)
            return false;
        const uint64_t end = r.sizeExponent >= 64 ? ~uint64_t(0) : r.base + r.size;
        return end == r.base ? last <= r.base + c().minimumRegionSize : last <= end;
    }
    // Counts the entries that grant the access, since callers treat one grant and several
    // differently. NUM_MPE is the last index, not the count: with the 3 set below, entries 0 to 3
    // are looked at. Bit 0x1000 of MPL makes an entry match any master, whatever its MID.
    uint32_t grants(const FirewallComponent_ns::Region& r, uint32_t bit, uint32_t master) const
    {
        uint32_t n = 0;
        for (uint32_t k = 0; k <= c().NUM_MPE; ++k)
            n += r.mpe[k].enable && (r.mpe[k].MID == master || (r.mpe[k].MPL & 0x1000)) && (r.mpe[k].MPL & bit);
        return n;
    }
    bool allows(uint64_t address, uint32_t bit, uint32_t master, FirewallComponent_ns::RegionTable& table) const
    {
        // With protection off no region is consulted: bypass alone lets everything through or
        // refuses everything.
        if (table.protectionEnable == 0)
            return table.bypassActive != 0;
        // The first decision is made for the whole 4 KB page: address 0x12344 gives first 0x12000
        // and last 0x12FFF. Region 0 is left out of the count by starting at 1.
        const uint64_t first = address & ~uint64_t(0xFFF), last = first | 0xFFF;
        int covering = 0;
        const FirewallComponent_ns::Region* only = nullptr;
        for (uint32_t i = 1; i < 256; ++i)
            if (covers(table.region(i), first, last)) {
                ++covering;
                only = &table.region(i);
            }
        // Exactly one entry must grant. Two matching entries in the single covering region refuse
        // the access just as none does.
        if (covering == 1)
            return grants(*only, bit, master) == 1;
        if (covering == 0)
            return false;
        // Two or more regions cover the page, so the access itself is judged. All regions are
        // scanned again because one that holds only part of the page was not counted above but may
        // cover this address. One region with a double grant refuses at once; otherwise exactly
        // one region must permit.
        int permitting = 0;
        for (uint32_t i = 1; i < 256; ++i) {
            if (!covers(table.region(i), address, address + 4))
                continue;
            const uint32_t g = grants(table.region(i), bit, master);
            if (g >= 2)
                return false;
            permitting += g == 1;
        }
        return permitting == 1;
    }
};

TEST(FirewallFuzz, NothingTheModelDeniesReachesTheSlave)
{
    // Each list has four entries, for FC 0 and for the three paths, which use FCs 1 to 3.
    ke::Params p;
    p["SE_LVL"] = "1";
    p["LDE_LVL"] = "2";
    p["PE_LVL"] = "2,2,2,2";
    p["ME_LVL"] = "1,1,2,1";
    p["NUM_RGN"] = "7,7,7,7";
    p["MNRS"] = "7,7,7,7";
    p["MXRS"] = "32,32,32,32";
    p["NUM_MPE"] = "3,3,3,3";
    p["PRIV_SPT"] = "1,1,1,1";
    p["INST_SPT"] = "1,1,1,1";
    p["NUM_FC"] = "3";
    ke::ComponentFactory* factory = FirewallFactory::create();
    std::unique_ptr<ke::ComponentBase> component(factory->instantiate("top:firewall", nullptr, p));
    factory->release();
    Firewall& fw = *dynamic_cast<Firewall*>(component.get());
    mappertest::Sender program(bus(fw.findPort("pvbus_program_iface")));
    ke::Signal lockdown, reset;
    lockdown.connect(*fw.findPort("lockdown"));
    reset.connect(*fw.findPort("reset_signal"));
    std::vector<std::unique_ptr<mappertest::Memory>> memories;
    std::vector<std::unique_ptr<mappertest::Sender>> masters;
    for (int n = 1; n <= 3; ++n) {
        memories.emplace_back(new mappertest::Memory("top.ram" + std::to_string(n)));
        memories.back()->below(bus(fw.findPortArrayElement("pvbus_component_m", n)));
        masters.emplace_back(new mappertest::Sender(bus(fw.findPortArrayElement("pvbus_component_s", n))));
    }
    // The last fresh read of each path, where kept[0] belongs to path 1. The attributes are stored
    // with the channel because the model needs them to judge a repeat.
    struct Kept {
        pv::Channel<pv::AccessRead>* channel = nullptr;
        uint64_t address = 0;
        pv::TransactionAttributes attributes;
    } kept[3];

    // The fixed seed lets a failing run be repeated with the same build and iteration count.
    std::mt19937 random(0x53);
    // Yields 0 to n - 1, so n must be at least 1: a 0 would wrap to the largest bound.
    auto below = [&](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random); };
    static const uint32_t offsets[] = {0x10, 0x20, 0x100, 0x10C, 0x110, 0x114, 0x118, 0x120, 0x128,
                                       0x140, 0x144, 0x14C, 0x154, 0x190, 0x200, 0x26C, 0xD04, 0xE04};
    bool held = false;
    uint32_t heldValue = 0;
    int allowed = 0, denied = 0;
    for (int i = iterations(); i > 0; --i) {
        // Of 100 rounds, about 55 go to the programming interface, 2 to reset, 2 to the lockdown
        // input and 41 to transactions.
        const uint32_t what = below(100);
        if (what < 55) {
            // A quarter of the addresses fall anywhere in the 32 windows of 0x10000 bytes. The
            // rest hit a listed offset in windows 0 to 3, for example 2 * 0x10000 + 0x10C =
            // 0x2010C.
            uint32_t address = below(4) == 0 ? below(0x200000)
                                             : below(4) * 0x10000 + offsets[below(sizeof offsets / sizeof *offsets)];
            // The usual value is a page number below 0x40 with five low bits, such as 0x12005.
            // Written as a base, it lands in the same 256 KB that the transactions use, so regions
            // and accesses meet often. The variable is 64 bits wide because an access of size 3
            // moves eight bytes.
            uint64_t value = below(4) == 0 ? random() : below(8) == 0 ? 0x80000020u : below(0x40) << 12 | below(32);
            // Offset 0x10C selects the region that later writes change. The range 0 to 8 goes one
            // past the last region, since NUM_RGN 7 means regions 0 to 7.
            if (address % 0x10000 == 0x10C)
                value = below(9);
            if (address % 0x10000 == 0x100 && below(2) == 0)
                value = 0x80000020u;
            pv::AccessBuffer record;
            record.data = reinterpret_cast<uint8_t*>(&value);
            record.accessSize = below(5) == 0 ? static_cast<int32_t>(below(4)) : 2;
            pv::TransactionAttributes a;
            a.attributeWord = below(3) == 0 ? 1u << 11 : 0;
            if (below(2))
                program.send<pv::AccessWrite>(address, record, a);
            else
                program.send<pv::AccessRead>(address, record, a);
        } else if (what < 57) {
            reset.setValue(ke::Signal::Set);
        } else if (what < 59) {
            const bool set = below(2) == 0;
            lockdown.setValue(set ? ke::Signal::Set : ke::Signal::Clear);
            // Read after the input is driven. The check further down applies only when LD_CTRL is
            // already 2 or more at that moment, and clearing the input ends it.
            held = set && fw.bank().lockdownControl().LD_CTRL() >= 2;
            heldValue = fw.bank().lockdownControl().LD_CTRL();
        } else {
            const uint32_t n = below(3);
            const bool again = kept[n].channel != nullptr && below(3) == 0;
            const uint64_t address = again ? kept[n].address : (uint64_t(below(0x40)) << 12) | (below(0x400) << 2);
            pv::TransactionAttributes a;
            if (again) {
                a = kept[n].attributes;
            } else {
                a.attributeWord = (below(2) ? 1u << 10 : 0) | (below(2) ? 1u << 11 : 0);
                a.identifier = static_cast<int32_t>(below(3));
            }
            FirewallComponent_ns::FirewallComponent& fc = fw.component(n + 1);
            const FirewallComponent_ns::AccessKind kind = FirewallComponent_ns::classifyAccess(true, a);
            // Worked out from the registers as they are now, even for a repeat. A channel whose
            // old decision outlived a register change therefore shows up as a mismatch.
            const bool expected = Model{fc}.allows(address, kind.bit, kind.masterId, fc.regions());
            uint32_t data = 0;
            pv::AccessBuffer record;
            record.data = reinterpret_cast<uint8_t*>(&data);
            record.accessSize = 2;
            pv::Tx_Result result;
            if (again) {
                result = masters[n]->again(kept[n].channel, address, record);
            } else {
                result = masters[n]->send<pv::AccessRead>(address, record, a);
                // Kept whether the read was allowed or refused, so both kinds of decision get
                // repeated later.
                kept[n] = {masters[n]->lastRead(), address, a};
            }
            ASSERT_EQ(result.isOK(), expected) << "path " << n + 1 << " address " << std::hex << address
                                               << (again ? " again" : "");
            ++(expected ? allowed : denied);
        }
        // Runs after every kind of round, resets included. The bound moves up with the register:
        // once LD_CTRL has gone from 2 to 3, a return to 2 fails.
        if (held) {
            ASSERT_GE(fw.bank().lockdownControl().LD_CTRL(), heldValue);
            heldValue = fw.bank().lockdownControl().LD_CTRL();
        }
    }
    // Guards against a run that proves nothing because nearly all accesses went one way. Both
    // counts must reach 21, so fewer than 42 iterations cannot pass.
    EXPECT_GT(allowed, 20);
    EXPECT_GT(denied, 20);
}

} // namespace
