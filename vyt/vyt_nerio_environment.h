#pragma once

namespace ke {
class CANerioInterface;
}

namespace vyt {

// Where the in-process Nerio environment joins the simulation context: the
// object behind "ke.CANerioInterface" (instance 0 the instance registry,
// instance 1 simulation time). Until that environment is built here, there
// is none: components then create their Nerio instances unconnected.
class vyt_nerio_environment {
public:
    vyt_nerio_environment();
    ~vyt_nerio_environment();

    vyt_nerio_environment(const vyt_nerio_environment&) = delete;
    vyt_nerio_environment& operator=(const vyt_nerio_environment&) = delete;

    // The interface answered for "ke.CANerioInterface", or null.
    ke::CANerioInterface* nerio_interface();
};

} // namespace vyt
