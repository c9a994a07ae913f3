#pragma once
// The component that runs its parent's thread procedure on scheduler
// threads: co-routines of the simulation, switched only inside a wait, so
// nothing here is locked. "init" starts thread 0; "setupThread" starts
// more; "waitTicks" blocks the calling thread for clock ticks of "clk_in".

#include "framework/kelvor/kelvor_component.h"
#include "framework/scheduler_runnable.h"
#include "gen/ports/signal_ports.h"
#include "gen/ports/timer_ports.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ke {
class ComponentFactory;
struct DebugTable;
struct SchedulerThreadParameters;
namespace v1_scheduler {
class SchedulerThread;
}
} // namespace ke

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* SchedulerThread_GetFactory();

class Component__SchedulerThread : public KelvorComponent {
public:
    // Stack of a thread set up without parameters.
    static constexpr uint64_t kDefaultStackSize = 0x200000;

    // One thread's body: runs the owner's thread procedure with its id and
    // argument. Owns its scheduler thread.
    class Runnable : public ke::v1_scheduler::SchedulerRunnable {
    public:
        Runnable(Component__SchedulerThread& owner, uint32_t id, void* argument, uint64_t stackSize);
        ~Runnable() override;
        Runnable(const Runnable&) = delete;
        Runnable& operator=(const Runnable&) = delete;

        // The owner's relative hierarchical name.
        const char* getName() const override { return name_.c_str(); }
        void threadProc() override;
        void breakQuantum(uint64_t) override {}
        // The scheduler takes stop requests itself.
        bool stopRequest() override { return false; }
        void clearStopRequest() override {}
        bool setThreadProperty(ke::v1_scheduler::ThreadProperty, uint64_t) override { return false; }
        // Only the stack size (TP_STACK_SIZE) is known; any other property
        // answers 0 and false.
        bool getThreadProperty(ke::v1_scheduler::ThreadProperty property, uint64_t* valueOut) override;

        uint32_t id() const { return id_; }
        void* argument() const { return argument_; }
        uint64_t stackSize() const { return stackSize_; }
        ke::v1_scheduler::SchedulerThread* thread() const { return thread_; }
        void setThread(ke::v1_scheduler::SchedulerThread* thread) { thread_ = thread; }

    private:
        Component__SchedulerThread& owner_;
        uint32_t id_;
        void* argument_;
        uint64_t stackSize_;
        std::string name_;
        ke::v1_scheduler::SchedulerThread* thread_ = nullptr;
    };

    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        ClockSignal_03 clk_in;
        SchedulerThreadControl_03 control;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 3> externalPorts(Ports& ports)
    {
        return {{slavePort("clk_in", ports.clk_in),
                 slavePort("control", ports.control),
                 PortEntry()}};
    }

    static const ke::DebugTable debugTable;

    Component__SchedulerThread(const char* name, ke::SimulationContext* context, const ke::Params& params);
    // Deletes what terminate has not.
    ~Component__SchedulerThread() override;

    Ports& getPorts() { return ports_; }

    // The runnables alive, in creation order, and those whose procedure has
    // returned, in the order they finished (deleted at the next clean-up).
    const std::vector<Runnable*>& getThreads() const { return threads_; }
    const std::vector<Runnable*>& getFinished() const { return finished_; }
    ke::v1_scheduler::SchedulerInterfaceForComponents* getScheduler() const { return scheduler_; }

private:
    void setupThread(uint32_t id, void* argument, const ke::SchedulerThreadParameters* parameters);
    void waitTicks(uint64_t ticks);
    void runThread(Runnable& runnable);
    void deleteFinishedThreads();
    void deleteAllThreads();

    void onInit() override;
    void onTerminate() override;

    Ports ports_;
    ke::v1_scheduler::SchedulerInterfaceForComponents* scheduler_ = nullptr;
    std::vector<Runnable*> threads_;
    std::vector<Runnable*> finished_;
};

} // namespace IoT_Velmora_NMS
