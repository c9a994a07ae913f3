// Each model of the processor model library, made through its getter: the
// instance entries and parameter descriptions its factory lists, the ports
// it publishes, and what it answers on each of them.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bus/access_descriptor.h"
#include "bus/bus_map_singleton.h"
#include "bus/pvbusmaster_t.h"
#include "bus/pvbusslave_t.h"
#include "bus/request_head.h"
#include "bus/transaction_attributes.h"
#include "components/clocks/counter_interface.h"
#include "components/cpu/model_factory_table.h"
#include "components/cpu/shim_factory.h"
#include "framework/clock_signal.h"
#include "framework/ke_control_protocol.h"
#include "framework/kelvor/kelvor_component.h"
#include "framework/master_connector.h"
#include "framework/node.h"
#include "framework/params.h"
#include "framework/port.h"
#include "framework/signal.h"
#include "framework/tuvo_types.h"
#include "host/build_version.h"
#include "host/library_loader.h"
#include "tests/bus/topology_fakes.h"
#include "tests/host/case_name.h"

namespace {

const int64_t lowest = std::numeric_limits<int64_t>::min();
const int64_t highest = std::numeric_limits<int64_t>::max();

enum class Kind { Clock, Counter, Ticks, SignalIn, SignalOut, BusMaster, BusSlave };

struct PortRow {
    const char* name;
    Kind kind;
    uint32_t count; // 0: a single port
};

struct ParameterRow {
    const char* name;
    uint32_t type;
    int64_t minimum;
    int64_t maximum;
    int64_t defaultValue;
    const char* defaultText;
    uint32_t runTime;
    const char* description;
};

struct EntryRow {
    const char* path;
    const char* classification;
    uint32_t executesSoftware;
};

struct ModelCase {
    const char* label;
    ShimFactory* (*getter)();
    const char* typeName;
    std::vector<EntryRow> entries;
    std::vector<ParameterRow> parameters; // of the model's own entry
    std::vector<PortRow> ports;
    std::vector<std::pair<const char*, const char*>> settings; // parameters it is made with
};

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.typeName; }

const uint32_t I = eslapi::TUVO_PARAM_INT;
const uint32_t B = eslapi::TUVO_PARAM_BOOL;

std::vector<ModelCase> modelCases()
{
    const char* portNumber = "Which ppiN port is used for this interface.";
    return {
        {"cluster",
         &getShimFactory_Qor_PravisH1x4,
         "QorPravisH1x4CT",
         {{"", "Cluster", 0}, {"cpu0", "Core", 1}, {"cpu1", "Core", 1}, {"cpu2", "Core", 1}, {"cpu3", "Core", 1}},
         {{"CLUSTER_ID", I, 0, 0xFFFF, 0, "0", 0, ""},
          {"ZICDISABLE", B, lowest, highest, 1, "true", 0, ""},
          {"dcache-state_modelled", B, lowest, highest, 0, "false", 1, ""},
          {"icache-state_modelled", B, lowest, highest, 0, "false", 1, ""}},
         {{"clk_in", Kind::Clock, 0},        {"cntvalueb", Kind::Counter, 0},     {"ticks", Kind::Ticks, 4},
          {"reset", Kind::SignalIn, 4},      {"cpuporeset", Kind::SignalIn, 4},   {"event", Kind::SignalIn, 0},
          {"irq", Kind::SignalIn, 4},        {"fiq", Kind::SignalIn, 4},          {"virq", Kind::SignalIn, 4},
          {"vfiq", Kind::SignalIn, 4},       {"CNTPNSIRQ", Kind::SignalOut, 4},   {"CNTPSIRQ", Kind::SignalOut, 4},
          {"CNTVIRQ", Kind::SignalOut, 4},   {"CNTHPIRQ", Kind::SignalOut, 4},    {"cryptodisable", Kind::SignalIn, 4},
          {"cfgend", Kind::SignalIn, 4},     {"vinithi", Kind::SignalIn, 4},      {"cfgte", Kind::SignalIn, 4},
          {"cp15sdisable", Kind::SignalIn, 4}, {"pvbus_m0", Kind::BusMaster, 0}, {"presetdbg", Kind::SignalIn, 0},
          {"l2reset", Kind::SignalIn, 0}},
         {}},
        {"interrupt controller",
         &getShimFactory_Zic_H4,
         "Zic_H4",
         {{"", "Peripheral", 0}},
         {{"NUM_CPUS", I, 1, 8, 1, "1", 0, "number of interfaces to support"},
          {"NUM_SPIS", I, 0, 480, 224, "224", 0, "number of interrupt pins"},
          {"interface0.core_id", I, 0, 15, 0, "0", 0, "The core id of interface0 in the cluster"},
          {"interface0.inout_port_number_to_use", I, 0, 7, 0, "0", 0, portNumber},
          {"interface1.cluster_id", I, 0, 15, 0, "0", 0,
           "The CLUSTERID of the core you want to appear as interface1 in the VZIC."},
          {"interface1.core_id", I, 0, 15, 0, "0", 0, "The core id of interface1 in the cluster"},
          {"interface1.inout_port_number_to_use", I, 0, 7, 1, "1", 0, portNumber},
          {"interface2.cluster_id", I, 0, 15, 0, "0", 0,
           "The CLUSTERID of the interface you want to appear as 'core0' in the VZIC."},
          {"interface2.core_id", I, 0, 15, 0, "0", 0, "The core id of 'core0' in the cluster"},
          {"interface2.inout_port_number_to_use", I, 0, 7, 2, "2", 0, portNumber},
          {"interface3.cluster_id", I, 0, 15, 0, "0", 0,
           "The CLUSTERID of the interface you want to appear as interface3 in the VZIC."},
          {"interface3.core_id", I, 0, 15, 0, "0", 0, "The core id of interface3 in the cluster"},
          {"interface3.inout_port_number_to_use", I, 0, 7, 3, "3", 0, portNumber}},
         // As the host makes it: 224 shared interrupts, four interfaces.
         {{"irqs", Kind::SignalIn, 224},     {"irqcpu", Kind::SignalOut, 4},     {"fiqcpu", Kind::SignalOut, 4},
          {"virqcpu", Kind::SignalOut, 4},   {"vfiqcpu", Kind::SignalOut, 4},    {"cntpnsirq", Kind::SignalIn, 4},
          {"cntpsirq", Kind::SignalIn, 4},   {"cntvirq", Kind::SignalIn, 4},     {"cnthpirq", Kind::SignalIn, 4},
          {"reset_signal", Kind::SignalIn, 0}, {"cfgsdisable", Kind::SignalIn, 0}, {"pvbus_s", Kind::BusSlave, 0}},
         {{"NUM_SPIS", "224"}, {"NUM_CPUS", "4"}}},
        {"secure-enclave processor",
         &getShimFactory_Qor_PravisS0Plus,
         "QorPravisS0PlusCT",
         {{"", "Core", 1}},
         {{"NUM_MPU_REGION", I, 0, 8, 0, "0x0", 0, "Number of MPU regions"},
          {"WIC", B, lowest, highest, 1, "true", 0, "Include support for WIC-mode deep sleep"},
          {"VTOR", B, lowest, highest, 1, "true", 0, ""}},
         {{"clk_in", Kind::Clock, 0},        {"stclk", Kind::Clock, 0},          {"intisr", Kind::SignalIn, 32},
          {"intnmi", Kind::SignalIn, 0},     {"sysreset", Kind::SignalIn, 0},    {"poreset", Kind::SignalIn, 0},
          {"sysresetreq", Kind::SignalOut, 0}, {"io_port_in", Kind::SignalIn, 0}, {"io_port_out", Kind::SignalOut, 0},
          {"pvbus_m", Kind::BusMaster, 0},   {"ticks", Kind::Ticks, 0}},
         {}},
        {"external-system processor",
         &getShimFactory_Qor_PravisE3,
         "QorPravisE3CT",
         {{"", "Core", 1}},
         {{"WIC", B, lowest, highest, 1, "true", 0, "Include support for WIC-mode deep sleep"}},
         {{"clk_in", Kind::Clock, 0},   {"stclk", Kind::Clock, 0},       {"ticks", Kind::Ticks, 0},
          {"poreset", Kind::SignalIn, 0}, {"sysreset", Kind::SignalIn, 0}, {"pvbus_m", Kind::BusMaster, 0},
          {"intisr", Kind::SignalIn, 240}, {"intnmi", Kind::SignalIn, 0}, {"event", Kind::SignalIn, 0}},
         {}},
    };
}

struct Shim {
    explicit Shim(ShimFactory* made) : shim(made) {}
    ~Shim() { shim->release(); }
    ShimFactory* operator->() const { return shim; }
    ShimFactory* shim;
};

std::unique_ptr<ke::ComponentBase> instantiate(const ModelCase& model)
{
    Shim shim(model.getter());
    ke::Params params;
    for (const auto& setting : model.settings)
        params[setting.first] = setting.second;
    return std::unique_ptr<ke::ComponentBase>(shim->instantiate(std::string("top:") + model.label, nullptr, params));
}

// The published names a row stands for.
std::vector<std::string> publishedNames(const PortRow& row)
{
    if (row.count == 0)
        return {row.name};
    std::vector<std::string> names;
    for (uint32_t i = 0; i < row.count; ++i)
        names.push_back(std::string(row.name) + "[" + std::to_string(i) + "]");
    return names;
}

std::vector<std::string> behaviourNames(const ke::Port& port)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < port.getBehaviourCount(); ++i)
        names.push_back(port.getBehaviourName(i));
    return names;
}

bool hasKind(ke::Port* port, Kind kind)
{
    switch (kind) {
    case Kind::Clock:
        return dynamic_cast<ke::ClockSignal*>(port) != nullptr;
    case Kind::Counter:
        return dynamic_cast<ke::CounterInterface*>(port) != nullptr;
    case Kind::Ticks:
        return behaviourNames(*port) == std::vector<std::string>{"getValue"};
    case Kind::SignalIn:
    case Kind::SignalOut:
        return dynamic_cast<ke::Signal*>(port) != nullptr;
    case Kind::BusMaster:
        return dynamic_cast<pv::pvbusmaster_t*>(port) != nullptr;
    case Kind::BusSlave:
        return dynamic_cast<pv::pvbusslave_t*>(port) != nullptr;
    }
    return false;
}

// ---- fake peers, one per kind of port ----

struct FakeClock {
    FakeClock()
    {
        port.rateInHz.bind<&FakeClock::rate>(this);
        port.currentTicks.bind<&FakeClock::ticks>(this);
        port.getClock.bind<&FakeClock::clock>(this);
    }
    double rate() { return 25e6; }
    uint64_t ticks() { return 77; }
    ke::v1_scheduler::FrequencySource* clock() { return nullptr; }
    ke::ClockSignal port;
};

struct FakeCounter {
    FakeCounter()
    {
        port.getCounterValue.bind<&FakeCounter::value>(this);
        port.requestSignalUpdate.bind<&FakeCounter::requestSignal>(this);
        port.requestEventUpdate.bind<&FakeCounter::requestEvent>(this);
    }
    uint64_t value() { return 1234; }
    void requestSignal(uint64_t count) { requested = count; }
    void requestEvent(uint64_t count) { requested = count; }
    ke::CounterInterface port;
    uint64_t requested = 0;
};

struct FakeTicks {
    FakeTicks() { port.addBehaviour("getValue", getValue); }
    ke::Port port;
    ke::MasterConnector<uint64_t (*)()> getValue;
};

struct FakeSignal {
    FakeSignal() { port.setValue.bind<&FakeSignal::setValue>(this); }
    void setValue(ke::Signal::State state) { received.push_back(state); }
    ke::Signal port;
    std::vector<ke::Signal::State> received;
};

uint64_t readThrough(pv::pvbusmaster_t& master, uint64_t address, pv::Tx_Result* result)
{
    pv::TransactionAttributes attributes;
    pv::RequestHead head;
    uint64_t value = 0xFFFFFFFFFFFFFFFFull;
    pv::AccessDescriptor descriptor;
    descriptor.accessSize = 3;
    descriptor.data = &value;
    *result = master.read(attributes, head, address, descriptor);
    return value;
}

// Connects a fake peer to `port` and calls every behaviour of the port,
// from the peer's side and from the model's; the model's answers are checked.
void exercise(const std::string& name, ke::Port* port, Kind kind)
{
    switch (kind) {
    case Kind::Clock: {
        auto* clock = dynamic_cast<ke::ClockSignal*>(port);
        FakeClock peer;
        peer.port.connect(*clock);
        peer.port.setClock(nullptr);
        EXPECT_EQ(clock->rateInHz(), 25e6) << name;
        EXPECT_EQ(clock->currentTicks(), 77u) << name;
        EXPECT_EQ(clock->getClock(), nullptr) << name;
        peer.port.disconnect(*clock);
        break;
    }
    case Kind::Counter: {
        auto* counter = dynamic_cast<ke::CounterInterface*>(port);
        FakeCounter peer;
        peer.port.connect(*counter);
        peer.port.signalUpdate();
        peer.port.setEnabled(true);
        peer.port.eventUpdate();
        EXPECT_EQ(counter->getCounterValue(), 1234u) << name;
        counter->requestSignalUpdate(5);
        EXPECT_EQ(peer.requested, 5u) << name;
        counter->requestEventUpdate(6);
        EXPECT_EQ(peer.requested, 6u) << name;
        peer.port.disconnect(*counter);
        break;
    }
    case Kind::Ticks: {
        FakeTicks peer;
        port->connect(peer.port);
        // An inert model has executed no instruction.
        EXPECT_EQ(peer.getValue(), 0u) << name;
        port->disconnect(peer.port);
        break;
    }
    case Kind::SignalIn: {
        auto* signal = dynamic_cast<ke::Signal*>(port);
        ke::Signal driver;
        driver.connect(*signal);
        driver.setValue(ke::Signal::Set);
        driver.setValue(ke::Signal::Clear);
        driver.disconnect(*signal);
        break;
    }
    case Kind::SignalOut: {
        auto* signal = dynamic_cast<ke::Signal*>(port);
        FakeSignal receiver;
        signal->connect(receiver.port);
        signal->setValue(ke::Signal::Set);
        EXPECT_EQ(receiver.received, std::vector<ke::Signal::State>{ke::Signal::Set}) << name;
        signal->disconnect(receiver.port);
        break;
    }
    case Kind::BusMaster: {
        bustest::FakeSlave slave("top.memory.pvbus_s", 0x1000);
        port->connect(slave.port);
        pv::BusMapSingleton::report(pv::BusMapSingleton::eventDiscover, nullptr);
        const pv::BusLink* found = nullptr;
        for (const pv::BusLink* link : pv::BusMapSingleton::instance()->links)
            if (link->slave == &slave.node)
                found = link;
        ASSERT_NE(found, nullptr) << name << ": not found by bus discovery";
        ASSERT_NE(found->master, nullptr) << name;
        EXPECT_TRUE(found->master->isMaster()) << name;
        port->disconnect(slave.port);
        break;
    }
    case Kind::BusSlave: {
        pv::pvbusmaster_t master;
        master.init(0, "tester", nullptr, nullptr);
        master.connect(*port);
        pv::Tx_Result result;
        EXPECT_EQ(readThrough(master, 0x1000, &result), 0u) << name;
        EXPECT_TRUE(result.isOK()) << name;
        pv::TransactionAttributes attributes;
        pv::RequestHead head;
        uint64_t value = 0x1122334455667788ull;
        pv::AccessDescriptor descriptor;
        descriptor.accessSize = 3;
        descriptor.data = &value;
        EXPECT_TRUE(master.write(attributes, head, 0x1000, descriptor).isOK()) << name;
        // Writes leave nothing behind.
        EXPECT_EQ(readThrough(master, 0x1000, &result), 0u) << name;
        master.disconnect(*port);
        break;
    }
    }
}

class ModelLibrary : public testing::TestWithParam<ModelCase> {};

} // namespace

TEST_P(ModelLibrary, EntriesNameTheirPathsInTheTargetInformation)
{
    const ModelCase& model = GetParam();
    Shim shim(model.getter());
    ASSERT_EQ(shim->getInstanceInfoCount(), model.entries.size());
    for (uint32_t i = 0; i < model.entries.size(); ++i) {
        const ke::InstanceInfo* entry = shim->getInstanceInfo(i);
        const EntryRow& expected = model.entries[i];
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->instancePath, expected.path);
        EXPECT_STREQ(entry->targetInfo->instanceName, expected.path);
        EXPECT_STREQ(entry->targetInfo->classification, expected.classification) << expected.path;
        EXPECT_EQ(entry->targetInfo->executesSoftware, expected.executesSoftware) << expected.path;
        EXPECT_STREQ(entry->targetInfo->version, ke::buildVersionText) << expected.path;
        EXPECT_EQ(entry->targetInfo->parameterCount, static_cast<int32_t>(entry->parameterCount)) << expected.path;
    }
    EXPECT_STREQ(shim->getInstanceInfo(0u)->targetInfo->name, model.typeName);
}

TEST_P(ModelLibrary, ParameterDescriptionsAreThoseTheCompositionsUse)
{
    const ModelCase& model = GetParam();
    Shim shim(model.getter());
    const ke::InstanceInfo* own = shim->getInstanceInfo(std::string());
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->parameterCount, model.parameters.size());
    for (uint32_t i = 0; i < own->parameterCount; ++i) {
        const eslapi::TUVOParameterInfo_t& p = own->parameters[i];
        const ParameterRow& expected = model.parameters[i];
        EXPECT_STREQ(p.name, expected.name);
        EXPECT_EQ(p.dataType, expected.type) << expected.name;
        EXPECT_EQ(p.minValue, expected.minimum) << expected.name;
        EXPECT_EQ(p.maxValue, expected.maximum) << expected.name;
        EXPECT_EQ(p.defaultValue, expected.defaultValue) << expected.name;
        EXPECT_STREQ(p.defaultText, expected.defaultText) << expected.name;
        EXPECT_EQ(p.runTimeFlag, expected.runTime) << expected.name;
        EXPECT_STREQ(p.description, expected.description) << expected.name;
    }
}

TEST_P(ModelLibrary, PublishesExactlyItsPorts)
{
    const ModelCase& model = GetParam();
    std::unique_ptr<ke::ComponentBase> component = instantiate(model);
    ASSERT_NE(component, nullptr);
    auto* kelvor = dynamic_cast<KelvorComponent*>(component.get());
    ASSERT_NE(kelvor, nullptr);
    std::set<std::string> expected;
    for (const PortRow& row : model.ports)
        for (const std::string& name : publishedNames(row)) {
            expected.insert(name);
            ke::Port* port = kelvor->lookupPort(name);
            ASSERT_NE(port, nullptr) << name;
            EXPECT_TRUE(hasKind(port, row.kind)) << name;
        }
    std::set<std::string> published;
    for (const auto& entry : kelvor->getPorts())
        if (entry.first[0] != '$')
            published.insert(entry.first);
    EXPECT_EQ(published, expected);
}

TEST_P(ModelLibrary, AnswersEveryBehaviourAPeerCalls)
{
    const ModelCase& model = GetParam();
    std::unique_ptr<ke::ComponentBase> component = instantiate(model);
    ASSERT_NE(component, nullptr);
    auto* kelvor = dynamic_cast<KelvorComponent*>(component.get());
    ASSERT_NE(kelvor, nullptr);
    testing::internal::CaptureStderr();
    for (const PortRow& row : model.ports)
        for (const std::string& name : publishedNames(row))
            exercise(name, kelvor->lookupPort(name), row.kind);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find("*** Call to undefined behaviour:"), std::string::npos) << errors;
}

// The model's control port as its parent holds it, keeping each message with
// its severity.
struct ControlEnvironment {
    void onMessage(const std::string& text, int severity) { messages.push_back(std::to_string(severity) + " " + text); }
    // Connects to the component's control port and takes it through
    // configure, init, interconnect and reset.
    void start(ke::ComponentBase& component)
    {
        port.message.bind<&ControlEnvironment::onMessage>(this);
        port.connect(*component.findPort("$control"));
        port.configure(ke::Params());
        port.init();
        port.interconnect();
        port.reset(0);
    }
    ke::KEControlProtocol port;
    std::vector<std::string> messages;
};

// The phases reach the model (and a cluster's cores) as they reach any
// generated component.
TEST_P(ModelLibrary, RunsThroughTheControlPhases)
{
    ControlEnvironment environment;
    const ModelCase& model = GetParam();
    std::unique_ptr<ke::ComponentBase> component = instantiate(model);
    ASSERT_NE(component, nullptr);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    environment.start(*component);
    EXPECT_EQ(environment.port.getProperty("component_name"), model.typeName);
    EXPECT_EQ(environment.port.getProperty("version"), ke::buildVersionText);
    environment.port.terminate();
    environment.port.disconnect_();
    const std::string output = testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find("*** Call to undefined behaviour:"), std::string::npos) << errors;
    EXPECT_EQ(environment.messages, std::vector<std::string>()) << output;
    environment.port.disconnect(*component->findPort("$control"));
}

// An application must not read as loaded: a core or a cluster refuses it
// with one warning naming itself and the file (a cluster not once per core);
// the interrupt controller runs no software and says nothing.
TEST_P(ModelLibrary, RefusesAnApplicationWithOneWarning)
{
    ControlEnvironment environment;
    const ModelCase& model = GetParam();
    std::unique_ptr<ke::ComponentBase> component = instantiate(model);
    ASSERT_NE(component, nullptr);
    testing::internal::CaptureStdout();
    environment.start(*component);
    environment.port.loadApplicationFile("app.elf");
    environment.port.loadApplicationFile("second.elf");
    const std::string output = testing::internal::GetCapturedStdout();
    std::vector<std::string> expected;
    if (std::string(model.typeName) != "Zic_H4") {
        const std::string name = ke::getRelativeHierarchicalName(*component);
        EXPECT_EQ(name, model.label);
        for (const char* file : {"app.elf", "second.elf"})
            expected.push_back("0 " + name + ": the model executes no instructions; application '" + file +
                               "' not loaded");
    }
    EXPECT_EQ(environment.messages, expected) << output;
    environment.port.terminate();
    environment.port.disconnect_();
    environment.port.disconnect(*component->findPort("$control"));
}

INSTANTIATE_TEST_SUITE_P(Models, ModelLibrary, testing::ValuesIn(modelCases()),
                         [](const testing::TestParamInfo<ModelCase>& info) {
                             return hosttest::caseNameOf(info.param.typeName);
                         });

// ---- what belongs to one model ----

TEST(ModelLibraryCluster, CoreParametersAreTheSharesOfTheCores)
{
    Shim shim(getShimFactory_Qor_PravisH1x4());
    const ke::InstanceInfo* core = shim->getInstanceInfo(std::string("cpu2"));
    ASSERT_NE(core, nullptr);
    ASSERT_EQ(core->parameterCount, 4u);
    const char* names[] = {"semihosting-heap_base", "semihosting-heap_limit", "semihosting-stack_base",
                           "semihosting-stack_limit"};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_STREQ(core->parameters[i].name, names[i]);
        EXPECT_EQ(core->parameters[i].dataType, eslapi::TUVO_PARAM_INT);
        EXPECT_EQ(core->parameters[i].minValue, 0);
        EXPECT_EQ(core->parameters[i].maxValue, 0xFFFFFFFF);
    }

    ke::Params params;
    params["cpu1.semihosting-heap_base"] = "0x90000000";
    params["CLUSTER_ID"] = "3";
    std::unique_ptr<ke::ComponentBase> cluster(shim->instantiate("top:cluster0", nullptr, params));
    auto* kelvor = dynamic_cast<KelvorComponent*>(cluster.get());
    ASSERT_NE(kelvor, nullptr);
    ASSERT_EQ(kelvor->getChildCount(), 4u);
    auto* cpu1 = dynamic_cast<KelvorComponent*>(kelvor->findChild("cpu1"));
    ASSERT_NE(cpu1, nullptr);
    EXPECT_EQ(cpu1->getHierarchicalName(), "top.cluster0.cpu1");
    EXPECT_EQ(cpu1->getParameters().getString("semihosting-heap_base", ""), "0x90000000");
    auto* cpu0 = dynamic_cast<KelvorComponent*>(kelvor->findChild("cpu0"));
    ASSERT_NE(cpu0, nullptr);
    EXPECT_EQ(cpu0->getParameters().getString("semihosting-heap_base", "unset"), "unset");
}

TEST(ModelLibraryInterruptController, ArraysFollowTheCountParameters)
{
    const struct {
        const char* spis; // null: the default
        const char* cpus;
        uint32_t inputs;
        uint32_t interfaces;
    } cases[] = {{nullptr, nullptr, 224, 1}, {"32", "2", 32, 2}, {"0", "8", 0, 8}, {"999", "9", 480, 8}};
    for (const auto& c : cases) {
        Shim shim(getShimFactory_Zic_H4());
        ke::Params params;
        if (c.spis != nullptr)
            params["NUM_SPIS"] = c.spis;
        if (c.cpus != nullptr)
            params["NUM_CPUS"] = c.cpus;
        std::unique_ptr<ke::ComponentBase> zic(shim->instantiate("top:zic", nullptr, params));
        auto* kelvor = dynamic_cast<KelvorComponent*>(zic.get());
        ASSERT_NE(kelvor, nullptr);
        const std::string label = std::to_string(c.inputs) + "/" + std::to_string(c.interfaces);
        EXPECT_EQ(kelvor->lookupPortArrayElement("irqs", static_cast<int32_t>(c.inputs)), nullptr) << label;
        if (c.inputs > 0) {
            EXPECT_NE(kelvor->lookupPortArrayElement("irqs", static_cast<int32_t>(c.inputs - 1)), nullptr) << label;
        }
        for (const char* array : {"irqcpu", "fiqcpu", "virqcpu", "vfiqcpu", "cntpnsirq", "cntpsirq", "cntvirq",
                                  "cnthpirq"}) {
            EXPECT_NE(kelvor->lookupPortArrayElement(array, static_cast<int32_t>(c.interfaces - 1)), nullptr)
                << array << " " << label;
            EXPECT_EQ(kelvor->lookupPortArrayElement(array, static_cast<int32_t>(c.interfaces)), nullptr)
                << array << " " << label;
        }
    }
}

TEST(ModelLibraryEnclaveProcessor, IoPortsJoinEachOther)
{
    Shim shim(getShimFactory_Qor_PravisS0Plus());
    ke::Params params;
    std::unique_ptr<ke::ComponentBase> cpu(shim->instantiate("top:cpu", nullptr, params));
    ke::Port* out = cpu->findPort("io_port_out");
    ke::Port* in = cpu->findPort("io_port_in");
    ASSERT_NE(out, nullptr);
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(out->canConnect(*in));
    testing::internal::CaptureStderr();
    out->connect(*in);
    dynamic_cast<ke::Signal*>(out)->setValue(ke::Signal::Set);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("undefined"), std::string::npos);
}

// ---- the library itself ----

TEST(ModelLibraryEntryPoints, ReportTheBuildsVersionAndRefuseOtherNamesByName)
{
    void* library = loadCoreModelLibrary();
    auto getVersion = reinterpret_cast<void (*)(uint32_t*, uint32_t*, uint32_t*)>(
        zv::getProcAddress(library, "getCTModelVersion"));
    ASSERT_NE(getVersion, nullptr);
    uint32_t version[3] = {99, 99, 99};
    getVersion(&version[0], &version[1], &version[2]);
    EXPECT_EQ(version[0], ke::buildVersionMajor);
    EXPECT_EQ(version[1], ke::buildVersionMinor);
    EXPECT_EQ(version[2], ke::buildVersionPatch);

    for (const char* name : {"Qor_Pravis-S0Plus", "", "zic_h4"}) {
        std::string failure;
        try {
            makeShimFactory(name)->release();
        } catch (const std::runtime_error& error) {
            failure = error.what();
        }
        EXPECT_EQ(failure, std::string("The processor model library has no model named '") + name + "'.\n");
    }
}
