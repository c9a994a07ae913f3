#pragma once
// The program run as another user: the run's other user (uid and gid
// hosttest::otherUser(), tests/host/other_user.h) with no other groups,
// through util-linux's setpriv, for what root's overriding permissions would
// hide (CI runs as root). That user may not reach the build tree (a clone in
// a private home folder), and the temporary folder may be mounted noexec,
// so it runs a copy of the program, and of the shared libraries beside it
// (the plug-ins the program loads from its own folder), in a new folder
// every user may enter and run programs from (hosttest::ProgramFolder);
// the copy goes with the object.

#include "program_runner.h"

#include <memory>
#include <string>
#include <vector>

namespace hosttest {
class ProgramFolder;
}

namespace programtest {

// The path of `tool` on PATH; "" when it is not there.
std::string tool_path(const std::string& tool);

// The first folder on the way to `path` that other users may not enter;
// "" when there is none.
std::string closed_folder_on_the_way(const std::string& path);

class another_user {
public:
    // A copy that fails is a test failure (and unavailable() says why);
    // where no folder lets the other user run it, unavailable() names each one
    // tried and why it was refused.
    explicit another_user(const std::string& program);
    ~another_user();
    another_user(const another_user&) = delete;
    another_user& operator=(const another_user&) = delete;

    // Why the program cannot run so, "" when it can: only root may change
    // its user, setpriv must be installed, and a folder must let the other
    // user run the copy.
    const std::string& unavailable() const { return unavailable_; }
    // The same for a case whose files lie in `folder`: also when the other
    // user may not enter a folder on the way to it; "" when it can.
    std::string unavailable_for(const std::string& folder) const;
    // The program to start: setpriv.
    const std::string& setpriv() const { return setpriv_; }
    // setpriv's arguments that run the copy with `arguments`.
    std::vector<std::string> arguments(const std::vector<std::string>& arguments = {}) const;
    // setpriv, then its arguments: the words of a whole command line.
    std::vector<std::string> command(const std::vector<std::string>& arguments = {}) const;
    // `given` for program_run or run_program, the program started in the
    // copy's folder (where `given` names no other): that user may enter it,
    // and it holds nothing but the copy. The test's own working folder lies
    // in the build tree, which may be closed to that user (a clone made
    // under umask 077), and the program reads its region file there.
    given_streams started(given_streams given = {}) const;
    // The copy of the program.
    const std::string& program() const { return program_; }

private:
    void copy(const std::string& program);

    std::string unavailable_;
    std::string setpriv_;
    std::unique_ptr<hosttest::ProgramFolder> folder_;
    std::string program_;
};

} // namespace programtest
