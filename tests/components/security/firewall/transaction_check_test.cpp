// A firewall component's remap answers and per-transaction checks, with
// its real decision group and a fake continuation below the intermediary;
// and random region tables against a small reference model.

#include "firewall_rig.h"

#include "bus/access_buffer.h"
#include "bus/channel/remap_context_transaction_generator.h"
#include "bus/mapper/remap_request.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using FirewallComponent_ns::TransactionCheck;
using fwtest::FirewallRig;
using fwtest::InterruptStatus;
using fwtest::TempFile;

// Permission entries lie 8 bytes apart: entry k has its MID at RGN_MID0 + 8 * k and its MPL at
// RGN_MPL0 + 8 * k.
constexpr uint32_t PE_CTRL = 0x100, RWE_CTRL = 0x10C, RGN_CTRL0 = 0x110, RGN_CTRL1 = 0x114, RGN_CFG0 = 0x120,
                   RGN_SIZE = 0x128, RGN_TCFG0 = 0x130, RGN_TCFG2 = 0x138, RGN_MID0 = 0x140, RGN_MPL0 = 0x144,
                   ME_CTRL = 0x200;
// Both bits clear means a secure, unprivileged access, which is what a request with attribute word
// 0 stands for.
constexpr uint32_t PRIV = 1u << 10, NS = 1u << 11;

// A request for one address. The remap answers partly by writing into it (pageBase, attributes,
// intermediary, decisionGroups), so a test makes a new one for each remap instead of reusing an
// answered one.
struct FixedRequest : pv::RemapRequest {
    FixedRequest(uint64_t at, bool read, uint32_t attributeWord, int32_t master = 0)
    {
        address = at;
        pageBase = at & ~uint64_t(0xFFF);
        isRead = read;
        attributes.attributeWord = attributeWord;
        // The master number, which permission entries compare with their MID.
        attributes.identifier = master;
    }
    const CapturedAccess* captureTransaction() override { return nullptr; }
    void respond(pv::Tx_Result) override {}
};

// Below the intermediary: counts what reaches it and answers `answer`.
struct FakeContinuation : pv::RemapContextTransactionGenerator {
    pv::Tx_Result access(pv::Tx_Result& status, uint64_t, pv::AccessBuffer&, bool) override
    {
        // Counting calls separates the two sources of a status 2: a refusal by the firewall leaves
        // the count alone, while an error from below raises it.
        ++calls;
        status = answer;
        return status;
    }
    void retain() override {}
    void release() override {}
    int calls = 0;
    // 1 is the success status here; a test sets 2 to play a downstream error.
    pv::Tx_Result answer = pv::Tx_Result(1);
};

// A transaction of the page through whatever the request placed.
uint32_t transact(pv::RemapRequest& request, FakeContinuation& below, uint64_t at)
{
    // The intermediary is handed this context and not the request, so direction and attributes
    // must be copied over first. The caller must have seen the remap place an intermediary, since
    // the pointer is used unchecked.
    below.attributes = request.attributes;
    below.isRead = request.isRead;
    pv::AccessBuffer buffer;
    // The size is an exponent: 2 means 4 bytes, matching the address + 4 given to the reference in
    // the random test.
    buffer.accessSize = 2;
    pv::Tx_Result result;
    if (request.isRead)
        request.intermediary->read(&result, at, &buffer, &below);
    else
        request.intermediary->write(&result, at, &buffer, &below);
    return result.status;
}

// Builds FC 0 alone, with regions 0 to 7 and four permission entries in each. The arguments are
// the two settings that tests vary: translation, off by default, and the minimum region size.
FirewallRig& component(FirewallRig& rig, const char* te = "0", const char* mnrs = "7")
{
    rig.params["SE_LVL"] = "1";
    rig.params["PE_LVL"] = "2";
    rig.params["ME_LVL"] = "1";
    rig.params["TE_LVL"] = te;
    rig.params["NUM_RGN"] = "7";
    rig.params["MNRS"] = mnrs;
    rig.params["MXRS"] = "32";
    rig.params["PROT_SIZE"] = "32";
    rig.params["NUM_MPE"] = "3";
    rig.params["PRIV_SPT"] = "1";
    rig.params["INST_SPT"] = "1";
    return rig.build(1);
}

// Programs region r through its permission entry 0 and leaves it selected. It disables the region
// first, because an enabled one refuses a new base; it sets the size before the base, which is
// aligned to it, and enables last. A failed ASSERT leaves only this helper, so the calling test
// runs on.
void region(FirewallRig& rig, uint32_t r, uint32_t base, uint32_t exponent, uint32_t mpl, bool enable = true)
{
    ASSERT_TRUE(rig.write(0, RWE_CTRL, r));
    ASSERT_TRUE(rig.write(0, RGN_CTRL0, 0));
    ASSERT_TRUE(rig.write(0, RGN_SIZE, exponent));
    ASSERT_TRUE(rig.write(0, RGN_CFG0, base));
    // Bit 12 lets the entry match every master, so callers need not program a MID.
    ASSERT_TRUE(rig.write(0, RGN_MPL0, mpl | 0x1000));
    // Bit k + 1 enables entry k, so 0x2 switches on entry 0.
    ASSERT_TRUE(rig.write(0, RGN_CTRL1, 0x2));
    ASSERT_TRUE(rig.write(0, RGN_CTRL0, enable ? 1 : 0));
}

TEST(FirewallCheck, BypassDecidesWhileProtectionIsOff)
{
    FirewallRig rig;
    component(rig);
    FixedRequest request(0x1234, true, 0);
    EXPECT_EQ(rig.fc(0).remap(request), uint32_t(TransactionCheck::Downstream));
    // One answer holds for the whole page, so no transaction needs checking on its way.
    EXPECT_EQ(request.intermediary, nullptr);
    // Even a bypass answer registers a decision group, through which a later PE_CTRL write can
    // revoke it.
    EXPECT_EQ(request.decisionGroups.size(), 1u);
    // Bit 5 turns bypass off while bit 31 leaves protection off, and then nothing gets through.
    ASSERT_TRUE(rig.write(0, PE_CTRL, 0x20));
    FixedRequest refused(0x1234, true, 0);
    EXPECT_EQ(rig.fc(0).remap(refused), uint32_t(TransactionCheck::DefaultSlave));
}

TEST(FirewallCheck, TwoCoveringRegionsCheckEveryTransaction)
{
    FirewallRig rig;
    component(rig);
    // Region 1 spans 0x10000 to 0x1FFFF and region 2 spans 0x10000 to 0x11FFF, so the access at
    // 0x10100 lies in both.
    region(rig, 1, 0x10000, 16, 0x600);
    region(rig, 2, 0x10000, 13, 0x600);
    ASSERT_TRUE(rig.write(0, PE_CTRL, 0x80000000));
    FixedRequest request(0x10100, false, PRIV);
    // Downstream here does not mean permitted: the page is let through to an intermediary that
    // decides each transaction.
    EXPECT_EQ(rig.fc(0).remap(request), uint32_t(TransactionCheck::Downstream));
    ASSERT_NE(request.intermediary, nullptr);
    FakeContinuation below;
    EXPECT_EQ(transact(request, below, 0x10100), 2u); // both permit: refused
    EXPECT_EQ(below.calls, 0);
    EXPECT_EQ(rig.takeStatus(0), InterruptStatus::regionError);
    EXPECT_EQ(rig.read(0, 0x180), 0x10100u); // the fault is logged
    // Region 2 no longer grants a secure privileged write: one permits.
    ASSERT_TRUE(rig.write(0, RWE_CTRL, 2));
    ASSERT_TRUE(rig.write(0, RGN_MPL0, 0x200 | 0x1000));
    // No second remap is made. The intermediary placed earlier must see the new permission on its
    // next transaction.
    EXPECT_EQ(transact(request, below, 0x10100), 1u);
    EXPECT_EQ(below.calls, 1);
    // A downstream error is logged while monitoring.
    ASSERT_TRUE(rig.write(0, ME_CTRL, 0x80000000));
    below.answer = pv::Tx_Result(2);
    EXPECT_EQ(transact(request, below, 0x10104), 2u);
    EXPECT_EQ(rig.fc(0).monitor().size(true), 1u);
}

TEST(FirewallCheck, TranslationMovesThePage)
{
    FirewallRig rig;
    component(rig, "2");
    ASSERT_TRUE(rig.write(0, RWE_CTRL, 4)); // FC 0's regions 0 to 2 never translate
    ASSERT_TRUE(rig.write(0, RGN_SIZE, 16));
    ASSERT_TRUE(rig.write(0, RGN_CFG0, 0x10000));
    ASSERT_TRUE(rig.write(0, RGN_TCFG0, 0x80000000));
    ASSERT_TRUE(rig.write(0, RGN_TCFG2, 1u << 17 | 2u << 12)); // translate, clear privileged
    // All twelve access kinds and every master are granted, so that only the translation is under
    // test.
    ASSERT_TRUE(rig.write(0, RGN_MPL0, 0x1FFF));
    ASSERT_TRUE(rig.write(0, RGN_CTRL1, 0x2));
    ASSERT_TRUE(rig.write(0, RGN_CTRL0, 1));
    ASSERT_TRUE(rig.write(0, PE_CTRL, 0x80000020)); // bypass off: translation applies
    FixedRequest request(0x00012345, true, PRIV);
    EXPECT_EQ(rig.fc(0).remap(request), uint32_t(TransactionCheck::Downstream));
    // The page 0x12000 lies 0x2000 into the region at 0x10000, and the same offset from the target
    // 0x80000000 gives 0x80002000.
    EXPECT_EQ(request.pageBase, 0x80002000u);
    EXPECT_EQ(request.attributes.attributeWord & PRIV, 0u);
}

TEST(FirewallCheck, ASecurePrivilegedWriteNeedsMplBitTen)
{
    for (uint32_t bit = 0; bit < 12; ++bit) {
        // A new rig for each bit keeps a grant from an earlier round out of the table.
        FirewallRig rig;
        component(rig);
        region(rig, 1, 0x10000, 16, 1u << bit);
        ASSERT_TRUE(rig.write(0, PE_CTRL, 0x80000020));
        FixedRequest request(0x10000, false, PRIV);
        // The bit number adds 6 for secure, 3 for privileged and 1 for write, which makes 10; the
        // other eleven bits must lead to the default slave.
        EXPECT_EQ(rig.fc(0).remap(request) == TransactionCheck::Downstream, bit == 10) << bit;
    }
}

TEST(FirewallCheck, AWithdrawnPermissionStopsGranting)
{
    FirewallRig rig;
    component(rig);
    // 0x40 is bit 6, a secure unprivileged read, which is the access requested below.
    region(rig, 1, 0x10000, 16, 0x40);
    ASSERT_TRUE(rig.write(0, PE_CTRL, 0x80000020));
    FixedRequest request(0x10000, true, 0);
    ASSERT_EQ(rig.fc(0).remap(request), uint32_t(TransactionCheck::Downstream));
    // The key identifies the decision as it stood at this remap; it is kept so that it can be
    // offered again after the permission changes.
    const pv::RemapDecisionKey key = request.decisionGroups.at(0).key;
    // Mended: an MPL write revokes what was decided, as every input of the decision does.
    ASSERT_TRUE(rig.write(0, RGN_MPL0, 0x80));
    EXPECT_TRUE(rig.fc(0).decisionGroup().settleReadDecision(nullptr, key)); // stale
    FixedRequest again(0x10000, true, 0);
    EXPECT_EQ(rig.fc(0).remap(again), uint32_t(TransactionCheck::DefaultSlave));
    for (uint32_t offset : {RGN_MID0, RGN_CTRL1, 0x020u /* RGN_SCTRL0 */, PE_CTRL}) {
        const uint64_t generation = rig.fc(0).decisionGroup().generation();
        // PE_CTRL is given the value it already holds, so the generation must move on the write
        // itself and not just on a changed value.
        ASSERT_TRUE(rig.write(0, offset, offset == PE_CTRL ? 0x80000020 : 0xFFFFFFFF)) << offset;
        EXPECT_NE(rig.fc(0).decisionGroup().generation(), generation) << offset;
    }
}

TEST(FirewallCheck, PagesTheRegionsCannotDecide)
{
    // A region smaller than a page never covers one.
    FirewallRig small;
    // MNRS is 0 in place of the usual 7, under which an exponent of 8 is raised to 12, a whole
    // page.
    component(small, "0", "0");
    // 2^8 is 256 bytes, so even a grant of everything to everyone cannot decide a 4 KB page.
    region(small, 4, 0x10000, 8, 0x1FFF);
    ASSERT_TRUE(small.write(0, PE_CTRL, 0x80000020));
    FixedRequest request(0x10000, true, 0);
    EXPECT_EQ(small.fc(0).remap(request), uint32_t(TransactionCheck::DefaultSlave));

    // With one region the remap never examines region 0.
    FirewallRig single;
    // 0 is the highest region number, which leaves region 0 alone.
    single.params["NUM_RGN"] = "0";
    single.params["PE_LVL"] = "2";
    single.params["SE_LVL"] = "1";
    single.params["MXRS"] = "32";
    single.build(1);
    ASSERT_TRUE(single.write(0, PE_CTRL, 0x80000000));
    FixedRequest any(0x1000, true, 0);
    EXPECT_EQ(single.fc(0).remap(any), uint32_t(TransactionCheck::DefaultSlave));
    EXPECT_EQ(single.status(0), 0u); // no status at remap time
}

TEST(FirewallCheck, ARegionFromTheFileCoversItsPageOnceEnabled)
{
    // The file gives component 1 two 4 KB regions (size is an exponent), the second at 268435456,
    // which is 0x10000000.
    TempFile file(R"({"FirewallComponents": [{"ComponentID": 1, "Regions": [
        {"base_address": 0, "size": 12, "MULnPO2": false},
        {"base_address": 268435456, "size": 12, "MULnPO2": false}]}]})");
    FirewallRig rig;
    rig.params["PE_LVL"] = "1,1";
    rig.params["NUM_RGN"] = "1,1";
    rig.params["SE_LVL"] = "1";
    rig.params["CONFIG_FILE"] = file.path;
    rig.build(2);
    EXPECT_TRUE(rig.messages.empty());
    ASSERT_TRUE(rig.write(1, RWE_CTRL, 1));
    EXPECT_FALSE(rig.write(1, RGN_CFG0, 0x20000000)); // fixed at design time
    EXPECT_EQ(rig.read(1, RGN_CFG0), 0x10000000u);
    // At PE_LVL 1 the bounds are fixed, but permissions and enables are still programmed at run
    // time, and the region covers nothing until it is enabled.
    ASSERT_TRUE(rig.write(1, RGN_MPL0, 0x40));
    ASSERT_TRUE(rig.write(1, RGN_CTRL1, 0x2));
    ASSERT_TRUE(rig.write(1, RGN_CTRL0, 1));
    ASSERT_TRUE(rig.write(1, PE_CTRL, 0x80000000));
    FirewallComponent_ns::RegionTable& t = rig.fc(1).regions();
    EXPECT_TRUE(t.covers(t.region(1), 0x10000000, 0x10000FFF));
    EXPECT_FALSE(t.covers(t.region(1), 0x10000000, 0x10001001));
    FixedRequest request(0x10000800, true, 0);
    EXPECT_EQ(rig.fc(1).remap(request), uint32_t(TransactionCheck::Downstream));
}

TEST(FirewallCheck, AWholeAddressSpaceRegionCoversTheTop)
{
    FirewallRig rig;
    rig.params["PE_LVL"] = "2";
    rig.params["MXRS"] = "64";
    rig.params["MNRS"] = "7";
    rig.params["NUM_RGN"] = "7";
    rig.build(1);
    ASSERT_TRUE(rig.write(0, RWE_CTRL, 4));
    ASSERT_TRUE(rig.write(0, RGN_SIZE, 64));
    ASSERT_TRUE(rig.write(0, RGN_CTRL0, 1));
    const FirewallComponent_ns::RegionTable& t = rig.fc(0).regions();
    // Mended: 2^64 bytes reach the last address, not one minimum block.
    EXPECT_TRUE(t.covers(t.region(4), 0xFFFFFFFFFFFFF000ull, 0xFFFFFFFFFFFFFFFFull));
    EXPECT_TRUE(t.covers(t.region(4), 0x100000, 0x100FFF));
}

// ---- random tables against a reference ----

// The regions' rules written out afresh: cover, grant, page decision and
// transaction check, at PE_LVL 2 without the size extension.
struct Reference {
    // Both members refer into the rig, so a Reference must not outlive it, and it sees register
    // writes made after its construction.
    const FirewallComponent_ns::RegionTable& table;
    const FirewallComponentConfig& c;

    bool covers(const FirewallComponent_ns::Region& r, uint64_t first, uint64_t last) const
    {
        if (!r.enable || first < r.base)
            return false;
        // 2^64 does not fit in 64 bits, so base + size cannot express this end; the exponent
        // decides instead.
        const uint64_t end = r.sizeExponent >= 64 ? ~uint64_t(0) : r.base + r.size;
        // A zero size stands for one minimum block. The end compared is base + size itself, so a
        // 4-byte access at the last word, whose last is address + 4, still counts as covered.
        return end == r.base ? last <= r.base + c.minimumRegionSize : last <= end;
    }
    // Counts the granting entries instead of stopping at the first, because callers accept exactly
    // one: two grants in a region fail just as none does.
    uint32_t grants(const FirewallComponent_ns::Region& r, uint32_t bit, uint32_t master) const
    {
        // Bits 0-11: ns/s x unpriv/priv x read/write/fetch; all supported here.
        uint32_t n = 0;
        for (uint32_t k = 0; k <= c.NUM_MPE; ++k)
            n += r.mpe[k].enable && (r.mpe[k].MID == master || (r.mpe[k].MPL & 0x1000)) && (r.mpe[k].MPL & bit);
        return n;
    }
    // 0 downstream, 1 default slave, 2 checked per transaction.
    int page(uint64_t address, uint32_t bit, uint32_t master) const
    {
        const uint64_t first = address & ~uint64_t(0xFFF), last = first | 0xFFF;
        std::vector<uint32_t> covering;
        // Starts at 1 because region 0 takes no part in these decisions. The loop runs to 255
        // whatever NUM_RGN is, so it relies on the table answering for those numbers too.
        for (uint32_t i = 1; i < 256; ++i)
            if (covers(table.region(i), first, last))
                covering.push_back(i);
        // Two covering regions always defer to the transaction check, whatever they grant.
        if (covering.size() >= 2)
            return 2;
        if (covering.size() == 1 && grants(table.region(covering[0]), bit, master) == 1)
            return 0;
        return 1;
    }
    bool permits(uint64_t first, uint64_t last, uint32_t bit, uint32_t master) const
    {
        int permitting = 0;
        for (uint32_t i = 1; i < 256; ++i) {
            // Coverage is asked for the transaction's own span here, not for its whole page.
            if (!covers(table.region(i), first, last))
                continue;
            const uint32_t g = grants(table.region(i), bit, master);
            // A doubled grant inside one region refuses the access outright, even when another
            // region permits it.
            if (g >= 2)
                return false;
            permitting += g == 1;
        }
        return permitting == 1;
    }
};

TEST(FirewallCheck, RandomTablesAgreeWithTheReference)
{
    // The fixed seed repeats the same tables on every run with one standard library; the
    // distribution's algorithm may differ between libraries.
    std::mt19937 random(52);
    // Draws from 0 to n - 1. n must be at least 1, as 0 would wrap round to the whole 32-bit
    // range.
    auto below = [&](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random); };
    int seen[3] = {0, 0, 0};
    int checked[2] = {0, 0};
    for (int table = 0; table < 60; ++table) {
        FirewallRig rig;
        component(rig);
        for (uint32_t r = 1; r <= 7; ++r) {
            ASSERT_TRUE(rig.write(0, RWE_CTRL, r));
            ASSERT_TRUE(rig.write(0, RGN_SIZE, 10 + below(10)));
            // Bases stay below page 0x40 while accesses reach page 0x47, so some accesses fall
            // past the regions.
            ASSERT_TRUE(rig.write(0, RGN_CFG0, below(0x40) << 12));
            for (uint32_t k = 0; k < 4; ++k) {
                ASSERT_TRUE(rig.write(0, RGN_MID0 + 8 * k, below(3)));
                ASSERT_TRUE(rig.write(0, RGN_MPL0 + 8 * k, below(0x2000)));
            }
            // Four random bits land on bits 1 to 4, one enable for each entry.
            ASSERT_TRUE(rig.write(0, RGN_CTRL1, below(16) << 1));
            // Three regions in four are enabled, and only after their other registers are set,
            // since an enabled region refuses a new base.
            ASSERT_TRUE(rig.write(0, RGN_CTRL0, below(4) != 0));
        }
        ASSERT_TRUE(rig.write(0, PE_CTRL, 0x80000020));
        const Reference ref{rig.fc(0).regions(), rig.fc(0).config()};
        for (int access = 0; access < 200; ++access) {
            // The offset is a multiple of 4 up to 0xFFC, so a 4-byte access never runs into the
            // next page.
            const uint64_t address = (uint64_t(below(0x48)) << 12) | (below(0x400) << 2);
            const bool read = below(2) == 0;
            const uint32_t attributes = (below(2) ? PRIV : 0) | (below(2) ? NS : 0);
            const uint32_t master = below(3);
            FixedRequest request(address, read, attributes, static_cast<int32_t>(master));
            const uint32_t answer = rig.fc(0).remap(request);
            // Classifying after the remap is sound because translation is off in this rig, so the
            // attributes are still those requested.
            const FirewallComponent_ns::AccessKind kind = FirewallComponent_ns::classifyAccess(read, request.attributes);
            const int expected = ref.page(address, kind.bit, master);
            ++seen[expected];
            ASSERT_EQ(answer == TransactionCheck::DefaultSlave, expected == 1) << std::hex << address;
            ASSERT_EQ(request.intermediary != nullptr, expected == 2) << std::hex << address;
            if (expected != 2)
                continue;
            // This name hides the random generator for the rest of the loop body, so every draw
            // has to come before it.
            FakeContinuation below;
            const uint32_t status = transact(request, below, address);
            const bool permitted = ref.permits(address, address + 4, kind.bit, master);
            ASSERT_EQ(below.calls == 1, permitted) << std::hex << address;
            ASSERT_EQ(status == 1, permitted);
            ++checked[permitted ? 1 : 0];
        }
    }
    // Every outcome came up.
    for (int n : seen)
        EXPECT_GT(n, 100);
    // These floors are lower because only pages with two or more covering regions get this far.
    // They keep the test from passing without having tried both outcomes.
    EXPECT_GT(checked[0], 10);
    EXPECT_GT(checked[1], 10);
}

} // namespace
