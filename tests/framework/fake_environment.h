#pragma once
// A small simulation environment for component tests: a simulation context
// whose global interface hands out a component registry, a scheduler with a
// chosen resolution behind the registry's "scheduler" entry, and a clock.

#include <cstring>
#include <map>
#include <string>

#include "framework/component_registry.h"
#include "framework/frequency_source.h"
#include "framework/scheduler_interface.h"
#include "framework/simulation_context.h"

namespace fakeenv {

class Scheduler : public ke::v1_scheduler::SchedulerInterfaceForComponents {
public:
    explicit Scheduler(double resolution = 1e-12) : resolution(resolution) {}

    eslapi::CAInterface* ObtainInterface(const char* name, uint32_t minRev, uint32_t* actualRev) override
    {
        if (std::strcmp(name, IFNAME) != 0 || minRev > offeredRevision)
            return nullptr;
        if (actualRev != nullptr)
            *actualRev = offeredRevision;
        return this;
    }
    ke::v1_scheduler::Timer* createTimer(const char*, ke::v1_scheduler::TimerCallback*) override { return nullptr; }
    ke::v1_scheduler::ThreadSignal* createThreadSignal(const char*) override { return nullptr; }
    void wait(ke::v1_scheduler::ThreadSignal*) override {}
    void addCallback(ke::v1_scheduler::SchedulerCallback*) override {}
    void removeCallback(ke::v1_scheduler::SchedulerCallback*) override {}
    ke::v1_scheduler::SchedulerThread* createThread(const char*, ke::v1_scheduler::SchedulerRunnable*) override
    {
        return nullptr;
    }
    void stopRequest() override {}
    void stopAcknowledge(ke::v1_scheduler::SchedulerRunnable*) override {}
    double getSimulatedTimeResolution() override { return resolution; }

    double resolution;
    uint32_t offeredRevision = 1;
};

class Registry : public ke::ComponentRegistry {
public:
    eslapi::CAInterface* ObtainInterface(const char* name, uint32_t minRev, uint32_t*) override
    {
        return std::strcmp(name, IFNAME) == 0 && minRev <= IFREVISION ? this : nullptr;
    }
    eslapi::CAInterface* findComponent(const char* name) override
    {
        const auto it = components.find(name);
        return it == components.end() ? nullptr : it->second;
    }
    void visitComponents(ComponentListVisitor* visitor) override
    {
        for (const auto& c : components)
            visitor->visit(c.first.c_str(), c.second);
    }

    std::map<std::string, eslapi::CAInterface*> components;
};

// The global interface registry: answers the component registry and any
// further interfaces entered by name.
class Global : public eslapi::CAInterface {
public:
    eslapi::CAInterface* ObtainInterface(const char* name, uint32_t, uint32_t*) override
    {
        const auto it = interfaces.find(name);
        return it == interfaces.end() ? nullptr : it->second;
    }

    std::map<std::string, eslapi::CAInterface*> interfaces;
};

class Context : public ke::SimulationContext {
public:
    ke::ComponentBase* getSimulationEngine() override { return engine; }
    eslapi::CAInterface* getGlobalInterface() override { return global; }

    ke::ComponentBase* engine = nullptr;
    eslapi::CAInterface* global = nullptr;
};

// The whole chain, complete: context -> global -> registry -> "scheduler".
struct Environment {
    explicit Environment(double resolution = 1e-12) : scheduler(resolution)
    {
        registry.components["scheduler"] = &scheduler;
        global.interfaces[ke::ComponentRegistry::IFNAME] = &registry;
        context.global = &global;
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    Scheduler scheduler;
    Registry registry;
    Global global;
    Context context;
};

class Clock : public ke::v1_scheduler::FrequencySource {
public:
    explicit Clock(double hz) : hz(hz) {}
    const char* getName() const override { return "clock"; }
    void addFrequencyObserver(ke::v1_scheduler::FrequencyObserver*) override {}
    void removeFrequencyObserver(ke::v1_scheduler::FrequencyObserver*) override {}
    double getFrequency() const override { return hz; }
    void notifyFrequencyObservers() override {}

    double hz;
};

} // namespace fakeenv
