// The Qelt v1 unit as built: identification, the registers computed from
// its parameters, the declared defaults of parameters not given, its trace
// sources and its factory.

#include <gtest/gtest.h>

#include <cstring>

#include "components/power/qeltv1_component_factory.h"
#include "framework/instance_info.h"
#include "framework/trace/component_trace.h"
#include "framework/tuvo_types.h"
#include "tests/components/power/qelt_fixture.h"

namespace {

using qelttest::Unit;

TEST(Qeltv1Component, IdentificationAndDefaults)
{
    Unit u;
    const uint32_t pidr[] = {0xC9, 0xE0, 0x1A, 0x10, 0x07, 0, 0, 0};
    // The offsets are not ascending: PIDR_0 to PIDR_3 start at 0xFE0, while PIDR_4 to PIDR_7 lie
    // below them from 0xFD0.
    const uint32_t pidrOffsets[] = {0xFE0, 0xFE4, 0xFE8, 0xFEC, 0xFD0, 0xFD4, 0xFD8, 0xFDC};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pidr[i], u.read(pidrOffsets[i])) << "PIDR_" << i;
    const uint32_t cidr[] = {0x0D, 0xF0, 0x05, 0xB1};
    for (int i = 0; i < 4; ++i) {
        // The write of 0 comes first, so the read shows that the identification value cannot be
        // changed.
        u.write(0xFF0 + 4 * i, 0);
        EXPECT_EQ(cidr[i], u.read(0xFF0 + 4 * i)) << "CIDR_" << i;
    }
    EXPECT_EQ(0x72Eu, u.read(qelttest::IIDR));
    EXPECT_EQ(0x11u, u.read(qelttest::AIDR));
    EXPECT_EQ(0x00030100u, u.read(qelttest::IDR0));
    EXPECT_EQ(0x00000004u, u.read(qelttest::IDR1));
    EXPECT_EQ(0u, u.read(qelttest::PWCR));
    EXPECT_EQ(2u, u.unit->wakeRequestState());
    EXPECT_FALSE(u.unit->isCoreUnit());
    for (uint32_t m = 0; m < 11; ++m) {
        // Without any parameters only modes 0, 8 and 9 can be entered statically, and no mode
        // dynamically. The other modes have to be enabled by parameters.
        EXPECT_EQ(m == 0 || m == 8 || m == 9, u.unit->staticModeSupported(m)) << m;
        EXPECT_FALSE(u.unit->dynamicModeSupported(m)) << m;
    }
    // The masks are the reset step's.
    EXPECT_EQ(0u, u.read(qelttest::IMR));
    EXPECT_EQ(0u, u.read(qelttest::AIMR));
    // Both masks read 0 on a freshly built unit and get their values only from reset, so a test
    // that depends on interrupts has to reset the unit first.
    u.reset();
    EXPECT_EQ(0x3Au, u.read(qelttest::IMR));
    EXPECT_EQ(0x1Eu, u.read(qelttest::AIMR));
    // The register set decides the reset value too: AIMR comes up as 0x06 in the PellorCore set
    // and as 0x1E in the base set.
    Unit core(ke::Params(), Qeltv1NS::Qeltv1PellorCoreRegisters);
    core.reset();
    EXPECT_EQ(0x06u, core.read(qelttest::AIMR));
}

// A null name2 means that the case sets a single parameter.
struct ConfigCase {
    const char* name;
    const char* value;
    const char* name2;
    const char* value2;
    uint32_t idr0;
};

TEST(Qeltv1Component, IdentificationRegisterFollowsTheConfiguration)
{
    // The expected values show limits as well as plain settings. With 17 channels the lowest hex
    // digit is 1, since only the low four bits of 0x11 remain, and 16 for num_opmode_cfg leaves
    // the default 0x00030100. logic_ret changes the register with 0 channels but not with 1, and a
    // given reset value of all ones does not come through unchanged.
    const ConfigCase cases[] = {
        {"device_channels", "17", nullptr, nullptr, 0x00030101},
        {"num_opmode_cfg", "16", nullptr, nullptr, 0x00030100},
        {"logic_ret", "2", "device_channels", "0", 0x01031100},
        {"logic_ret", "2", "device_channels", "1", 0x00030101},
        {"off_emu", "2", "mem_ret_emu", "2", 0x00030100},
        {"qelt_idr0_reset_value", "0xFFFFFFFF", nullptr, nullptr, 0x00A70B00},
        {"mem_ret", "2", "func_ret", "1", 0x00438500},
    };
    for (const ConfigCase& c : cases) {
        ke::Params p;
        p[c.name] = c.value;
        if (c.name2 != nullptr)
            p[c.name2] = c.value2;
        Unit u(p);
        // Read both before and after reset, because the computed value must be there from
        // construction and must also be what reset restores.
        EXPECT_EQ(c.idr0, u.read(qelttest::IDR0)) << c.name << "=" << c.value;
        u.reset();
        EXPECT_EQ(c.idr0, u.read(qelttest::IDR0)) << "after reset: " << c.name << "=" << c.value;
    }
    // With one channel, logic_ret is dropped from the unit's behaviour and not just from IDR0:
    // mode 4 is refused in both forms.
    ke::Params p;
    p["logic_ret"] = "2";
    p["device_channels"] = "1";
    Unit u(p);
    EXPECT_FALSE(u.unit->staticModeSupported(4));
    EXPECT_FALSE(u.unit->dynamicModeSupported(4));
}

TEST(Qeltv1Component, MissingDeclaredParametersTakeTheirDeclaredDefaults)
{
    // The default unit shows 0x4 in IDR1. The second unit turns lock_support off and loses that
    // bit, while op_active_cfg brings in 0x400, so an absent parameter is not the same as a false
    // one.
    Unit defaults; // lock_support absent: its declared default, true
    EXPECT_EQ(0x4u, defaults.read(qelttest::IDR1));
    ke::Params p;
    p["lock_support"] = "false";
    p["op_active_cfg"] = "1";
    Unit off(p);
    EXPECT_EQ(0x400u, off.read(qelttest::IDR1));
}

TEST(Qeltv1Component, TheSystemsConfigurations)
{
    // Each entry lists only the parameters it sets, and the rest take their declared defaults.
    // None of them gives lock_support, which is why IDR1 reads 0x4 for all three.
    struct System {
        const char* name;
        std::vector<std::pair<const char*, const char*>> values;
        uint32_t idr0;
    } systems[] = {
        {"clustop_qelt",
         {{"device_channels", "0"}, {"default_pwr_dyn_en", "true"}, {"mem_ret", "2"}, {"logic_ret", "0"},
          {"full_ret", "0"}, {"mem_off", "1"}, {"func_ret", "2"}, {"dynamic_off", "true"}, {"dynamic_on", "true"},
          {"dynamic_warm_reset", "false"}},
         0x1853A500},
        {"core_qelt",
         {{"is_core_qelt", "true"}, {"device_channels", "0"}, {"default_pwr_dyn_en", "true"}, {"mem_ret", "0"},
          {"full_ret", "2"}, {"mem_off", "0"}, {"func_ret", "0"}, {"dynamic_off", "true"}, {"dynamic_on", "true"},
          {"dynamic_warm_reset", "true"}},
         0x34134100},
        {"se qelt",
         {{"device_channels", "0"}, {"default_pwr_dyn_en", "true"}, {"mem_ret", "2"}, {"dynamic_off", "true"},
          {"dynamic_on", "true"}},
         0x10530500},
    };
    for (const System& s : systems) {
        ke::Params p;
        for (const auto& v : s.values)
            p[v.first] = v.second;
        Unit u(p);
        EXPECT_EQ(s.idr0, u.read(qelttest::IDR0)) << s.name;
        EXPECT_EQ(0x4u, u.read(qelttest::IDR1)) << s.name;
    }
}

TEST(Qeltv1Component, SixStateTracesBesideTheFiveAccessTraces)
{
    Unit u;
    ke::ComponentTrace& trace = u.unit->debugView().getComponentTrace();
    // The count is checked apart from the names, so an additional source fails the test even when
    // all the listed ones are found.
    EXPECT_EQ(11u, trace.getTraceSourceCount());
    const char* names[] = {"transition_status",    "lock_status",
                           "pactive_port_status",  "wakerequest_failed",
                           "key_registers_value_when_power_state_change", "receive_wakerequest",
                           "QELT_RegRead",         "QELT_RegWrite",
                           "QELT_WriteToReadOnlyRegister", "QELT_ReadToWriteOnlyRegister",
                           "QELT_AccessToUnimplementedRegister"};
    for (const char* name : names)
        EXPECT_NE(nullptr, trace.getTraceSourceByName(name)) << name;
    EXPECT_EQ(7u, u.unit->traceTransitionStatus.getField(0)->getEnumCount());
    EXPECT_EQ(4u, u.unit->traceOffLockStatus.getField(0)->getEnumCount());
    EXPECT_EQ(3u, u.unit->tracePactivePortStatus.getField(0)->getEnumCount());
}

TEST(Qeltv1Component, EachFactoryBuildsItsVariantUnderOneDescription)
{
    const Qeltv1NS::Qeltv1RegisterSet* sets[] = {
        &Qeltv1NS::Qeltv1BaseRegisters, &Qeltv1NS::Qeltv1PellorClusterRegisters,
        &Qeltv1NS::Qeltv1PellorCoreRegisters, &Qeltv1NS::Qeltv1OmbrelClusterRegisters,
        &Qeltv1NS::Qeltv1OmbrelCoreRegisters};
    fakeenv::Environment env;
    for (const Qeltv1NS::Qeltv1RegisterSet* set : sets) {
        ke::ComponentFactory* f = Qeltv1ComponentFactory::create(*set);
        // A factory describes exactly one instance: index 1 is already out of range, and an
        // unknown name gives null as well.
        ASSERT_EQ(1u, f->getInstanceInfoCount());
        EXPECT_EQ(nullptr, f->getInstanceInfo(1u));
        EXPECT_EQ(nullptr, f->getInstanceInfo("child"));
        ke::ComponentBase* c = f->instantiate("top:qelt", &env.context, ke::Params());
        // Addresses are compared, not contents: the component must refer to the very set handed to
        // the factory. The cast down from the base pointer is valid because this factory builds
        // Qeltv1 units.
        EXPECT_EQ(set, &static_cast<Qeltv1NS::Qeltv1*>(c)->registerSet());
        delete c;
        f->release();
    }
    // Without an argument, create falls back to the base set.
    ke::ComponentFactory* base = Qeltv1ComponentFactory::create();
    EXPECT_EQ(&Qeltv1NS::Qeltv1BaseRegisters, &static_cast<Qeltv1ComponentFactory*>(base)->registerSet());
    base->release();
}

} // namespace
