#pragma once
// Whether a user other than root and the case's own may change a file or
// folder, or the way to it: the rule root's run holds its folders to
// (scripts/root-environment/only_root.py), for the cases that choose where
// to make, write or run things. Every folder on the way, the path itself
// and every link the way passes belong to root or to this user, and no one
// else may write them: no write bit for the group or others, and no entry
// of an ACL that lets another user or any group write, after its mask (on a
// file with an ACL, the group bits of its mode are the mask, not the
// group's right). A folder of root's that others may write, but only to
// remove what is their own (the sticky bit, /tmp), is a way to what is
// root's or this user's in it. The folder the path names hands its default
// ACL to what is made there, sticky or not: one that lets another user
// write gives that user what the case makes in it.
//
//     const hosttest::MayChangeAt at = hosttest::whereAnotherUserMayChange(folder);
//     if (!at.at.empty())
//         ... at.at, at.why: "owner uid 65534, mode 0755"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace hosttest {

// One entry of an ACL as the kernel keeps it in its attribute
// (linux/posix_acl_xattr.h): a tag, the rights, the user or group.
struct AclEntry {
    std::uint16_t tag;
    std::uint16_t rights;
    std::uint32_t id;
};

namespace acl {
constexpr const char* k_access = "system.posix_acl_access";
constexpr const char* k_default = "system.posix_acl_default";
constexpr std::uint32_t k_version = 2;
constexpr std::uint16_t k_userObj = 0x01, k_user = 0x02, k_groupObj = 0x04, k_group = 0x08, k_mask = 0x10,
                        k_other = 0x20;
constexpr std::uint16_t k_write = 2;
constexpr std::uint32_t k_noId = 0xffffffffu;

// The entries in the attribute's bytes; false for bytes of no form the
// kernel writes.
inline bool parse(const std::vector<unsigned char>& bytes, std::vector<AclEntry>& entries)
{
    const auto word = [&](size_t at, int size) {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | bytes[at + size_t(i)];
        return value;
    };
    if (bytes.size() < 4 || (bytes.size() - 4) % 8 != 0 || word(0, 4) != k_version)
        return false;
    for (size_t at = 4; at < bytes.size(); at += 8)
        entries.push_back({std::uint16_t(word(at, 2)), std::uint16_t(word(at + 2, 2)), word(at + 4, 4)});
    return true;
}
} // namespace acl

// The entries of the ACL `name` of the file `fd` holds (or of `path`, no
// link followed, where `fd` is -1); none where it has none or its file
// system keeps none. "" or why it cannot be read.
inline std::string aclEntriesOf(int fd, const std::string& path, const char* name, std::vector<AclEntry>& entries)
{
    std::vector<unsigned char> bytes(1024);
    for (;;) {
        const ssize_t got = fd >= 0 ? ::fgetxattr(fd, name, bytes.data(), bytes.size())
                                    : ::lgetxattr(path.c_str(), name, bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(size_t(got));
            break;
        }
        if (errno == ENODATA || errno == EOPNOTSUPP)
            return "";
        if (errno != ERANGE || bytes.size() > (1u << 20))
            return path + ": its ACL cannot be read: " + std::strerror(errno);
        bytes.resize(bytes.size() * 4);
    }
    if (!acl::parse(bytes, entries))
        return path + ": its ACL is of no form this check knows";
    return "";
}

// Whom besides root and `self` the entries let write (after the mask), in
// words; "" when no one. Every group counts, `group` the owning one: a
// group may have other members. `othersCount` weighs the entry for every
// other user, which on a file's own ACL is its mode's and judged there.
inline std::string aclWriter(const std::vector<AclEntry>& entries, uid_t self, gid_t group, bool othersCount)
{
    std::uint16_t mask = 07;
    for (const AclEntry& entry : entries)
        if (entry.tag == acl::k_mask)
            mask = entry.rights;
    for (const AclEntry& entry : entries) {
        const bool masked = entry.tag == acl::k_user || entry.tag == acl::k_group || entry.tag == acl::k_groupObj;
        if (((masked ? entry.rights & mask : entry.rights) & acl::k_write) == 0)
            continue;
        if (entry.tag == acl::k_user && entry.id != 0 && entry.id != self)
            return "uid " + std::to_string(entry.id);
        if (entry.tag == acl::k_group)
            return "gid " + std::to_string(entry.id);
        if (entry.tag == acl::k_groupObj)
            return "its group, gid " + std::to_string(group);
        if (entry.tag == acl::k_other && othersCount)
            return "every user";
    }
    return "";
}

// Why a user but root and `self` may write the file of `info` itself (its
// mode, its ACL: read through `fd`, or `path` where `fd` is -1), in words
// for after its name; "" when none may.
inline std::string whoElseMayWrite(int fd, const std::string& path, const struct stat& info, uid_t self)
{
    const auto modeText = [&] {
        char text[48];
        std::snprintf(text, sizeof text, "owner uid %u, mode %04o", unsigned(info.st_uid),
                      unsigned(info.st_mode & 07777));
        return std::string(text);
    };
    if (info.st_uid != 0 && info.st_uid != self)
        return modeText();
    if (S_ISLNK(info.st_mode))
        return ""; // a link's own mode says nothing: who may change it is its folder's
    if ((info.st_mode & S_IWOTH) != 0)
        return modeText();
    std::vector<AclEntry> entries;
    const std::string unreadable = aclEntriesOf(fd, path, acl::k_access, entries);
    if (!unreadable.empty())
        return unreadable;
    if (!entries.empty()) {
        const std::string who = aclWriter(entries, self, info.st_gid, false);
        return who.empty() ? "" : modeText() + ", an ACL entry grants write to " + who;
    }
    return (info.st_mode & S_IWGRP) != 0 ? modeText() : "";
}

// Why a user but root and `self` may write what is made in the folder of
// `info` (its default ACL); "" when none may.
inline std::string whoElseMayWriteWhatIsMadeIn(int fd, const std::string& path, const struct stat& info, uid_t self)
{
    if (!S_ISDIR(info.st_mode))
        return "";
    std::vector<AclEntry> entries;
    const std::string unreadable = aclEntriesOf(fd, path, acl::k_default, entries);
    if (!unreadable.empty())
        return unreadable;
    // What is made there is its maker's group's, or the folder's where the
    // folder hands its group on (set-group-ID).
    const gid_t group = (info.st_mode & S_ISGID) != 0 ? info.st_gid : ::getegid();
    const std::string who = aclWriter(entries, self, group, true);
    return who.empty() ? "" : "a default ACL entry grants write to " + who + " in what is made in it";
}

// Where a user other than root and `self` may change `path` or the way to
// it, and why; `at` is empty when none may. A path that cannot be looked
// at is named with why in `why`.
struct MayChangeAt {
    std::string at;
    std::string why;
};

inline MayChangeAt whereAnotherUserMayChange(const std::string& path, uid_t self = ::geteuid())
{
    // As the kernel's limit of links on one walk.
    constexpr int k_mostLinks = 40;
    std::string rest = path;
    if (rest.empty() || rest[0] != '/') {
        char here[4096];
        if (::getcwd(here, sizeof here) == nullptr)
            return {path, std::string("the folder it is named from: ") + std::strerror(errno)};
        rest = std::string(here) + "/" + rest;
    }
    const auto judge = [&](const std::string& at, struct stat& info) -> MayChangeAt {
        if (::lstat(at.c_str(), &info) != 0)
            return {at, std::strerror(errno)};
        const std::string why = whoElseMayWrite(-1, at, info, self);
        const bool rootsSticky = info.st_uid == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0;
        return {why.empty() || rootsSticky ? "" : at, rootsSticky ? "" : why};
    };
    std::string here = "/";
    struct stat info {};
    MayChangeAt found = judge(here, info);
    int links = 0;
    while (found.at.empty() && !rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string part = rest.substr(0, slash);
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            here = here.rfind('/') == 0 ? "/" : here.substr(0, here.rfind('/'));
            found = judge(here, info);
            continue;
        }
        const std::string there = (here == "/" ? "" : here) + "/" + part;
        found = judge(there, info);
        if (!found.at.empty())
            break;
        if (S_ISLNK(info.st_mode)) {
            if (++links > k_mostLinks)
                return {path, "too many levels of symbolic links"};
            char target[4096];
            const ssize_t length = ::readlink(there.c_str(), target, sizeof target - 1);
            if (length <= 0)
                return {there, std::strerror(errno)};
            const std::string to(target, size_t(length));
            rest = to + (rest.empty() ? "" : "/" + rest);
            if (to[0] == '/')
                here = "/";
            continue;
        }
        here = there;
    }
    if (!found.at.empty())
        return found;
    const std::string made = whoElseMayWriteWhatIsMadeIn(-1, here, info, self);
    return {made.empty() ? "" : here, made};
}

// Sets the ACL `name` of `path` to `entries`, in the kernel's order (the
// owner, users, the owning group, groups, the mask, others); 0 or errno.
// For the cases that give a folder an ACL.
inline int setAcl(const std::string& path, const char* name, const std::vector<AclEntry>& entries)
{
    std::vector<unsigned char> bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back((value >> (8 * i)) & 0xff);
    };
    put(acl::k_version, 4);
    for (const AclEntry& entry : entries) {
        put(entry.tag, 2);
        put(entry.rights, 2);
        put(entry.id, 4);
    }
    return ::lsetxattr(path.c_str(), name, bytes.data(), bytes.size(), 0) == 0 ? 0 : errno;
}

// An ACL of a folder's owner rwx, named users and groups as given, the
// owning group `group` rights, the mask `mask`, others r-x.
inline std::vector<AclEntry> aclOf(std::vector<AclEntry> named, std::uint16_t group, std::uint16_t mask,
                                   std::uint16_t others = 05)
{
    std::vector<AclEntry> entries = {{acl::k_userObj, 07, acl::k_noId}};
    for (const AclEntry& entry : named)
        if (entry.tag == acl::k_user)
            entries.push_back(entry);
    entries.push_back({acl::k_groupObj, group, acl::k_noId});
    for (const AclEntry& entry : named)
        if (entry.tag == acl::k_group)
            entries.push_back(entry);
    entries.push_back({acl::k_mask, mask, acl::k_noId});
    entries.push_back({acl::k_other, others, acl::k_noId});
    return entries;
}

} // namespace hosttest
