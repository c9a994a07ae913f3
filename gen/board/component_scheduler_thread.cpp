#include "gen/board/component_scheduler_thread.h"

#include "framework/debug_table.h"
#include "framework/node.h"
#include "framework/obtain_scheduler_interface.h"
#include "framework/scheduler_interface.h"
#include "framework/scheduler_thread.h"
#include "framework/scheduler_thread_parameters.h"
#include "framework/scheduler_ticks.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/board_component_factory.h"

#include <algorithm>
#include <memory>

namespace IoT_Velmora_NMS {

const ke::DebugTable Component__SchedulerThread::debugTable = {"SchedulerThread", nullptr, nullptr, nullptr};

Component__SchedulerThread::Runnable::Runnable(Component__SchedulerThread& owner, uint32_t id, void* argument,
                                               uint64_t stackSize)
    : owner_(owner), id_(id), argument_(argument), stackSize_(stackSize),
      name_(ke::getRelativeHierarchicalName(owner))
{
}

Component__SchedulerThread::Runnable::~Runnable()
{
    delete thread_;
}

void Component__SchedulerThread::Runnable::threadProc()
{
    owner_.runThread(*this);
}

bool Component__SchedulerThread::Runnable::getThreadProperty(ke::v1_scheduler::ThreadProperty property,
                                                             uint64_t* valueOut)
{
    if (property != ke::v1_scheduler::TP_STACK_SIZE) {
        *valueOut = 0;
        return false;
    }
    *valueOut = stackSize_;
    return true;
}

Component__SchedulerThread::Component__SchedulerThread(const char* name, ke::SimulationContext* context,
                                                       const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr, &debugTable)
{
    setDebugAdaptorSettings(Component__SchedulerThread_TUVO);
    ports_.control.waitTicks.bind<&Component__SchedulerThread::waitTicks>(this);
    ports_.control.setupThread.bind<&Component__SchedulerThread::setupThread>(this);
    setDebugAdaptorSettings(Component__SchedulerThread_TUVO);
    publishPorts(externalPorts(ports_).data());
    applyParameterValues();
}

Component__SchedulerThread::~Component__SchedulerThread()
{
    deleteAllThreads();
}

void Component__SchedulerThread::onInit()
{
    scheduler_ = ke::obtainSchedulerInterface(getSimulationContext(), "behavior init",
                                              ke::getRelativeHierarchicalName(*this).c_str());
    setupThread(0, nullptr, nullptr);
}

void Component__SchedulerThread::onTerminate()
{
    deleteAllThreads();
}

void Component__SchedulerThread::setupThread(uint32_t id, void* argument,
                                             const ke::SchedulerThreadParameters* parameters)
{
    // Without a scheduler there is nothing to run a thread on.
    if (scheduler_ == nullptr)
        return;
    std::unique_ptr<Runnable> runnable(
        new Runnable(*this, id, argument, parameters != nullptr ? parameters->stackSize : kDefaultStackSize));
    runnable->setThread(scheduler_->createThread(getHierarchicalName().c_str(), runnable.get()));
    Runnable* started = runnable.release();
    threads_.push_back(started);
    if (started->thread() != nullptr)
        started->thread()->start();
    deleteFinishedThreads();
}

void Component__SchedulerThread::runThread(Runnable& runnable)
{
    const uint32_t id = runnable.id();
    void* const argument = runnable.argument();
    // One zero-time step before the parent's procedure starts.
    if (!ports_.clk_in.getClock.isUnbound()) {
        waitTicks(0);
    } else {
        scheduler_->wait(uint64_t(0));
        deleteFinishedThreads();
    }
    if (!ports_.control.threadProc.isUnbound())
        ports_.control.threadProc(id, argument);
    // Deleted by the next clean-up, never by its own thread, which is still
    // running here.
    finished_.push_back(&runnable);
}

void Component__SchedulerThread::waitTicks(uint64_t ticks)
{
    if (scheduler_ == nullptr)
        return;
    if (!ports_.clk_in.getClock.isUnbound()) {
        ke::v1_scheduler::FrequencySource* clock = ports_.clk_in.getClock();
        scheduler_->wait(ke::clockTicksToSchedulerTicks(scheduler_, ticks, clock));
    }
    deleteFinishedThreads();
}

void Component__SchedulerThread::deleteFinishedThreads()
{
    while (!finished_.empty()) {
        Runnable* runnable = finished_.back();
        finished_.pop_back();
        threads_.erase(std::remove(threads_.begin(), threads_.end(), runnable), threads_.end());
        delete runnable;
    }
}

void Component__SchedulerThread::deleteAllThreads()
{
    finished_.clear();
    while (!threads_.empty()) {
        Runnable* runnable = threads_.back();
        threads_.pop_back();
        delete runnable;
    }
}

ke::ComponentFactory* SchedulerThread_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo(
        "SchedulerThread", "A SchedulerThread instance represents a co-routine thread in the simulation.",
        "Scheduler");
    return newBoardFactory<Component__SchedulerThread>(info, Component__SchedulerThread::debugTable, nullptr);
}

} // namespace IoT_Velmora_NMS
