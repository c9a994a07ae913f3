#pragma once
// The export layer's command line: every option in its short and long form
// and as --opt=value (also -o=value for a short valued option).

#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace vyt {

// Where a parameter value came from, for error messages: "option '-C'" or
// "FILE:LINE".
struct vyt_parameter_assignment {
    std::string name; // INST.PARAM below the top component, or PARAM of the top
    std::string value;
    std::string origin;
};

struct vyt_application {
    std::string instance; // empty: the top component
    std::string file;
    std::string origin;
};

// A configuration file read for the command line, and the option that named it.
struct vyt_config_file {
    std::string file;
    std::string origin;
};

struct vyt_options {
    bool help = false;
    bool list_params = false;
    bool list_instances = false;
    bool stat = false;
    bool has_simlimit = false;
    double simlimit_seconds = 0.0;
    // As written: the limit is built from its exact count of ticks.
    std::string simlimit_text;
    bool has_timelimit = false;
    double timelimit_seconds = 0.0;
    // Exact, in the host clock's count (at most vyt_host_clock_max_ticks).
    uint64_t timelimit_nanoseconds = 0;
    // -C and the lines of -f files, in command-line order; later ones win.
    // Of assignments of the same name and value only the last is kept.
    std::vector<vyt_parameter_assignment> parameters;
    std::vector<vyt_application> applications;
    // In command-line order.
    std::vector<vyt_config_file> config_files;
};

// A command line the layer cannot accept; what() is the message that
// follows "ERROR: ". One whose file (-f, -a) was left unread because the
// run is ending (its FIFO's or pipe's writer silent) is no fault of the
// command line: `run_ending`, said as "INFO: ", and the program ends as a
// run that does not start.
class vyt_command_line_error : public std::runtime_error {
public:
    explicit vyt_command_line_error(const std::string& message, bool run_ending = false)
        : std::runtime_error(message), run_ending(run_ending)
    {
    }
    bool run_ending;
};

// Reads argv[1..argc-1] (argv[0] is the program). Configuration files are
// read here, so their lines take their place among the -C options: lines
// INST.PARAM=VALUE, blanks around both trimmed; "#" at the start of a line
// or after a blank begins a comment; blank lines are ignored. Each file
// holds at most 1 MiB, all of them together 4 MiB; an assignment that
// repeats an earlier one takes its place.
vyt_options vyt_parse_command_line(int argc, char* argv[]);

// The usage lines of the layer's options.
std::string vyt_command_line_usage(const std::string& program);

} // namespace vyt
