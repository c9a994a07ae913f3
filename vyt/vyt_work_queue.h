#pragma once
// Work that debugger and tool threads hand to the simulation thread. While
// the simulation runs, the scheduler mapping's callback channel serves it;
// while the controller holds the simulation stopped, its debuggable
// notifications (on the simulation thread) do. The calling thread waits.

#include "framework/tuvo_types.h"
#include "framework/scheduler_callback.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace ke {
class Runnable;
}

namespace vyt {

class vyt_work_queue : public ke::v1_scheduler::SchedulerCallback {
public:
    vyt_work_queue();
    ~vyt_work_queue() override;

    // Runs `work` on the simulation thread and returns when it is done: 0,
    // or TUVO_STATUS_BUSY when there is no simulation to run it (before
    // open, after close). On the simulation thread it runs at once. What
    // `work` throws is thrown here, on the caller's thread.
    eslapi::TUVOReturn_t run(ke::Runnable& work);

    // From the start of the simulation to its end; simulation thread.
    void open();
    // Refuses new work and releases every waiting caller with
    // TUVO_STATUS_BUSY.
    void close();
    bool is_open();

    // Runs every queued item. Simulation thread only; elsewhere nothing.
    void serve();

    void schedulerCallback() override { serve(); }
    const char* getName() const override { return "vyt_work_queue"; }

private:
    struct item;

    std::mutex mutex_;
    std::condition_variable done_;
    std::deque<item*> pending_;
    bool open_ = false;
};

} // namespace vyt
