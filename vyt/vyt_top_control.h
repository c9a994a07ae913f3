#pragma once
// The environment's end of the top component's "$control" port: the layer
// calls the phases through it and implements the behaviours the tree calls
// out through (message, quit, callSimEngine).

#include "framework/ke_control_protocol.h"

#include <string>

namespace ke {
class ComponentBase;
}

namespace vyt {

class vyt_top_control {
public:
    // Connects to the top component's "$control".
    explicit vyt_top_control(ke::ComponentBase& top);
    // Disconnects; the top component must still exist.
    ~vyt_top_control();

    vyt_top_control(const vyt_top_control&) = delete;
    vyt_top_control& operator=(const vyt_top_control&) = delete;

    ke::KEControlProtocol& port() { return port_; }

    // A fatal error or quit arrived before the kernel started: the
    // simulation must not start.
    bool stop_before_start() const { return stop_before_start_; }

private:
    void on_message(const std::string& text, int severity);
    void on_quit();
    std::string on_call_sim_engine(const std::string& request);

    ke::KEControlProtocol port_;
    ke::Port* top_control_;
    bool stop_before_start_ = false;
};

// Calls a phase behaviour when something implements it (an unbound call
// would report an undefined behaviour).
template <class Connector, class... Args>
void vyt_call_phase(Connector& connector, const Args&... args)
{
    if (!connector.isUnbound())
        connector(args...);
}

} // namespace vyt
