/*
 * Drives a component tree through its life: options are parsed and the tree built and configured,
 * then the SystemC callbacks initialise, start and finish it. The phase field orders these steps,
 * and a callback that finds an unexpected phase does nothing, so a run that was never started is
 * never terminated either. Requests to end early go through leave, which exits or throws. The tree
 * is reached through the control port held by control_, which must exist from configuration until
 * finish is done. The macro has to stand before the SystemC header, which declares sc_spawn only
 * when it is defined.
 */
#define SC_INCLUDE_DYNAMIC_PROCESSES
#include "vyt/vyt_system.h"

#include "framework/component_factory.h"
#include "framework/component_with_ports.h"
#include "framework/instantiate_component.h"
#include "host/named_file_open.h"
#include "host/own_text.h"
#include "vyt/vyt_exit_request.h"
#include "vyt/vyt_instance_listing.h"
#include "vyt/vyt_layer.h"
#include "vyt/vyt_message_printer.h"
#include "vyt/vyt_parameter_table.h"
#include "vyt/vyt_quoted.h"
#include "vyt/vyt_run_guard.h"
#include "vyt/vyt_seconds.h"
#include "vyt/vyt_simulation_context.h"
#include "vyt/vyt_statistics.h"
#include "vyt/vyt_top_control.h"

#include <systemc>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace vyt {

namespace {

// The descendant at a dotted instance path below `top`, reached through the
// children of the composed components; null when it cannot be reached.
ke::ComponentBase* find_descendant(ke::ComponentBase* top, const std::string& path)
{
    // An empty path gives top itself. For "a.b" the loop looks for a among the children of top and
    // then for b among those of a; after the last name start is past the end of the path, which
    // ends the loop. A name not found, or a node that has no ports and children, leaves node null.
    ke::ComponentBase* node = top;
    size_t start = 0;
    while (node != nullptr && start <= path.size() && !path.empty()) {
        size_t dot = path.find('.', start);
        if (dot == std::string::npos)
            dot = path.size();
        const std::string name = path.substr(start, dot - start);
        auto* composite = dynamic_cast<ke::ComponentWithPorts*>(node);
        node = nullptr;
        if (composite != nullptr) {
            for (ke::ComponentBase* child : composite->getSubcomponents()) {
                if (child != nullptr && child->getName() == name) {
                    node = child;
                    break;
                }
            }
        }
        start = dot + 1;
    }
    return node;
}

// The kernel's tick is 10^exponent seconds; SystemC allows only powers of ten.
int resolution_exponent()
{
    // The logarithm may fall slightly beside the whole number, so it is rounded; a plain cast
    // could turn -11.999 into -11.
    return static_cast<int>(std::lround(std::log10(sc_core::sc_get_time_resolution().to_seconds())));
}

} // namespace

vyt_system::vyt_system(const std::string& name, ke::ComponentFactory* factory)
    : name_(name), factory_(factory), context_(std::make_unique<vyt_simulation_context>())
{
}

vyt_system::~vyt_system()
{
    // An exception that left the destructor would terminate the program, so it is reported and
    // counted as an error, and the tree is still taken down.
    try {
        finish();
    } catch (const std::exception& e) {
        std::cerr << "ERROR: exception while ending the simulation: " << e.what() << std::endl;
        vyt_layer::count_error();
    } catch (...) {
        std::cerr << "ERROR: exception while ending the simulation" << std::endl;
        vyt_layer::count_error();
    }
    // The tree's connections to the environment go first, then the tree,
    // then what it was built with.
    control_.reset();
    delete top_;
    top_ = nullptr;
    if (factory_ != nullptr)
        factory_->release();
    factory_ = nullptr;
    context_.reset();
}

// Does not return. With may_exit the process ends and destructors of local objects are not run;
// otherwise the exception unwinds to the caller with the code and the reason.
void vyt_system::leave(int code, const std::string& reason, bool may_exit)
{
    std::cout.flush();
    std::cerr.flush();
    if (may_exit)
        std::exit(code);
    throw vyt_exit_request(code, reason);
}

void vyt_system::fail(const std::string& message, bool may_exit)
{
    std::cerr << "ERROR: " << message << std::endl;
    leave(1, message, may_exit);
}

void vyt_system::fail(const vyt_command_line_error& error, bool may_exit)
{
    // The first fail does not return, so what follows handles only run-ending errors: those are an
    // INFO and leave with code 0 instead of 1.
    if (!error.run_ending)
        fail(error.what(), may_exit);
    std::cerr << "INFO: " << error.what() << std::endl;
    leave(0, error.what(), may_exit);
}

void vyt_system::parse_and_configure(int argc, char* argv[], const char* help_text, bool may_exit)
{
    // The phase leaves created just before the tree is configured, so a second call after that is
    // refused.
    if (phase_ != phase::created)
        fail("the system " + quoted(name_) + " is configured already", may_exit);
    try {
        options_ = vyt_parse_command_line(argc, argv);
    } catch (const vyt_command_line_error& e) {
        fail(e, may_exit);
    }
    if (options_.help) {
        const std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : name_;
        std::string usage = vyt_command_line_usage(program);
        if (help_text != nullptr && help_text[0] != '\0')
            usage += std::string("\n") + help_text;
        zv::putOwnText(std::cout, usage);
        leave(0, "help", may_exit);
    }
    // Tested after the help, which therefore works without a factory.
    if (factory_ == nullptr)
        fail("no component factory for " + quoted(name_), may_exit);

    vyt_parameter_table parameters(*factory_);
    try {
        // Done before the listings, so a bad assignment or application ends the program even when
        // only a listing was asked for.
        for (const vyt_parameter_assignment& assignment : options_.parameters)
            parameters.assign(assignment);
        check_applications(options_);
    } catch (const vyt_command_line_error& e) {
        fail(e, may_exit);
    }
    if (options_.list_params || options_.list_instances) {
        // Written in pieces once made: an end signal meanwhile watches a
        // slow terminal by the writes that return (host/own_text.h).
        std::ostringstream listing;
        if (options_.list_params)
            parameters.list(listing);
        if (options_.list_instances)
            vyt_list_instances(*factory_, name_, listing);
        zv::putOwnText(std::cout, listing.str());
        leave(0, "listing", may_exit);
    }

    top_ = ke::instantiateComponent(factory_, name_, context_.get(), parameters.params());
    if (top_ == nullptr)
        fail("the factory of " + quoted(name_) + " made no component", may_exit);
    control_ = std::make_unique<vyt_top_control>(*top_);
    // The handler looks up control_ when it runs, not now, so control_ must stay alive as long as
    // resets are served; finish stops the serving before the destructor drops it.
    context_->engine().set_reset_handler([this](uint32_t level) {
        vyt_call_phase(control_->port().reset, static_cast<int>(level));
    });
    // Set before the call, so the system counts as configured even if configure throws.
    phase_ = phase::configured;
    vyt_call_phase(control_->port().configure, parameters.params());
    check_named_files(may_exit);
    // A stop asked for by now leaves the tree unconnected; before_end_of_elaboration then sees the
    // same request and does not start the run.
    if (!control_->stop_before_start())
        vyt_call_phase(control_->port().interconnect);
}

void vyt_system::check_applications(const vyt_options& options)
{
    // Finds bad instances and unreadable files before the tree is built. The stream opened for the
    // test is dropped at once; loading comes in start_of_simulation.
    for (const vyt_application& application : options.applications) {
        if (!vyt_has_instance(*factory_, application.instance))
            throw vyt_command_line_error(application.origin + ": unknown instance " + quoted(application.instance) +
                                         " (see --list-instances)");
        std::string reason;
        // With errno at ECANCELED the error is run-ending, which fail turns into an INFO and exit
        // code 0.
        if (!zv::openNamedInputStream(application.file, reason))
            throw vyt_command_line_error(application.origin + ": cannot read application file " +
                                             quoted(application.file) + ": " + reason,
                                         errno == ECANCELED);
    }
}

void vyt_system::check_named_files(bool may_exit)
{
    // The tree is built and has listed its files; nothing of the run has
    // been loaded, and nothing is written before the run starts.
    file_uses_.clear();
    // Each entry carries its own copy of the origin, so the text does not depend on the options
    // staying in place.
    for (const vyt_config_file& config : options_.config_files)
        file_uses_.emplace_back(config.file, zv::NamedFileRole::Input, [origin = config.origin] { return origin; });
    for (const vyt_application& application : options_.applications)
        file_uses_.emplace_back(application.file, zv::NamedFileRole::Input,
                                [origin = application.origin] { return origin; });
    // The comparison needs the files of the tree and of the command line together, so it follows
    // the registrations above. An empty text means that there is no clash.
    const std::string refusal = zv::findFileNamedTwice();
    if (!refusal.empty())
        fail(refusal, may_exit);
}

void vyt_system::before_end_of_elaboration()
{
    if (phase_ != phase::configured)
        return;
    // A fatal message, a quit or an end signal before the simulation: it
    // does not start, and nothing is saved over what was never loaded.
    if (control_->stop_before_start() || !vyt_run_guard::begin_run()) {
        // The phase stays at configured, so start_of_simulation and finish both return at once and
        // the tree is neither run nor terminated.
        vyt_layer::shutdown();
        return;
    }
    phase_ = phase::initialised;
    vyt_call_phase(control_->port().init);
}

void vyt_system::start_of_simulation()
{
    if (phase_ != phase::initialised)
        return;
    phase_ = phase::started;
    // Taken before the reset and the loading, so the host time in the statistics includes both.
    host_start_ = std::chrono::steady_clock::now();
    ke::KEControlProtocol& control = control_->port();
    vyt_call_phase(control.reset, 0);
    load_applications();
    vyt_call_phase(control.run);
    // Debugger work is accepted only from here on, when the tree has been reset, loaded and told
    // to run.
    context_->engine().start_serving();
    if (options_.has_simlimit)
        start_simlimit();
    std::optional<std::chrono::nanoseconds> timelimit;
    if (options_.has_timelimit)
        timelimit = std::chrono::nanoseconds(static_cast<int64_t>(options_.timelimit_nanoseconds));
    // Created last, so a time limit does not include the loading above.
    guard_ = std::make_unique<vyt_run_guard>(timelimit);
}

void vyt_system::load_applications()
{
    for (const vyt_application& application : options_.applications)
        load_application(application);
}

void vyt_system::load_application(const vyt_application& application)
{
    // Only the processor models take applications; anywhere else the file
    // reaches nothing, so say so. The control port is still offered it.
    if (!vyt_takes_application(*factory_, application.instance)) {
        // An empty instance stands for the top component, which is shown under the system's name.
        const std::string& instance = application.instance.empty() ? name_ : application.instance;
        vyt_print_message(instance + ": the instance takes no application; " + quoted(application.file) +
                              " not loaded",
                          0);
    }
    if (application.instance.empty()) {
        vyt_call_phase(control_->port().loadApplicationFile, application.file);
        return;
    }
    // The instance name was checked against the factory, but the search goes through built
    // children only, so it can still fail. The file is then reported as not loaded and the run
    // goes on.
    ke::ComponentBase* target = find_descendant(top_, application.instance);
    if (target == nullptr) {
        vyt_print_message("cannot reach instance " + quoted(application.instance) + "; " +
                              quoted(application.file) + " not loaded",
                          0);
        return;
    }
    ke::Port* target_control = target->findPort("$control");
    // A local port is joined to the target's control port for this one call and parted from it
    // afterwards.
    ke::KEControlProtocol port;
    port.connect(*target_control);
    vyt_call_phase(port.loadApplicationFile, application.file);
    port.disconnect(*target_control);
}

void vyt_system::start_simlimit()
{
    // From the count of ticks: a time built from seconds goes through a
    // signed 64-bit value and a double on the way.
    uint64_t ticks = 0;
    // A limit of "2.5" at -12 gives 2500000000000 ticks. One below a single tick uses its rounded
    // count, 0 or 1.
    if (vyt_seconds_to_ticks(options_.simlimit_text, resolution_exponent(), ticks) == vyt_seconds_reading::past_end)
        return; // past the end at this resolution: time ends first
    const sc_core::sc_time limit = sc_core::sc_time::from_value(ticks);
    sc_core::sc_spawn_options spawn_options;
    // The process outlives this function, so it holds the limit by value. It is spawned as a
    // thread process, which wait with a time requires.
    sc_core::sc_spawn(
        [limit] {
            sc_core::wait(limit);
            vyt_layer::shutdown();
        },
        "vyt__simlimit", &spawn_options);
}

void vyt_system::end_of_simulation()
{
    finish();
}

void vyt_system::finish()
{
    // Reached from end_of_simulation and again from the destructor; the phase lets the work be
    // done once, and only for a run that started.
    if (phase_ != phase::started)
        return;
    // Set before the calls below, so if one of them throws, the destructor does not repeat the
    // sequence.
    phase_ = phase::finished;
    // From here to the program's end an end signal cuts no save.
    guard_.reset();
    // The kernel stops at its last tick: nothing can be due later.
    if (sc_core::sc_time_stamp() == sc_core::sc_max_time())
        vyt_print_message("simulated time has reached its end, " +
                              vyt_ticks_as_seconds(sc_core::sc_max_time().value(), resolution_exponent()) + " s",
                          1);
    // Debug objects are cut off before the tree is terminated, so no queued reset or other work
    // reaches it while it is shutting down.
    context_->engine().stop_serving();
    ke::KEControlProtocol& control = control_->port();
    vyt_call_phase(control.terminate);
    vyt_call_phase(control.disconnect_);
    if (options_.stat) {
        // Read after terminate and disconnect_, so the time they take counts as host time.
        const double host_seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - host_start_).count();
        // Collected in a string first, so the report goes to the message printer as one text.
        std::ostringstream statistics;
        vyt_print_statistics(statistics, sc_core::sc_time_stamp().value(), resolution_exponent(), host_seconds);
        vyt_print_text(statistics.str());
    }
}

} // namespace vyt
