#pragma once
// The secure enclave made through its factory as "se" on the fake
// scheduler, with its phases and messages through "$control", a master in
// the processor's place on ahbdecoder.pvbus_s, a master on the host-side
// port host_to_se_pvbus_s, a 1 MHz clock that a test may give refclk_in,
// and recording probes that a test hangs on any signal port.

#include "bus/pvbusmaster_t.h"
#include "framework/clock_signal.h"
#include "framework/ke_control_protocol.h"
#include "framework/signal.h"
#include "gen/enclave/component_ravik_se.h"
#include "tests/components/clocks/timer_test_support.h"
#include "tests/framework/fake_environment.h"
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
    // A child of the enclave, cast to its class.
    template <class C>
    C& child(const char* name)
    {
        return dynamic_cast<C&>(*se_->findChild(name));
    }

    // Phases through "$control".
    void configure();
    void init();
    void reset(int level = 0);
    void terminate();

    // Accesses as the processor makes them, through ahbdecoder, and as the
    // host makes them, through host_to_se_pvbus_s.
    hosttest::Access read(uint64_t address, uint32_t bytes = 4);
    uint32_t write(uint64_t address, uint64_t value, uint32_t bytes = 4);
    hosttest::Access hostRead(uint64_t address, uint32_t bytes = 4);

    // A probe on `port` ("name" or "name[i]") of the enclave itself, or of
    // its child `child`; what it receives goes into `log`.
    void probe(const std::string& port, const char* child = nullptr);
    // A probe named `name` on a port the test holds (an internal one).
    void probe(const std::string& name, ke::Port& port);
    // Drives an input of the enclave, or of one of its children.
    void drive(const std::string& port, ke::Signal::State state, const char* child = nullptr);

    // Gives refclk_in the rig's 1 MHz clock; `ticks` advances the fake
    // scheduler by that many of its periods.
    void clockReference();
    void ticks(uint64_t n);

    // Messages as "<severity>:<text>" and the probes' calls, in order.
    hosttest::Log log;
    hosttest::Log take();

private:
    ke::Port& port(const std::string& name, const char* child);
    void onMessage(const std::string& text, int severity);

    fakeenv::Environment env_;
    clocktest::TestClock clock_;
    ke::ClockSignal clockOut_;
    std::unique_ptr<ke::ComponentBase> component_;
    IoT_Velmora_NMS::Component__Ravik_SE* se_ = nullptr;
    ke::KEControlProtocol control_;
    pv::pvbusmaster_t cpu_;
    pv::pvbusmaster_t host_;
    std::vector<std::unique_ptr<Probe>> probes_;
};

} // namespace enclavetest
