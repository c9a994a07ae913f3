// The on-chip peripherals where the host composes them, reached through
// the host's decoders: the real-time clock and the interrupt-controller
// layout adaptor with its reserved regions.
#include <gtest/gtest.h>

#include "gen/host/component_ravik_host.h"
#include "tests/gen/host/register_block_bench.h"

namespace {

using IoT_Velmora_NMS::Ravik_Host_GetFactory;

TEST(OnChipInTheHost, ClockAndAdaptorThroughTheDecoders)
{
    hosttest::Bench b(&Ravik_Host_GetFactory, "host", {}, "se_to_host_access_pvbus_s");
    b.init();
    b.reset();
    b.take();
    EXPECT_EQ(0xB2u, b.read(0x1A600FE0).value);
    EXPECT_EQ(0x8Eu, b.read(0x1A600FFC).value);
    EXPECT_EQ(0xB2u, b.read(0x1A60FFE0).value) << "the 4 KiB slave repeats over the 64 KiB window";
    EXPECT_TRUE(b.take().empty());

    EXPECT_EQ(2u, b.read(0x1C011008).status);
    EXPECT_EQ((hosttest::Log{"0:Zicv3_reserved_regions: read access to defined peripheral-bus interface at "
                             "0x0000000008 Access to reserved region of emulated-Zicv3 memory map\n"}),
              b.take());

    // Zicv2 page 0x1000 of the interrupt controller: no reserved-region answer.
    b.read(0x1C010004);
    EXPECT_TRUE(b.take().empty());
    EXPECT_EQ(2u, b.read(0x1C090000).status) << "beyond the adaptor's map";
    EXPECT_TRUE(b.take().empty());
}

} // namespace
