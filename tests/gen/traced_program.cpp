#include "traced_program.h"
#include "tests/host/real_tools.h"

#include <fstream>
#include <stdexcept>

namespace programtest {

namespace {

// setpriv's option that has the process it becomes killed when its parent
// ends.
const std::vector<std::string> k_ends_with_its_parent = {"--pdeathsig", "KILL"};

} // namespace

program_run traced_run(const std::string& strace, const std::vector<std::string>& options,
                       const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment, const another_user* user,
                       const given_streams& given)
{
    const std::string setpriv = user != nullptr ? user->setpriv() : tool_path("setpriv");
    if (setpriv.empty())
        throw std::runtime_error("setpriv (util-linux) is not installed: strace would outlive the case");
    std::vector<std::string> words = k_ends_with_its_parent;
    words.push_back(strace);
    words.insert(words.end(), options.begin(), options.end());
    // One setpriv for the user and the signal: a second one's change of
    // the user would clear the signal the first set.
    words.push_back(setpriv);
    words.insert(words.end(), k_ends_with_its_parent.begin(), k_ends_with_its_parent.end());
    if (user != nullptr) {
        for (const std::string& word : user->arguments(arguments))
            words.push_back(word);
    } else {
        words.push_back(program);
        words.insert(words.end(), arguments.begin(), arguments.end());
    }
    return program_run(setpriv, words, environment, user != nullptr ? user->started(given) : given);
}

bool strace_traces_here()
{
    return hosttest::runRealTool({"strace", "-f", "-qq", "-o", "/dev/null", "true"}).exitCode == 0;
}

pid_t traced_child(pid_t tracer)
{
    std::ifstream children("/proc/" + std::to_string(tracer) + "/task/" + std::to_string(tracer) + "/children");
    long pid = 0;
    return children >> pid ? pid_t(pid) : pid_t(-1);
}

} // namespace programtest
