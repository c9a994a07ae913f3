/*
 * Turns argv into a filled vyt_options and formats the usage text, both driven by one option
 * table. The parser looks up each argument, settles where its value comes from, then switches on
 * the option's id. Assignments from -C and from configuration files go into one shared list as
 * they are met, so a file's lines rank by where its -f stands; the list is moved into the options
 * at the end. The files also share a byte budget that shrinks with each one read. Input that is
 * refused leaves as a vyt_command_line_error, so no half-filled options are returned.
 */
#include "vyt/vyt_command_line.h"

#include "host/bounded_text_reader.h"
#include "host/named_file_open.h"
#include "host/run_ending.h"
#include "host/text_utils.h"
#include "vyt/vyt_quoted.h"
#include "vyt/vyt_run_guard.h"
#include "vyt/vyt_seconds.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <istream>
#include <iterator>
#include <list>
#include <memory>
#include <new>
#include <unordered_set>

namespace vyt {

namespace {

// An id needs a row in k_options to be found and a case in the switch of vyt_parse_command_line to
// have an effect; the switch has no default to catch a forgotten one.
enum class option_id { help, parameter, config_file, application, list_params, list_instances, simlimit, timelimit, stat };

struct option_entry {
    option_id id;
    const char* short_name; // empty: long form only
    const char* long_name;
    const char* value_name; // empty: a flag
    const char* help;       // lines separated by '\n'
};

// The row order is the order of the usage text. value_name steers parsing as well as help: when it
// is empty the option refuses a value, otherwise it requires one.
const option_entry k_options[] = {
    {option_id::help, "-h", "--help", "", "Print this help and exit"},
    {option_id::parameter, "-C", "--parameter", "INST.PARAM=VALUE",
     "Set a parameter; INST is the instance path below the\ntop component (repeatable, the last one wins)"},
    {option_id::config_file, "-f", "--config-file", "FILE",
     "Read INST.PARAM=VALUE lines from FILE; '#' starts a\ncomment"},
    {option_id::application, "-a", "--application", "[INST=]FILE",
     "Offer FILE to INST after reset (the top component\nwhen INST is omitted). Nothing is loaded: the\n"
     "processor models execute no instructions, and each\none reached, or an INST without one, warns that\n"
     "FILE is not loaded"},
    {option_id::list_params, "-l", "--list-params", "", "List the parameters of every component and exit"},
    {option_id::list_instances, "", "--list-instances", "", "List the component instances and exit"},
    {option_id::simlimit, "", "--simlimit", "SECONDS", "Stop after SECONDS of simulated time"},
    {option_id::timelimit, "", "--timelimit", "SECONDS",
     "Stop after SECONDS of host time, or earlier: no run\ngoes on past the end of simulated time"},
    {option_id::stat, "", "--stat", "", "Print simulated time, host time and their ratio at\nthe end"},
};

// Width of the option column in the usage text; help text starts right after it.
constexpr size_t k_help_column = 29;

const option_entry* find_option(const std::string& name)
{
    for (const option_entry& entry : k_options) {
        // Names must match in full, so an abbreviation such as --param is not found. The emptiness
        // test keeps a long-only row from matching an empty name.
        if (name == entry.long_name || (entry.short_name[0] != '\0' && name == entry.short_name))
            return &entry;
    }
    return nullptr;
}

std::string trim(const std::string& text)
{
    // The carriage return counts as a blank, so a line that ends in CRLF leaves none on its value.
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// NAME=VALUE with blanks trimmed around both; false without "=" or name.
bool split_assignment(const std::string& text, std::string& name, std::string& value)
{
    // The first "=" separates, so a value may hold more of them: "cpu.args = a=b" gives the name
    // "cpu.args" and the value "a=b". An empty value is accepted.
    const size_t eq = text.find('=');
    if (eq == std::string::npos)
        return false;
    name = trim(text.substr(0, eq));
    value = trim(text.substr(eq + 1));
    return !name.empty();
}

// The SECONDS of `option` as ticks of 10^resolution_exponent s, at most
// `largest`, which `largest_is` names; the count is in `ticks`.
vyt_seconds_reading parse_seconds(const std::string& option, const std::string& text, int resolution_exponent,
                                  uint64_t largest, const char* largest_is, uint64_t& ticks)
{
    const vyt_seconds_reading reading = vyt_seconds_to_ticks(text, resolution_exponent, ticks);
    if (reading == vyt_seconds_reading::not_seconds)
        throw vyt_command_line_error("option " + quoted(option) + " expects a number of seconds, got " +
                                     quoted(text));
    // past_end is tested first, so ticks is compared only for a reading that did not run past the
    // end. With `largest` at UINT64_MAX the comparison cannot be true and past_end alone refuses
    // the text.
    if (reading == vyt_seconds_reading::past_end || ticks > largest)
        throw vyt_command_line_error("option " + quoted(option) + " expects at most " +
                                     vyt_ticks_as_seconds(largest, resolution_exponent) + " seconds, " + largest_is +
                                     ", got " + quoted(text));
    // Handed back because the callers differ on below_one_tick: --simlimit refuses it, --timelimit
    // accepts it.
    return reading;
}

std::string strip_comment(const std::string& line)
{
    for (size_t i = 0; i < line.size(); ++i) {
        // A "#" inside a word is kept: "top.tag=x#1 # note" becomes "top.tag=x#1 ", and the
        // caller's trim removes the blank left at the end.
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    }
    return line;
}

// A configuration file that sets each of a tree's few hundred parameters
// with a long value holds some 100 KiB: one past the first bound, or files
// past the second together, are no configuration (perhaps a file that
// never ends) and are refused.
constexpr size_t k_config_file_limit = 1u << 20;
constexpr size_t k_config_files_limit = 4u << 20;

// The assignments of a command line in their order, later ones winning. One
// that repeats an earlier one (the same name and value) takes its place, so
// the outcome and every check are the same, and a file that says one thing
// a million times holds it once.
class assignment_list {
public:
    assignment_list() = default;
    // index_ holds iterators into entries_, so a copied index would point into the other object's
    // list.
    assignment_list(const assignment_list&) = delete;
    assignment_list& operator=(const assignment_list&) = delete;

    // Moving a repeat to the end, rather than dropping it, is what keeps the last one winning:
    // after A=1, A=2, A=1 the list holds A=2, A=1, so A ends as 1. Dropping the third would leave
    // A=2 in force.
    void add(vyt_parameter_assignment assignment)
    {
        entries_.push_back(std::move(assignment));
        const entry added = std::prev(entries_.end());
        const auto found = index_.insert(added);
        if (found.second)
            return;
        // The earlier one moves to this place, with this origin.
        const entry earlier = *found.first;
        // The origin is no part of the hash or the comparison, so it may change while the index
        // refers to the entry; the name and value may not.
        earlier->origin = std::move(added->origin);
        // The new node never entered the index, so it can be erased. The splice relinks the
        // earlier node without invalidating the iterator that the index holds.
        entries_.erase(added);
        entries_.splice(entries_.end(), entries_, earlier);
    }

    // In the order each was given last.
    std::vector<vyt_parameter_assignment> take()
    {
        std::vector<vyt_parameter_assignment> taken;
        taken.reserve(entries_.size());
        for (vyt_parameter_assignment& assignment : entries_)
            taken.push_back(std::move(assignment));
        // Moving the entries out changes the strings that the index hashes and compares, so both
        // containers must be emptied before the list is used again.
        clear();
        return taken;
    }

    void clear()
    {
        // The index goes first, so that it holds no iterators to destroyed entries.
        index_.clear();
        entries_.clear();
    }

private:
    using entry = std::list<vyt_parameter_assignment>::iterator;
    // Serves the set as both hash and equality, looking through the iterator at the entry itself.
    struct same_setting {
        size_t operator()(entry a) const
        {
            return std::hash<std::string>()(a->name) * 31 + std::hash<std::string>()(a->value);
        }
        bool operator()(entry a, entry b) const { return a->name == b->name && a->value == b->value; }
    };

    // A list, so that an entry moves to the end and the index keeps it.
    std::list<vyt_parameter_assignment> entries_;
    std::unordered_set<entry, same_setting, same_setting> index_;
};

// Reads one configuration file: INST.PARAM=VALUE lines, blanks around both
// trimmed; "#" at the start of a line or after a blank begins a comment;
// blank lines are ignored. `budget` is what the command line's files may
// still hold together; the file's size is taken from it.
void read_config_file(const std::string& file, const std::string& origin, assignment_list& out, size_t& budget)
{
    std::string reason;
    const std::unique_ptr<std::istream> in = zv::openNamedInputStream(file, reason);
    if (!in)
        throw vyt_command_line_error(origin + ": cannot read configuration file " + quoted(file) + ": " + reason,
                                     errno == ECANCELED);
    // The smaller bound applies. After files of 3.5 MiB together, 0.5 MiB of the budget is left,
    // and the next file may hold only that much although its own bound is 1 MiB.
    const size_t limit = budget < k_config_file_limit ? budget : k_config_file_limit;
    zv::BoundedTextReader reader(*in, limit);
    // As some editors save a file: the mark is no part of the first name.
    reader.skipByteOrderMark();
    std::string line;
    for (;;) {
        const zv::BoundedTextReader::Status status = reader.readLine(line);
        if (status == zv::BoundedTextReader::Status::End)
            break;
        const std::string where = zv::echoText(file) + ":" + std::to_string(reader.lineNumber());
        // TooLong covers both an overlong text and an overlong line, so the text is asked about
        // first. The value of `limit` then tells which bound was in force: the file's own, or what
        // the earlier files left over.
        if (status == zv::BoundedTextReader::Status::TooLong && reader.textTooLong())
            throw vyt_command_line_error(
                limit == k_config_file_limit
                    ? zv::echoText(file) + ": larger than " + std::to_string(k_config_file_limit >> 20) +
                          " MiB, more than any configuration file holds"
                    : zv::echoText(file) + ": the configuration files are larger than " +
                          std::to_string(k_config_files_limit >> 20) +
                          " MiB together, more than any command line's files hold");
        if (status == zv::BoundedTextReader::Status::TooLong)
            throw vyt_command_line_error(where + ": line too long (more than " +
                                         std::to_string(zv::BoundedTextReader::lineLimit) + " bytes)");
        if (status == zv::BoundedTextReader::Status::Failed)
            throw vyt_command_line_error(origin + ": cannot read configuration file " + quoted(file) + ": " +
                                             reader.reason(),
                                         zv::runEnding());
        // The comment is cut before trimming, so a line of blanks and a comment becomes empty and
        // is skipped.
        const std::string text = trim(strip_comment(line));
        if (text.empty())
            continue;
        vyt_parameter_assignment assignment;
        if (!split_assignment(text, assignment.name, assignment.value))
            throw vyt_command_line_error(where + ": expected INST.PARAM=VALUE, got " + quoted(text));
        assignment.origin = where;
        out.add(std::move(assignment));
    }
    // Reached only when the file was read to its end, since the failures above throw. The next
    // file's limit is computed from what remains.
    budget -= static_cast<size_t>(reader.position());
}

} // namespace

vyt_options vyt_parse_command_line(int argc, char* argv[])
{
    vyt_options options;
    assignment_list parameters;
    size_t config_budget = k_config_files_limit;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr)
            break;
        const std::string arg = argv[i];
        // A lone "-" is refused here too; there are no positional arguments.
        if (arg.size() < 2 || arg[0] != '-')
            throw vyt_command_line_error("unexpected argument " + quoted(arg));
        // The first "=" ends the option's name: "-C=cpu.x=3" looks up "-C" and leaves "cpu.x=3" as
        // its value. Without one, eq is npos and substr takes the whole argument.
        const size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const option_entry* entry = find_option(name);
        if (entry == nullptr)
            throw vyt_command_line_error("unknown option " + quoted(arg));
        std::string value;
        if (entry->value_name[0] == '\0') {
            if (eq != std::string::npos)
                throw vyt_command_line_error("option " + quoted(name) + " takes no value");
        } else if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < argc && argv[i + 1] != nullptr) {
            // The next argument is taken whatever it looks like, so "-f -h" names a file "-h". The
            // increment keeps the loop from reading it again as an option. By contrast,
            // "--simlimit=" passes an empty value and takes nothing from the next argument.
            value = argv[++i];
        } else {
            throw vyt_command_line_error("option " + quoted(name) + " requires a value");
        }
        const std::string origin = "option " + quoted(name);
        switch (entry->id) {
        // Flags are only noted, and parsing goes on, so a bad argument after --help still throws.
        case option_id::help: options.help = true; break;
        case option_id::list_params: options.list_params = true; break;
        case option_id::list_instances: options.list_instances = true; break;
        case option_id::stat: options.stat = true; break;
        case option_id::parameter: {
            vyt_parameter_assignment assignment;
            if (!split_assignment(value, assignment.name, assignment.value))
                throw vyt_command_line_error(origin + " expects INST.PARAM=VALUE, got " + quoted(value));
            assignment.origin = origin;
            parameters.add(std::move(assignment));
            break;
        }
        case option_id::config_file:
            options.config_files.push_back(vyt_config_file{value, origin});
            try {
                // Read at once rather than after the loop, so that a -C further along the command
                // line overrides the file's lines and an earlier one yields to them.
                read_config_file(value, origin, parameters, config_budget);
            } catch (const std::bad_alloc&) {
                parameters.clear(); // freed first: the message needs memory too
                throw vyt_command_line_error(origin + ": out of memory reading configuration file " + quoted(value));
            }
            break;
        case option_id::application: {
            vyt_application application;
            // "cpu0=a=b.bin" gives the instance "cpu0" and the file "a=b.bin". A file name that
            // holds "=" therefore needs an INST before it, or its first part would be taken for
            // one. The instance is trimmed, the file name is not.
            const size_t sep = value.find('=');
            if (sep == std::string::npos) {
                application.file = value;
            } else {
                application.instance = trim(value.substr(0, sep));
                application.file = value.substr(sep + 1);
            }
            if (application.file.empty() || (sep != std::string::npos && application.instance.empty()))
                throw vyt_command_line_error(origin + " expects [INST=]FILE, got " + quoted(value));
            application.origin = origin;
            options.applications.push_back(std::move(application));
            break;
        }
        case option_id::simlimit: {
            uint64_t ticks = 0;
            // A limit that rounds to no time would stop the run before it starts.
            if (parse_seconds(name, value, vyt_default_resolution_exponent, UINT64_MAX, "the end of simulated time",
                              ticks) == vyt_seconds_reading::below_one_tick)
                throw vyt_command_line_error("option " + quoted(name) + " expects 0 or at least " +
                                             vyt_ticks_as_seconds(1, vyt_default_resolution_exponent) +
                                             " seconds, one tick of simulated time, got " + quoted(value));
            // A repeated limit replaces the earlier one, whereas repeated -a options add up.
            options.has_simlimit = true;
            options.simlimit_seconds = std::strtod(value.c_str(), nullptr);
            options.simlimit_text = value;
            break;
        }
        case option_id::timelimit:
            parse_seconds(name, value, vyt_host_clock_resolution_exponent, vyt_host_clock_max_ticks,
                          "the longest time the host clock holds", options.timelimit_nanoseconds);
            options.has_timelimit = true;
            options.timelimit_seconds = std::strtod(value.c_str(), nullptr);
            break;
        }
    }
    options.parameters = parameters.take();
    return options;
}

// Lays the table out in two columns. "-l, --list-params" has 17 characters and is padded to 29,
// with its help on the same line; "-C, --parameter INST.PARAM=VALUE" has 32, so it gets its own
// line and the help starts below it.
std::string vyt_command_line_usage(const std::string& program)
{
    std::string text = "Usage: " + program + " [options]\n\n";
    for (const option_entry& entry : k_options) {
        // Four blanks stand in for "-x, ", so that the long names line up.
        std::string head = entry.short_name[0] != '\0' ? std::string(entry.short_name) + ", " : "    ";
        head += entry.long_name;
        if (entry.value_name[0] != '\0')
            head += std::string(" ") + entry.value_name;
        std::string help = entry.help;
        if (head.size() >= k_help_column) {
            text += head + "\n";
            head.clear();
        }
        size_t start = 0;
        // With "<=", an empty help text would still print its option's line. The last piece sets
        // start to size + 1, which ends the loop.
        while (start <= help.size()) {
            size_t end = help.find('\n', start);
            if (end == std::string::npos)
                end = help.size();
            // The head is filled once and then cleared, so the resize pads the first line and
            // turns the further ones into pure indentation.
            head.resize(k_help_column, ' ');
            text += head + help.substr(start, end - start) + "\n";
            head.clear();
            start = end + 1;
        }
    }
    return text;
}

} // namespace vyt
