#pragma once
// The layer's part of an exported virtual subsystem: a SystemC module of the
// program that derives from sc_core::sc_module and this class, hands over
// the top-level factory, and forwards before_end_of_elaboration and
// start_of_simulation here, end_of_elaboration and end_of_simulation to
// vyt_module_base:
//
//   struct my_evs : sc_core::sc_module, vyt::vyt_evs_base {
//       my_evs(sc_core::sc_module_name n)
//           : sc_core::sc_module(n), vyt::vyt_evs_base(name(), Top_GetFactory()) {}
//       void before_end_of_elaboration() override { vyt_evs_base::before_end_of_elaboration(); }
//       ...
//   };
//
// vyt_parse_and_configure then builds the tree under the subsystem's name.

#include "vyt/vyt_module_base.h"

#include <memory>
#include <string>

namespace ke {
class ComponentBase;
class ComponentFactory;
} // namespace ke

namespace vyt {

class vyt_system;

class vyt_evs_base : public vyt_module_base {
public:
    // Takes the factory; it is released when the subsystem is deleted. Throws
    // std::logic_error for a second subsystem after vyt_set_single_evs.
    vyt_evs_base(const std::string& name, ke::ComponentFactory* factory);
    // Ends a run that the kernel left without end_of_simulation, then
    // deletes the tree.
    ~vyt_evs_base() override;

    vyt_evs_base(const vyt_evs_base&) = delete;
    vyt_evs_base& operator=(const vyt_evs_base&) = delete;

    virtual void before_end_of_elaboration();
    virtual void start_of_simulation();

    // The top component once the tree is built, else null.
    ke::ComponentBase* get_top_component() const;
    const std::string& get_evs_name() const;

    // The layer's work for this subsystem.
    vyt_system& system() { return *system_; }

protected:
    void elaboration_ended() override {}
    void simulation_ended() override;

private:
    std::unique_ptr<vyt_system> system_;
};

} // namespace vyt
