#include "components/visualisation/gui_poll.h"

#include <pthread.h>

#include <system_error>

#include "framework/params.h"
#include "host/thread_helpers.h"

GUIPoll::GUIPoll(const std::string& name, ke::SimulationContext* context, const ke::Params& params)
    : ke::Component(name, context), updateCallback_(makeChildName("updateCallback"), context),
      wakeUp_(true, false)
{
    publishPeerPort("gui_callback", &gui_callback);
    getControlPort().init.bind<&GUIPoll::init>(this);
    getControlPort().terminate.bind<&GUIPoll::terminate>(this);
    getControlPort().idle.bind<&GUIPoll::idle>(this);
    updateCallback_.async_callback.signal.bind<&GUIPoll::update>(this);
    uint64_t delay = delayMs_;
    if (params["delay_ms"].getUInt64(delay))
        delayMs_ = static_cast<uint32_t>(delay);
    params["has_gui"].getBool(hasGui_);
}

GUIPoll::~GUIPoll()
{
    if (pollThread_.joinable() && !stopRequested_) {
        stopRequested_ = true;
        wakeUp_.set();
        try {
            if (pollThread_.get_id() == std::this_thread::get_id())
                pollThread_.detach();
            else
                pollThread_.join();
        } catch (...) {
        }
    }
    // A thread already told to stop by terminate but not joined.
    if (pollThread_.joinable()) {
        try {
            pollThread_.join();
        } catch (...) {
            pollThread_.detach();
        }
    }
}

void GUIPoll::init()
{
    if (!hasGui_ || pollThread_.joinable())
        return;
    // std::thread raises std::system_error (resource unavailable) when no thread can be made.
    pollThread_ = std::thread(&GUIPoll::pollLoop, this);
    pthread_t handle = pollThread_.native_handle();
    zv::setThreadName(&handle, "ZM GUI");
}

void GUIPoll::terminate()
{
    stopRequested_ = true;
    // A long delay_ms would otherwise hold terminate for a whole period.
    wakeUp_.set();
    if (!hasGui_ || !pollThread_.joinable())
        return;
    if (pollThread_.get_id() == std::this_thread::get_id())
        throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
    pollThread_.join();
}

void GUIPoll::idle()
{
    if (tickPending_.exchange(false))
        callGui();
}

void GUIPoll::update()
{
    signalPending_ = false;
    // The period's tick is used once: by this request or by idle, not both,
    // so the GUI is updated at most once per period whatever the simulation does.
    if (tickPending_.exchange(false))
        callGui();
}

void GUIPoll::callGui()
{
    // Nothing to update without a GUI on the other end.
    if (!gui_callback.gui_callback.isUnbound())
        gui_callback.gui_callback();
}

void GUIPoll::pollLoop()
{
    while (!stopRequested_) {
        // The tick first: a request served at once then finds it.
        tickPending_ = true;
        if (!signalPending_.exchange(true))
            updateCallback_.signal();
        wakeUp_.wait(delayMs_);
    }
}
