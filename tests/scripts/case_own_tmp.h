#pragma once
// A /tmp (and TMPDIR) of the case's own, for the cases that let another
// local user loose beside root's run (tests/scripts/local_neighbour.h):
// that user attacks whatever matches its patterns, and in the machine's
// /tmp those match other runs too (another tree's test.sh, a developer's
// run beside CI), whose records and folders it would change. Made first,
// as a base of the fixture, so that everything the case makes lies there:
// the process enters a mount namespace of its own, every mount private, and
// mounts an empty tmpfs at /tmp, and at TMPDIR with that folder's mode. The
// namespace goes with the case's process and its children. Root only;
// elsewhere it does nothing and says why.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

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
    static std::string mountEmpty(const char* at, const std::string& mode)
    {
        if (::mount("velmora-case-tmp", at, "tmpfs", MS_NOSUID | MS_NODEV, ("mode=" + mode).c_str()) == 0)
            return "";
        return std::string("cannot mount a tmpfs of the case's own at ") + at + ": " + std::strerror(errno);
    }
};

} // namespace scripttest
