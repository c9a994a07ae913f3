// The debug object as a debugger first meets it: its interfaces, features,
// modes, errors and the records that cross the interface.
#include "framework/debug/tuvo_base.h"

#include "fake_port_host.h"
#include "framework/debug/stuvo.h"
#include "framework/debug/user_tuvo_implementation_protocol.h"
#include "framework/trace/event_source_base.h"
#include "framework/tuvo_all_unsupported.h"
#include "framework/tuvo_types.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using eslapi::CAInterface;

TEST(TUVOBase, FreshObjectWithoutPortHost)
{
    ke::TUVOBase debug("top.uart0", nullptr);

    eslapi::TUVOExecMode_t modes[8];
    uint32_t count = 99;
    ASSERT_EQ(debug.TUVOExecGetModes(0, 8, &count, modes), 0u);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(modes[i].id, i);
        names.push_back(modes[i].name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Stop", "Run", "Bpt", "Error", "HighLevelStep", "ResetDone"}));
    eslapi::TUVOResetLevel_t levels[4];
    ASSERT_EQ(debug.TUVOExecGetResetLevels(0, 4, &count, levels), 0u);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(levels[0].id, 0u);
    EXPECT_STREQ(levels[0].name, "Hard reset");

    eslapi::TUVOTargetFeatures_t features;
    ASSERT_EQ(debug.TUVOXfaceGetFeatures(&features), 0u);
    EXPECT_STREQ(features.targetName, "TUVO");
    EXPECT_STREQ(features.targetVersion, "1.0");
    EXPECT_EQ(features.resetLevelCount, 1u);
    EXPECT_EQ(features.execModeCount, 6u);
    EXPECT_EQ(features.memorySpaceCount, 0u);
    EXPECT_EQ(features.registerGroupCount, 0u);
    EXPECT_EQ(features.pcRegisterNumber, 0xFFFFFFFFu);
    EXPECT_EQ(features.featureWordE, 0xFFFFFFFFu);
    EXPECT_EQ(features.featureWordEPresent, 0u);
    EXPECT_EQ(debug.TUVOXfaceGetFeatures(nullptr), 3u);

    // Without "tuvoExec" nothing answers for the target.
    eslapi::TUVOTargetInfo_t info;
    EXPECT_EQ(debug.TUVOGetTargetInfo(&info), 4u);
    EXPECT_EQ(debug.TUVOGetTargetInfo(nullptr), 3u);
    uint32_t mode = 0;
    EXPECT_EQ(debug.TUVOExecGetMode(&mode), 4u);
}

TEST(TUVOBase, InterfaceNamesAndRevisions)
{
    ke::TUVOBase debug("top.uart0", nullptr);
    CAInterface* registry = debug.ObtainInterface("eslapi.CAInterfaceRegistry", 0, nullptr);
    ASSERT_NE(registry, nullptr);
    EXPECT_STREQ(static_cast<eslapi::CAInterfaceRegistry*>(registry)->getRegistryName(), "top.uart0");
    CAInterface* trace = &debug.getComponentTrace();
    CAInterface* stuvo = debug.ObtainInterface("eslapi.STUVO2", 0, nullptr);
    ASSERT_NE(stuvo, nullptr);
    EXPECT_NE(dynamic_cast<ke::STUVO*>(stuvo), nullptr);

    struct Row {
        const char* name;
        uint32_t revision;
        CAInterface* answer;
    } rows[] = {
        {"eslapi.CAInterface", 0, &debug}, // the object itself, not its registry
        {"eslapi.CAInterfaceRegistry", 0, registry},
        {"eslapi.TUVO2", 0, &debug},
        {"ComponentTraceInterface1", 2, trace},
        {"ke.ComponentTrace", 0, trace},
        {"eslapi.STUVO2", 0, stuvo},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        uint32_t revision = 99;
        EXPECT_EQ(debug.ObtainInterface(row.name, 0, &revision), row.answer);
        EXPECT_EQ(revision, row.revision);
        EXPECT_EQ(debug.ObtainInterface(row.name, row.revision, nullptr), row.answer);
        testing::internal::CaptureStderr();
        if (std::strcmp(row.name, "ComponentTraceInterface1") != 0) {
            EXPECT_EQ(debug.ObtainInterface(row.name, row.revision + 1, nullptr), nullptr);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(debug.ObtainInterface(nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(debug.ObtainInterface("", 0, nullptr), nullptr);
    EXPECT_EQ(debug.ObtainInterface("eslapi.Unknown", 0, nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // The callback object has a registry of its own.
    ke::TUVOBase::CallbackObj& callbacks = debug.getCallbackObj();
    EXPECT_EQ(callbacks.ObtainInterface("eslapi.TUVOCallbackObj2", 0, nullptr), &callbacks);
    CAInterface* own = callbacks.ObtainInterface("eslapi.CAInterfaceRegistry", 0, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(static_cast<eslapi::CAInterfaceRegistry*>(own)->getRegistryName(), "TUVOBase::CallbackObj");
    EXPECT_EQ(callbacks.ObtainInterface("eslapi.CAInterface", 0, nullptr), own);
}

TEST(TUVOBase, TraceSourcesAreNamedAfterTheInstance)
{
    ke::TUVOBase debug("top.uart0", nullptr);
    ke::EventSourceBase tx("tx", "");
    debug.getComponentTrace().registerEventSource(&tx);
    EXPECT_EQ(tx.getFullName(), "top.uart0.tx");
    debug.getComponentTrace().unregisterEventSource(&tx);
}

TEST(TUVOBase, TooNewTracePluginsAreTold)
{
    ke::TUVOBase debug("top", nullptr);
    struct Row {
        const char* name;
        uint32_t revision;
        const char* message;
    } rows[] = {
        {"ComponentTraceInterface1", 3,
         "Error: Newer revision '3' of interface 'ComponentTraceInterface1' requested than available (2).\n"
         "You need a newer release of the model to work with this trace plugin.\n"},
        {"SystemTraceInterface1", 0, ""},
        {"SystemTraceInterface1", 1,
         "Error: Newer revision '1' of interface 'SystemTraceInterface1' requested than available (0).\n"
         "You need a newer release of the model to work with this trace plugin.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.revision));
        testing::internal::CaptureStderr();
        EXPECT_EQ(debug.ObtainInterface(row.name, row.revision, nullptr), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.message);
    }
}

TEST(TUVOBase, ErrorTextIsReadOnce)
{
    ke::TUVOBase debug("top", nullptr);
    char buffer[32];
    std::memset(buffer, 'x', sizeof buffer);
    uint32_t length = 99;
    ASSERT_EQ(debug.TUVOXfaceGetError(sizeof buffer, &length, buffer), 0u);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '\0'));

    // 15 + 25 = 40 characters into 16 bytes: cut, not terminated, consumed.
    debug.reportError("%s", "0123456789012345678901234");
    char small[17];
    std::memset(small, 'x', sizeof small);
    ASSERT_EQ(debug.TUVOXfaceGetError(16, &length, small), 0u);
    EXPECT_EQ(length, 16u);
    EXPECT_EQ(std::string(small, 17), "Error in TUVO: 0x");
    ASSERT_EQ(debug.TUVOXfaceGetError(16, &length, small), 0u);
    EXPECT_EQ(length, 0u);

    EXPECT_EQ(debug.TUVOXfaceGetError(16, nullptr, small), 3u);
    EXPECT_EQ(debug.TUVOXfaceGetError(16, &length, nullptr), 3u);

    // A new error replaces the unread one; at most 1023 characters.
    debug.reportError("first");
    debug.reportError("%s", std::string(2000, 'e').c_str());
    std::vector<char> all(2048, 'x');
    ASSERT_EQ(debug.TUVOXfaceGetError(2048, &length, all.data()), 0u);
    EXPECT_EQ(length, 1023u);
    EXPECT_EQ(std::string(all.data()), "Error in TUVO: " + std::string(1023 - 15, 'e'));
}

TEST(TUVOBase, AccessFunctionResults)
{
    for (int32_t code = 0; code <= 11; ++code)
        EXPECT_EQ(ke::TUVOBase::AccessFuncResultToTuvoStatus(code), static_cast<eslapi::TUVOReturn_t>(code));
    const struct {
        int32_t value;
        const char* message;
    } unknown[] = {
        {12, "TUVOBase::AccessFuncResultToTuvoStatus(): unknown AccessFuncResult value '12'\n"},
        {-1, "TUVOBase::AccessFuncResultToTuvoStatus(): unknown AccessFuncResult value '-1'\n"},
    };
    for (const auto& row : unknown) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(ke::TUVOBase::AccessFuncResultToTuvoStatus(row.value), 1u);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.message);
    }
}

// A component that edits the features copy, or fails doing so.
struct FeatureEditor {
    std::string failure;
    bool unknownFailure = false;
    eslapi::TUVOReturn_t modify(eslapi::TUVOTargetFeatures_t* features)
    {
        if (unknownFailure)
            throw 42;
        if (!failure.empty())
            throw std::runtime_error(failure);
        eslapi::TUVOTargetFeatures_t::copyText(features->targetName, "UART");
        return 0;
    }
};

TEST(TUVOBase, ComponentEditsTheFeaturesCopy)
{
    ke::TUVOBase debug("top", nullptr);
    FeatureEditor editor;
    ke::UserTUVOImplementationProtocol component;
    component.TUVOModifyTargetFeatures.bind<&FeatureEditor::modify>(&editor);
    debug.userImplementation.connect(component);

    eslapi::TUVOTargetFeatures_t features;
    ASSERT_EQ(debug.TUVOXfaceGetFeatures(&features), 0u);
    EXPECT_STREQ(features.targetName, "UART");
    ASSERT_EQ(debug.TUVOXfaceGetFeatures(&features), 0u); // the member itself is untouched
    EXPECT_STREQ(features.targetName, "UART");
    eslapi::TUVOTargetFeatures_t fresh;
    debug.userImplementation.disconnect(component);
    ASSERT_EQ(debug.TUVOXfaceGetFeatures(&fresh), 0u);
    EXPECT_STREQ(fresh.targetName, "TUVO");
    debug.userImplementation.connect(component);

    // A failure's text becomes the error, cut so that 1024 bytes hold it whole.
    editor.failure = std::string(3000, 'f');
    EXPECT_EQ(debug.TUVOXfaceGetFeatures(&features), 1u);
    std::vector<char> text(1024, 'x');
    uint32_t length = 0;
    ASSERT_EQ(debug.TUVOXfaceGetError(1024, &length, text.data()), 0u);
    EXPECT_EQ(length, 1023u);
    EXPECT_EQ(text[1023], '\0');
    editor.unknownFailure = true;
    EXPECT_EQ(debug.TUVOXfaceGetFeatures(&features), 1u);
    ASSERT_EQ(debug.TUVOXfaceGetError(1024, &length, text.data()), 0u);
    EXPECT_STREQ(text.data(), "Unknown exception occurred.");
}

TEST(TUVOBase, MemorySpaceCountIsTakenAtTheFirstQuery)
{
    ke::TUVOBase debug("top", nullptr);
    const uint32_t counts[32] = {1};
    debug.AddMemorySpace("a", "", 0, 8, 0xFF, 0, 0, 0, 0, 0);
    eslapi::TUVOTargetFeatures_t features;
    ASSERT_EQ(debug.TUVOXfaceGetFeatures(&features), 0u);
    EXPECT_EQ(features.memorySpaceCount, 1u);
    debug.AddMemorySpace("b", "", 1, 8, 0xFF, 0, 0, 0, 0, 0);
    EXPECT_NE(debug.AddMemoryBlock(1, "b", "", 0, 0, 16, 0, 2, counts, 0, 0, 0), nullptr);
    ASSERT_EQ(debug.TUVOXfaceGetFeatures(&features), 0u);
    EXPECT_EQ(features.memorySpaceCount, 1u);
}

TEST(TUVOBase, TargetInformationComesFromTheSimulation)
{
    struct Simulation {
        eslapi::TUVO* caller = nullptr;
        eslapi::TUVOReturn_t fill(eslapi::TUVO* from, eslapi::TUVOTargetInfo_t* info)
        {
            caller = from;
            eslapi::TUVOTargetFeatures_t::copyText(info->name, "uart");
            return 0;
        }
    } simulation;
    debugtest::FakePortHost host;
    host.exec.getTargetInfo.bind<&Simulation::fill>(&simulation);
    ke::TUVOBase debug("top", &host);
    eslapi::TUVOTargetInfo_t info = {};
    ASSERT_EQ(debug.TUVOGetTargetInfo(&info), 0u);
    EXPECT_EQ(simulation.caller, &debug);
    EXPECT_STREQ(info.name, "uart");
}

TEST(TUVOBase, AHostWithoutExecutionPortsLeavesThemUnbound)
{
    ke::ComponentWithPorts host("other");
    testing::internal::CaptureStdout();
    ke::TUVOBase debug("top", &host);
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_NE(report.find("findPort() failed for 'tuvoExec'"), std::string::npos) << report;
    EXPECT_NE(report.find("findPort() failed for 'simExec'"), std::string::npos) << report;
    eslapi::TUVOTargetInfo_t info;
    EXPECT_EQ(debug.TUVOGetTargetInfo(&info), 4u);
    EXPECT_TRUE(debug.execControl.getProxyingOK.isUnbound());
}

// The notifications of the simulation and the component reach the
// adaptor's own operations, overrides included.
TEST(TUVOBase, SetUpBindsTheNotificationsVirtually)
{
    struct Adaptor : ke::TUVOBase {
        explicit Adaptor(ke::ComponentBase* host) : ke::TUVOBase("top", host) {}
        void callbackModeChangeRun() override { heard.push_back("run"); }
        void tuvoRefresh(uint32_t reason) override
        {
            heard.push_back("refresh " + std::to_string(reason));
            ke::TUVOBase::tuvoRefresh(reason);
        }
        std::vector<std::string> heard;
    };
    debugtest::FakePortHost host;
    Adaptor debug(&host);
    ke::TUVOProtocol component;
    debug.tuvoProtocol.connect(component);
    host.exec.callbackModeChangeRun();
    component.tuvoRefresh(8);
    EXPECT_EQ(debug.heard, (std::vector<std::string>{"run", "refresh 8"}));
    EXPECT_FALSE(host.exec.callbackKillInterface.isUnbound());
    EXPECT_FALSE(host.exec.callbackMessage.isUnbound());
    EXPECT_FALSE(component.simShutdown.isUnbound());
    // The debug object's own requests reach the simulation.
    uint32_t mode = 9;
    host.execMode = 1;
    ASSERT_EQ(debug.TUVOExecGetMode(&mode), 0u);
    EXPECT_EQ(mode, 1u);
}

TEST(TUVOBase, ReducedViewPassesASubsetOn)
{
    debugtest::FakePortHost host;
    ke::TUVOBase debug("top", &host);
    eslapi::TUVO* view = static_cast<eslapi::TUVO*>(debug.ObtainInterface("eslapi.STUVO2", 0, nullptr));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->TUVOExecContinue(), 4u); // supported by the object, not by the view
    EXPECT_EQ(view->TUVOExecStop(), 0u);
    EXPECT_EQ(host.stops, 1);
    EXPECT_EQ(view->ObtainInterface("eslapi.TUVO2", 0, nullptr), &debug);
    eslapi::TUVOTargetFeatures_t features;
    EXPECT_EQ(view->TUVOXfaceGetFeatures(&features), 0u);
    EXPECT_STREQ(features.targetName, "TUVO");
    EXPECT_EQ(view->TUVOXfaceAddCallback(nullptr, nullptr), 4u);
    EXPECT_EQ(view->TUVOGetCycleCount(nullptr, false), 4u);
    EXPECT_EQ(view->TUVOGetDisassembler(), nullptr);
    const eslapi::TUVOCompleteAddress_t zero = view->TUVOReservedAddress(eslapi::TUVOCompleteAddress_t());
    EXPECT_EQ(zero.memorySpace, 0u);
}

TEST(TUVOAllUnsupported, AnswersNothing)
{
    TUVOAllUnsupported none;
    EXPECT_EQ(none.ObtainInterface("eslapi.TUVO2", 0, nullptr), nullptr);
    EXPECT_EQ(none.TUVOExecContinue(), 4u);
    EXPECT_EQ(none.TUVORegRead(0, nullptr, nullptr, 0), 4u);
    EXPECT_EQ(none.TUVOGetPC(), 0u);
    bool valid = true;
    EXPECT_EQ(none.TUVOGetPCValid(&valid), 0u);
    EXPECT_EQ(none.TUVOGetDisassembler(), nullptr);
    const eslapi::TUVOCompleteAddress_t a = none.TUVOTranslateAddress(eslapi::TUVOCompleteAddress_t());
    EXPECT_EQ(a.overlay, 0u);
    EXPECT_EQ(a.memorySpace, 0u);
    EXPECT_EQ(a.address, 0u);
}

TEST(TUVOBase, ReservedOperationsAndTheEmptyAddress)
{
    ke::TUVOBase debug("top", nullptr);
    EXPECT_EQ(debug.TUVOReserved1(), 4u);
    EXPECT_EQ(debug.TUVOReserved10(), 4u);
    EXPECT_EQ(debug.ReservedOperation(nullptr), 4u);
    const eslapi::TUVOCompleteAddress_t none = debug.TUVOReservedAddress(eslapi::TUVOCompleteAddress_t());
    EXPECT_EQ(none.overlay, 0u);
    EXPECT_EQ(none.memorySpace, 0xFFFFFFFFu);
    EXPECT_EQ(none.address, 0u);
}

// The records that cross the interface, as their consumers lay them out.
TEST(TUVORecords, SizesAndOffsets)
{
    struct Row {
        const char* field;
        std::size_t actual;
        std::size_t expected;
    };
#define FIELD(T, F, at) {#T "." #F, offsetof(eslapi::T, F), at}
    const Row rows[] = {
        {"TUVOParameterInfo_t", sizeof(eslapi::TUVOParameterInfo_t), 3112},
        FIELD(TUVOParameterInfo_t, id, 0),
        FIELD(TUVOParameterInfo_t, name, 4),
        FIELD(TUVOParameterInfo_t, dataType, 1028),
        FIELD(TUVOParameterInfo_t, description, 1032),
        FIELD(TUVOParameterInfo_t, runTimeFlag, 2056),
        FIELD(TUVOParameterInfo_t, minValue, 2064),
        FIELD(TUVOParameterInfo_t, maxValue, 2072),
        FIELD(TUVOParameterInfo_t, defaultValue, 2080),
        FIELD(TUVOParameterInfo_t, defaultText, 2088),
        {"TUVOParameterValue_t", sizeof(eslapi::TUVOParameterValue_t), 1040},
        FIELD(TUVOParameterValue_t, id, 0),
        FIELD(TUVOParameterValue_t, dataType, 4),
        FIELD(TUVOParameterValue_t, integerValue, 8),
        FIELD(TUVOParameterValue_t, stringValue, 16),
        {"TUVOFactoryErrorMessage_t", sizeof(eslapi::TUVOFactoryErrorMessage_t), 16396},
        FIELD(TUVOFactoryErrorMessage_t, errorCode, 0),
        FIELD(TUVOFactoryErrorMessage_t, parameterId, 4),
        FIELD(TUVOFactoryErrorMessage_t, message, 8),
        FIELD(TUVOFactoryErrorMessage_t, reported, 16392),
        {"TUVOTargetInfo_t", sizeof(eslapi::TUVOTargetInfo_t), 7192},
        FIELD(TUVOTargetInfo_t, id, 0),
        FIELD(TUVOTargetInfo_t, name, 4),
        FIELD(TUVOTargetInfo_t, instanceName, 1028),
        FIELD(TUVOTargetInfo_t, version, 2052),
        FIELD(TUVOTargetInfo_t, description, 3076),
        FIELD(TUVOTargetInfo_t, classification, 4100),
        FIELD(TUVOTargetInfo_t, parameterCount, 5124),
        FIELD(TUVOTargetInfo_t, executesSoftware, 5128),
        FIELD(TUVOTargetInfo_t, reservedCount1, 5132),
        FIELD(TUVOTargetInfo_t, reservedText1, 5136),
        FIELD(TUVOTargetInfo_t, reservedCount2, 6160),
        FIELD(TUVOTargetInfo_t, reservedText2, 6164),
        FIELD(TUVOTargetInfo_t, reservedCount3, 7188),
    };
#undef FIELD
    for (const Row& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.field;
}

} // namespace
