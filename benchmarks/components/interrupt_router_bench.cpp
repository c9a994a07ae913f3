// One shared-interrupt change through the router to three ICIs' lines.

#include "components/security/interrupt_router/interrupt_router.h"
#include "components/security/interrupt_router/interrupt_router_factory.h"
#include "framework/params.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Receiving end of one output line. It counts every setValue call and ignores the state, so a Set
// and a Clear each add one.
struct Sink {
    void onValue(ke::Signal::State) { ++calls; }
    ke::Signal line;
    uint64_t calls = 0;
};

void BM_RouterInterruptChange(benchmark::State& state)
{
    ke::Params p;
    p["num_shd_int"] = "64";
    p["num_ici"] = "3";
    ke::ComponentFactory* factory = Interrupt_Router_Factory::create();
    std::unique_ptr<ke::ComponentBase> router(factory->instantiate("top:router", nullptr, p));
    factory->release();
    Sink sinks[3];
    for (int k = 0; k < 3; ++k) {
        sinks[k].line.setValue.bind<&Sink::onValue>(&sinks[k]);
        // Element 3 of out_interrupts0 to out_interrupts2 is the counterpart of element 3 of
        // shared_interrupt, driven below.
        sinks[k].line.connect(*router->findPortArrayElement("out_interrupts" + std::to_string(k), 3));
    }
    ke::Signal input;
    input.connect(*router->findPortArrayElement("shared_interrupt", 3));
    bool set = false;
    for (auto _ : state) {
        // The first iteration drives Clear, then the level alternates, so every later call is a
        // real change.
        input.setValue(set ? ke::Signal::Set : ke::Signal::Clear);
        set = !set;
    }
    // With each change passed once to all three lines this comes to 3; 1000 iterations then give
    // 3000 calls.
    state.counters["lines/change"] = static_cast<double>(sinks[0].calls + sinks[1].calls + sinks[2].calls) /
                                     static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_RouterInterruptChange);
