#pragma once

#include <memory>

namespace ke {
class CANerioInterface;
}

namespace nerio {
namespace r0main {
class NerioInProcessEnvironment;
}
} // namespace nerio

namespace vyt {

// Where the in-process Nerio environment joins the simulation context: the
// object behind "ke.CANerioInterface" (instance 0 the instance registry,
// instance 1 simulation time). Simulation time is the kernel's: run and
// stop go to the simulation controller, the controller's run and stop
// notifications become NERIO_SIMULATION_TIME_EVENT, and the time is read
// from SystemC on the simulation thread only (other threads see the time
// of the last stop or notification).
class vyt_nerio_environment {
public:
    vyt_nerio_environment();
    ~vyt_nerio_environment();

    vyt_nerio_environment(const vyt_nerio_environment&) = delete;
    vyt_nerio_environment& operator=(const vyt_nerio_environment&) = delete;

    // The interface answered for "ke.CANerioInterface".
    ke::CANerioInterface* nerio_interface();
    nerio::r0main::NerioInProcessEnvironment& environment();

private:
    class impl;
    std::unique_ptr<impl> impl_;
};

} // namespace vyt
