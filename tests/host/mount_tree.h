#pragma once
// The mounts at and beneath a folder, as /proc/self/mountinfo lists them,
// and a folder mounted again noexec with every mount beneath it: what a
// machine whose temporary folders are mounted noexec shows a case. A bind
// of the folder alone leaves out what is mounted beneath it (a clone that
// is a mount of its own under /tmp, a CI runner's tmpfs there): its path
// then shows the empty mount point, or what lies beneath the mount, and the
// files a case names are gone or are others. A mount carried over with the
// folder keeps its own flags, so each one a path reaches is remounted in
// turn. Only in mounts of the process's own (smallfs::enterPrivateMounts):
// elsewhere it would change the machine's.
//
// inMountsOfItsOwn runs a body in a bounded child with mounts of its own,
// to lay such a tree out in; what it mounts goes with the child.

#include "tests/host/bounded_child.h"
#include "tests/host/small_file_system.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace hosttest {

// A mount of the process's namespace.
struct MountInTable {
    int id = -1;
    int parent = -1;
    std::string point;   // where it is mounted
    std::string options; // its own options, not its file system's: "rw,nosuid,relatime"
};

namespace mounttree {

// A path of mountinfo with its escapes (\040 for a space, \012, \134...)
// turned back into the bytes they stand for.
inline std::string unescaped(const std::string& field)
{
    std::string path;
    for (size_t at = 0; at < field.size(); ++at) {
        const bool escape = field[at] == '\\' && at + 3 < field.size() &&
                            field.find_first_not_of("01234567", at + 1) >= at + 4;
        if (escape) {
            path += static_cast<char>(std::strtol(field.substr(at + 1, 3).c_str(), nullptr, 8));
            at += 3;
        } else {
            path += field[at];
        }
    }
    return path;
}

// The process's mounts, in the order mountinfo lists them.
inline std::vector<MountInTable> table()
{
    std::vector<MountInTable> mounts;
    std::ifstream in("/proc/self/mountinfo");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        MountInTable mount;
        std::string device, root, point;
        if (fields >> mount.id >> mount.parent >> device >> root >> point >> mount.options) {
            mount.point = unescaped(point);
            mounts.push_back(mount);
        }
    }
    return mounts;
}

// The id of the mount that the file a descriptor holds lies on; -1 where
// it cannot be read.
inline int mountOf(int fd)
{
    std::ifstream in("/proc/self/fdinfo/" + std::to_string(fd));
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 7, "mnt_id:") == 0)
            return std::atoi(line.c_str() + 7);
    return -1;
}

// The flags of a mount's own that a remount gives again: read-only, nosuid,
// nodev, the access-time ones. Where a namespace more privileged than this
// one locked them they may not be dropped, and elsewhere the case changes
// only what it means to.
inline unsigned long ownFlags(const std::string& options)
{
    unsigned long flags = 0;
    std::istringstream words(options);
    for (std::string word; std::getline(words, word, ',');) {
        if (word == "ro")
            flags |= MS_RDONLY;
        else if (word == "nosuid")
            flags |= MS_NOSUID;
        else if (word == "nodev")
            flags |= MS_NODEV;
        else if (word == "noatime")
            flags |= MS_NOATIME;
        else if (word == "nodiratime")
            flags |= MS_NODIRATIME;
        else if (word == "relatime")
            flags |= MS_RELATIME;
        else if (word == "nosymfollow")
            flags |= MS_NOSYMFOLLOW;
    }
    return flags;
}

} // namespace mounttree

// A mount a path reaches, held by a descriptor of its root.
struct ReachedMount {
    MountInTable mount;
    int fd = -1;
};

// The mount of id `topMount` and every mount beneath it that a path
// reaches: one covered by another mount at its place shows nothing a case
// could use. The caller closes the descriptors.
inline std::vector<ReachedMount> reachedMountsFrom(int topMount)
{
    const std::vector<MountInTable> all = mounttree::table();
    std::set<int> beneath = {topMount};
    // Each pass takes the mounts on one more level; the table is finite.
    for (size_t before = 0; before != beneath.size();) {
        before = beneath.size();
        for (const MountInTable& mount : all)
            if (beneath.count(mount.parent) != 0)
                beneath.insert(mount.id);
    }
    std::vector<ReachedMount> reached;
    for (const MountInTable& mount : all) {
        if (beneath.count(mount.id) == 0)
            continue;
        // The mount at its own place, not one that a link put there since.
        const int fd = ::open(mount.point.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 && mounttree::mountOf(fd) == mount.id)
            reached.push_back({mount, fd});
        else if (fd >= 0)
            ::close(fd);
    }
    return reached;
}

// `folder` bound onto itself with every mount beneath it, and each of
// those mounts then made noexec, its other flags kept: "" when done, why
// not otherwise.
inline std::string mountAgainNoexec(const std::string& folder)
{
    char real[PATH_MAX];
    if (::realpath(folder.c_str(), real) == nullptr)
        return folder + " cannot be looked at: " + std::strerror(errno);
    if (::mount(real, real, nullptr, MS_BIND | MS_REC, nullptr) != 0)
        return std::string("cannot bind ") + real + " onto itself with the mounts beneath it: " + std::strerror(errno);
    const int top = ::open(real, O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int topMount = top >= 0 ? mounttree::mountOf(top) : -1;
    if (top >= 0)
        ::close(top);
    if (topMount < 0)
        return std::string("cannot tell which mount is at ") + real + ": " + std::strerror(errno);
    std::string why;
    for (const ReachedMount& reached : reachedMountsFrom(topMount)) {
        const std::string at = "/proc/self/fd/" + std::to_string(reached.fd);
        if (why.empty() &&
            ::mount(nullptr, at.c_str(), nullptr,
                    MS_REMOUNT | MS_BIND | MS_NOEXEC | mounttree::ownFlags(reached.mount.options), nullptr) != 0)
            why = "cannot mount " + reached.mount.point + " again noexec: " + std::strerror(errno);
        ::close(reached.fd);
    }
    return why;
}

// How a body in mounts of its own ended: its exit code, or why it skipped.
using OwnMountsRun = SkippableChildEnd;
// Ends the child of inMountsOfItsOwn as a skip, saying why: where the
// machine refuses what the body would lay out.
using SkipOwnMounts = SkipTheChild;

// Runs `body(skip)`, which answers the child's exit code or calls `skip`,
// in a bounded child with mounts of its own, every one private; for a user
// that is not root, in a user namespace in which it is (`asOrdinaryUser`),
// elsewhere that user skips. The mounts go with the child.
template <class Body>
OwnMountsRun inMountsOfItsOwn(Body body, bool asOrdinaryUser = false, unsigned seconds = 60)
{
    if (::geteuid() != 0 && !asOrdinaryUser) {
        OwnMountsRun run;
        run.skipped = "only root mounts over the machine's folders";
        return run;
    }
    return endOfASkippableChild(
        [&](const SkipTheChild& skip) {
            std::string why = smallfs::becomeRootOfOwnNamespace();
            if (why.empty())
                why = smallfs::enterPrivateMounts();
            if (!why.empty())
                skip(why);
            return body(skip);
        },
        seconds);
}

} // namespace hosttest
