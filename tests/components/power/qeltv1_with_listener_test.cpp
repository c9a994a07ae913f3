// A unit configured as the secure enclave's, on a P-Channel listener with
// diagnostics on: the listener accepts at once and reports each request.

#include <gtest/gtest.h>

#include "components/power/pchannel_listener.h"
#include "tests/components/power/qelt_fixture.h"

namespace {

using namespace qelttest;

// Checks a complete parameter set on a unit whose requests go to a real listener component instead
// of scripted answers. The listener is connected before the reset, after which the identification
// words are read, one policy is accepted and one refused.
TEST(Qeltv1WithListener, TheEnclavesUnitOnItsListener)
{
    ke::Params p;
    for (const auto& v : std::vector<std::pair<const char*, const char*>>{
             {"device_channels", "0"}, {"default_pwr_dyn_en", "true"}, {"mem_ret", "2"}, {"logic_ret", "0"},
             {"full_ret", "0"}, {"mem_off", "0"}, {"func_ret", "0"}, {"dynamic_off", "true"}, {"dynamic_on", "true"},
             {"dynamic_warm_reset", "false"}, {"use_active_signal", "false"}, {"num_opmode_cfg", "0"},
             {"revision", "r1p1"}})
        p[v.first] = v.second;
    Unit u(p, Qeltv1NS::Qeltv1BaseRegisters, false);
    ke::Params diagnostics;
    diagnostics["diagnostics"] = "1";
    PChannelListener_Component::PChannelListener listener("se:qelt_pchannel_listener", &u.env.context, diagnostics);
    u.unit->devpactive.connect(listener.dev_pchannel_s);
    u.reset();
    EXPECT_EQ(0x10530500u, u.read(IDR0));
    EXPECT_EQ(0x4u, u.read(IDR1));
    EXPECT_FALSE(u.access(IDR0, 0, false).result.isOK());

    // Capture starts after the reset, so the output holds just the message for the request this
    // write causes.
    testing::internal::CaptureStdout();
    u.write(PWPR, 0x108);
    EXPECT_EQ("INFO: se:qelt_pchannel_listener: Got PREQ with PSTATE: 0x8: ON - Executing Static transition\n\n",
              testing::internal::GetCapturedStdout());
    // Mode 8 and the dynamic bit are both visible as soon as the write returns, because the
    // listener answers within it.
    EXPECT_EQ(0x108u, u.read(PWSR));
    u.write(PWPR, 0xB);
    // Policy 11 is refused: PWPR keeps 0x108 and bit 0 of AISR records it.
    EXPECT_EQ(0x108u, u.read(PWPR));
    EXPECT_EQ(0x1u, u.read(AISR) & 0x1);
}

} // namespace
