#pragma once
// Who may read and write a file, and what it carries, given to a new file
// that is to take its place by rename: the new file must leave every user
// the access the old one gave, no more and no less. Tools that write a new
// file and rename it over the old one copy this across first.
//
// The new file gets the old one's group, its mode (the set-user-ID,
// set-group-ID and sticky bits too) and every extended attribute that
// listxattr shows us, with its value: the access ACL among them
// (system.posix_acl_access, every entry and the mask), user.* ones, and
// security.* and trusted.* ones where we may see and set them. It keeps
// none of its own: the access ACL it took from its folder's default ACL,
// or whatever the kernel or a security module put on it, goes. The order
// follows the kernel's rules (a chmod sets an ACL's mask from the group
// bits, setting an ACL sets the group bits from its mask), and the end is
// checked against the old file, so a file system that keeps anything
// otherwise is found.
//
// An attribute that the old file does not let us read (a user.* one of a
// file we may only write) or the new one does not let us set (EPERM for a
// security.* one, ENOTSUP, a value too large) makes the copy impossible:
// the caller then keeps the old file and writes it in place. Attributes
// that listxattr hides from us (trusted.* ones, to all but root) cannot be
// told, and so are not copied. What a later write clears (set-user-ID but
// for root, set-group-ID for a writer outside the file's group, a file
// capability) a write in place clears as well.

#include <map>
#include <string>
#include <sys/stat.h>

namespace zv {

// What a copy read of the old file: the status its caller gave, and every
// attribute listxattr showed with its value.
struct FileAccessSeen {
    struct stat status {};
    std::map<std::string, std::string> attributes;
};

// Gives `to`, an open file of ours just made, what the file `from` holds
// for access and attributes, as above. `from` is a descriptor of the old
// file, O_PATH will do: nothing is opened or read in it but its
// attributes, so a file we may only write is copied too; `status` is its
// fstat. 0 once `to` is so, or the errno value of the step that could not
// be done: a read or a change refused, EPERM when the kernel did not keep
// the mode or the group given, EOPNOTSUPP when the attributes `to` then
// holds differ from the old file's. `to` is then left part way, for the
// caller to remove. `seen` tells what it read of the old file, for
// fileUnchangedSince.
int copyFileAccess(int from, const struct stat& status, int to, FileAccessSeen& seen);

// The old file is still as a copy saw it, just before the new file takes
// its place: the same file (device and inode), mode, owner, group and link
// count, and the same attributes with their values, the ACL among them:
// everything the copy read and gave the new file. Its times are no part of
// that: a read, `touch -a`, a backup that puts the access time back, or a
// chmod or chown to the mode or owner it already has moves the change time
// and leaves the copy as true as it was, and what the file holds is
// replaced whichever way the save goes. What a write clears (set-user-ID,
// a capability) is told by the mode and the attributes. An attribute
// listxattr hides from us (a trusted.* one, to all but root) is told
// neither here nor by the copy. False as well when that cannot be read:
// the caller then writes the old file in place, keeping it as its owner
// left it, and the kernel judges that write, as it judges any.
bool fileUnchangedSince(int from, const FileAccessSeen& seen);

} // namespace zv
