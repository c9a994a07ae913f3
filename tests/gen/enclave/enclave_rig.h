#pragma once
// The secure enclave made through its factory as "se", with the host
// blocks' bench on its host-side bus port (host_to_se_pvbus_s), a second
// master in the processor's place on ahbdecoder.pvbus_s, and recording
// probes that a test hangs on any signal port of the enclave or a child.

#include "bus/pvbusmaster_t.h"
#include "framework/signal.h"
#include "gen/enclave/component_ravik_se.h"
#include "tests/gen/host/register_block_bench.h"

#include <memory>
#include <string>
#include <vector>

namespace enclavetest {

// A signal end that records what reaches it, under a name, in one log.
struct Probe {
    Probe(const std::string& name, hosttest::Log& log);
    void record(ke::Signal::State state);
    ke::Signal port;
    std::string name;
    hosttest::Log& log;
};

class Rig {
public:
    explicit Rig(const ke::Params& params = ke::Params());
    ~Rig();

    IoT_Velmora_NMS::Component__Ravik_SE& se() { return *se_; }
    hosttest::Bench& host() { return bench_; }
    // A child of the enclave, cast to its class.
    template <class C>
    C& child(const char* name)
    {
        return dynamic_cast<C&>(*se_->findChild(name));
    }

    // Accesses as the processor makes them, through ahbdecoder.
    hosttest::Access read(uint64_t address, uint32_t bytes = 4);
    uint32_t write(uint64_t address, uint64_t value, uint32_t bytes = 4);

    // A probe on `port` ("name" or "name[i]") of the enclave itself, or of
    // its child `child`; what it receives goes into `log`.
    void probe(const std::string& port, const char* child = nullptr);
    // Drives an input of the enclave, or of one of its children.
    void drive(const std::string& port, ke::Signal::State state, const char* child = nullptr);

    hosttest::Log log;
    hosttest::Log take();

private:
    ke::Port& port(const std::string& name, const char* child);

    hosttest::Bench bench_;
    IoT_Velmora_NMS::Component__Ravik_SE* se_;
    pv::pvbusmaster_t cpu_;
    std::vector<std::unique_ptr<Probe>> probes_;
};

} // namespace enclavetest
