#pragma once
// Everything the layer builds for one exported subsystem: the simulation
// context, the top component and its tree, the environment's control port,
// and what limits and measures the run. The phases, in order:
//   parse_and_configure       command line, checks, instantiate, configure,
//                             interconnect
//   before_end_of_elaboration init
//   start_of_simulation       reset(0), the -a applications, run; limits on
//   end_of_simulation / end   terminate, disconnect, --stat
// The end also runs when the kernel ran out of work (SystemC then calls no
// end_of_simulation) and the subsystem is deleted.

#include "vyt/vyt_command_line.h"

#include "host/named_file_uses.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace ke {
class ComponentBase;
class ComponentFactory;
} // namespace ke

namespace vyt {

class vyt_run_guard;
class vyt_simulation_context;
class vyt_top_control;

class vyt_system {
public:
    // Takes the factory (released at the end).
    vyt_system(const std::string& name, ke::ComponentFactory* factory);
    // Ends a started run, then deletes the tree, the factory and the context.
    ~vyt_system();

    vyt_system(const vyt_system&) = delete;
    vyt_system& operator=(const vyt_system&) = delete;

    void parse_and_configure(int argc, char* argv[], const char* help_text, bool may_exit);
    void before_end_of_elaboration();
    void start_of_simulation();
    void end_of_simulation();

    const std::string& name() const { return name_; }
    // Null until the tree is built.
    ke::ComponentBase* top() const { return top_; }
    vyt_simulation_context& context() { return *context_; }

private:
    enum class phase { created, configured, initialised, started, finished };

    [[noreturn]] void leave(int code, const std::string& reason, bool may_exit);
    [[noreturn]] void fail(const std::string& message, bool may_exit);
    // An error of the command line, or a file of it the end of the run left
    // unread: no error then, and the program ends as a run that does not
    // start.
    [[noreturn]] void fail(const vyt_command_line_error& error, bool may_exit);
    void check_applications(const vyt_options& options);
    // Lists the command line's files as the run's inputs, then refuses a
    // run whose outputs would destroy a file another use names.
    void check_named_files(bool may_exit);
    void load_applications();
    void load_application(const vyt_application& application);
    void start_simlimit();
    void finish();

    std::string name_;
    ke::ComponentFactory* factory_;
    std::unique_ptr<vyt_simulation_context> context_;
    vyt_options options_;
    ke::ComponentBase* top_ = nullptr;
    std::unique_ptr<vyt_top_control> control_;
    std::unique_ptr<vyt_run_guard> guard_;
    // The -f and -a files, for the run.
    std::vector<zv::NamedFileUse> file_uses_;
    std::chrono::steady_clock::time_point host_start_;
    phase phase_ = phase::created;
};

} // namespace vyt
