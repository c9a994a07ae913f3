"""The rule root's run (run.sh, test.sh) holds every folder and file it
takes by name to: no user but root may change it, nor the way to it, so
that root may write, build, load or run what lies there.

Every folder on the way, the path itself and every link the way passes
belong to root, and no one else may write them: no write bit for others,
nor for the group (but root's own group), and no entry of an ACL that lets
another user or group write, after its mask (on a file with an ACL, the
group bits of its mode are the mask, not the group's right). A folder that
others may write, but only to remove what is their own (the sticky bit,
/tmp), is a way root may take to what root owns in it. The folder the path
names hands its default ACL to what root makes there: one that lets
another user write gives that user what root makes in it, sticky or not.
The path is taken as it is written, each link on the way followed as the
kernel follows it."""
import errno
import os
import stat
import struct

# As the kernel's limit of links on one walk.
MOST_LINKS = 40

# An ACL as the kernel keeps it in its attribute (linux/posix_acl_xattr.h):
# a version, then entries of a tag, the rights and the user or group.
ACCESS_ACL = "system.posix_acl_access"
DEFAULT_ACL = "system.posix_acl_default"
ACL_VERSION = 2
USER_OBJ, USER, GROUP_OBJ, GROUP, MASK, OTHER = 0x01, 0x02, 0x04, 0x08, 0x10, 0x20
WRITE = 2


class UnreadableAcl(Exception):
    pass


def acl_entries(path, name):
    """The entries (tag, rights, id) of the ACL `name` of `path`, a link
    not followed; [] when it has none."""
    try:
        data = os.getxattr(path, name, follow_symlinks=False)
    except OSError as error:
        # No ACL, or a file system that keeps none: the mode says it all.
        if error.errno in (errno.ENODATA, errno.EOPNOTSUPP):
            return []
        raise UnreadableAcl(f"{path}: its ACL cannot be read: {error.strerror}") from None
    if len(data) < 4 or (len(data) - 4) % 8 or struct.unpack_from("<I", data)[0] != ACL_VERSION:
        raise UnreadableAcl(f"{path}: its ACL is of no form this check knows")
    return [struct.unpack_from("<HHI", data, at) for at in range(4, len(data), 8)]


def acl_writer(entries, group, others_count):
    """Whom besides root the entries let write (after the mask), in words;
    "" when no one. `group` is the owning group of what they apply to;
    `others_count` weighs the entry for every other user, which on a
    file's own ACL is its mode's and judged there."""
    masks = [rights for tag, rights, _ in entries if tag == MASK]
    for tag, rights, ident in entries:
        if tag in (USER, GROUP, GROUP_OBJ) and masks:
            rights &= masks[0]
        if not rights & WRITE:
            continue
        if tag == USER and ident != 0:
            return f"uid {ident}"
        if tag == GROUP and ident != 0:
            return f"gid {ident}"
        if tag == GROUP_OBJ and group != 0:
            return f"its group, gid {group}"
        if tag == OTHER and others_count:
            return "every user"
    return ""


def writer(path, status):
    """Why a user but root may write `path` of `status` itself; ""
    when none may."""
    mode = status.st_mode
    if mode & stat.S_IWOTH:
        return f"{path} may be written by others (mode {stat.S_IMODE(mode):04o}, group {status.st_gid})"
    entries = acl_entries(path, ACCESS_ACL)
    if entries:
        who = acl_writer(entries, status.st_gid, False)
        return f"{path} grants write to {who} (an ACL entry)" if who else ""
    if mode & stat.S_IWGRP and status.st_gid != 0:
        return f"{path} may be written by others (mode {stat.S_IMODE(mode):04o}, group {status.st_gid})"
    return ""


def sticky(status):
    return stat.S_ISDIR(status.st_mode) and status.st_mode & stat.S_ISVTX


def refusal(path, status):
    """Why another user may change `path` of `status`; "" when none may."""
    if status.st_uid != 0:
        return f"{path} belongs to uid {status.st_uid}"
    # A link's own mode says nothing: who may change it is its folder's.
    if stat.S_ISLNK(status.st_mode):
        return ""
    why = writer(path, status)
    return "" if sticky(status) else why


def made_writer(folder, status):
    """Why a user but root may write what root makes in `folder` of
    `status` (its default ACL); "" when none may."""
    if not stat.S_ISDIR(status.st_mode):
        return ""
    # What root makes there is root's group's, or the folder's where the
    # folder hands its group on (set-group-ID).
    group = status.st_gid if status.st_mode & stat.S_ISGID else os.getegid()
    who = acl_writer(acl_entries(folder, DEFAULT_ACL), group, True)
    return f"{folder} grants write to {who} in what is made in it (a default ACL entry)" if who else ""


def why_others_may_change(path, may_be_missing=False):
    """The first reason another user may change `path` or the way to it;
    "" when only root may. Where `may_be_missing`, a path that is not
    there passes when only root could make it (a folder a tool makes on
    its first run): what is there of the way passes, and another user may
    not make the first missing name (in a sticky folder anyone may)."""
    if not path.startswith("/"):
        path = os.path.join(os.getcwd(), path)
    rest = path.split("/")
    here = "/"
    links = 0
    try:
        here_status = os.lstat(here)
        why = refusal(here, here_status)
        while rest and not why:
            part = rest.pop(0)
            if part in ("", "."):
                continue
            if part == "..":
                here = os.path.dirname(here)
                here_status = os.lstat(here)
                continue
            there = os.path.join(here, part)
            try:
                status = os.lstat(there)
            except OSError as error:
                if not may_be_missing or error.errno != errno.ENOENT:
                    return f"{there}: {error.strerror}"
                if sticky(here_status) and writer(here, here_status):
                    return f"{there} is not there, and another user may make it in {here}"
                return made_writer(here, here_status)
            why = refusal(there, status)
            if why:
                break
            if stat.S_ISLNK(status.st_mode):
                links += 1
                if links > MOST_LINKS:
                    return f"{path}: too many levels of symbolic links"
                target = os.readlink(there)
                rest = target.split("/") + rest
                if target.startswith("/"):
                    here = "/"
                    here_status = os.lstat(here)
                continue
            if any(p not in ("", ".") for p in rest) and not stat.S_ISDIR(status.st_mode):
                return f"{there}: Not a directory"
            here, here_status = there, status
        return why or made_writer(here, here_status)
    except UnreadableAcl as error:
        return str(error)


def one_line(text):
    """`text` with the characters that would end or break its line (a
    path may hold a newline) written as escapes."""
    return "".join(c if ord(c) >= 32 and ord(c) != 127 else f"\\x{ord(c):02x}" for c in text)
