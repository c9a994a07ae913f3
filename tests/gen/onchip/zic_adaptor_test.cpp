// The interrupt-controller layout adaptor between a test master and a
// recording slave: the seven pages moved, the reserved regions aborted by
// the placeholder with its warning each time, the rest aborted silently.
#include "gen/onchip/component_zic_adaptor.h"

#include <gtest/gtest.h>

#include "tests/gen/host/register_block_bench.h"
#include "tests/gen/onchip/onchip_rig.h"

namespace {

using IoT_Velmora_NMS::Zic_adaptor_GetFactory;
using onchiptest::Seen;

const uint32_t ok = 1, abort_ = 2;

// The bench drives pvbus_in and the recorder sits on pvbus_out, so a test sees both the answer
// given to the master and what was let through. The recorder is declared first so that it outlives
// the bench.
struct Adaptor {
    explicit Adaptor(const ke::Params& params = ke::Params()) : bench(&Zic_adaptor_GetFactory, "zic_adaptor", params, "pvbus_in")
    {
        bench.block().findPort("pvbus_out")->connect(zic.bus());
        bench.init();
        bench.reset();
    }
    onchiptest::RecordingSlave zic;
    hosttest::Bench bench;
};

// The line expected for one refused read. The offset is passed as ten hex digits without the 0x,
// and it counts from the start of the reserved region, not from address 0.
std::string reservedWarning(const char* offset)
{
    return std::string("0:Zicv3_reserved_regions: read access to defined peripheral-bus interface at 0x") + offset +
           " Access to reserved region of emulated-Zicv3 memory map\n";
}

TEST(ZicAdaptor, PagesReachTheirZicv2Places)
{
    // The low 12 bits are kept and only the page changes: 0x2FFFC, in page 0x2F000, arrives as
    // 0x2FFC in page 0x2000. Four rows take the first word of a page and three the last, to catch
    // a window that is cut short.
    const struct {
        uint64_t in;
        uint64_t out;
    } pages[] = {{0x10000, 0x1000}, {0x2FFFC, 0x2FFC}, {0x30000, 0x3000}, {0x4F000, 0x4000},
                 {0x50FFC, 0x5FFC}, {0x6F000, 0x6000}, {0x70FFC, 0x7FFC}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.in);
        Adaptor a;
        EXPECT_EQ(ok, a.bench.read(p.in).status);
        EXPECT_EQ((std::vector<Seen>{{false, p.out, 0xFFFFFFFF, 4}}), a.zic.seen);
        EXPECT_TRUE(a.bench.log.empty());
    }
}

TEST(ZicAdaptor, ReservedRegionsAbortWithTheirOffsetEachTime)
{
    // The offset restarts in each gap between pages. The gap from 0x11000 reports 0x2EFFC as
    // 0x2EFFC - 0x11000 = 0x1DFFC, and the one from 0x71000 reports 0x8FFFC as 0x1EFFC.
    const struct {
        uint64_t in;
        const char* offset;
    } reserved[] = {{0x0, "0000000000"},     {0x11000, "0000000000"}, {0x2EFFC, "000001dffc"},
                    {0x4EFFC, "000001dffc"}, {0x6EFFC, "000001dffc"}, {0x8FFFC, "000001effc"},
                    {0x11008, "0000000008"}};
    for (const auto& r : reserved) {
        SCOPED_TRACE(r.in);
        Adaptor a;
        EXPECT_EQ(abort_, a.bench.read(r.in).status);
        // The second, identical read must abort and warn again; a warning given once would leave a
        // single line in the log.
        EXPECT_EQ(abort_, a.bench.read(r.in).status);
        EXPECT_EQ((hosttest::Log{reservedWarning(r.offset), reservedWarning(r.offset)}), a.bench.log);
        EXPECT_TRUE(a.zic.seen.empty());
    }
}

TEST(ZicAdaptor, BeyondTheMapTheDecoderAbortsSilently)
{
    Adaptor a;
    // The first address after the last reserved region, which ends at 0x8FFFF. No placeholder
    // covers it, hence an abort without a line.
    EXPECT_EQ(abort_, a.bench.read(0x90000).status);
    EXPECT_TRUE(a.bench.log.empty());
    EXPECT_TRUE(a.zic.seen.empty());
}

TEST(ZicAdaptor, TheReservedRegionsStayFailingWhateverIsConfigured)
{
    ke::Params p;
    // Each setting would show if it were taken: in the status, in the text of the line, or in the
    // number of lines after two reads.
    p["Zicv3_reserved_regions.fail"] = "false";
    p["Zicv3_reserved_regions.failmsg"] = "other";
    p["Zicv3_reserved_regions.warn_once"] = "true";
    Adaptor a(p);
    EXPECT_EQ(abort_, a.bench.read(0x0).status);
    EXPECT_EQ(abort_, a.bench.read(0x0).status);
    EXPECT_EQ((hosttest::Log{reservedWarning("0000000000"), reservedWarning("0000000000")}), a.bench.log);
}

} // namespace
