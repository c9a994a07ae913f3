#pragma once
// One register block alone: made through its factory, its phases and
// messages through an environment port on "$control", its bus port driven
// by a test master, and a recording fake peer on every output it is given.
// Messages and peer calls go into one log in the order they happen.

#include "bus/pvbusmaster_t.h"
#include "framework/component_base.h"
#include "framework/component_factory.h"
#include "framework/ke_control_protocol.h"
#include "framework/params.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hosttest {

typedef std::vector<std::string> Log;

struct Access {
    uint32_t status;
    uint64_t value;
};

// A recording peer of one output port, named after it.
class SignalPeer : public IoT_Velmora_NMS::Signal_03 {
public:
    SignalPeer(const std::string& name, Log& log);
    void onSet(ke::Signal::State state);
    std::string name;
    Log& log;
};
class ValuePeer : public IoT_Velmora_NMS::Value_03 {
public:
    ValuePeer(const std::string& name, Log& log);
    void onSet(uint32_t value);
    std::string name;
    Log& log;
};
class Value64Peer : public IoT_Velmora_NMS::Value_64_03 {
public:
    Value64Peer(const std::string& name, Log& log);
    void onSet(uint64_t value);
    std::string name;
    Log& log;
};
class RatePeer : public IoT_Velmora_NMS::ClockRateControl_03 {
public:
    RatePeer(const std::string& name, Log& log);
    void onSet(uint32_t multiplier, uint32_t divider);
    void onSet64(uint64_t multiplier, uint64_t divider);
    std::string name;
    Log& log;
};

class Bench {
public:
    // The block `getFactory` makes, as "top:<instance>" with `params`; the
    // test master drives its bus port `busPort`.
    Bench(ke::ComponentFactory* (*getFactory)(), const std::string& instance, const ke::Params& params = ke::Params(),
          const char* busPort = "pvbus_s");
    ~Bench();

    ke::ComponentBase& block() { return *block_; }
    template <class C>
    C& as()
    {
        return dynamic_cast<C&>(*block_);
    }

    // Phases through "$control".
    void configure();
    void init();
    void reset(int level = 0);

    // Accesses of `bytes` at `address`; `masterId` is the transaction's.
    Access read(uint64_t address, uint32_t bytes = 4, bool debug = false);
    uint32_t write(uint64_t address, uint64_t value, uint32_t bytes = 4, uint16_t masterId = 0, bool debug = false);
    uint64_t value(uint64_t address) { return read(address).value; }

    // Recording peers on outputs: "name" or "name[i]"; a signal input is
    // driven through `drive`.
    void signalPeer(const std::string& port);
    void valuePeer(const std::string& port);
    void value64Peer(const std::string& port);
    void ratePeer(const std::string& port);
    void drive(const std::string& port, ke::Signal::State state);

    // The messages as "<severity>:<text>" and the peers' calls, in order;
    // `take` empties it.
    Log log;
    Log take();

private:
    ke::Port& port(const std::string& name);
    void onMessage(const std::string& text, int severity);

    ke::ComponentBase* block_ = nullptr;
    ke::KEControlProtocol control_;
    pv::pvbusmaster_t master_;
    std::vector<std::unique_ptr<ke::Port>> peers_;
};

// The parameter log (ZOLVAR_LOGPARAMS) of the process: logParameters
// switches it on, writing to nowhere, before the children are built; given
// answers what the last child named `instance` was given for `key`. The log
// keeps every value an instance name received in the whole binary, one
// after another ("a -> b"), so only the latest one is this case's.
void logParameters();
std::string given(const std::string& instance, const std::string& key);

} // namespace hosttest
