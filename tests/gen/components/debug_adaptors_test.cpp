// The debug adaptor every generated component type gets at configure: the
// type name and version of its row, the component's "ETFR" id, no program
// counter and the extended-features flag, then gone again at terminate.
#include "component_cases.h"

#include "framework/component_factory.h"
#include "framework/debug/generated_component_tuvo.h"
#include "framework/debug/product_version.h"
#include "framework/ke_control_protocol.h"
#include "framework/kelvor/kelvor_component.h"
#include "framework/params.h"
#include "framework/tuvo_target_features.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct AdaptorCase {
    const char* typeName;
    const char* version;
};

const char* const product = ke::productVersionText();

const AdaptorCase adaptorCases[] = {
    {"Brask_RTC", product},
    {"ClockGate", "unreleased"},
    {"ClockSelector", "unreleased"},
    {"ClockTimerThread", product},
    {"ClockTimerThread64", product},
    {"CounterModule", "unreleased"},
    {"DummyPeripheral", "unreleased"},
    {"Fenrik_MCI", "unreleased"},
    {"FrequencyProbe", "unreleased"},
    {"IntelStrataFlashJ3", product},
    {"IoT_Velmora", ""},
    {"Labeller", "unreleased"},
    {"Lasko_Timer", product},
    {"Lasko_Watchdog", product},
    {"MMC", product},
    {"MemoryMappedGenericTimer", "unreleased"},
    {"MemoryMappedGenericWatchdog", "unreleased"},
    {"Odun_KMI", product},
    {"PS2Keyboard", product},
    {"Quarn_Board", "1.0"},
    {"RAMDevice", "unreleased"},
    {"Ravik_Boot_InstructionRegs", "unreleased"},
    {"Ravik_External_System", product},
    {"Ravik_External_System_Harness_0", "unreleased"},
    {"Ravik_Host", "1.0"},
    {"Ravik_Host_System_CtrlRegs", "unreleased"},
    {"Ravik_Host_System_Id", "unreleased"},
    {"Ravik_IORegs", "unreleased"},
    {"Ravik_SCCRegs", "unreleased"},
    {"Ravik_SE", product},
    {"Ravik_SE_Chassis_CtrlRegs", "1.0"},
    {"Ravik_SE_Interrupt_Collator", "unreleased"},
    {"Ravik_SE_System_CtrlRegs", "unreleased"},
    {"Ravik_SoC", "unreleased"},
    {"SchedulerThread", product},
    {"SchedulerThreadEvent", product},
    {"SwitchedClockControl", "unreleased"},
    {"Tavel_Uart", product},
    {"VisEventRecorder", "unreleased"},
    {"Visualisation_sdl2", "unreleased"},
    {"WideOrGate", "unreleased"},
    {"Wyvel_Watchdog", product},
    {"Zic_adaptor", "unreleased"},
};

TEST(DebugAdaptors, EveryTypeReportsItsRowAfterConfigure)
{
    EXPECT_EQ(sizeof adaptorCases / sizeof adaptorCases[0], componentCases().size());
    for (const AdaptorCase& c : adaptorCases) {
        SCOPED_TRACE(c.typeName);
        ke::ComponentFactory* factory = componentCase(c.typeName).getFactory();
        ASSERT_NE(nullptr, factory);
        std::unique_ptr<ke::ComponentBase> component(
            factory->instantiate(std::string("top:") + c.typeName, nullptr, ke::Params()));
        factory->release();
        auto* kelvor = dynamic_cast<KelvorComponent*>(component.get());
        ASSERT_NE(nullptr, kelvor);
        EXPECT_EQ(nullptr, kelvor->getDebugAdaptor());

        ke::KEControlProtocol control;
        control.connect(*component->findPort("$control"));
        control.configure(ke::Params());
        auto* adaptor = dynamic_cast<ke::GeneratedComponentTUVO*>(kelvor->getDebugAdaptor());
        ASSERT_NE(nullptr, adaptor);
        EXPECT_EQ(component.get(), adaptor->getComponent());
        EXPECT_EQ(c.typeName, adaptor->getInstanceName());

        eslapi::TUVOTargetFeatures_t features;
        ASSERT_EQ(0u, adaptor->TUVOXfaceGetFeatures(&features));
        EXPECT_STREQ(c.typeName, features.targetName);
        EXPECT_STREQ(c.version, features.targetVersion);
        EXPECT_EQ(0xFFFFFFFFu, features.pcRegisterNumber);
        EXPECT_EQ(1, features.featureWordEPresent);
        EXPECT_EQ(kelvor->extendedTargetFeaturesRegisterId(), features.featureWordE);

        control.terminate();
        EXPECT_EQ(nullptr, kelvor->getDebugAdaptor());
        control.disconnect(*component->findPort("$control"));
    }
}

} // namespace
