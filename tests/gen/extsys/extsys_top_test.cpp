// The external system and its harness connected as the top level connects
// them: the phases run without a wiring report, and the processor's bus
// reaches the harness's units through both decoders.
#include <gtest/gtest.h>

#include <string>

#include "gen/extsys/component_ravik_external_system.h"
#include "gen/extsys/component_ravik_external_system_harness_0.h"
#include "tests/gen/extsys/extsys_rig.h"

namespace {

using extsystest::expectCleanWiring;
using extsystest::Log;
using extsystest::Rig;
using extsystest::with;

// extsys0 and extsys_harness0 with the connections between them; the rest of
// the top level's lines stay open.
struct Top {
    // Each rig captures its own construction, so the two outputs are checked first, and only then
    // is a capture opened for the connections made here. That text is kept in `wiring` for the
    // test to judge.
    Top()
        : extsys(&IoT_Velmora_NMS::Ravik_External_System_GetFactory, "extsys0", with({{"extsys_terminal.quiet", "1"}})),
          harness(&IoT_Velmora_NMS::Ravik_External_System_Harness_0_GetFactory, "extsys_harness0")
    {
        expectCleanWiring(extsys.constructionOutput());
        expectCleanWiring(harness.constructionOutput());
        testing::internal::CaptureStdout();
        extsys.port("extsys_pvbus_m").connect(harness.port("extsys_pvbus_s"));
        // Pairs of harness output and external system input. Outputs with index 0 go to inputs 3
        // and 5, those with index 1 to inputs 7 and 9.
        const char* const irqs[][2] = {{"extsys_mailo0_irq_m[0]", "irqs[3]"},
                                       {"extsys_mailo1_irq_m[0]", "irqs[5]"},
                                       {"extsys_mailo0_irq_m[1]", "irqs[7]"},
                                       {"extsys_mailo1_irq_m[1]", "irqs[9]"}};
        for (const auto& irq : irqs)
            harness.port(irq[0]).connect(extsys.port(irq[1]));
        wiring = testing::internal::GetCapturedStdout();
    }
    Rig extsys;
    Rig harness;
    std::string wiring;
};

TEST(ExternalSystemTop, PhasesRunWithoutAWiringReport)
{
    Top t;
    // Opened after Top is built, since its constructor makes captures of its own and two cannot be
    // open together.
    testing::internal::CaptureStdout();
    t.extsys.start();
    t.harness.start();
    // Terminated by hand so that what this phase prints falls inside the capture; the rigs'
    // destructors then do not send it again.
    t.extsys.terminate();
    t.harness.terminate();
    const std::string printed = t.wiring + testing::internal::GetCapturedStdout();
    expectCleanWiring(printed);
    EXPECT_EQ(std::string::npos, printed.find("ERROR")) << printed;
    EXPECT_EQ(std::string::npos, printed.find("undefined behaviour")) << printed;
}

TEST(ExternalSystemTop, TheProcessorsBusReachesTheHostFacingSenderFrame)
{
    Top t;
    extsystest::Master& cpu = t.extsys.masterOn("ahbdecoder.pvbus_s");
    extsystest::Master& frame = t.harness.masterOn("extsys_to_host_mailo_s.pvbus_s_snd");
    t.extsys.start();
    t.harness.start();
    // The processor sees the frame at 0x40110000, so its write to 0x40110F88 is found by the
    // frame's own master at offset 0xF88.
    ASSERT_TRUE(cpu.write(0x40110F88, 1).ok());
    EXPECT_EQ(1u, frame.read(0xF88).value);
    // What is written at offset 0x00C is read at offset 0x000, and both the frame's master and the
    // processor must see it there.
    ASSERT_TRUE(cpu.write(0x4011000C, 0x3).ok());
    EXPECT_EQ(0x3u, frame.read(0x000).value);
    EXPECT_EQ(0x3u, cpu.read(0x40110000).value);
    // The sender interrupts arrive on the processor's inputs 3, 5, 7 and 9.
    const char* const sources[] = {"extsys_to_host_mailo_s.snd_combined_irq", "extsys_to_host_mailo_ns.snd_combined_irq",
                                   "extsys_to_se_mailo_s.snd_combined_irq", "extsys_to_se_mailo_ns.snd_combined_irq"};
    const char* const inputs[] = {"cpu.intisr[3]", "cpu.intisr[5]", "cpu.intisr[7]", "cpu.intisr[9]"};
    for (const char* input : inputs)
        t.extsys.recordSignal(input);
    for (int k = 0; k < 4; ++k) {
        // Raises the harness's line directly. All four inputs are recorded and take() empties the
        // log each time, so a signal on a wrong or second input would fail the comparison. For k =
        // 1 the one entry must be "cpu.intisr[5] Set".
        static_cast<ke::Signal&>(t.harness.port(sources[k])).setValue(ke::Signal::Set);
        EXPECT_EQ((Log{std::string(inputs[k]) + " Set"}), t.extsys.take()) << sources[k];
    }
}

} // namespace
