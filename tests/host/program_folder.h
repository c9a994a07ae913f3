#pragma once
// A folder of a case's own to copy programs and shared libraries into and
// run or load them from. The temporary folder may be mounted noexec (a
// common hardening of servers and CI runners), and what root runs must
// come from where no other user may change it, so the folder is made in
// the first candidate that lets a program run: for the case's own user
// the temporary folder, else the build tree (the running test binary's
// folder, which lets programs run since the binary does), else /tmp,
// /var/tmp or /dev/shm (for a build tree the user may not write); for
// every user (another_user's other user) one every user may enter too: the
// scratch base, /tmp, /var/tmp, /dev/shm, then the build tree. Where none
// does, unavailable() names each candidate and why it was refused, for
// the case to skip with:
//
//     const hosttest::ProgramFolder programs("probe");   // or ("copy", true)
//     if (!programs.unavailable().empty())
//         GTEST_SKIP() << programs.unavailable();
//     std::string error;
//     const std::string copy = programs.copyIn(program, error);
//
// The folder, made with mkdtemp, goes with everything in it when the
// object goes. A case that starts another case, and may end it before it
// cleans up, names a ProgramFolder of its own in
// VELMORA_TEST_PROGRAM_FOLDER for it: that is tried first, so the other
// case's folders go with the first one's.

#include "tests/host/folder_removal.h"
#include "tests/host/other_user.h"
#include "tests/host/scratch_path.h"
#include "tests/host/who_may_change.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace hosttest {

struct ProgramFolderCandidate {
    std::string name;   // how a refusal names it: its path, or "the build tree"
    std::string folder; // where the new folder would be made
};

// The variable that names a folder to try first (a case's, for the cases
// it starts).
constexpr const char k_programFolderVariable[] = "VELMORA_TEST_PROGRAM_FOLDER";

// The folder of the running binary (/proc/self/exe's); "" when unknown.
inline std::string runningBinaryFolder()
{
    char self[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return "";
    const std::string path(self, static_cast<size_t>(length));
    return path.substr(0, path.rfind('/'));
}

// Why a program in a new folder made in `folder` may not run, or would be
// run from where another user may change it, in words that begin with
// `name`; "" when it may. Only root or this user may change `folder` or
// the way to it (tests/host/who_may_change.h: owned by one of them and
// writable by neither group nor others, an ACL's entries included, or a
// sticky folder of root's, as /tmp is; links on the way too), nor what is
// made in it (its default ACL, which the new folder takes on); for
// `otherUsersRun` every user must also enter each folder on the way. The
// file system must not be mounted noexec.
inline std::string whyProgramsMayNotRunIn(const std::string& name, const std::string& folder, bool otherUsersRun)
{
    char real[PATH_MAX];
    if (::realpath(folder.c_str(), real) == nullptr)
        return name + " cannot be looked at: " + std::strerror(errno);
    const auto modeText = [](mode_t mode) {
        char text[8];
        std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
        return std::string(text);
    };
    const std::string path = real;
    std::vector<std::string> steps = {"/"};
    for (size_t slash = path.find('/', 1); path.size() > 1; slash = path.find('/', slash + 1)) {
        steps.push_back(path.substr(0, slash));
        if (slash == std::string::npos)
            break;
    }
    for (const std::string& at : steps) {
        struct stat info {};
        if (::stat(at.c_str(), &info) != 0)
            return name + " cannot be looked at: " + at + ": " + std::strerror(errno);
        if (otherUsersRun && (info.st_mode & S_IXOTH) == 0)
            return name + " is closed at " + at + " (mode " + modeText(info.st_mode) + ")";
    }
    const MayChangeAt changeable = whereAnotherUserMayChange(folder);
    if (!changeable.at.empty())
        return name + " may be changed by another user at " + changeable.at + " (" + changeable.why + ")";
    struct statvfs mounted {};
    if (::statvfs(real, &mounted) != 0)
        return name + " cannot be looked at: " + std::strerror(errno);
    if ((mounted.f_flag & ST_NOEXEC) != 0)
        return name + " is mounted noexec";
    return "";
}

// The candidates in the order they are tried.
inline std::vector<ProgramFolderCandidate> programFolderCandidates(bool otherUsersRun)
{
    const auto withoutSlash = [](std::string folder) {
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder;
    };
    const auto real = [](const std::string& folder) {
        char path[PATH_MAX];
        return ::realpath(folder.c_str(), path) != nullptr ? std::string(path) : folder;
    };
    // Each folder once: the scratch base is often /tmp.
    std::vector<ProgramFolderCandidate> candidates;
    const auto add = [&](const std::string& name, const std::string& folder) {
        for (const ProgramFolderCandidate& taken : candidates)
            if (real(taken.folder) == real(folder))
                return;
        candidates.push_back({name, folder});
    };
    const char* lent = std::getenv(k_programFolderVariable);
    if (lent != nullptr && *lent != '\0')
        add(lent, lent);
    const std::string scratch = withoutSlash(scratchBase(otherUsersRun));
    add(scratch, scratch);
    const auto addShared = [&] {
        for (const char* shared : {"/tmp", "/var/tmp", "/dev/shm"})
            add(shared, shared);
    };
    if (otherUsersRun)
        addShared();
    add("the build tree", runningBinaryFolder());
    if (!otherUsersRun)
        addShared(); // for a build tree this user may not write
    return candidates;
}

class ProgramFolder {
public:
    // In the first of the candidates where a program may run: for the
    // case's own user, or for every user (`otherUsersRun`: the folder is
    // then opened to them, mode 0755). The folder is `stem` and six random
    // characters. One that a search path (PATH, LD_LIBRARY_PATH) or make
    // names (`onASearchPath`) is in none whose path holds a colon, at which
    // they split it.
    explicit ProgramFolder(const std::string& stem = "programs", bool otherUsersRun = false,
                           bool onASearchPath = false)
        : ProgramFolder(stem, otherUsersRun, programFolderCandidates(otherUsersRun), onASearchPath)
    {
    }
    ProgramFolder(const std::string& stem, bool otherUsersRun, const std::vector<ProgramFolderCandidate>& candidates,
                  bool onASearchPath = false)
    {
        std::string refusals;
        for (const ProgramFolderCandidate& candidate : candidates) {
            std::string why = whyProgramsMayNotRunIn(candidate.name, candidate.folder, otherUsersRun);
            if (why.empty() && onASearchPath && candidate.folder.find(':') != std::string::npos)
                why = candidate.name + " holds a colon, at which a search path or make splits it";
            if (why.empty()) {
                const std::string pattern = candidate.folder + "/" + stem + ".XXXXXX";
                std::vector<char> made(pattern.begin(), pattern.end());
                made.push_back('\0');
                if (::mkdtemp(made.data()) != nullptr) {
                    path_ = made.data();
                    if (!otherUsersRun || ::chmod(path_.c_str(), 0755) == 0)
                        return;
                    why = "cannot open " + path_ + " to every user: " + std::strerror(errno);
                    ::rmdir(path_.c_str());
                    path_.clear();
                } else {
                    why = "cannot make a folder in " + candidate.name +
                          (candidate.name == candidate.folder ? "" : " (" + candidate.folder + ")") + ": " +
                          std::strerror(errno);
                }
            }
            refusals += (refusals.empty() ? "" : ", ") + why;
        }
        unavailable_ = (otherUsersRun ? "no folder " + otherUserText() + " may enter lets a program run: "
                                      : std::string("no folder of this user's lets a program run: ")) +
                       (refusals.empty() ? "none was named" : refusals);
    }
    ~ProgramFolder()
    {
        if (!path_.empty())
            removeTree(path_);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    // "" when the folder could not be made.
    const std::string& path() const { return path_; }
    // Why not, naming each candidate; "" once the folder is made.
    const std::string& unavailable() const { return unavailable_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Copies `file` into the folder as `name` (the file's own name when
    // empty), mode 0755: the copy's path; "" when it failed, `error` saying
    // why.
    std::string copyIn(const std::string& file, std::string& error, const std::string& name = "") const
    {
        namespace fs = std::filesystem;
        const std::string to = *this / (name.empty() ? fs::path(file).filename().string() : name);
        std::error_code failed;
        if (path_.empty())
            error = "cannot copy " + file + ": " + unavailable_;
        else if (!fs::copy_file(file, to, failed))
            error = "cannot copy " + file + " to " + path_ + ": " + failed.message();
        else if (::chmod(to.c_str(), 0755) != 0)
            error = "cannot make " + to + " a program: " + std::strerror(errno);
        else
            return to;
        return "";
    }

private:
    std::string path_;
    std::string unavailable_;
};

} // namespace hosttest
