// The debug set-up of a generated component: tables to the debug object,
// its Nerio instance with the exported properties, the value-change
// notification passed on.
#include "framework/kelvor/kelvor_component.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/debug/tuvo_base.h"
#include "framework/debug/tuvo_callback_obj.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/instance/nerio_instance.h"
#include "tests/framework/fake_environment.h"

namespace {

class Device : public KelvorComponent {
public:
    Device(const char* name, const PropertyEntry* properties, ke::SimulationContext* context = nullptr)
        : KelvorComponent(name, context, ke::Params(), properties), adaptor(name, nullptr)
    {
        setDebugAdaptor(&adaptor);
    }
    ~Device() override { setDebugAdaptor(nullptr); }

    ke::TUVOBase adaptor;
};

std::vector<std::string> exported(const KelvorComponent& device)
{
    std::vector<std::string> rows;
    for (const auto& p : device.getNerioInstance()->getProperties()) {
        if (p.first == "pid" || p.first == "nerioU64JsonVersion")
            continue; // every instance has them
        rows.push_back(p.first + "=" +
                       (p.second.getType() == nerio::r0main::NerioValueType::String
                            ? p.second.getAsString()
                            : "#" + std::to_string(p.second.getAsNumberU64())));
    }
    return rows;
}

uint32_t groupCount(ke::TUVOBase& debug)
{
    eslapi::TUVOTargetFeatures_t features;
    EXPECT_EQ(debug.TUVOXfaceGetFeatures(&features), 0u);
    return features.registerGroupCount;
}

TEST(KelvorDebugSetup, TablesInstanceAndProperties)
{
    const KelvorComponent::PropertyEntry properties[] = {
        {"component_name", "UART", 0}, {"description", "A UART", 0}, {"executes_software", "0x10", 0},
        {"unrelated", "x", 0},        {nullptr, nullptr, 0}};
    Device device("top", properties);
    eslapi::TUVOParameterInfo_t info;
    info.id = 4;
    std::strcpy(info.name, "baud");
    device.getParameterDescriptions().push_back(info);
    ke::TUVORegisterDescription registers[2];
    registers[0].name = "CTRL";
    registers[0].groups = "Core";
    registers[0].bitWidth = 32;
    registers[0].description = "control";
    device.setupDebugInterface(registers, 1, nullptr, 0, nullptr, 0);

    ASSERT_NE(device.getNerioInstance(), nullptr);
    EXPECT_EQ(device.getNerioInstance()->getLog().getName(), "component.top");
    EXPECT_EQ(exported(device), (std::vector<std::string>{"componentName=UART", "description=A UART",
                                                          "executesSoftware=#16"}));
    EXPECT_EQ(groupCount(device.adaptor), 1u);
    eslapi::TUVOParameterInfo_t out[2];
    uint32_t count = 0;
    ASSERT_EQ(device.adaptor.TUVOGetParameters(0, 2, &count, out), 0u);
    ASSERT_EQ(count, 1u);
    EXPECT_STREQ(out[0].name, "baud");

    // Again: a new instance, the tables as they were.
    registers[1] = registers[0];
    registers[1].groups = "Other";
    device.setupDebugInterface(registers, 2, nullptr, 0, nullptr, 0);
    ASSERT_NE(device.getNerioInstance(), nullptr);
    EXPECT_EQ(exported(device).size(), 3u);
    EXPECT_EQ(groupCount(device.adaptor), 1u);
}

TEST(KelvorDebugSetup, ExecutesSoftwareTakesItsBaseFromThePrefix)
{
    struct Row {
        const char* text;
        uint64_t value;
    };
    for (const Row& row : {Row{"0", 0}, Row{"0x10", 16}, Row{"010", 8}, Row{"  42", 42}, Row{"0X1f", 31}}) {
        const KelvorComponent::PropertyEntry properties[] = {{"executes_software", row.text, 0},
                                                             {nullptr, nullptr, 0}};
        Device device("top.cpu", properties);
        device.setupDebugInterface(nullptr, 0, nullptr, 0, nullptr, 0);
        const auto& p = device.getNerioInstance()->getProperties();
        ASSERT_EQ(p.count("executesSoftware"), 1u) << row.text;
        EXPECT_EQ(p.at("executesSoftware").getType(), nerio::r0main::NerioValueType::NumberU64) << row.text;
        EXPECT_EQ(p.at("executesSoftware").getAsNumberU64(), row.value) << row.text;
    }
}

TEST(KelvorDebugSetup, ABadExecutesSoftwareThrowsAfterTheEarlierRows)
{
    const KelvorComponent::PropertyEntry bad[] = {
        {"component_type", "Core", 0}, {"version", "1.2", 0}, {"executes_software", "yes", 0}, {nullptr, nullptr, 0}};
    Device device("top", bad);
    try {
        device.setupDebugInterface(nullptr, 0, nullptr, 0, nullptr, 0);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid stoull argument");
    }
    EXPECT_EQ(exported(device), (std::vector<std::string>{"componentType=Core", "version=1.2"}));

    const KelvorComponent::PropertyEntry huge[] = {{"executes_software", "99999999999999999999", 0},
                                                   {nullptr, nullptr, 0}};
    Device big("top", huge);
    try {
        big.setupDebugInterface(nullptr, 0, nullptr, 0, nullptr, 0);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "stoull argument out of range");
    }
}

TEST(KelvorDebugSetup, NoParametersPassNothing)
{
    Device device("top", nullptr);
    device.setupDebugInterface(nullptr, 0, nullptr, 0, nullptr, 0);
    eslapi::TUVOParameterInfo_t out[1];
    uint32_t count = 0;
    EXPECT_EQ(device.adaptor.TUVOGetParameters(0, 1, &count, out), 4u); // no descriptions registered
    EXPECT_TRUE(exported(device).empty());
}

TEST(KelvorDebugSetup, WithoutAnAdaptorOnlyTheInstanceIsMade)
{
    Device device("top", nullptr);
    device.setDebugAdaptor(nullptr);
    ke::TUVORegisterDescription registers[1];
    registers[0].name = "CTRL";
    registers[0].groups = "Core";
    device.setupDebugInterface(registers, 1, nullptr, 0, nullptr, 0);
    EXPECT_NE(device.getNerioInstance(), nullptr);
    EXPECT_EQ(groupCount(device.adaptor), 0u);
}

TEST(KelvorDebugSetup, TheSchedulerIsLookedUpThroughTheContext)
{
    fakeenv::Environment env;
    Device device("top:d", nullptr, &env.context);
    device.setupDebugInterface(nullptr, 0, nullptr, 0, nullptr, 0);
    EXPECT_EQ(device.getSchedulerInterface(), &env.scheduler);
}

struct PairListener : eslapi::TUVOCallbackObj {
    eslapi::CAInterface* ObtainInterface(const char*, uint32_t, uint32_t*) override { return nullptr; }
    uint32_t queryPair(void*, void*) override { return 0; }
    void notifyPair(uint32_t, uint32_t, void*, void*) override {}
    void applicationOutput(uint32_t, uint32_t, uint32_t*, const char*) override {}
    uint32_t queryNumber(uint32_t) override { return 0; }
    void message(const char*) override {}
    void modeChange(uint32_t, uint32_t) override {}
    void notifyNumber(uint32_t) override {}
    void notifyPlain() override {}
    void killInterface() override {}
    uint32_t notifyAllRequest(uint32_t kind, void* argument, uint32_t value, void*) override
    {
        notes.push_back(std::to_string(kind) + " " + std::to_string(value) + " " +
                        std::to_string(*static_cast<uint64_t*>(argument)));
        return 0;
    }
    uint32_t requestUntilAccepted(uint32_t, void*, uint32_t, void*) override { return 0; }
    void refresh(uint32_t) override {}
    std::vector<std::string> notes;
};

TEST(KelvorDebugSetup, ValueChangesReachTheDebuggersOnce)
{
    Device device("top", nullptr);
    PairListener listener;
    bool flags[eslapi::TUVOCallbackObj::FLAG_COUNT] = {};
    flags[9] = true;
    ASSERT_EQ(device.adaptor.TUVOXfaceAddCallback(&listener, flags), 0u);
    device.forwardToDebugAdaptor(7, 99, 0x123456789ull);
    device.forwardToDebugAdaptor(7, 98, 5);
    EXPECT_EQ(listener.notes, (std::vector<std::string>{"2 7 4886718345"}));
    device.setDebugAdaptor(nullptr);
    device.forwardToDebugAdaptor(8, 0, 0); // no adaptor: nothing
    EXPECT_EQ(listener.notes.size(), 1u);
}

} // namespace
