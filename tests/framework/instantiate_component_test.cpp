// A two-level composition built the way the platform builds itself: a
// board factory describes itself and its children (one child through the
// board's parameter filter), and the board's constructor creates each child
// from its share of the parameters with the values the board fixes.

#include "framework/instantiate_component.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/component.h"
#include "framework/component_allocation_observer.h"
#include "framework/generated_component_factory.h"
#include "framework/component_with_ports.h"
#include "framework/described_parameter.h"
#include "framework/global_data.h"
#include "framework/parameter_filter.h"
#include "framework/params.h"
#include "framework/zv_component_factory.h"
#include "tests/framework/parameter_records.h"

namespace composition {

using testrecords::param;

// ---- the leaf: a hand-written memory ----

const eslapi::TUVOTargetInfo_t kMemoryTarget = testrecords::target("Memory", 4);
const eslapi::TUVOParameterInfo_t kMemoryParams[] = {
    param(0, "size", eslapi::TUVO_PARAM_INT, 0x1000, 0x100, 0x100000, "", "bytes"),
    param(1, "banks", eslapi::TUVO_PARAM_INT, 1, 1, 16, "", "number of banks"),
    param(2, "label", eslapi::TUVO_PARAM_STRING, 0, 0, -1, "mem", "name shown"),
    param(3, "trace", eslapi::TUVO_PARAM_BOOL, 0, 0, 1, "", "trace accesses"),
};

class Memory : public ke::Component {
public:
    Memory(const std::string& name, ke::SimulationContext* context, const ke::Params& params)
        : Component(name, context) {
        const ke::InstanceInfo& own = kMemoryParamsInfo();
        size = params.getIntInRange("size", own.parameters[0].defaultValue,
                                    own.parameters[0].minValue, own.parameters[0].maxValue);
        banks = params.getIntInRange("banks", 1, 1, 16);
        label = params.getString("label", "mem");
        trace = params.getBoolDefault("trace", false);
        if (label == "throw") throw std::runtime_error("bad label");
    }
    static const ke::InstanceInfo& kMemoryParamsInfo() {
        static const ke::InstanceInfo info = [] {
            ke::InstanceInfo i;
            i.targetInfo = &kMemoryTarget;
            i.parameterCount = 4;
            i.parameters = kMemoryParams;
            return i;
        }();
        return info;
    }
    int64_t size;
    int64_t banks;
    std::string label;
    bool trace;
};

class MemoryFactory : public ke::ZVComponentFactory {
public:
    MemoryFactory() { addInstanceInfo(Memory::kMemoryParamsInfo(), ""); }
    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override {
        return new Memory(name, context, params);
    }
};

// ---- the composition ----

// The board fixes the RAM's size, presents its label with another default
// and narrows its banks to 1..4; "trace" passes unchanged.
class ParameterFilter_ram_of_Memory_to_Board : public ParameterFilter {
public:
    ParameterFilter_ram_of_Memory_to_Board() {
        table_["size"] = param(0x40000000, "size", eslapi::TUVO_PARAM_INT, 0x8000, INT64_MIN,
                               INT64_MAX);
        table_["label"] =
            param(0x2, "label", eslapi::TUVO_PARAM_STRING, 0, 0, -1, "ram", "RAM name");
        table_["banks"] = param(0x1, "banks", eslapi::TUVO_PARAM_INT, 2, 1, 4, "", "RAM banks");
    }
    ~ParameterFilter_ram_of_Memory_to_Board() override = default;
};

const eslapi::TUVOTargetInfo_t kBoardTarget = testrecords::target("Board", 1);
const eslapi::TUVOParameterInfo_t kBoardParams[] = {
    param(0, "clock", eslapi::TUVO_PARAM_INT, 100, 1, 1000, "", "MHz"),
};

class Board : public ke::ComponentWithPorts {
public:
    Board(const std::string& name, ke::SimulationContext* context, const ke::Params& params)
        : ComponentWithPorts(name.substr(name.rfind(':') == std::string::npos ? 0 : name.rfind(':') + 1)) {
        clock = params.getIntInRange("clock", 100, 1, 1000);

        // Released however the constructor ends.
        struct Releaser {
            ke::ComponentFactory* factory;
            ~Releaser() { factory->release(); }
        } memoryHandle{new MemoryFactory()};
        ke::ComponentFactory* memory = memoryHandle.factory;
        ke::Params ram = params.getSubParams("ram");
        ramFilter.applyFixedValue(ram["size"], "size");  // wins over any user value
        ramFilter.clampParameter(ram["banks"], "banks");
        this->ram = static_cast<Memory*>(
            ke::instantiateComponent(memory, getHierarchicalName() + ":ram", context, ram));
        addSubcomponent(this->ram);
        rom = static_cast<Memory*>(ke::instantiateComponent(
            memory, getHierarchicalName() + ":rom", context, params.getSubParams("rom")));
        addSubcomponent(rom);
    }
    ParameterFilter_ram_of_Memory_to_Board ramFilter;
    int64_t clock;
    Memory* ram;
    Memory* rom;
};

ke::ComponentFactory* newMemoryFactory() { return new MemoryFactory(); }
ParameterFilter* newRamFilter() { return new ParameterFilter_ram_of_Memory_to_Board(); }

const ke::GeneratedChildFactory kBoardChildren[] = {
    {"ram", &newMemoryFactory, &newRamFilter},
    {"rom", &newMemoryFactory, nullptr},
    {nullptr, nullptr, nullptr},
};

// Described as a generated composition is: its own records and its children
// as data, the RAM through the board's filter.
class BoardFactory : public ke::GeneratedComponentFactory<Board> {
public:
    BoardFactory() : GeneratedComponentFactory<Board>(kBoardTarget, kBoardParams, 1, kBoardChildren) {}
};

namespace {

TEST(Composition, DescriptionShowsTheChildrenAsTheParentPresentsThem) {
    BoardFactory* factory = new BoardFactory();
    ASSERT_EQ(factory->getInstanceInfoCount(), 3u);
    EXPECT_EQ(factory->getInstanceInfo(1u)->instancePath, "ram");
    EXPECT_EQ(factory->getInstanceInfo(2u)->instancePath, "rom");
    EXPECT_STREQ(factory->getInstanceInfo("ram")->targetInfo->name, "Memory");
    EXPECT_EQ(factory->getInstanceInfo("ram")->targetInfo->parameterCount, 3);

    const std::vector<ke::DescribedParameter> all = ke::describeParameters(*factory);
    std::map<std::string, const eslapi::TUVOParameterInfo_t*> byKey;
    std::vector<std::string> keys;
    for (const auto& p : all) {
        keys.push_back(p.key);
        byKey[p.key] = p.info;
    }
    // factory order; the fixed ram.size is not offered, rom.size is
    EXPECT_EQ(keys, (std::vector<std::string>{"clock", "ram.banks", "ram.label", "ram.trace",
                                              "rom.size", "rom.banks", "rom.label", "rom.trace"}));
    // re-described: the child's id and name, the board's default, range and text
    EXPECT_EQ(byKey["ram.banks"]->id, 1u);
    EXPECT_EQ(byKey["ram.banks"]->maxValue, 4);
    EXPECT_EQ(byKey["ram.banks"]->defaultValue, 2);
    EXPECT_STREQ(byKey["ram.banks"]->description, "RAM banks");
    EXPECT_STREQ(byKey["ram.label"]->defaultText, "ram");
    // untouched, but the filtered entry holds its own copy
    EXPECT_NE(byKey["ram.trace"], &kMemoryParams[3]);
    EXPECT_EQ(0, std::memcmp(byKey["ram.trace"], &kMemoryParams[3], sizeof kMemoryParams[3]));
    EXPECT_EQ(byKey["rom.trace"], &kMemoryParams[3]);  // unfiltered: shared
    EXPECT_EQ(byKey["rom.banks"]->maxValue, 16);
    EXPECT_STREQ(byKey["rom.label"]->defaultText, "mem");
    EXPECT_EQ(all[0].instance->instancePath, "");
    EXPECT_EQ(all[1].instance->instancePath, "ram");

    // the child's own description is unchanged
    ke::ComponentFactory* memory = new MemoryFactory();
    EXPECT_EQ(memory->getInstanceInfo(0u)->parameterCount, 4u);
    EXPECT_EQ(memory->getInstanceInfo(0u)->parameters[1].maxValue, 16);
    memory->release();
    factory->release();
}

TEST(Composition, ChildrenAreBuiltFromTheirShareWithFixedAndClampedValues) {
    ke::Params params;
    params["clock"] = "2000";
    params["ram.size"] = "1";      // the board fixes it
    params["ram.banks"] = "9";     // clamped into the board's 1..4
    params["ram.label"] = "main";
    params["ram.trace"] = "yes";
    params["rom.size"] = "0x200";
    params["rom.banks"] = "99";    // the memory's own range applies
    params["other.x"] = "1";
    ke::ComponentFactory* factory = new BoardFactory();
    ke::ComponentBase* top = ke::instantiateComponent(factory, "board", nullptr, params);
    factory->release();
    auto* board = dynamic_cast<Board*>(top);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->clock, 1000);
    EXPECT_EQ(board->ram->size, 0x8000);
    EXPECT_EQ(board->ram->banks, 4);
    EXPECT_EQ(board->ram->label, "main");
    EXPECT_TRUE(board->ram->trace);
    EXPECT_EQ(board->rom->size, 0x200);
    EXPECT_EQ(board->rom->banks, 16);
    EXPECT_EQ(board->rom->label, "mem");
    EXPECT_EQ(board->ram->getHierarchicalName(), "board.ram");
    EXPECT_EQ(board->ram->getParent(), board);
    delete top;
}

TEST(Composition, ParametersOfEveryInstanceAreLoggedWhenEnabled) {
    setenv("ZOLVAR_LOGPARAMS", "1", 1);
    ke::Params params;
    params["ram.banks"] = "7";
    ke::ComponentFactory* factory = new BoardFactory();
    delete ke::instantiateComponent(factory, "top.sys:board", nullptr, params);
    factory->release();
    unsetenv("ZOLVAR_LOGPARAMS");
    const ke::GlobalData::ParameterLog& log = ke::GlobalData::instance().parameterLog();
    // The log is the process's and keeps the history of a value logged
    // again (" -> "): this instantiation logged the last one.
    auto last = [](const std::string& history) {
        const size_t arrow = history.rfind(" -> ");
        return arrow == std::string::npos ? history : history.substr(arrow + 4);
    };
    // the board names its children after its own hierarchical name
    ASSERT_TRUE(log.count("board:ram"));
    const auto& ram = log.at("board:ram");
    EXPECT_EQ(last(ram.at("banks")), "4");
    EXPECT_EQ(last(ram.at("size")), "32768");
    ASSERT_TRUE(log.count("top.sys:board"));
    EXPECT_EQ(last(log.at("top.sys:board").at("ram.banks")), "7");
}

class CountingObserver : public ke::ComponentAllocationObserver {
public:
    void componentAllocated() override { ++allocated; }
    void componentReleased() override { ++released; }
    int allocated = 0;
    int released = 0;
};

TEST(Composition, ConstructorFailureGivesTheMemoryBackAndReachesTheCaller) {
    CountingObserver observer;
    ke::setComponentAllocationObserver(&observer);
    ke::Params params;
    params["rom.label"] = "throw";
    ke::ComponentFactory* factory = new BoardFactory();
    EXPECT_THROW(ke::instantiateComponent(factory, "board", nullptr, params), std::runtime_error);
    factory->release();
    ke::setComponentAllocationObserver(nullptr);
    // board, ram and rom allocated; the failed rom, then ram (owned by the
    // board) and the board itself given back
    EXPECT_EQ(observer.allocated, 3);
    EXPECT_EQ(observer.released, 3);
}

} // namespace
} // namespace composition
