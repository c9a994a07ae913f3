/*
 * Takes the program's own options out of the command line and converts their values for sc_main.
 * Each argument is tested against the valued options first, then the two plain flags, and whatever
 * is left is packed to the front of argv for the next parser. Settings are overwritten as options
 * appear, so the last occurrence wins. The two helpers at the end convert ticks to SystemC time
 * and clamp the exit code.
 */
#include "gen/program/vyt_main_options.h"

#include "gen/program/vyt_report_log.h"
#include "host/env_vars.h"
#include "host/named_file_uses.h"
#include "host/text_utils.h"

#include <systemc>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vyt {

namespace {

enum class preparsed { quantum, latency, log };

struct valued_option {
    preparsed id;
    const char* short_form; // null: none
    const char* long_form;
};

// In the order the tests run.
const valued_option k_valued_options[] = {
    {preparsed::quantum, "-Q", "--quantum"},
    {preparsed::latency, "-M", "--min-sync-latency"},
    {preparsed::log, nullptr, "--log"},
};

// The form equals the option or begins with the option and "=".
bool matches(const char* arg, const char* form)
{
    if (form == nullptr)
        return false;
    const size_t length = std::strlen(form);
    // "-Q" and "-Q=5" match, "-Q5" does not and stays in argv. Equal prefixes guarantee that
    // arg[length] is at worst the terminator.
    return std::strncmp(arg, form, length) == 0 && (arg[length] == '\0' || arg[length] == '=');
}

// The log file as an output of the run; the last --log is the log.
zv::NamedFileUse& log_file_use()
{
    // Made at the first --log and kept until the program exits, so the use outlives the parsing.
    static zv::NamedFileUse use;
    return use;
}

// atol of a 32-bit long: the leading number of the text, 0 without one;
// beyond the 32-bit range the nearest limit.
double read_ticks(const char* text)
{
    // strtoll saturates at the 64-bit limits, so even longer numbers still reach the right clamp:
    // "3000000000" gives 2147483647, "abc" gives 0.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<double>(value);
}

} // namespace

void vyt_preparse_options(int& argc, char* argv[], vyt_start_settings& settings)
{
    // Next slot to keep, after the program name. It never passes i, so packing in place overwrites
    // no unread argument.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const valued_option* option = nullptr;
        for (const valued_option& candidate : k_valued_options) {
            if (matches(arg, candidate.short_form) || matches(arg, candidate.long_form)) {
                option = &candidate;
                break;
            }
        }
        if (option != nullptr) {
            // The first "=" ends the option name, so "--log=a=b" names the file "a=b".
            const char* value = std::strchr(arg, '=');
            if (value != nullptr) {
                ++value;
            } else if (i + 1 < argc) {
                // Advancing i consumes the value too, so it is neither tested as an option nor
                // kept.
                value = argv[++i];
            } else {
                std::fprintf(stderr, "%s: option '%s' requires an argument\n", argv[0], arg);
                std::fflush(stderr);
                std::exit(1);
            }
            switch (option->id) {
            case preparsed::quantum: settings.quantum_ticks = read_ticks(value); break;
            case preparsed::latency: settings.min_sync_latency_ticks = read_ticks(value); break;
            case preparsed::log: {
                const std::string error = vyt_report_log_open(value);
                if (!error.empty()) {
                    std::fprintf(stderr, "ERROR: option '%s': cannot write log file '%s': %s\n", option->long_form,
                                 zv::echoText(value).c_str(), error.c_str());
                    std::fflush(stderr);
                    std::exit(1);
                }
                // Reached only once the log has opened. Assigning replaces the use of an earlier
                // --log, and an empty name leaves none.
                log_file_use() = *value == '\0' ? zv::NamedFileUse()
                                                : zv::NamedFileUse(value, zv::NamedFileRole::Output,
                                                                   [] { return std::string("option '--log'"); });
                break;
            }
            }
            continue;
        }
        if (std::strcmp(arg, "--disable-model-exitcode") == 0) {
            settings.model_exitcodes = false;
            continue;
        }
        if (std::strcmp(arg, "--version") == 0) {
            // sc_main sets this variable before parsing, so it has to be removed again here for
            // --version.
            ZMEnvironmentVariables::unset_env("ZM_VYT_DISABLE_BANNER");
            settings.version_requested = true;
            continue;
        }
        argv[kept++] = argv[i];
    }
    // With "prog -Q 5 x", x moves to argv[1], slots 2 and 3 become null and argc drops from 4 to
    // 2.
    for (int i = kept; i < argc; ++i)
        argv[i] = nullptr;
    argc = kept;
}

sc_core::sc_time vyt_quantum_time(double ticks)
{
    // The default 10000 ticks give 1e-4 s, that is 100 us; zero gives SC_ZERO_TIME as well.
    return ticks > 0.0 ? sc_core::sc_time(ticks / 1e8, sc_core::SC_SEC) : sc_core::SC_ZERO_TIME;
}

int vyt_exit_status_for_os(int exitcode)
{
    // 256 would otherwise reach the system as 0; it becomes 255, as does -1.
    return exitcode < 0 || exitcode > 255 ? 255 : exitcode;
}

} // namespace vyt
