// The program as a user starts it: the real IoT_Velmora and the same program
// built around the test system (test_system.h), spawned with their command
// lines, their output and exit codes checked.
#include "another_user.h"
#include "program_runner.h"
#include "tests/host/image_files.h"
#include "tests/host/scratch_path.h"

#include "tests/components/visualisation/xvfb_harness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using programtest::program_result;
using programtest::run_program;

const std::string k_program = VELMORA_PROGRAM;
const std::string k_test_program = VELMORA_TEST_PROGRAM;

const char k_program_help[] =
    "-Q, --quantum N              Number of ticks to simulate per quantum (default to 10000)\n"
    "-M, --min-sync-latency N     Number of ticks to simulate before synchronizing. Events occurring\n"
    "                             at a higher frequency than this are missed\n"
    "                             (default to 100)\n"
    "    --log FILE               Log all SystemC reports into given FILE\n"
    "    --disable-model-exitcode Disables the retrieval of any exit code\n"
    "                             potentially returned by the model or a plugin\n"
    "    --version                Print version info\n";

const char k_end_of_time[] = "INFO: simulated time has reached its end, 18446744.073709551615 s\n";

const char k_first_report[] = "sc_main(): 0 errors returned by the simulation, exitcode set to 0";
const char k_last_report[] = "sc_main(): current highest (most positive) exitcode found 0 (truncated to one byte 0)";

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(Program, ValuedOptionsOfTheProgramNeedAValue)
{
    for (const char* option : {"-Q", "--quantum", "-M", "--min-sync-latency", "--log"}) {
        SCOPED_TRACE(option);
        const program_result r = run_program(k_program, {option});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, k_program + ": option '" + option + "' requires an argument\n");
        EXPECT_EQ(r.out, "");
    }
}

TEST(Program, LookAlikesOfTheProgramsOptionsReachTheExportLayer)
{
    for (const char* option : {"-Qx", "-M5", "--version=1"}) {
        SCOPED_TRACE(option);
        const program_result r = run_program(k_program, {option});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, std::string("ERROR: unknown option '") + option + "'\n");
    }
}

TEST(Program, WithoutOptionsItBuildsRunsAndEndsQuietly)
{
    // The host's clocks run for ever: a run is bounded by --simlimit. All it
    // prints is where the terminals listen (the port is the first free one,
    // as other runs may hold some), that the firewalls found no region file,
    // the control registers' note on each core's reset vector and the enclave
    // chassis's host reset line. The dashboard's window is on SDL's dummy
    // driver, so that the run does not depend on the host's display.
    const program_result r = run_program(k_program, {"--simlimit", "0.001"}, {"SDL_VIDEODRIVER=dummy"});
    EXPECT_EQ(r.exit_code, 0);
    // Which terminal gets which port is the terminal port tests' concern.
    std::istringstream lines(r.out);
    std::string rest;
    std::set<std::string> terminals;
    int regionFileWarnings = 0;
    for (std::string line; std::getline(lines, line);) {
        // The program ships no region file for the firewalls.
        if (line.rfind("WARNING: Velmora_FW.json: unable to read file, nor ", 0) == 0) {
            ++regionFileWarnings;
            continue;
        }
        const std::string prefix = "IoT_Velmora.";
        const std::string listening = ": Listening for serial connection on port ";
        const std::string::size_type at = line.find(listening);
        if (line.rfind(prefix, 0) == 0 && at != std::string::npos) {
            terminals.insert(line.substr(prefix.size(), at - prefix.size()));
            continue;
        }
        rest += line + "\n";
    }
    EXPECT_EQ(terminals, (std::set<std::string>{"host:host_terminal_0", "host:host_terminal_1",
                                                "extsys0:extsys_terminal", "se:secenc_terminal"}))
        << r.out;
    EXPECT_EQ(regionFileWarnings, 1) << r.out;
    std::string note;
    for (int core = 0; core < 4; ++core)
        note += "INFO: PE_RVBAR_LW not implemented for HOST_CPU_TYPE=1\n";
    note += "se.ChassisCtrlRegsHOST_SYS_RST_CTRL set to 0x1\n";
    note += "\nInfo: /OSCI/SystemC: Simulation stopped by user.\n";
    EXPECT_EQ(rest, note);
    EXPECT_EQ(r.err, "");
    for (const char* bad : {"findPort() failed", "*** ERROR: incompatible", "*** Call to undefined behaviour:"})
        EXPECT_FALSE(contains(r.out, bad)) << bad;
    // The same with the quantum and latency given in their forms.
    EXPECT_EQ(run_program(k_program, {"-Q", "2500", "--min-sync-latency=50", "--simlimit", "0.001"}).exit_code, 0);
}

TEST(Program, VersionShowsTheBannerAndDoesNotSimulate)
{
    const program_result r = run_program(k_program, {"--version"}, {"ZM_VYT_VERBOSITY_LEVEL=500"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out.rfind("IoT_Velmora 0.1.0\nSystemC 2.3.4", 0), 0u) << r.out;
    EXPECT_TRUE(contains(r.out, "Copyright")) << r.out;
    EXPECT_TRUE(contains(r.out, k_first_report)) << r.out;
    EXPECT_TRUE(contains(r.out, k_last_report)) << r.out;

    const program_result quiet =
        run_program(k_program, {"--version", "--disable-model-exitcode"}, {"ZM_VYT_VERBOSITY_LEVEL=500"});
    EXPECT_EQ(quiet.exit_code, 0);
    EXPECT_TRUE(contains(quiet.out, k_first_report)) << quiet.out;
    EXPECT_FALSE(contains(quiet.out, "current highest")) << quiet.out;

    // The tree is built and configured, but nothing runs.
    const program_result built = run_program(k_test_program, {"--version", "-C", "scenario=phases"});
    EXPECT_EQ(built.exit_code, 0);
    EXPECT_FALSE(contains(built.out, "top run")) << built.out;
    EXPECT_FALSE(contains(built.out, "top reset")) << built.out;
    // Without --version there is no banner.
    EXPECT_FALSE(contains(run_program(k_program, {"--simlimit", "0.001"}, {"ZM_VYT_VERBOSITY_LEVEL=500"}).out, "Copyright"));
}

TEST(Program, LogPutsTheReportsInTheFileAndNotOnTheConsole)
{
    const std::string log = hosttest::scratchPath("program_e2e_reports.log");
    std::remove(log.c_str());
    const program_result r = run_program(k_program, {"--log=" + log, "--version"}, {"ZM_VYT_VERBOSITY_LEVEL=500"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_FALSE(contains(r.out, "sc_main()")) << r.out;
    EXPECT_FALSE(contains(r.err, "sc_main()")) << r.err;
    // The banner is not a report and stays on the console.
    EXPECT_EQ(r.out.rfind("IoT_Velmora 0.1.0\n", 0), 0u) << r.out;
    std::ifstream in(log);
    ASSERT_TRUE(in.good()) << log;
    const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(contains(logged, k_first_report)) << logged;
    EXPECT_TRUE(contains(logged, k_last_report)) << logged;
    std::remove(log.c_str());
}

TEST(Program, HelpListsTheLayersOptionsThenTheProgramsOwn)
{
    const program_result r = run_program(k_program, {"--help"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out.rfind("Usage: " + k_program + " [options]\n", 0), 0u) << r.out;
    for (const char* option : {"--parameter", "--config-file", "--application", "--list-params", "--list-instances",
                               "--simlimit", "--timelimit", "--stat", "--help"})
        EXPECT_TRUE(contains(r.out, option)) << option;
    // A run ends at the end of simulated time, whatever its time limit.
    EXPECT_TRUE(contains(r.out, "    --timelimit SECONDS      Stop after SECONDS of host time, or earlier: no run\n"
                                "                             goes on past the end of simulated time\n"))
        << r.out;
    // Nothing is loaded, and the help says so.
    EXPECT_FALSE(contains(r.out, "Load FILE")) << r.out;
    EXPECT_TRUE(contains(r.out, "-a, --application [INST=]FILE\n"
                                "                             Offer FILE to INST after reset (the top component\n"
                                "                             when INST is omitted). Nothing is loaded: the\n"
                                "                             processor models execute no instructions, and each\n"
                                "                             one reached, or an INST without one, warns that\n"
                                "                             FILE is not loaded\n"))
        << r.out;
    const std::string help = k_program_help;
    ASSERT_GE(r.out.size(), help.size());
    EXPECT_EQ(r.out.substr(r.out.size() - help.size()), help);
    EXPECT_EQ(run_program(k_program, {"-h"}).out, r.out);
}

TEST(Program, BadParametersAndFilesStopItBeforeAnythingIsSimulated)
{
    const std::string cfg = hosttest::scratchPath("program_e2e_bad.cfg");
    std::ofstream(cfg) << "# settings\nscenario=phases\n\nsub.enabled = perhaps\n";
    imagefiles::Folder folder;
    const std::string dir = folder.makeDirectory("dir");
    const std::string nowhere = folder.missing("none") + "/reports.log";
    const std::string fifo = folder.makeFifo("nobody.fifo");
    const struct {
        std::string program;
        std::vector<std::string> args;
        std::string err;
        std::vector<std::string> environment = {};
    } cases[] = {
        {k_program, {"-C", "no.such.param=1"}, "ERROR: option '-C': unknown parameter 'no.such.param' (see --list-params)\n"},
        {k_program, {"-f", "missing.cfg"},
         "ERROR: option '-f': cannot read configuration file 'missing.cfg': No such file or directory\n"},
        {k_test_program, {"-C", "scenario=phases", "-C", "level=500"},
         "ERROR: option '-C': parameter 'level' value 500 is out of range 0..100\n"},
        {k_test_program, {"-C", "scenario=phases", "--parameter=level=ten"},
         "ERROR: option '--parameter': parameter 'level' expects an integer, got 'ten'\n"},
        {k_test_program, {"-f", cfg},
         "ERROR: " + cfg + ":4: parameter 'sub.enabled' expects a boolean (true or false), got 'perhaps'\n"},
        {k_test_program, {"-C", "scenario=phases", "-a", "sub=missing.elf"},
         "ERROR: option '-a': cannot read application file 'missing.elf': No such file or directory\n"},
        // A folder opens as a stream, but it is no application.
        {k_program, {"--simlimit", "0.001", "-a", "host.cluster0.cpu0=" + dir},
         "ERROR: option '-a': cannot read application file '" + dir + "': Is a directory\n"},
        {k_program, {"--simlimit", "0.001", "-a", "board.flash0=" + dir},
         "ERROR: option '-a': cannot read application file '" + dir + "': Is a directory\n"},
        // SystemC would drop the reports of a log it cannot open.
        {k_program, {"--version", "--log", dir},
         "ERROR: option '--log': cannot write log file '" + dir + "': Is a directory\n"},
        {k_program, {"--version", "--log=" + nowhere},
         "ERROR: option '--log': cannot write log file '" + nowhere + "': No such file or directory\n"},
        // Opened without waiting: no report would ever reach it.
        {k_program, {"--simlimit", "0.001", "--log", fifo},
         "ERROR: option '--log': cannot write log file '" + fifo +
             "': No such device or address (nobody reads the FIFO)\n"},
        {k_program, {"--simlimit", "18446744.073709551616"},
         "ERROR: option '--simlimit' expects at most 18446744.073709551615 seconds, the end of simulated time, got "
         "'18446744.073709551616'\n"},
        // It would become no time at all, and stop the run at its start.
        {k_program, {"--simlimit", "1e-13"},
         "ERROR: option '--simlimit' expects 0 or at least 0.000000000001 seconds, one tick of simulated time, got "
         "'1e-13'\n"},
        {k_program, {"--simlimit", "0x10"}, "ERROR: option '--simlimit' expects a number of seconds, got '0x10'\n"},
        // Past what the host clock holds, a limit would wrap round.
        {k_program, {"--timelimit", "1e300"},
         "ERROR: option '--timelimit' expects at most 9223372036.854775807 seconds, the longest time the host clock "
         "holds, got '1e300'\n"},
        // Read by every bus slave: one message, then the program ends.
        {k_program, {"--simlimit", "0.001"},
         "Failed to parse environment variable ZOLVAR_BUS_SLAVE_UNALIGNED:-\n    0\n",
         {"ZOLVAR_BUS_SLAVE_UNALIGNED=0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const program_result r = run_program(c.program, c.args, c.environment);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, ""); // nothing built, nothing simulated
    }
    std::remove(cfg.c_str());
}

// "--log=" passes an empty name: no error and no log, the reports stay on
// the console, also after a log named before it.
TEST(Program, AnEmptyLogNameKeepsTheReportsOnTheConsole)
{
    const std::string log = hosttest::scratchPath("program_e2e_before_empty.log");
    std::remove(log.c_str());
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--log=", "--version"},
                                                 std::vector<std::string>{"--log", log, "--log=", "--version"}}) {
        SCOPED_TRACE(args.front() + " " + args[1]);
        const program_result r = run_program(k_program, args, {"ZM_VYT_VERBOSITY_LEVEL=500"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(contains(r.out, k_first_report)) << r.out;
        EXPECT_TRUE(contains(r.out, k_last_report)) << r.out;
        EXPECT_NE(0, ::access(log.c_str(), F_OK)) << "no log file";
    }
}

TEST(Program, TheWholeSystemRunsWithoutWiringFaults)
{
    const program_result r = run_program(k_program, {"--simlimit", "1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    for (const char* fault : {"findPort() failed", "*** ERROR: incompatible", "*** Call to undefined behaviour:"}) {
        EXPECT_FALSE(contains(r.out, fault)) << fault;
        EXPECT_FALSE(contains(r.err, fault)) << fault;
    }
}

// The external system's flash loader, given its files on the command line,
// loads the image at the first reset and saves the flash at the end; run
// from a private folder that holds the image.
TEST(Program, TheHarnessFlashLoaderLoadsAndSaves)
{
    char folder[] = "/tmp/flashrun.XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    ASSERT_EQ(0, ::chdir(folder));
    {
        std::ofstream image("in.bin", std::ios::binary);
        for (int i = 0; i < 100 * 1024; ++i)
            image.put(static_cast<char>(i * 7));
    }
    const program_result r =
        run_program(k_program, {"-C", "extsys_harness0.extsys_flashloader.fname=in.bin", "-C",
                                "extsys_harness0.extsys_flashloader.fnameWrite=out.gz", "--simlimit", "0.001"});
    EXPECT_EQ(r.exit_code, 0);
    const std::string name = "IoT_Velmora.extsys_harness0.extsys_flashloader: FlashLoader: ";
    EXPECT_TRUE(contains(r.out, "INFO: " + name + "Loaded 100 kB from file 'in.bin'\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "INFO: " + name + "Saved 0MB to file 'out.gz'\n")) << r.out;
    std::ifstream saved("out.gz", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\x1f\x8b");
    std::remove("in.bin");
    std::remove("out.gz");
    EXPECT_EQ(0, ::chdir("/"));
    ::rmdir(folder);
}

TEST(Program, ListsParametersAndInstances)
{
    const program_result params = run_program(k_program, {"-l"});
    EXPECT_EQ(params.exit_code, 0);
    EXPECT_EQ(params.out.rfind("PARAMETER", 0), 0u) << params.out;
    EXPECT_TRUE(contains(params.out, "\ndiagnostics   ") && contains(params.out, "\ndisable_visualisation   "));
    EXPECT_LT(params.out.find("\ndisable_visualisation "), params.out.find("\nboard."));
    const program_result instances = run_program(k_program, {"--list-instances"});
    EXPECT_EQ(instances.exit_code, 0);
    // The top level's children in creation order, each with its type (their
    // own children are left out here), and the board's whole subtree.
    std::string top_level;
    std::istringstream lines(instances.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("   ", 0) != 0)
            top_level += line + "\n";
    EXPECT_EQ(top_level,
              "IoT_Velmora (IoT_Velmora)\n  host (Ravik_Host)\n  se (Ravik_SE)\n  extsys0 (Ravik_External_System)\n"
              "  soc (Ravik_SoC)\n  board (Quarn_Board)\n  resetOrGate (WideOrGate)\n"
              "  vis_dashboard (Visualisation_sdl2)\n  extsys_harness0 (Ravik_External_System_Harness_0)\n");
    const std::string board_subtree =
        "  board (Quarn_Board)\n"
        "    busdecoder (PVBusDecoder)\n"
        "    flash0 (IntelStrataFlashJ3)\n"
        "      mbs (PVBusSlave)\n"
        "      rmbs (PVBusSlave)\n"
        "      map (PVBusMapper)\n"
        "    flashloader0 (FlashLoader)\n"
        "    flash0_busmapper (PVBusMapper)\n"
        "    sram (RAMDevice)\n"
        "      bus_slave (PVBusSlave)\n"
        "    sram_busmapper (PVBusMapper)\n"
        "    dram (RAMDevice)\n"
        "      bus_slave (PVBusSlave)\n"
        "    clock (MasterClock)\n"
        "    clock32k (ClockDivider)\n"
        "    clock1MHz (ClockDivider)\n"
        "    clock32MHz (ClockDivider)\n"
        "    clock100Hz (ClockDivider)\n"
        "    clock50Hz (ClockDivider)\n"
        "    clock24MHz (ClockDivider)\n"
        "    clockRef (ClockDivider)\n"
        "    wyvel_watchdog (Wyvel_Watchdog)\n"
        "      clocktimer (ClockTimerThread)\n"
        "        timer (ClockTimerThread64)\n"
        "          thread (SchedulerThread)\n"
        "          thread_event (SchedulerThreadEvent)\n"
        "    ps2keyboard (PS2Keyboard)\n"
        "      ps2_clocktimer (ClockTimerThread)\n"
        "        timer (ClockTimerThread64)\n"
        "          thread (SchedulerThread)\n"
        "          thread_event (SchedulerThreadEvent)\n"
        "    odun_kmi0 (Odun_KMI)\n"
        "      clk_divider (ClockDivider)\n"
        "    msd_config (Fenrik_MCI)\n"
        "    msd_mmc (MMC)\n"
        "      timer (ClockTimerThread)\n"
        "        timer (ClockTimerThread64)\n"
        "          thread (SchedulerThread)\n"
        "          thread_event (SchedulerThreadEvent)\n"
        "    smsc_91c111 (SMSC_91C111)\n"
        "    hostbridge (HostBridge)\n";
    EXPECT_TRUE(contains(instances.out, board_subtree + "  resetOrGate")) << instances.out;

    // The listing shows what the board lets a user set, and hides what the
    // board fixes for its children.
    // Columns are as wide as the longest path: compare without the padding.
    std::string squeezed;
    for (char c : params.out)
        if (c != ' ' || squeezed.empty() || squeezed.back() != ' ')
            squeezed += c;
    for (const char* row : {"\ndiagnostics int 0 0..4 ", "\nboard.ref_clk_frequency int 50000000 25000000..1000000000 ",
                            "\nboard.xnvm_size int 8 4..64 ", "\nboard.cvm_size int 32 4..32 ",
                            "\nhost.trustedSRAM_config int 1 0..2 ", "\nhost.HOST_FW_BYPASS bool true "})
        EXPECT_TRUE(contains(squeezed, row)) << row;
    for (const char* shown : {"\nboard.flash0.diagnostics ", "\nboard.flash0.unphysical_writes ",
                              "\nextsys_harness0.extsys_flashloader.fname ", "\nextsys_harness0.extsys_flash.trapwrite ",
                              "\nboard.clock100Hz.div ", "\nboard.sram.fill1 ", "\nresetOrGate.diagnostics ",
                              "\nvis_dashboard.trap_key ", "\nvis_dashboard.idler.delay_ms ",
                              "\nvis_dashboard.recorder.playbackFileName "})
        EXPECT_TRUE(contains(params.out, shown)) << shown;
    for (const char* hidden : {"\nboard.sram.size ", "\nboard.dram.size ", "\nboard.flash0.size ",
                               "\nboard.flash0.enable_read_status_logic ", "\nboard.clockRef.div ", "\nboard.clockRef.mul ", "\nhost.clock32Mhz.mul ", "\nhost.cluster0.CLUSTER_ID ",
                               "\nhost.firewall.NUM_FC ", "\nhost.zic.NUM_SPIS ", "\nhost.refcounter.use_real_time ",
                               "bus_slave.size ", "mbs.size ", "rmbs.size ", "\nextsys_harness0.extsys_flash.size ",
                               "\nvis_dashboard.css_spec ", "\nvis_dashboard.display_object ",
                               "\nvis_dashboard.idler.has_gui "})
        EXPECT_FALSE(contains(params.out, hidden)) << hidden;
    const program_result fixed = run_program(k_program, {"-C", "board.sram.size=0x1000"});
    EXPECT_EQ(fixed.exit_code, 1);
    EXPECT_TRUE(contains(fixed.err, "'board.sram.size'")) << fixed.err;

    const program_result test_params = run_program(k_test_program, {"--list-params"});
    EXPECT_EQ(test_params.exit_code, 0);
    EXPECT_TRUE(contains(test_params.out, "\nlevel        int     5        0..100  A ranged number\n")) << test_params.out;
    EXPECT_TRUE(contains(test_params.out, "\nsub.enabled  bool    true     -       Whether sub works\n"))
        << test_params.out;
    EXPECT_EQ(run_program(k_test_program, {"--list-instances"}).out, "IoT_Velmora (TestTop)\n  sub (TestSub)\n");
}

TEST(Program, StatShowsSimulatedAndHostTime)
{
    const program_result r = run_program(k_program, {"--stat", "--simlimit", "0.001"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(contains(r.out, "Simulated time : 0.001 s\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "Host time      : ")) << r.out;
    EXPECT_TRUE(contains(r.out, "Ratio          : ")) << r.out;

    const program_result limited = run_program(k_test_program, {"-C", "scenario=forever", "--simlimit", "0.5", "--stat"});
    EXPECT_EQ(limited.exit_code, 0);
    EXPECT_TRUE(contains(limited.out, "Simulated time : 0.5 s\n")) << limited.out;
}

// Without a window nothing holds simulated time to the host's clock: the
// processors run no instructions, and the periodic timers let time run to the
// end of its 64 bits (2^64 - 1 ps) in well under a second.
class ProgramHeadless : public ::testing::Test {
protected:
    const xvfb::ScopedEnvironment no_display{
        {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}};
};

// With nothing left to happen before the end of simulated time the run ends
// there, as at a simulation limit, instead of spinning a core until the time
// limit with time standing still.
TEST_F(ProgramHeadless, AtTheEndOfSimulatedTimeTheRunEndsWithoutSpinning)
{
    const double timelimit = 5;
    const program_result r = run_program(k_program, {"--timelimit", "5", "--stat"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const size_t end = r.out.find(k_end_of_time);
    ASSERT_NE(end, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(k_end_of_time, end + 1), std::string::npos) << "one line: " << r.out;
    const size_t stat = r.out.find("--- statistics ---\nSimulated time : 18446744.073709551615 s\n");
    EXPECT_NE(stat, std::string::npos) << r.out;
    EXPECT_GT(stat, end) << r.out;
    // A spinning run uses about as much processor time as the time limit.
    EXPECT_LT(r.cpu_seconds, timelimit / 2);
}

// A limit is built from its count of ticks, so it is kept beyond the 2^63 ps
// that a signed count reaches, up to the end of simulated time itself.
TEST_F(ProgramHeadless, SimulationLimitsUpToTheEndOfTimeAreKept)
{
    const struct {
        const char* limit;
        const char* simulated;
        bool at_end;
    } cases[] = {
        {"10000000", "Simulated time : 10000000 s\n", false},
        {"12345678.5", "Simulated time : 12345678.5 s\n", false},
        // Every digit of a tick, where a double would print ...776.
        {"9223372.036854775807", "Simulated time : 9223372.036854775807 s\n", false},
        {"18446744.073709551615", "Simulated time : 18446744.073709551615 s\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        const program_result r = run_program(k_program, {"--simlimit", c.limit, "--stat"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(contains(r.out, c.simulated)) << r.out;
        EXPECT_EQ(contains(r.out, k_end_of_time), c.at_end) << r.out;
    }
}

TEST(Program, RunsThePhasesAndLoadsApplications)
{
    const std::string image = hosttest::scratchPath("program_e2e_image.bin");
    std::ofstream(image) << "image";
    const program_result r = run_program(k_test_program, {"-C", "scenario=phases", "-a", "sub=" + image});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "INFO: top configure\nINFO: top interconnect\nINFO: top init\nINFO: top reset 0\n"
                     "INFO: sub loads " + image + "\nINFO: top run\nINFO: top terminate\nINFO: top disconnect\n");
    std::remove(image.c_str());
}

// Only the processor models take an application; an instance with none in
// it says so once, naming itself and the file, and the run goes on.
TEST(Program, AnApplicationForAnInstanceWithoutAProcessorIsWarnedAbout)
{
    for (const char* instance : {"board.flash0", "board", "host.zic"}) {
        SCOPED_TRACE(instance);
        const program_result r =
            run_program(k_program, {"-a", std::string(instance) + "=/bin/true", "--simlimit", "0.001"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        std::string about;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (contains(line, "/bin/true"))
                about += line + "\n";
        EXPECT_EQ(about, "WARNING: " + std::string(instance) +
                             ": the instance takes no application; '/bin/true' not loaded\n");
    }
}

// As a user without root's overriding permissions: an application the user
// cannot read and a log file the user cannot write are refused with the
// system's reason. The folder lets the user in, so the file's own mode is
// the cause: the same user reads and writes the files beside them that
// allow it.
TEST(Program, FilesTheUserMayNotUseAreRefused)
{
    const programtest::another_user nobody(k_program);
    if (!nobody.unavailable().empty())
        GTEST_SKIP() << nobody.unavailable();
    imagefiles::Folder folder;
    ASSERT_EQ(hosttest::closedFolderOnTheWay(folder.missing("x")), "");
    const std::string secret = folder.make("secret.elf", 16, 16, 0600);
    const std::string readable = folder.make("readable.elf", 16, 16, 0644);
    const std::string shared = folder.make("shared.log", 0, 0, 0644);
    const std::string writable = folder.make("writable.log", 0, 0, 0666);
    const std::string locked = folder.makeDirectory("locked");
    ASSERT_EQ(0, ::chmod(locked.c_str(), 0555));
    const std::string inside = locked + "/reports.log";
    const struct {
        std::vector<std::string> args;
        int exit_code;
        std::string err;
    } cases[] = {
        {{"--simlimit", "0.001", "-a", "host.cluster0.cpu0=" + secret}, 1,
         "ERROR: option '-a': cannot read application file '" + secret + "': Permission denied\n"},
        {{"--simlimit", "0.001", "-a", "host.cluster0.cpu0=" + readable}, 0, ""},
        {{"--version", "--log", shared}, 1,
         "ERROR: option '--log': cannot write log file '" + shared + "': Permission denied\n"},
        {{"--version", "--log", writable}, 0, ""},
        {{"--version", "--log", inside}, 1,
         "ERROR: option '--log': cannot write log file '" + inside + "': Permission denied\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const program_result r = run_program(nobody.setpriv(), nobody.arguments(c.args), {}, nobody.started());
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out;
        EXPECT_EQ(r.err, c.err);
        if (c.exit_code != 0) {
            EXPECT_EQ(r.out, "");
        }
    }
    EXPECT_NE(0, ::access(inside.c_str(), F_OK)); // nothing was created
}

TEST(Program, AnUncaughtExceptionEndsTheRunWithExitCode1)
{
    const program_result r = run_program(k_test_program, {"-C", "scenario=throw_at_run"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "ERROR: uncaught exception occurred. Exception message follows:\ntest failure at run\n");
}

TEST(Program, ErrorsDuringTheRunCountButTheRunGoesOn)
{
    for (const char* scenario : {"sc_error", "error_message"}) {
        SCOPED_TRACE(scenario);
        const program_result r = run_program(k_test_program, {"-C", std::string("scenario=") + scenario});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_TRUE(contains(r.out, "INFO: still running\n")) << r.out;
    }
    const program_result sc_error = run_program(k_test_program, {"-C", "scenario=sc_error"});
    EXPECT_TRUE(contains(sc_error.out, "Error: testsystem: an error report")) << sc_error.out;
}

TEST(Program, AFatalMessageEndsTheSimulation)
{
    const program_result r = run_program(k_test_program, {"-C", "scenario=fatal"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(contains(r.out, "FATAL ERROR: a fatal message\n")) << r.out;
    EXPECT_FALSE(contains(r.out, "still running")) << r.out;

    const program_result quit = run_program(k_test_program, {"-C", "scenario=quit"});
    EXPECT_EQ(quit.exit_code, 0);
    EXPECT_FALSE(contains(quit.out, "still running")) << quit.out;
}

TEST(Program, ExitCodesFromTheListAreClampedForTheSystem)
{
    const struct {
        const char* code;
        int os;
        const char* last;
    } cases[] = {
        {"3", 3, "found 3 (truncated to one byte 3)"},
        {"300", 255, "found 300 (truncated to one byte 44)"},
        {"-5", 0, "found 0 (truncated to one byte 0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const program_result r = run_program(k_test_program, {"-C", "scenario=exitcode", "-C", std::string("exitcode=") + c.code},
                                             {"ZM_VYT_VERBOSITY_LEVEL=500"});
        EXPECT_EQ(r.exit_code, c.os);
        EXPECT_TRUE(contains(r.out, std::string("sc_main(): vyt_get_exitcode_list() provided exitcode ") + c.code))
            << r.out;
        EXPECT_TRUE(contains(r.out, c.last)) << r.out;
    }
    const program_result off =
        run_program(k_test_program, {"--disable-model-exitcode", "-C", "scenario=exitcode", "-C", "exitcode=300"});
    EXPECT_EQ(off.exit_code, 0);
}

TEST(Program, InterruptAndTimeLimitEndTheRunCleanly)
{
    programtest::program_run run(k_test_program, {"-C", "scenario=forever", "--stat"});
    ASSERT_TRUE(run.wait_for_output("INFO: running\n", 30000));
    run.send_signal(SIGINT);
    const program_result r = run.finish(30000);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(contains(r.out, "Simulated time : ")) << r.out; // the end phase ran

    const program_result limited = run_program(k_test_program, {"-C", "scenario=forever", "--timelimit=0.2", "--stat"});
    EXPECT_EQ(limited.exit_code, 0);
    EXPECT_TRUE(contains(limited.out, "Host time      : ")) << limited.out;
}

TEST(Program, TheParameterLogIsWrittenAtTheEnd)
{
    const program_result r = run_program(k_test_program, {"-C", "level=7", "-C", "sub.enabled=off"},
                                         {"ZOLVAR_LOGPARAMS=1"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(contains(r.out, "# IoT_Velmora\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "level: 7\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "enabled: false\n")) << r.out;
}

// The component rule reads "off" as true, but the export layer hands a
// boolean on as "false": the enclave's firewall gets its bypass off.
TEST(Program, AnEnclaveBooleanSetOffReachesTheFirewallAsFalse)
{
    const program_result r = run_program(k_program, {"-C", "se.SECENC_FW_BYPASS=off", "--simlimit", "0.001"},
                                         {"ZOLVAR_LOGPARAMS=1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string::size_type firewall = r.out.find("# IoT_Velmora.se:firewall\n");
    ASSERT_NE(firewall, std::string::npos) << r.out;
    const std::string::size_type next = r.out.find("# ", firewall + 2);
    EXPECT_TRUE(contains(r.out.substr(firewall, next - firewall), "BYPASS_IF_ST: 0\n"));
}

} // namespace
