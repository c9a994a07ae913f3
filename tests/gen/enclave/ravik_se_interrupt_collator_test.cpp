// The enclave's interrupt collator alone, with a recording peer on its
// output: the OR of the inputs, repeated states, the trace at diagnostics
// 4, and states kept across a reset.
#include "gen/enclave/component_ravik_se_interrupt_collator.h"

#include <gtest/gtest.h>

#include "tests/gen/host/register_block_bench.h"

namespace {

using IoT_Velmora_NMS::Component__Ravik_SE_Interrupt_Collator;
using IoT_Velmora_NMS::Ravik_SE_Interrupt_Collator_GetFactory;
using hosttest::Log;

// Bench around a lone collator. Passing connected as false leaves the output port without a peer,
// for checking that the state is worked out with nobody listening. The constructor does not empty
// the log after init, so the first take() in a test also shows that init drives nothing.
struct Collator : hosttest::Bench {
    explicit Collator(const ke::Params& params = ke::Params(), bool connected = true)
        : hosttest::Bench(&Ravik_SE_Interrupt_Collator_GetFactory, "interrupt_collator", params, "input[0]")
    {
        if (connected)
            signalPeer("output");
        init();
    }
    void input(int i, ke::Signal::State s) { drive("input[" + std::to_string(i) + "]", s); }
    Component__Ravik_SE_Interrupt_Collator& gate() { return as<Component__Ravik_SE_Interrupt_Collator>(); }
};

TEST(RavikSEInterruptCollator, OutputIsTheOrOfTheInputs)
{
    Collator c;
    c.input(5, ke::Signal::Set);
    EXPECT_EQ((Log{"output Set"}), c.take());
    c.input(5, ke::Signal::Clear);
    EXPECT_EQ((Log{"output Clear"}), c.take());

    c.input(3, ke::Signal::Set);
    c.input(70, ke::Signal::Set);
    // Two inputs went Set but one entry is expected: input 70 finds the OR already Set, so the
    // output is not called a second time.
    EXPECT_EQ((Log{"output Set"}), c.take());
    c.input(3, ke::Signal::Clear);
    EXPECT_TRUE(c.take().empty()) << "input 70 keeps it Set, and nothing is called";
    c.input(70, ke::Signal::Set);
    c.input(70, ke::Signal::Set);
    EXPECT_TRUE(c.take().empty()) << "a repeated state changes nothing";
    // Input 127 takes over before 70 lets go, so the OR stays Set through the handover and the log
    // stays empty.
    c.input(127, ke::Signal::Set);
    c.input(70, ke::Signal::Clear);
    EXPECT_TRUE(c.take().empty());
    c.input(127, ke::Signal::Clear);
    EXPECT_EQ((Log{"output Clear"}), c.take());
}

TEST(RavikSEInterruptCollator, TraceStopsAtTheFirstSetInput)
{
    ke::Params p;
    p["diagnostics"] = "4";
    Collator c(p);
    c.input(2, ke::Signal::Set);
    c.input(9, ke::Signal::Set);
    // Capture begins after the two Sets, whose own trace lines would otherwise be part of the text
    // compared.
    testing::internal::CaptureStdout();
    // Input 9 really changes here, so the inputs are scanned from 0 and the scan ends at 2, still
    // Set. The result equals the present output, so no "returning" line follows. The second Clear
    // repeats the state and prints its setvalue line alone.
    c.input(9, ke::Signal::Clear);
    c.input(9, ke::Signal::Clear);
    EXPECT_EQ("Ravik_SE_Interrupt_Collator::setvalue(9,Clear)\n"
              "Ravik_SE_Interrupt_Collator using input 0 which is clear\n"
              "Ravik_SE_Interrupt_Collator using input 1 which is clear\n"
              "Ravik_SE_Interrupt_Collator using input 2 which is set\n"
              "Ravik_SE_Interrupt_Collator calculation returned Set\n"
              "Ravik_SE_Interrupt_Collator::setvalue(9,Clear)\n",
              testing::internal::GetCapturedStdout());
    testing::internal::CaptureStdout();
    // With the last Set input gone the scan has to run through to 127, and the changed result adds
    // the "returning Clear" line.
    c.input(2, ke::Signal::Clear);
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, text.find("using input 127 which is clear\n"
                                           "Ravik_SE_Interrupt_Collator calculation returned Clear\n"
                                           "Ravik_SE_Interrupt_Collator returning Clear\n"));
}

TEST(RavikSEInterruptCollator, StatesFollowWithoutAnOutputAndSurviveReset)
{
    Collator unconnected(ke::Params(), false);
    unconnected.input(4, ke::Signal::Set);
    EXPECT_EQ(uint32_t(ke::Signal::Set), unconnected.gate().outputState);

    Collator c;
    c.input(0, ke::Signal::Set);
    // Drops the "output Set" entry, so that the next take() shows what the reset alone drives.
    c.take();
    c.reset();
    EXPECT_TRUE(c.take().empty()) << "nothing is driven";
    EXPECT_EQ(uint32_t(ke::Signal::Set), c.gate().outputState);
    c.init();
    EXPECT_EQ(uint32_t(ke::Signal::Clear), c.gate().outputState) << "init clears without driving";
    EXPECT_TRUE(c.take().empty());
    // The collator has no parameter of this name, and an unknown name gives id 0.
    EXPECT_EQ(0u, c.gate().parameterIdFromName("BootROM_config"));
    EXPECT_EQ(0xFFFFFFFFu, c.gate().parameterIdFromName(""));
}

} // namespace
