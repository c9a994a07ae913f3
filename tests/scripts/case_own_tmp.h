#pragma once
// A /tmp (and TMPDIR) of the case's own, for the cases that let another
// local user loose beside root's run (tests/scripts/local_neighbour.h):
// that user attacks whatever matches its patterns, and in the machine's
// /tmp those match other runs too (another tree's test.sh, a developer's
// run beside CI), whose records and folders it would change. Made first,
// as a base of the fixture, so that everything the case makes lies there:
// the process enters a mount namespace of its own, every mount private, and
// mounts an empty tmpfs at /tmp, and at TMPDIR with that folder's mode. The
// folders there that the case works from are bound back at their names:
// the source and build trees (a clone in /tmp), TMPDIR (then covered in
// turn), and what the run around the case preloads and records from
// (LD_PRELOAD, VELMORA_WHO_RUNS_RECORD: test.sh's probe), so that its
// processes run, load and record as before. The namespace goes with the
// case's process and its children. Root only; elsewhere it does nothing
// and says why.

#include "tests/scripts/script_tree.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace scripttest {

class CaseOwnTmp {
public:
    CaseOwnTmp()
    {
        if (::geteuid() != 0) {
            unavailable() = "only root makes a /tmp of the case's own";
            return;
        }
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            unavailable() = std::string("this root may not make a mount namespace: ") + std::strerror(errno);
            return;
        }
        std::string why = mountEmpty("/tmp", "1777");
        const char* const tmpdir = std::getenv("TMPDIR");
        struct stat folder {};
        if (why.empty() && tmpdir != nullptr && *tmpdir == '/' && ::stat(tmpdir, &folder) == 0 &&
            S_ISDIR(folder.st_mode)) {
            char mode[8];
            std::snprintf(mode, sizeof mode, "%o", unsigned(folder.st_mode & 07777));
            struct stat tmp {};
            if (::stat("/tmp", &tmp) != 0 || tmp.st_dev != folder.st_dev || tmp.st_ino != folder.st_ino)
                why = mountEmpty(tmpdir, mode);
        }
        unavailable() = why;
    }
    CaseOwnTmp(const CaseOwnTmp&) = delete;
    CaseOwnTmp& operator=(const CaseOwnTmp&) = delete;

    // "" where the process has its own /tmp; why it has none otherwise.
    static std::string& unavailable()
    {
        static std::string why = "the case has no /tmp of its own";
        return why;
    }

private:
    // The folders directly in `at` that hold the trees the case works from
    // or a file the environment names.
    static std::vector<std::string> namedFoldersIn(const std::string& at)
    {
        std::vector<std::string> files = {k_sources + "/"};
        // A TMPDIR in /tmp (a CI runner's /tmp/runner-…), covered in turn.
        if (const char* const tmpdir = std::getenv("TMPDIR"))
            files.push_back(std::string(tmpdir) + "/");
        char exe[4096];
        const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (length > 0)
            files.push_back(std::string(exe, size_t(length)));
        if (const char* const record = std::getenv("VELMORA_WHO_RUNS_RECORD"))
            files.push_back(record);
        if (const char* const preload = std::getenv("LD_PRELOAD")) {
            std::string rest = preload;
            for (std::string::size_type end; !rest.empty(); rest.erase(0, end == std::string::npos ? end : end + 1)) {
                end = rest.find_first_of(": ");
                files.push_back(rest.substr(0, end));
            }
        }
        std::vector<std::string> folders;
        const std::string prefix = at + "/";
        for (const std::string& file : files) {
            if (file.compare(0, prefix.size(), prefix) != 0)
                continue;
            const std::string::size_type slash = file.find('/', prefix.size());
            if (slash == std::string::npos)
                continue;
            const std::string name = file.substr(prefix.size(), slash - prefix.size());
            if (!name.empty() && name != "." && name != ".." &&
                std::find(folders.begin(), folders.end(), name) == folders.end())
                folders.push_back(name);
        }
        return folders;
    }

    static std::string mountEmpty(const char* at, const std::string& mode)
    {
        // Held before the tmpfs hides them.
        std::vector<std::pair<std::string, int>> kept;
        for (const std::string& name : namedFoldersIn(at)) {
            const int fd = ::open((std::string(at) + "/" + name).c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0)
                kept.emplace_back(name, fd);
        }
        std::string why;
        if (::mount("velmora-case-tmp", at, "tmpfs", MS_NOSUID | MS_NODEV, ("mode=" + mode).c_str()) != 0)
            why = std::string("cannot mount a tmpfs of the case's own at ") + at + ": " + std::strerror(errno);
        for (const auto& [name, fd] : kept) {
            const std::string to = std::string(at) + "/" + name;
            if (why.empty() && (::mkdir(to.c_str(), 0700) != 0 ||
                                ::mount(("/proc/self/fd/" + std::to_string(fd)).c_str(), to.c_str(), nullptr, MS_BIND,
                                        nullptr) != 0))
                why = "cannot bind " + to + " back in the case's own " + at + ": " + std::strerror(errno);
            ::close(fd);
        }
        return why;
    }
};

} // namespace scripttest
