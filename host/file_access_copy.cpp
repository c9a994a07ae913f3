#include "host/file_access_copy.h"

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace zv {

namespace {

const char* const accessAcl = "system.posix_acl_access";

// A file's extended attributes: each name and its value.
typedef std::map<std::string, std::string> Attributes;

// What a list or get call answers into a buffer of the size it first says
// it needs, asked again while another thread grows it meanwhile (ERANGE).
// 0, or the errno value.
int readSized(const std::function<ssize_t(char*, size_t)>& call, std::string& bytes)
{
    for (int tries = 0; tries < 8; ++tries) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return errno;
        std::vector<char> buffer(size_t(size) + 1);
        const ssize_t got = call(buffer.data(), buffer.size());
        if (got >= 0) {
            bytes.assign(buffer.data(), size_t(got));
            return 0;
        }
        if (errno != ERANGE)
            return errno;
    }
    return ERANGE;
}

// Every attribute `list` names, with the value `get` gives it.
int readAttributes(const std::function<ssize_t(char*, size_t)>& list,
                   const std::function<ssize_t(const char*, char*, size_t)>& get, Attributes& attributes)
{
    std::string names;
    // A file system that keeps no attributes (vfat) has none to copy.
    if (const int error = readSized(list, names))
        return error == ENOTSUP ? 0 : error;
    for (size_t at = 0; at < names.size();) {
        const std::string name = names.c_str() + at;
        at += name.size() + 1;
        if (name.empty())
            continue;
        std::string value;
        if (const int error =
                readSized([&](char* buffer, size_t size) { return get(name.c_str(), buffer, size); }, value))
            return error;
        attributes[name] = value;
    }
    return 0;
}

// The old file's attributes through the magic link of its own descriptor:
// the kernel takes that link straight to the file the descriptor holds,
// looking up no name, so no file renamed into the folder meanwhile is
// read (the folder's descriptor and the file's name, looked up afresh at
// each call, could give another file's list or value). The f*xattr calls
// refuse an O_PATH descriptor, and opening the file to read them would
// need read permission.
int readOldAttributes(int from, Attributes& attributes)
{
    const std::string path = "/proc/self/fd/" + std::to_string(from);
    return readAttributes([&](char* buffer, size_t size) { return ::listxattr(path.c_str(), buffer, size); },
                          [&](const char* name, char* buffer, size_t size) {
                              return ::getxattr(path.c_str(), name, buffer, size);
                          },
                          attributes);
}

int readOwnAttributes(int fd, Attributes& attributes)
{
    return readAttributes([&](char* buffer, size_t size) { return ::flistxattr(fd, buffer, size); },
                          [&](const char* name, char* buffer, size_t size) {
                              return ::fgetxattr(fd, name, buffer, size);
                          },
                          attributes);
}

int setAttribute(int fd, const std::string& name, const std::string& value)
{
    return ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) == 0 ? 0 : errno;
}

} // namespace

int copyFileAccess(int from, const struct stat& status, int to, FileAccessSeen& seen)
{
    seen.status = status;
    Attributes& old = seen.attributes;
    old.clear();
    if (const int error = readOldAttributes(from, old))
        return error;
    struct stat made {};
    if (::fstat(to, &made) != 0)
        return errno;
    // The group first: a change of group clears the set-group-ID bit.
    if (made.st_gid != status.st_gid && ::fchown(to, uid_t(-1), status.st_gid) != 0)
        return errno;
    // What the new file got of its own goes: the folder's default ACL, a
    // label. Until the old ACL is set, the new file stays as it was made,
    // its mode keeping everyone but us out.
    Attributes own;
    if (const int error = readOwnAttributes(to, own))
        return error;
    for (const auto& attribute : own)
        if (old.count(attribute.first) == 0 && ::fremovexattr(to, attribute.first.c_str()) != 0)
            return errno;
    for (const auto& attribute : old)
        if (attribute.first != accessAcl)
            if (const int error = setAttribute(to, attribute.first, attribute.second))
                return error;
    // The ACL sets the group bits from its mask, and the mode, which the old
    // file's ACL has as its mask, sets the mask again: both end as the old
    // file has them, the bits beyond the permissions with the mode.
    const auto acl = old.find(accessAcl);
    if (acl != old.end())
        if (const int error = setAttribute(to, acl->first, acl->second))
            return error;
    if (::fchmod(to, status.st_mode & 07777) != 0)
        return errno;
    // Whatever the kernel's rules did, the new file must end as the old is.
    Attributes kept;
    if (::fstat(to, &made) != 0)
        return errno;
    if ((made.st_mode & 07777) != (status.st_mode & 07777) || made.st_gid != status.st_gid)
        return EPERM;
    if (const int error = readOwnAttributes(to, kept))
        return error;
    return kept == old ? 0 : EOPNOTSUPP;
}

bool fileUnchangedSince(int from, const FileAccessSeen& seen)
{
    struct stat now {};
    if (::fstat(from, &now) != 0)
        return false;
    const struct stat& then = seen.status;
    if (now.st_dev != then.st_dev || now.st_ino != then.st_ino || now.st_mode != then.st_mode ||
        now.st_uid != then.st_uid || now.st_gid != then.st_gid || now.st_nlink != then.st_nlink)
        return false;
    Attributes attributes;
    return readOldAttributes(from, attributes) == 0 && attributes == seen.attributes;
}

} // namespace zv
