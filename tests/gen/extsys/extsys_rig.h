#pragma once
// One composition built through its factory on the fake scheduler: its
// phases and messages through an environment port on "$control", test
// masters on any bus port ("child.port" or its own), and recording peers
// beside the children's inputs, so that the calls reaching a child are
// logged in the order they arrive. Construction output is captured, so a
// test can check that the wiring reported nothing.

#include "bus/pvbusmaster_t.h"
#include "framework/component_base.h"
#include "framework/component_factory.h"
#include "framework/ke_control_protocol.h"
#include "framework/params.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"
#include "tests/framework/fake_environment.h"
#include "tests/gen/host/register_block_bench.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KelvorComponent;

namespace extsystest {

typedef hosttest::Log Log;

struct Access {
    uint32_t status;
    uint64_t value;
    bool ok() const { return status == 1; } // pv::Tx_Result's OK
};

// A test master on one bus port.
class Master {
public:
    explicit Master(ke::Port& port);
    Access read(uint64_t address, uint32_t bytes = 4);
    Access write(uint64_t address, uint64_t value, uint32_t bytes = 4);

private:
    pv::pvbusmaster_t master_;
};

// Recording peers of a signal or value line, named after it: the host benches' own.
using SignalRecorder = hosttest::SignalPeer;
using ValueRecorder = hosttest::ValuePeer;
class ValueStateRecorder : public IoT_Velmora_NMS::ValueState_03 {
public:
    ValueStateRecorder(const std::string& name, Log& log);
    void onSet(uint32_t value);
    std::string name;
    Log& log;
};
// Records the init and reset calls that reach a child's "$control".
class ControlRecorder : public ke::KEControlProtocol {
public:
    ControlRecorder(const std::string& name, Log& log);
    void onInit();
    void onReset(int level);
    std::string name;
    Log& log;
};
// A reader of the rate a clock port carries.
class ClockReader : public IoT_Velmora_NMS::ClockSignal_03 {};

class Rig {
public:
    // The composition `getFactory` makes as "top:<instance>".
    Rig(ke::ComponentFactory* (*getFactory)(), const std::string& instance, const ke::Params& params = ke::Params());
    ~Rig();

    KelvorComponent& component() { return *component_; }
    template <class C>
    C& as()
    {
        return dynamic_cast<C&>(component());
    }
    // What construction printed on standard output.
    const std::string& constructionOutput() const { return constructionOutput_; }

    // "child.port", "child.port[i]", "child.grandchild.port" or a published
    // port of the composition; throws for a port that is not there.
    ke::Port& port(const std::string& path);
    KelvorComponent& child(const std::string& name);

    // Phases through "$control".
    void interconnect();
    void init();
    void reset(int level = 0);
    void terminate();
    // The phases as the export layer runs them before simulating.
    void start();

    // Recording peers: beside a child's input (connected from it, so a
    // call on the input reaches them too) or on an output.
    void recordSignal(const std::string& path);
    void recordValue(const std::string& path);
    void recordValueState(const std::string& path);
    // One recorder beside every child on the composition's control port
    // for it, in child order.
    void recordChildControls();
    void drive(const std::string& path, ke::Signal::State state);
    Master& masterOn(const std::string& path);
    double rateAt(const std::string& path);

    // The recorders' calls, in order; `take` empties it.
    Log log;
    Log take();
    // The messages through "$control" as "<severity>:<text>".
    Log messages;

    fakeenv::Environment env;

private:
    void onMessage(const std::string& text, int severity);

    KelvorComponent* component_ = nullptr;
    ke::KEControlProtocol control_;
    std::string constructionOutput_;
    std::vector<std::unique_ptr<ke::Port>> peers_;
    std::vector<std::unique_ptr<Master>> masters_;
    bool terminated_ = false;
};

// Parameters from name/value pairs.
ke::Params with(std::initializer_list<std::pair<const char*, const char*>> values);
// Construction output without the framework's lookup or wiring reports.
void expectCleanWiring(const std::string& printed);
using hosttest::given;
using hosttest::logParameters;

} // namespace extsystest
