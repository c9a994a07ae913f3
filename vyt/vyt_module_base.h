#pragma once

namespace vyt {

// The layer's part of a SystemC module. The module's own overrides of
// end_of_elaboration and end_of_simulation call these.
class vyt_module_base {
public:
    vyt_module_base();
    virtual ~vyt_module_base();

    virtual void end_of_elaboration();
    virtual void end_of_simulation();

protected:
    // What a derived layer class does in those phases.
    virtual void elaboration_ended() {}
    virtual void simulation_ended() {}
};

} // namespace vyt
