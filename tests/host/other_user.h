#pragma once
// The user a case means by "another user": the one root runs a program as,
// gives a file to or lends a folder to, for what root's own permissions
// would hide. Its uid is its gid too (one number), and it has no other
// groups.
//
// uid 65534 is the account daemons and squashed NFS users run as: any
// process of it may signal, trace and enter a case's processes of that uid,
// and write in what a case lends to it. So a run may name a user of its own,
// one that no other process is, in VELMORA_OTHER_USER (a decimal uid);
// without it (a developer's own ctest) the cases use 65534 as they always
// did. A value that names no user (not a decimal number, 0, the "no
// change" id of chown) is refused: a binary that includes this fails
// before its first case, saying why, rather than run with the shared user
// the run meant to leave out, or as root.

#include "tests/host/bounded_child.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace hosttest {

constexpr const char k_otherUserVariable[] = "VELMORA_OTHER_USER";
// The other user where the run names none.
constexpr uid_t k_sharedOtherUser = 65534;

struct OtherUserChoice {
    uid_t uid = k_sharedOtherUser;
    // The run named its own (as against 65534 for want of one).
    bool named = false;
    // Why the variable's value names no user; "" when it does (or is unset).
    std::string refusal;
};

// The choice `value` (the variable's text; nullptr where it is unset)
// makes. Whether this namespace maps the user is not asked: a case that
// runs a binary as root of a user namespace of its own maps no other user
// there, named or 65534, and only the cases that become that user need it.
inline OtherUserChoice otherUserFrom(const char* value)
{
    OtherUserChoice choice;
    if (value == nullptr)
        return choice;
    const std::string text = value;
    const std::string named = std::string(k_otherUserVariable) + "='" + text + "'";
    // Digits alone: no sign, space or base prefix, none of which a uid has;
    // a leading zero would read as octal to some tools.
    bool digits = !text.empty() && text.size() <= 10 && text[0] != '0';
    for (const char ch : text)
        digits = digits && ch >= '0' && ch <= '9';
    if (!digits) {
        choice.refusal = named + " is not a user id (a decimal number other than 0)" +
                         (text == "0" ? ": 0 is root, whose permissions the other user is there to do without" : "");
        return choice;
    }
    const uint64_t number = std::strtoull(text.c_str(), nullptr, 10);
    // uid_t's highest value is chown's "leave it as it is".
    if (number >= uint64_t(uid_t(-1))) {
        choice.refusal = named + " is beyond the highest user id";
        return choice;
    }
    choice.uid = uid_t(number);
    choice.named = true;
    return choice;
}

// The run's choice, read once.
inline const OtherUserChoice& otherUserChoice()
{
    static const OtherUserChoice choice = otherUserFrom(std::getenv(k_otherUserVariable));
    return choice;
}

// The other user's uid, which is its gid too.
inline uid_t otherUser() { return otherUserChoice().uid; }
inline gid_t otherUsersGroup() { return gid_t(otherUser()); }
// How a message names it: "uid 65534".
inline std::string otherUserText() { return "uid " + std::to_string(otherUser()); }
// A user that is neither root nor the other user, for the cases that show
// a folder out of every other process's reach: 65534 where the run names
// a user of its own, else 65533.
inline uid_t aThirdUser() { return otherUser() == k_sharedOtherUser ? 65533 : k_sharedOtherUser; }

// Whether a process of `user` (of the group of that number, no other
// groups) may make a file in `folder`: what a case that opens a folder to
// some users and not others asks of each. Root only.
inline bool mayMakeAFileIn(const std::string& folder, uid_t user)
{
    const std::string probe = folder + "/probe-" + std::to_string(user);
    return exitCodeOfABoundedChild([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(user)) != 0 || ::setuid(user) != 0)
            ::_exit(2);
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        ::_exit(fd >= 0 && ::close(fd) == 0 ? 0 : 1);
    }) == 0;
}

// A folder of the case's own, in a folder that only root may enter, or with
// `otherUserEnters` (as root) root and the other user's group (mode 0710):
// what the case opens to every user in it (sticky, mode 1777, as /tmp is,
// for a fault that shows only where others may write) no process of any
// other user reaches, to write in it or change what the case counts and
// reads there. The folder itself is made 0700, root's; the case opens it.
// Where VELMORA_OTHER_USER names no user, the group is 65534's, which
// other processes may have. Both go with what is in them when the object
// goes.
class CaseOnlyFolder {
public:
    CaseOnlyFolder(const std::string& stem, bool otherUserEnters) : around_(stem, otherUserEnters)
    {
        if (around_.fd() < 0)
            return;
        const bool entered = otherUserEnters && ::geteuid() == 0;
        if ((entered && ::fchown(around_.fd(), ::geteuid(), otherUsersGroup()) != 0) ||
            ::fchmod(around_.fd(), entered ? 0710 : 0700) != 0 || ::mkdirat(around_.fd(), "folder", 0700) != 0)
            return;
        fd_ = ::openat(around_.fd(), "folder", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ >= 0)
            path_ = around_ / "folder";
    }
    ~CaseOnlyFolder()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    CaseOnlyFolder(const CaseOnlyFolder&) = delete;
    CaseOnlyFolder& operator=(const CaseOnlyFolder&) = delete;

    // "" where it could not be made.
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    int fd() const { return fd_; }

private:
    const ScratchFolder around_;
    std::string path_;
    int fd_ = -1;
};

namespace other_user {

// Ends the binary failed, before its first case, where the run's value was
// refused. A failure of the global set-up would show each case as skipped,
// which ctest takes for a skip.
class RefusedFails : public ::testing::Environment {
public:
    void SetUp() override
    {
        const std::string& refusal = otherUserChoice().refusal;
        if (refusal.empty())
            return;
        std::fprintf(stderr, "%s: no case of this binary runs\n", refusal.c_str());
        std::fflush(nullptr);
        std::exit(1);
    }
};

inline ::testing::Environment* const k_refusedFails = ::testing::AddGlobalTestEnvironment(new RefusedFails);

} // namespace other_user

} // namespace hosttest
