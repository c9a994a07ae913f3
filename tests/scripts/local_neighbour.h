#pragma once
// Another local user beside root's test run (tests/scripts/local_neighbour.py)
// for as long as the object lives: uid 65534 (or the uid given) with no
// other groups, which
// may reach nothing of the source tree (a clone in a home of mode 0700), so
// the program's text goes on its command line. Once made, it has begun;
// at the end it is killed, and it dies with the case whatever ends that
// (setpriv's parent-death signal). It is let loose only in a case that has
// a /tmp of its own (CaseOwnTmp), and reaches into other namespaces only
// through the case's own processes: other runs on the machine are no
// concern of the case's.

#include "tests/gen/program_runner.h"
#include "tests/host/real_tools.h"
#include "tests/scripts/case_own_tmp.h"
#include "tests/scripts/script_tree.h"

#include <csignal>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace scripttest {

class LocalNeighbour {
public:
    // `arguments`: the mode and its words, as local_neighbour.py takes them;
    // `user`: the uid it runs as (and gid the same number).
    explicit LocalNeighbour(const std::vector<std::string>& arguments, uid_t user = 65534)
    {
        // The system's own interpreter, which every user may run.
        const std::string python = "/usr/bin/python3";
        const std::string setpriv = hosttest::realToolPath("setpriv");
        if (::geteuid() != 0)
            unavailable_ = "only root runs another local user";
        else if (!CaseOwnTmp::unavailable().empty())
            unavailable_ = "another local user is let loose only where the case has a /tmp of its own: " +
                           CaseOwnTmp::unavailable();
        else if (setpriv.empty() || ::access(python.c_str(), X_OK) != 0)
            unavailable_ = "another local user needs setpriv and " + python;
        if (!unavailable_.empty())
            return;
        std::vector<std::string> words = {"--reuid=" + std::to_string(user), "--regid=" + std::to_string(user),
                                          "--clear-groups", "--pdeathsig=SIGKILL", python, "-c",
                                          textOf(k_sources + "/tests/scripts/local_neighbour.py")};
        words.insert(words.end(), arguments.begin(), arguments.end());
        run_ = std::make_unique<programtest::program_run>(setpriv, words);
        if (!run_->wait_for_output("ready\n", 60000))
            unavailable_ = "another local user did not begin: " + run_->error_output();
    }
    ~LocalNeighbour() { stop(); }
    LocalNeighbour(const LocalNeighbour&) = delete;
    LocalNeighbour& operator=(const LocalNeighbour&) = delete;

    // Why it could not begin; "" once it has.
    const std::string& unavailable() const { return unavailable_; }
    // Ends it; what it did, a line each ("linked …", "wrote …", "swapped …").
    std::string stop()
    {
        if (run_ == nullptr)
            return done_;
        run_->send_signal(SIGKILL);
        const std::string out = run_->finish(60000).out;
        run_.reset();
        done_ = out.compare(0, 6, "ready\n") == 0 ? out.substr(6) : out;
        return done_;
    }

private:
    std::unique_ptr<programtest::program_run> run_;
    std::string unavailable_;
    std::string done_;
};

} // namespace scripttest
