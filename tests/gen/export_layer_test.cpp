// The export layer driving a component tree through a real SystemC run, with
// the program's controller, report handler and scheduler mapping.
#include "framework/debug/runnable.h"
#include "framework/debug/tuvo_base.h"
#include "framework/debug/tuvo_execution_control_protocol_kelvor.h"
#include "gen/program/vyt_simcontroller.h"
#include "scheduler_test_support.h"
#include "test_system.h"
#include "vyt/vyt_api.h"
#include "vyt/vyt_evs_base.h"
#include "vyt/vyt_exit_request.h"
#include "vyt/vyt_simulation_context.h"
#include "vyt/vyt_system.h"
#include "tests/host/bounded_wait.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

// An exported subsystem as the program declares one.
class test_evs : public sc_core::sc_module, public vyt::vyt_evs_base {
public:
    // Base classes are constructed in declaration order, so sc_module has registered its name
    // before vyt_evs_base asks for it. Swapping the two bases would read the name too early.
    explicit test_evs(sc_core::sc_module_name name)
        : sc_core::sc_module(name), vyt::vyt_evs_base(std::string(sc_core::sc_module::name()), testsystem::top_factory())
    {
    }
    // Both bases take part in the elaboration and simulation phases, so each override names the
    // base whose version must run. The kernel calls these four through sc_module, and without the
    // forwarding the export layer would never hear of the phase.
    void before_end_of_elaboration() override { vyt::vyt_evs_base::before_end_of_elaboration(); }
    void end_of_elaboration() override { vyt::vyt_module_base::end_of_elaboration(); }
    void start_of_simulation() override { vyt::vyt_evs_base::start_of_simulation(); }
    void end_of_simulation() override { vyt::vyt_module_base::end_of_simulation(); }
};

// Adapts a callable to the work item that runRunnable takes. What the callable captures by
// reference must outlive the call that runs it.
class function_work : public ke::Runnable {
public:
    explicit function_work(std::function<void()> body) : body_(std::move(body)) {}
    void run() override { body_(); }

private:
    std::function<void()> body_;
};

// Plays the part of main's command line: {"-l"} becomes argc 2 with argv {"IoT_Velmora", "-l",
// null}. The arguments are taken by value because the program name is inserted and argv needs
// writable characters. The pointers are good only until this function returns.
void configure(std::vector<std::string> args)
{
    // Must come before any pointer is taken, since inserting moves the strings and would leave
    // argv pointing at the old places.
    args.insert(args.begin(), "IoT_Velmora");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    // argv[argc] is null as for main; the terminator is not part of the count, which comes from
    // args.
    argv.push_back(nullptr);
    vyt::vyt_parse_and_configure(static_cast<int>(args.size()), argv.data(), "PROGRAM HELP\n", false);
}

// The lines of `text` that begin with "INFO: ".
std::vector<std::string> info_lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline still counts. The step past `end` then puts start beyond
        // the text and ends the loop.
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        // rfind with position 0 can match only at the start of the line, so "x INFO: y" is not
        // taken. For "INFO: a\nb\nINFO: c" the result is {"a", "c"}.
        if (line.rfind("INFO: ", 0) == 0)
            lines.push_back(line.substr(6));
        start = end + 1;
    }
    return lines;
}

// Gives each test a subsystem that is constructed but not configured; the test calls configure
// itself, so it can choose the arguments and capture what configuring prints.
class ExportLayer : public ::testing::Test {
protected:
    ExportLayer()
    {
        vyt_test::start_scheduler();
        vyt::vyt_set_single_evs();
        evs = new test_evs("IoT_Velmora");
    }
    // A test that deletes the subsystem itself must set evs to null, which makes this delete do
    // nothing.
    ~ExportLayer() override { delete evs; }

    test_evs* evs;
};

TEST_F(ExportLayer, PhasesRunInOrderAroundTheSimulation)
{
    const std::string image = hosttest::scratchPath("export_layer_image.bin");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before configure is given its path.
    std::ofstream(image) << "image";
    // Capturing starts ahead of configure so that the text of every phase, from the first to the
    // last, lands in one string.
    testing::internal::CaptureStdout();
    configure({"-C", "scenario=phases", "-a", "sub=" + image, "-a", image});
    ASSERT_NE(evs->get_top_component(), nullptr);
    EXPECT_EQ(evs->get_top_component()->getHierarchicalName(), "IoT_Velmora");
    // With no time limit given, sc_start returns once no events are left.
    sc_core::sc_start();
    // The kernel ran out of work: SystemC calls no end_of_simulation, so the
    // end comes with the subsystem.
    delete evs;
    evs = nullptr;
    // The order is the point of the test: images load after the reset and before the run. Two -a
    // options lead to three loads, with sub loading the image both first and last.
    const std::vector<std::string> want = {"top configure", "top interconnect", "top init", "top reset 0",
                                           "sub loads " + image, "IoT_Velmora loads " + image, "sub loads " + image,
                                           "top run", "top terminate", "top disconnect"};
    // The capture is read only after the subsystem is gone, because deleting it is what brings the
    // terminate and disconnect lines.
    EXPECT_EQ(info_lines(testing::internal::GetCapturedStdout()), want);
    std::remove(image.c_str());
}

// Unlike the test above, evs is still alive when the output is read, so the terminate and
// disconnect lines must have come from the end of the simulation and not from the destructor.
TEST_F(ExportLayer, AStopEndsTheRunThroughEndOfSimulation)
{
    testing::internal::CaptureStdout();
    configure({"-C", "scenario=phases", "--simlimit", "0.25", "--stat"});
    sc_core::sc_start();
    EXPECT_EQ(sc_core::sc_time_stamp(), sc_core::sc_time(0.25, sc_core::SC_SEC));
    const std::string shown = testing::internal::GetCapturedStdout();
    const std::vector<std::string> lines = info_lines(shown);
    // An assertion, not an expectation: with fewer than two lines the index size() - 2 below would
    // wrap round.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "top terminate");
    EXPECT_EQ(lines.back(), "top disconnect");
    EXPECT_NE(shown.find("Simulated time : 0.25 s\n"), std::string::npos) << shown;
    // Host time and ratio differ from run to run, so only their labels are checked, while the
    // simulated time is exact.
    EXPECT_NE(shown.find("Host time      : "), std::string::npos) << shown;
    EXPECT_NE(shown.find("Ratio          : "), std::string::npos) << shown;
}

// The capture stays open from configure past the deletion of the subsystem, so a phase line
// printed at any point, even during teardown, would fail the comparison.
TEST_F(ExportLayer, QuitBeforeTheStartKeepsTheSimulationFromStarting)
{
    testing::internal::CaptureStdout();
    configure({"-C", "scenario=quit_at_configure"});
    sc_core::sc_start();
    EXPECT_EQ(sc_core::sc_get_status(), sc_core::SC_STOPPED);
    delete evs;
    evs = nullptr;
    // Without init the tree never delivers its queued messages, and no later
    // phase prints one.
    EXPECT_EQ(info_lines(testing::internal::GetCapturedStdout()), std::vector<std::string>{});
}

TEST_F(ExportLayer, HelpListingsAndErrorsEndBeforeAnythingIsBuilt)
{
    // Each row gives the arguments, the exit code, a piece that standard output must contain, and
    // standard error, which is compared whole.
    const struct {
        std::vector<std::string> args;
        int code;
        std::string out;
        std::string err;
    } cases[] = {
        {{"--help"}, 0, "Usage: IoT_Velmora [options]", ""},
        {{"-l"}, 0, "sub.enabled  bool", ""},
        {{"--list-instances"}, 0, "IoT_Velmora (TestTop)\n  sub (TestSub)\n", ""},
        {{"-C", "level=101"}, 1, "", "ERROR: option '-C': parameter 'level' value 101 is out of range 0..100\n"},
        {{"-a", "nosuch=x"}, 1, "", "ERROR: option '-a': unknown instance 'nosuch' (see --list-instances)\n"},
        {{"-x"}, 1, "", "ERROR: unknown option '-x'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // Stays -1 if configure returns without throwing, which matches no row's code, so a
        // missing exit request fails the row.
        int code = -1;
        try {
            configure(c.args);
        } catch (const vyt::vyt_exit_request& e) {
            code = e.code();
        }
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code);
        EXPECT_NE(out.find(c.out), std::string::npos) << out;
        EXPECT_EQ(err, c.err);
        // The rows share one subsystem, so this also shows that each row leaves it unbuilt for the
        // next.
        EXPECT_EQ(evs->get_top_component(), nullptr);
    }
    testing::internal::CaptureStdout();
    try {
        configure({"-h"});
    } catch (const vyt::vyt_exit_request&) {
    }
    const std::string help = testing::internal::GetCapturedStdout();
    // 14 is the length of "\nPROGRAM HELP\n": twelve characters and two newlines. The leading
    // newline shows that the program's text starts on a line of its own.
    EXPECT_EQ(help.substr(help.size() - 14), "\nPROGRAM HELP\n"); // the program's help follows the layer's
}

// Two threads take part: this one enters sc_start and becomes the simulation thread, while the
// debugger thread submits the same work twice, once during the run and once while it is held, then
// resumes and ends the run.
TEST_F(ExportLayer, DebuggerWorkRunsOnTheSimulationThreadRunningOrStopped)
{
    const hosttest::Deadline bound(60, "the run and the debugger's work");
    configure({"-C", "scenario=forever"});
    ke::TUVOExecutionControlProtocolKelvor exec;
    exec.connect(*evs->system().context().getSimulationEngine()->findPort("tuvoExec"));
    // Taken here because the thread that calls sc_start below is the one the work has to run on.
    const std::thread::id simulation = std::this_thread::get_id();
    std::atomic<int> on_simulation_thread{0};
    std::atomic<bool> failed{false};
    std::thread debugger([&] {
        // Work offered before the simulation accepts it is refused, so the debugger waits for this
        // first.
        while (!exec.getProxyingOK())
            std::this_thread::yield();
        function_work work([&] {
            if (std::this_thread::get_id() == simulation && sc_core::sc_is_running())
                ++on_simulation_thread;
        });
        failed = failed || exec.runRunnable(work) != 0; // while running
        exec.stop();
        // stop() is only a request as far as this test relies on it; waiting for the controller's
        // state makes sure that the second submission meets a held simulation.
        while (vyt::vyt_simcontroller::instance()->state() != vyt::vyt_simcontroller::stopped)
            std::this_thread::yield();
        failed = failed || exec.runRunnable(work) != 0; // held stopped
        exec.run();
        // The scenario is used as one that does not end by itself, so this call is what lets
        // sc_start return and the test reach the join.
        vyt::vyt_end_simulation(0);
    });
    sc_core::sc_start();
    debugger.join();
    EXPECT_FALSE(failed);
    // One for the running submission and one for the stopped one. The work also checks
    // sc_is_running, so the hold must keep the kernel inside its run.
    EXPECT_EQ(on_simulation_thread, 2);
    EXPECT_EQ(vyt::vyt_get_exitcode_list().size(), 1u);
}

// A debugger's memory read on its own thread reaches the component's memory
// on the simulation thread, while the debugger waits.
TEST_F(ExportLayer, DebuggerMemoryReadsRunOnTheSimulationThread)
{
    const hosttest::Deadline bound(60, "the run and the debugger's read");
    configure({"-C", "scenario=forever"});
    ke::TUVOBase debug("IoT_Velmora.mem", evs->system().context().getSimulationEngine());
    // Stands in for the component's memory and counts on which thread each read arrives. The
    // thread id is set when the object is made, on the test's thread, which later calls sc_start.
    struct Memory {
        std::thread::id simulation = std::this_thread::get_id();
        std::atomic<int> onSimulationThread{0};
        std::atomic<int> elsewhere{0};
        static int32_t read(void* object, uint32_t, uint32_t, uint64_t offset, uint32_t, uint64_t* words, bool,
                            const ke::TUVOMemoryAccess*)
        {
            Memory* self = static_cast<Memory*>(object);
            if (std::this_thread::get_id() == self->simulation && sc_core::sc_is_running())
                ++self->onSimulationThread;
            else
                ++self->elsewhere;
            // The value depends on the offset, so the byte also proves that the address came
            // through: 0x41 gives 0x42.
            words[0] = offset + 1;
            return 0;
        }
    } memory;
    const uint32_t counts[32] = {1};
    debug.AddMemorySpace("mem", "", 0, 8, 0xFF, 0, 0, 0, 0, 0);
    ke::TUVOMemoryBlock* block = debug.AddMemoryBlock(0, "mem", "", 0, 0, 0x100, 0, 2, counts, 0, 0, 0);
    // The function is static, so the object travels beside it and comes back as the void pointer
    // that read() casts.
    block->readUnits = {&memory, &Memory::read};
    eslapi::TUVOCompleteAddress_t address = {};
    address.address = 0x41;

    // Before the simulation nothing takes work from other threads.
    struct Noop : ke::Runnable {
        bool ran = false;
        void run() override { ran = true; }
    } early;
    eslapi::TUVOReturn_t refused = 0;
    // Joined at once, so `refused` and `early` can be read without a race, and the join itself
    // shows that the refusal does not wait for a simulation to start.
    std::thread([&] { refused = debug.execControl.runRunnable(early); }).join();
    EXPECT_EQ(refused, eslapi::TUVO_STATUS_BUSY);
    EXPECT_FALSE(early.ran);

    std::atomic<bool> failed{false};
    uint8_t byte = 0;
    std::thread debugger([&] {
        while (!debug.execControl.getProxyingOK())
            std::this_thread::yield();
        uint32_t count = 0;
        // A zero status is not enough: the read must also report exactly one unit.
        failed = debug.TUVOMemRead(address, 1, 1, &byte, &count, 0) != 0 || count != 1;
        // Reached whether or not the read succeeded, so a failed read still ends the run and is
        // reported after the join.
        vyt::vyt_end_simulation(0);
    });
    sc_core::sc_start();
    debugger.join();
    EXPECT_FALSE(failed);
    EXPECT_EQ(byte, 0x42u);
    EXPECT_EQ(memory.onSimulationThread, 1);
    EXPECT_EQ(memory.elsewhere, 0);
}

} // namespace
