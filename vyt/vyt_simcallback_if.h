#pragma once

namespace vyt {

// A listener of the simulation controller. Called with no controller lock
// held, on the thread that caused the change (the simulation thread for
// stops and resumes).
class vyt_simcallback_if {
public:
    virtual void notify_running() = 0;    // the simulation runs again
    virtual void notify_stopped() = 0;    // it has stopped
    virtual void notify_debuggable() = 0; // it is stopped and may be inspected; repeated
    virtual void notify_idle() = 0;       // it has been stopped for a while; repeated
    virtual ~vyt_simcallback_if() = default;
};

} // namespace vyt
