// The program's entry: sc_main, the exported virtual subsystem around the
// top-level system, and the process's main, which hands the operating
// system an exit code it can keep.
#include "framework/global_data.h"
#include "framework/params_logger.h"
#include "gen/system/iot_velmora_get_factory.h"
#include "gen/program/vyt_main_options.h"
#include "gen/program/vyt_report_handler.h"
#include "gen/program/vyt_report_log.h"
#include "gen/program/vyt_simcontroller.h"
#include "host/env_vars.h"
#include "host/ignored_signals.h"
#include "host/standard_streams.h"
#include "vyt/vyt_api.h"
#include "vyt/vyt_evs_base.h"
#include "vyt/vyt_exit_request.h"
#include "vyt/vyt_report_handler_if.h"
#include "vyt/vyt_run_guard.h"

#include <systemc>
#include <tlm>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

namespace IoT_Velmora_NMS {

// The SystemC module through which the export layer builds and runs the
// top-level system IoT_Velmora.
class vyt_evs_IoT_Velmora : public sc_core::sc_module, public vyt::vyt_evs_base {
public:
    explicit vyt_evs_IoT_Velmora(sc_core::sc_module_name name);
    ~vyt_evs_IoT_Velmora() override;

    const char* kind() const override;
    void before_end_of_elaboration() override;
    void end_of_elaboration() override;
    void start_of_simulation() override;
    void end_of_simulation() override;
};

vyt_evs_IoT_Velmora::vyt_evs_IoT_Velmora(sc_core::sc_module_name name)
    : sc_core::sc_module(name), vyt::vyt_evs_base(std::string(sc_core::sc_module::name()), IoT_Velmora_GetFactory())
{
}

vyt_evs_IoT_Velmora::~vyt_evs_IoT_Velmora() = default;

const char* vyt_evs_IoT_Velmora::kind() const
{
    return "vyt_evs_IoT_Velmora";
}

void vyt_evs_IoT_Velmora::before_end_of_elaboration()
{
    vyt::vyt_evs_base::before_end_of_elaboration();
}

void vyt_evs_IoT_Velmora::end_of_elaboration()
{
    vyt::vyt_module_base::end_of_elaboration();
}

void vyt_evs_IoT_Velmora::start_of_simulation()
{
    vyt::vyt_evs_base::start_of_simulation();
}

void vyt_evs_IoT_Velmora::end_of_simulation()
{
    vyt::vyt_module_base::end_of_simulation();
}

} // namespace IoT_Velmora_NMS

namespace {

const char k_help_text[] =
    "-Q, --quantum N              Number of ticks to simulate per quantum (default to 10000)\n"
    "-M, --min-sync-latency N     Number of ticks to simulate before synchronizing. Events occurring\n"
    "                             at a higher frequency than this are missed\n"
    "                             (default to 100)\n"
    "    --log FILE               Log all SystemC reports into given FILE\n"
    "    --disable-model-exitcode Disables the retrieval of any exit code\n"
    "                             potentially returned by the model or a plugin\n"
    "    --version                Print version info\n";

// The first object of the program to be made and the last to go. Made,
// it opens a standard stream the program was started without on
// /dev/null, before anything opens a descriptor that would take its number
// (and receive what is meant for standard output or error), and notes
// SIGPIPE's action at the start. Gone, after every other clean-up, it ends
// a run that only showed information (help, a listing, the version) and
// whose reader has gone as such a tool ends: by SIGPIPE, with no line.
class program_bounds {
public:
    program_bounds()
    {
        zv::openClosedStandardStreams();
        struct sigaction found {};
        ::sigaction(SIGPIPE, nullptr, &found);
        pipe_ends_program_ = (found.sa_flags & SA_SIGINFO) == 0 && found.sa_handler == SIG_DFL;
    }
    ~program_bounds()
    {
        if (!reader_gone_)
            return;
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
    program_bounds(const program_bounds&) = delete;
    program_bounds& operator=(const program_bounds&) = delete;

    // Under a parent that ignores SIGPIPE a tool reports the broken pipe
    // instead; so does the program then.
    bool pipe_ends_program() const { return pipe_ends_program_; }
    void end_as_reader_gone() { reader_gone_ = true; }

private:
    bool pipe_ends_program_ = true;
    bool reader_gone_ = false;
};

program_bounds g_program_bounds __attribute__((init_priority(101)));

// sc_main only showed information: help, a listing or the version.
bool g_information_only = false;

const char k_report_type[] = "SimulationEngine";
constexpr int k_report_verbosity = 500;

// Errors and fatal errors keep being displayed and counted, and the
// simulation goes on.
void keep_running_on_errors()
{
    for (const sc_core::sc_severity severity : {sc_core::SC_FATAL, sc_core::SC_ERROR}) {
        const sc_core::sc_actions previous = sc_core::sc_report_handler::set_actions(severity, 0);
        sc_core::sc_report_handler::set_actions(severity, previous & ~(sc_core::SC_THROW | sc_core::SC_ABORT));
    }
}

} // namespace

int sc_main(int argc, char* argv[])
{
    ZMEnvironmentVariables::set_env_nonempty("ZM_VYT_DISABLE_BANNER", "1");
    sc_core::sc_report_handler::force(sc_core::SC_DISPLAY);
    vyt::vyt_start_settings settings;
    vyt::vyt_preparse_options(argc, argv, settings);
    vyt::vyt_initialize("IoT_Velmora", vyt::vyt_simcontroller::instance());
    vyt::vyt_set_single_evs();
    if (std::getenv("ZM_VYT_DISABLE_NON_DEFAULT_SYSC_ACTIONS") == nullptr)
        keep_running_on_errors();

    IoT_Velmora_NMS::vyt_evs_IoT_Velmora* evs = new IoT_Velmora_NMS::vyt_evs_IoT_Velmora("IoT_Velmora");
    try {
        vyt::vyt_parse_and_configure(argc, argv, k_help_text, false);
    } catch (const vyt::vyt_exit_request& request) {
        // Help, a listing or a refused command line: nothing runs. The layer
        // does not end the process itself, so main checks the outputs as at
        // every other end.
        delete evs;
        g_information_only = request.code() == 0;
        if (request.code() != 0)
            vyt::vyt_report_log_refused();
        return request.code();
    }
    g_information_only = settings.version_requested;
    tlm::tlm_global_quantum::instance().set(vyt::vyt_quantum_time(settings.quantum_ticks));
    vyt::vyt_set_min_sync_latency(settings.min_sync_latency_ticks / 1e8);

    bool uncaught_exception = false;
    if (!settings.version_requested) {
        // --version runs nothing: it leaves the log as it found it.
        vyt::vyt_report_log_start();
        try {
            sc_core::sc_start();
        } catch (const std::exception& e) {
            std::cerr << "ERROR: uncaught exception occurred. Exception message follows:\n"
                      << e.what() << "\n"
                      << std::flush;
            uncaught_exception = true;
        } catch (...) {
            std::cerr << "ERROR: uncaught exception occurred. Terminating program!\n" << std::flush;
            uncaught_exception = true;
        }
    }

    // A parameter log its file refused is lost: an error of the run.
    bool parameters_lost = false;
    if (ke::GlobalData::isLoggingEnabled())
        parameters_lost = !ke::ParamsLogger(ke::GlobalData::instance().parameterLog()).written();

    delete evs;

    const int error_count = (uncaught_exception ? 1 : 0) + (parameters_lost ? 1 : 0) +
                            sc_core::sc_report_handler::get_count(sc_core::SC_ERROR) +
                            sc_core::sc_report_handler::get_count(sc_core::SC_FATAL) +
                            static_cast<int32_t>(vyt::vyt_get_error_count());
    int exitcode = error_count != 0 ? 1 : 0;
    vyt::vyt_report_handler_if* reports = vyt::vyt_get_curr_report_handler();
    reports->info(k_report_verbosity, k_report_type, __FILE__, __LINE__,
                  "sc_main(): %d errors returned by the simulation, exitcode set to %d", error_count, exitcode);
    if (settings.model_exitcodes) {
        for (const vyt::vyt_exitcode_entry& entry : vyt::vyt_get_exitcode_list()) {
            reports->info(k_report_verbosity, k_report_type, __FILE__, __LINE__,
                          "sc_main(): vyt_get_exitcode_list() provided exitcode %d", entry.exitcode);
            if (entry.exitcode > exitcode)
                exitcode = entry.exitcode;
        }
        reports->info(k_report_verbosity, k_report_type, __FILE__, __LINE__,
                      "sc_main(): current highest (most positive) exitcode found %d (truncated to one byte %d)",
                      exitcode, exitcode & 255);
    }
    return exitcode;
}

// SystemC's own main would hand sc_main's 32-bit result to the operating
// system, which keeps its low byte (300 would read as 44). This main runs
// the same SystemC entry and clamps instead.
int main(int argc, char* argv[])
{
    // A write past a file-size limit or to a closed pipe fails and takes
    // its caller's failure path (a save keeps the old image, the log or
    // standard output says it failed) instead of ending the process; an
    // end signal stops the run but cuts no save.
    zv::ignoreProgramSignals();
    vyt::vyt_run_guard::catch_end_signals();
    // The kernel's copyright lines are part of the export layer's banner,
    // which shows them when it is on.
    ZMEnvironmentVariables::set_env_nonempty("SC_COPYRIGHT_MESSAGE", "DISABLE");
    const int exitcode = sc_core::sc_elab_and_sim(argc, argv);
    // Its last reports go out before the outputs are checked.
    vyt::vyt_report_handler::release_instance();
    const vyt::vyt_outputs_at_end outputs =
        vyt::vyt_report_outputs_at_end(exitcode, g_information_only && g_program_bounds.pipe_ends_program());
    if (outputs.reader_gone)
        g_program_bounds.end_as_reader_gone();
    // An error printed in any phase, the tree's destruction after a run
    // that did not start included, leaves the exit code at least 1.
    const int printed = vyt::vyt_get_error_count() != 0 && outputs.exitcode < 1 ? 1 : outputs.exitcode;
    return vyt::vyt_exit_status_for_os(vyt::vyt_run_guard::exit_code_after_signal(printed));
}
