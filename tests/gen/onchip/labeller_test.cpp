// The transaction labeller between a test master and a recording slave:
// the label in the master ID's upper half, everything else unchanged,
// nothing aborted, and the label on accesses through kept channels.
#include "gen/onchip/component_labeller.h"

#include <gtest/gtest.h>

#include "framework/params.h"
#include "tests/gen/host/register_block_bench.h"
#include "tests/gen/onchip/onchip_rig.h"

namespace {

using IoT_Velmora_NMS::Component__Labeller;
using IoT_Velmora_NMS::Labeller_GetFactory;
using onchiptest::Seen;

struct Path {
    explicit Path(const char* label)
    {
        ke::Params p;
        p["label"] = label;
        bench.reset(new hosttest::Bench(&Labeller_GetFactory, "cpu_labeller", p));
        bench->block().findPort("pvbus_m")->connect(target.bus());
        master.reset(new onchiptest::Master(*bench->block().findPort("pvbus_s")));
        bench->init();
        bench->reset();
    }
    onchiptest::RecordingSlave target;
    std::unique_ptr<hosttest::Bench> bench;
    std::unique_ptr<onchiptest::Master> master;
};

struct Case {
    const char* label;
    uint32_t id;
    uint32_t labelled;
};

TEST(Labeller, UpperHalfOfTheMasterIdBecomesTheLabel)
{
    const Case cases[] = {
        {"1", 10, 0x0001000A},
        {"16", 0xFFFFFFFF, 0x0010FFFF},
        {"0", 0xABCD1234, 0x00001234},
        {"65535", 0x00005678, 0xFFFF5678},
        {"70000", 0x00000005, 0xFFFF0005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Path p(c.label);
        const onchiptest::Access r = p.master->read(0x1230, 4, c.id);
        EXPECT_EQ(1u, r.status);
        EXPECT_EQ(0xC0FFEE00u, r.value);
        EXPECT_EQ(1u, p.master->write(0x8001, 0x55, 1, c.id));
        EXPECT_EQ((std::vector<Seen>{{false, 0x1230, c.labelled, 4}, {true, 0x8001, c.labelled, 1}}),
                  p.target.seen);
        EXPECT_TRUE(p.bench->log.empty());
    }
}

TEST(Labeller, LabelIsClampedAndReadBackZeroExtended)
{
    Path p("70000");
    Component__Labeller& labeller = p.bench->as<Component__Labeller>();
    int64_t value = 0;
    EXPECT_EQ(0, labeller.parameter_read_func(0x10000028, &value));
    EXPECT_EQ(65535, value);
    const int64_t written = 0x12345;
    EXPECT_EQ(0, labeller.parameter_write_func(0x10000028, &written));
    EXPECT_EQ(0x2345u, labeller.label);
}

TEST(Labeller, AccessesThroughAKeptChannelArriveLabelled)
{
    Path p("3");
    for (uint32_t i = 0; i < 4; ++i) {
        p.master->read(0x2000 + 4 * i, 4, 0x10 + i);
        p.master->write(0x2000 + 4 * i, i, 4, 0x10 + i);
    }
    ASSERT_EQ(8u, p.target.seen.size());
    for (const Seen& s : p.target.seen)
        EXPECT_EQ(0x3u, s.masterId >> 16) << s;
}

TEST(Labeller, AbsentUpstreamTargetIsTheMappersToAnswer)
{
    ke::Params params;
    params["label"] = "1";
    hosttest::Bench b(&Labeller_GetFactory, "cpu_labeller", params);
    onchiptest::Master master(*b.block().findPort("pvbus_s"));
    b.init();
    EXPECT_EQ(2u, master.read(0x0).status) << "nothing downstream: the mapper aborts";
}

} // namespace
