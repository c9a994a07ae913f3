#include "vyt/vyt_work_queue.h"

#include "framework/debug/runnable.h"
#include "framework/scheduler_interface.h"
#include "vyt/vyt_api.h"
#include "vyt/vyt_layer.h"
#include "vyt/vyt_simcontrol_if.h"

#include <systemc>

#include <exception>

namespace vyt {

struct vyt_work_queue::item {
    ke::Runnable* work;
    bool done = false;
    eslapi::TUVOReturn_t result = eslapi::TUVO_STATUS_OK;
    std::exception_ptr error;
};

vyt_work_queue::vyt_work_queue() = default;

vyt_work_queue::~vyt_work_queue()
{
    close();
}

eslapi::TUVOReturn_t vyt_work_queue::run(ke::Runnable& work)
{
    if (vyt_layer::on_simulation_thread()) {
        work.run();
        return eslapi::TUVO_STATUS_OK;
    }
    item entry;
    entry.work = &work;
    std::unique_lock<std::mutex> lock(mutex_);
    ke::v1_scheduler::SchedulerInterfaceForComponents* scheduler = vyt_get_curr_scheduler_mapping();
    if (!open_ || scheduler == nullptr)
        return eslapi::TUVO_STATUS_BUSY;
    pending_.push_back(&entry);
    // Under the lock, so that close() cannot slip in between and leave the
    // callback posted after the queue is gone.
    scheduler->addCallback(this);
    // A stopped simulation checks for work at once instead of after its
    // stop period.
    if (vyt_simcontrol_if* controller = vyt_layer::controller())
        controller->wake();
    done_.wait(lock, [&] { return entry.done; });
    if (entry.error)
        std::rethrow_exception(entry.error);
    return entry.result;
}

void vyt_work_queue::open()
{
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
}

void vyt_work_queue::close()
{
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
    if (ke::v1_scheduler::SchedulerInterfaceForComponents* scheduler = vyt_get_curr_scheduler_mapping())
        scheduler->removeCallback(this);
    for (item* entry : pending_) {
        entry->result = eslapi::TUVO_STATUS_BUSY;
        entry->done = true;
    }
    pending_.clear();
    done_.notify_all();
}

bool vyt_work_queue::is_open()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}

void vyt_work_queue::serve()
{
    if (!vyt_layer::on_simulation_thread())
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!pending_.empty()) {
        item* entry = pending_.front();
        pending_.pop_front();
        lock.unlock();
        try {
            entry->work->run();
        } catch (const sc_core::sc_unwind_exception&) {
            // The kernel is taking the serving process down: release the
            // caller, then let the unwinding go on.
            lock.lock();
            entry->result = eslapi::TUVO_STATUS_BUSY;
            entry->done = true;
            done_.notify_all();
            throw;
        } catch (...) {
            entry->error = std::current_exception();
        }
        lock.lock();
        entry->done = true;
        done_.notify_all();
    }
}

} // namespace vyt
