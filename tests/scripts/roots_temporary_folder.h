#pragma once
// The temporary folder root's run takes where no TMPDIR names one it may
// keep: the first of /tmp, /var/tmp and /dev/shm that only root may
// change, each judged by the rule's own script as the run judges it. On
// most machines that is /tmp, root's sticky folder; where /tmp is a root
// folder of mode 0777 (or another user's) the run takes the next and says
// why, and the cases' expectations of what it says follow.

#include "tests/gen/program_runner.h"
#include "tests/scripts/script_tree.h"

#include <string>
#include <sys/stat.h>

namespace scripttest {

struct RootsTemporaryFolder {
    std::string folder; // "" where none fits: the run then starts nothing
    std::string why;    // why /tmp was passed over; "" where it was taken

    // The line `script` says with no TMPDIR (or TMPDIR=/tmp); "" for /tmp.
    std::string lineOf(const std::string& script) const
    {
        return why.empty() ? "" : script + ": root's run takes " + folder + ", not /tmp: " + why + "\n";
    }
};

inline const RootsTemporaryFolder& rootsTemporaryFolder()
{
    static const RootsTemporaryFolder taken = [] {
        RootsTemporaryFolder found;
        for (const char* folder : {"/tmp", "/var/tmp", "/dev/shm"}) {
            const programtest::program_result judged =
                programtest::run_program(k_sources + "/scripts/root-environment/only-root-may-change", {folder});
            struct stat there {};
            if (judged.exit_code == 0 && ::stat(folder, &there) == 0 && S_ISDIR(there.st_mode)) {
                found.folder = folder;
                break;
            }
            if (found.why.empty()) {
                found.why = judged.out.substr(0, judged.out.find('\n'));
            }
        }
        return found;
    }();
    return taken;
}

} // namespace scripttest
