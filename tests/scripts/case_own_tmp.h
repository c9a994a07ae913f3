#pragma once
// A /tmp (and TMPDIR) of the case's own, for the cases that let another
// local user loose beside root's run (tests/scripts/local_neighbour.h):
// that user attacks whatever matches its patterns, and in the machine's
// /tmp those match other runs too (another tree's test.sh, a developer's
// run beside CI), whose records and folders it would change. Made first,
// as a base of the fixture, so that everything the case makes lies there:
// the process enters a mount namespace of its own, every mount private, and
// mounts an empty tmpfs at /tmp, and at TMPDIR with that folder's mode. The
// folders (and files) there that the case works from are bound back at
// their names with every mount beneath them (a clone that is a mount of
// its own under a folder of /tmp): the source and build trees, TMPDIR
// (then covered in turn), and what the run around the case preloads and
// records from (LD_PRELOAD, VELMORA_WHO_RUNS_RECORD: test.sh's probe), so
// that its processes run, load and record as before. Each file so named is
// then the same file as before (device and inode); where one is not (gone,
// or another lying beneath a mount), the case would test another tree and
// could pass on it: the process gets the machine's /tmp back and the case
// fails, saying which. The namespace goes with the case's process and its
// children. Root only; elsewhere, and where the machine refuses the mounts,
// it does nothing and says why.

#include "tests/host/capabilities.h"
#include "tests/scripts/script_tree.h"

#include <gtest/gtest.h>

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
        // A container's root may lack the right, or be refused the call.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            unavailable() = hosttest::whyRefused(CAP_SYS_ADMIN, "a /tmp of the case's own", errno);
            return;
        }
        const char* const tmpdir = std::getenv("TMPDIR");
        std::vector<Named> named = namedFiles();
        struct stat tmpBefore {};
        const bool tmpThere = ::stat("/tmp", &tmpBefore) == 0;
        for (Named& file : named) {
            file.fd = ::open(file.path.c_str(), O_PATH | O_CLOEXEC);
            // /tmp itself (test.sh's TMPDIR) is the case's own, not brought back.
            struct stat held {};
            if (file.fd >= 0 && tmpThere && ::fstat(file.fd, &held) == 0 && held.st_dev == tmpBefore.st_dev &&
                held.st_ino == tmpBefore.st_ino) {
                ::close(file.fd);
                file.fd = -1;
            }
        }
        bool tmpMounted = false;
        bool tmpdirMounted = false;
        std::string why = mountEmpty("/tmp", "1777", tmpMounted, named);
        if (why.empty())
            why = whatIsNotAsBefore(named, "");
        struct stat folder {};
        if (why.empty() && tmpdir != nullptr && *tmpdir == '/' && ::stat(tmpdir, &folder) == 0 &&
            S_ISDIR(folder.st_mode)) {
            char mode[8];
            std::snprintf(mode, sizeof mode, "%o", unsigned(folder.st_mode & 07777));
            struct stat tmp {};
            if (::stat("/tmp", &tmp) != 0 || tmp.st_dev != folder.st_dev || tmp.st_ino != folder.st_ino) {
                why = mountEmpty(tmpdir, mode, tmpdirMounted, named);
                if (why.empty())
                    why = whatIsNotAsBefore(named, tmpdir);
            }
        }
        for (const Named& file : named)
            if (file.fd >= 0)
                ::close(file.fd);
        unavailable() = why;
        if (why.empty() || !tmpMounted)
            return;
        // The machine's /tmp again, and the case fails: the binds lost the
        // file, not a right the machine lacks, and a skip would pass such
        // a fault over quietly.
        if (tmpdirMounted)
            ::umount2(tmpdir, MNT_DETACH);
        ::umount2("/tmp", MNT_DETACH);
        failTheCase(why);
    }
    CaseOwnTmp(const CaseOwnTmp&) = delete;
    CaseOwnTmp& operator=(const CaseOwnTmp&) = delete;

    // Covers `at` (another temporary folder: /run, /var/tmp, /dev/shm) with
    // an empty tmpfs of mode `mode` in the case's mounts, bringing back at
    // their names what the case works from there, as for /tmp, and `also`
    // (the case's own tree under TMPDIR). `refused`: why the machine
    // refused the tmpfs (a reason to skip); `lost`: what the binds could
    // not bring back (a fault), `at` then uncovered; both empty when done.
    struct Covered {
        std::string refused;
        std::string lost;
    };
    static Covered coverWithAnEmptyTmpfs(const char* at, const std::string& mode,
                                         const std::vector<std::string>& also = {})
    {
        std::vector<Named> named = namedFiles();
        for (const std::string& path : also)
            named.push_back({"the case's", path});
        for (Named& file : named)
            file.fd = ::open(file.path.c_str(), O_PATH | O_CLOEXEC);
        bool mounted = false;
        Covered covered;
        const std::string why = mountEmpty(at, mode, mounted, named);
        (mounted ? covered.lost : covered.refused) = why;
        if (mounted && why.empty())
            covered.lost = whatIsNotAsBefore(named, at);
        for (const Named& file : named)
            if (file.fd >= 0)
                ::close(file.fd);
        if (!covered.lost.empty())
            ::umount2(at, MNT_DETACH);
        return covered;
    }

    // "" where the process has its own /tmp; why it has none otherwise.
    static std::string& unavailable()
    {
        static std::string why = "the case has no /tmp of its own";
        return why;
    }

private:
    // Fatal: a case whose fixture fails so in its constructor does not run.
    static void failTheCase(const std::string& why) { FAIL() << why; }

    // A file the case works from, as it names it, and what it is.
    struct Named {
        std::string what;
        std::string path;
        int fd = -1; // held before anything covers it, where it is there
    };

    // The trees the case works from and the files the environment names.
    static std::vector<Named> namedFiles()
    {
        std::vector<Named> files = {{"the source tree", k_sources}};
        // A TMPDIR in /tmp (a CI runner's /tmp/runner-…), covered in turn.
        if (const char* const tmpdir = std::getenv("TMPDIR"))
            files.push_back({"TMPDIR", tmpdir});
        char exe[4096];
        const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (length > 0)
            files.push_back({"the running test binary", std::string(exe, size_t(length))});
        if (const char* const record = std::getenv("VELMORA_WHO_RUNS_RECORD"))
            files.push_back({"VELMORA_WHO_RUNS_RECORD", record});
        if (const char* const preload = std::getenv("LD_PRELOAD")) {
            std::string rest = preload;
            for (std::string::size_type end; !rest.empty(); rest.erase(0, end == std::string::npos ? end : end + 1)) {
                end = rest.find_first_of(": ");
                files.push_back({"LD_PRELOAD's", rest.substr(0, end)});
            }
        }
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [](const Named& file) { return file.path.empty() || file.path[0] != '/'; }),
                    files.end());
        return files;
    }

    // The names directly in `at` on the way to what the case names.
    static std::vector<std::string> namedNamesIn(const std::string& at, const std::vector<Named>& named)
    {
        std::vector<std::string> names;
        const std::string prefix = at + "/";
        for (const Named& file : named) {
            if (file.path.compare(0, prefix.size(), prefix) != 0)
                continue;
            // Up to the next slash; the whole rest for a file directly there.
            const std::string::size_type slash = file.path.find('/', prefix.size());
            const std::string name = file.path.substr(
                prefix.size(), slash == std::string::npos ? std::string::npos : slash - prefix.size());
            if (!name.empty() && name != "." && name != ".." &&
                std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
        return names;
    }

    // Why a file the case names is not the one held before the tmpfs
    // covered it; "" when each is. `covered` (TMPDIR) is the case's own by
    // then.
    static std::string whatIsNotAsBefore(const std::vector<Named>& named, const std::string& covered)
    {
        for (const Named& file : named) {
            if (file.fd < 0 || file.path == covered)
                continue;
            struct stat before {}, now {};
            if (::fstat(file.fd, &before) != 0)
                return "cannot look at " + file.what + " " + file.path + ": " + std::strerror(errno);
            const std::string lost = "the case's own /tmp does not bring back " + file.what + " " + file.path + ": ";
            if (::stat(file.path.c_str(), &now) != 0)
                return lost + std::strerror(errno);
            if (now.st_dev != before.st_dev || now.st_ino != before.st_ino)
                return lost + "another file lies at that name there";
        }
        return "";
    }

    static std::string mountEmpty(const char* at, const std::string& mode, bool& mounted,
                                  const std::vector<Named>& named)
    {
        // Held before the tmpfs hides them; a link is not brought back:
        // made again by root in the case's /tmp, the kernel would follow
        // one that another user had put in the machine's.
        std::vector<std::pair<std::string, int>> kept;
        for (const std::string& name : namedNamesIn(at, named)) {
            const int fd = ::open((std::string(at) + "/" + name).c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0)
                kept.emplace_back(name, fd);
        }
        std::string why;
        mounted = ::mount("velmora-case-tmp", at, "tmpfs", MS_NOSUID | MS_NODEV, ("mode=" + mode).c_str()) == 0;
        if (!mounted)
            why = std::string("cannot mount a tmpfs of the case's own at ") + at + ": " + std::strerror(errno);
        for (const auto& [name, fd] : kept) {
            const std::string to = std::string(at) + "/" + name;
            struct stat held {};
            if (why.empty() && ::fstat(fd, &held) == 0 && (S_ISDIR(held.st_mode) || S_ISREG(held.st_mode))) {
                // With the mounts beneath it: a clone that is a mount of its
                // own under this folder, the probe's file system.
                const int made = S_ISDIR(held.st_mode)
                                     ? ::mkdir(to.c_str(), 0700)
                                     : ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                if (made >= 0 && S_ISREG(held.st_mode))
                    ::close(made);
                if (made < 0 || ::mount(("/proc/self/fd/" + std::to_string(fd)).c_str(), to.c_str(), nullptr,
                                        MS_BIND | MS_REC, nullptr) != 0)
                    why = "cannot bind " + to + " back in the case's own " + at + ": " + std::strerror(errno);
            }
            ::close(fd);
        }
        return why;
    }
};

} // namespace scripttest
