#pragma once
// An auto-reset event scheduler threads wait on: "notify" releases every
// thread waiting at that moment, in the same time step; a notification
// nobody waits for is not kept. Its thread signal exists from "init" to
// "terminate".

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/timer_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
struct DebugTable;
namespace v1_scheduler {
class ThreadSignal;
}
} // namespace ke

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* SchedulerThreadEvent_GetFactory();

class Component__SchedulerThreadEvent : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        SchedulerThreadEventControl_03 control;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 2> externalPorts(Ports& ports)
    {
        return {{slavePort("control", ports.control),
                 PortEntry()}};
    }

    static const ke::DebugTable debugTable;

    Component__SchedulerThreadEvent(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__SchedulerThreadEvent() override;

    Ports& getPorts() { return ports_; }
    ke::v1_scheduler::ThreadSignal* getThreadSignal() const { return signal_; }

private:
    void wait();
    void notify();
    void deleteThreadSignal();

    void onInit() override;
    void onTerminate() override;

    Ports ports_;
    ke::v1_scheduler::SchedulerInterfaceForComponents* scheduler_ = nullptr;
    ke::v1_scheduler::ThreadSignal* signal_ = nullptr;
};

} // namespace IoT_Velmora_NMS
