"""What the user side's scripts share (record-cases, run-cases, namespace,
other-user): their one-line messages, the end signals and the ending of
what they started, the folder of root's where their file systems go, the
run's own other user, and the case list, parsed from ctest one way.

Each script imports it from its own folder, run by Python isolated from
the environment (-I: no PYTHON* variable, no user's site folder) and
writing no bytecode into the tree (-B)."""
import ctypes
import ctypes.util
import errno
import grp
import json
import os
import pwd
import random
import signal
import stat
import subprocess
import sys

SCRIPTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The one rule of what only root may change, beside root's environment.
sys.path.insert(0, os.path.join(SCRIPTS, "root-environment"))
import only_root  # noqa: E402
END_SIGNALS = (signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGTERM)
# Each message begins with the name of the script a reader of test.sh
# sees run, which each script sets; the namespace part speaks as run-cases.
NAME = ["user-side"]

# The capabilities the user side needs, by their numbers in the kernel.
CAPABILITIES = {"CAP_SETGID": 6, "CAP_SETUID": 7, "CAP_SYS_ADMIN": 21}


def say(text):
    print(f"{NAME[0]}: {text}", file=sys.stderr, flush=True)


class Refused(Exception):
    """The script cannot go on; the text says why, on one line."""


class NoUser(Refused):
    """This root has no user to run the cases as: no id but root's is
    free and mapped in its user namespace (a rootless container's)."""


# The system calls the scripts make themselves: a mount namespace of
# their own without a process between (unshare(1) would exec the rest),
# and their mounts, each with the kernel's own word when refused.
LIBC = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
CLONE_NEWNS = 0x00020000
MS_NOSUID, MS_NODEV, MS_REC, MS_PRIVATE = 0x2, 0x4, 0x4000, 0x40000
MNT_DETACH = 0x2


def _called(result, step):
    if result != 0:
        number = ctypes.get_errno()
        raise Refused(f"cannot {step}: {os.strerror(number)}")


def own_mount_namespace():
    """This process in a mount namespace of its own, every mount private
    to it."""
    _called(LIBC.unshare(CLONE_NEWNS), "make a mount namespace")
    _called(LIBC.mount(None, b"/", None, MS_REC | MS_PRIVATE, None), "make the namespace's mounts private")


def mount_tmpfs(name, folder, options):
    _called(LIBC.mount(name.encode(), os.fsencode(folder), b"tmpfs", MS_NOSUID | MS_NODEV, options.encode()),
            f"mount a tmpfs at {folder}")


def unmount(folder):
    LIBC.umount2(os.fsencode(folder), MNT_DETACH)


def missing_capabilities():
    """The capabilities the user side needs that this process lacks (its
    effective set, as /proc tells it), by name."""
    try:
        with open("/proc/self/status") as status:
            for line in status:
                if line.startswith("CapEff:"):
                    held = int(line.split()[1], 16)
                    return [name for name, bit in CAPABILITIES.items() if not held >> bit & 1]
    except (OSError, ValueError):
        pass
    return []


# The end signals.

def descendants(pid):
    """The processes below `pid`, as /proc tells them now."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as status:
                fields = status.read().rsplit(b")", 1)[1].split()
        except (OSError, IndexError):
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    found = []
    waiting = [pid]
    while waiting:
        below = children.get(waiting.pop(), [])
        found.extend(below)
        waiting.extend(below)
    return found


class EndSignals:
    """Each end signal ends the script with its status (128 + its number),
    once what it runs has ended and its own cleanup is done. The handler
    only passes the signal on, to the command running (through a pidfd,
    so never to a process that took its id since) and to every process
    below it (ctest leaves its cases running when it ends), and notes it;
    it raises nothing, so a signal at any point, in a cleanup after the
    command included, ends in no traceback. A second one is ignored."""

    def __init__(self):
        self.number = 0
        self.running = []
        for each in END_SIGNALS:
            signal.signal(each, self._got)

    def _got(self, number, _frame):
        for each in END_SIGNALS:
            signal.signal(each, signal.SIG_IGN)
        self.number = number
        self._pass_on()

    def _pass_on(self):
        for child, fd in self.running:
            below = descendants(child.pid)
            try:
                signal.pidfd_send_signal(fd, self.number)
            except OSError:
                pass
            for pid in below:
                try:
                    os.kill(pid, self.number)
                except OSError:
                    pass

    def run(self, command, **options):
        """`command`'s exit status, waited for whatever signal comes; None
        when an end signal came before it could start."""
        if self.number:
            return None
        child = subprocess.Popen(command, **options)
        fd = os.pidfd_open(child.pid)
        self.running.append((child, fd))
        try:
            if self.number:
                self._pass_on()
            # Python takes up the wait again after each handler.
            return child.wait()
        finally:
            self.running.remove((child, fd))
            os.close(fd)

    def status(self, status):
        """The script's exit status: the signal's, where one came."""
        return 128 + self.number if self.number else status


# The folder of root's where the scripts' own file systems go.

ROOT_FOLDERS = ("/tmp", "/run", "/var/tmp", "/dev/shm")


def why_not_a_root_folder(folder):
    """Why `folder` is no place for the user side's file systems; "" when
    it is: only root may change it or the way to it
    (scripts/root-environment/only_root.py), and every user may enter each folder
    on the way (a case's process of another user loads the probe there)."""
    why = only_root.why_others_may_change(folder)
    if why:
        return only_root.one_line(why)
    way = "/"
    for part in [""] + [part for part in folder.split("/") if part]:
        way = os.path.join(way, part)
        try:
            mode = os.stat(way).st_mode
        except OSError as error:
            return f"{way}: {error.strerror}"
        if not stat.S_ISDIR(mode) or not mode & stat.S_IXOTH:
            return f"{way} may not be entered by every user (mode {stat.S_IMODE(mode):04o})"
    return ""


def root_folder():
    """The first of ROOT_FOLDERS that only root may change and every user
    may enter; Refused naming each one's reason where none is."""
    reasons = []
    for folder in ROOT_FOLDERS:
        why = why_not_a_root_folder(folder)
        if not why:
            return folder
        reasons.append(why)
    raise Refused("no folder of root's that every user may enter and no other user may change: " +
                  "; ".join(reasons))


# The run's own other user.

OTHER_USER_VARIABLE = "VELMORA_OTHER_USER"
# Above the ids of every account and of uid 65534, and below those that
# some tools take for negative.
HIGH = (65536, 1 << 31)
LOW = (1, 65534)
TRIES = 256


def mapped(map_file):
    """The ranges of ids [first, end) mapped in this user namespace."""
    ranges = []
    try:
        with open(map_file) as table:
            for line in table:
                inside, _outside, count = (int(word) for word in line.split())
                ranges.append((inside, inside + count))
    except (OSError, ValueError):
        pass
    return ranges


def subordinate(file):
    """The ranges of /etc/subuid or /etc/subgid, handed to users for their
    own user namespaces."""
    ranges = []
    try:
        with open(file) as table:
            for line in table:
                fields = line.strip().split(":")
                if len(fields) == 3 and fields[1].isdigit() and fields[2].isdigit():
                    ranges.append((int(fields[1]), int(fields[1]) + int(fields[2])))
    except OSError:
        pass
    return ranges


def overlap(first, second):
    return [(max(a, c), min(b, d)) for a, b in first for c, d in second if max(a, c) < min(b, d)]


def ids_of_processes():
    """Every uid, gid and supplementary group of every process now."""
    found = set()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/status") as status:
                for line in status:
                    if line.startswith(("Uid:", "Gid:", "Groups:")):
                        found.update(int(word) for word in line.split()[1:])
        except (OSError, ValueError):
            continue
    return found


def why_not_the_runs_own(number, in_use=frozenset()):
    """Why uid and gid `number` is not a user no one else is; "" when it
    is one: mapped in this user namespace, in no password or group entry,
    and none of the ids `in_use`."""
    if not any(first <= number < end for first, end in overlap(mapped("/proc/self/uid_map"),
                                                              mapped("/proc/self/gid_map"))):
        return f"uid {number} is not mapped in this user namespace"
    try:
        return f"uid {number} is the account {pwd.getpwuid(number).pw_name}"
    except KeyError:
        pass
    try:
        return f"gid {number} is the group {grp.getgrgid(number).gr_name}"
    except KeyError:
        pass
    if number in in_use:
        return f"a process runs as uid or gid {number}"
    return ""


def choose_other_user():
    """A user that no other process is, chosen at random from the mapped
    ids above 65535 (so two runs on one machine do not meet), else below,
    leaving out those handed to users for their namespaces; Refused where
    none is found."""
    mapped_ids = overlap(mapped("/proc/self/uid_map"), mapped("/proc/self/gid_map"))
    handed = subordinate("/etc/subuid") + subordinate("/etc/subgid")
    in_use = ids_of_processes()
    pick = random.SystemRandom()
    for bounds in (HIGH, LOW):
        ranges = overlap(mapped_ids, [bounds])
        sizes = [end - first for first, end in ranges]
        if not ranges:
            continue
        for _ in range(TRIES):
            first, end = pick.choices(ranges, weights=sizes)[0]
            number = pick.randrange(first, end)
            if any(a <= number < b for a, b in handed) or number in in_use:
                continue
            if not why_not_the_runs_own(number, in_use):
                return number
    raise NoUser("no uid but its own free and mapped in its user namespace")


def the_runs_other_user():
    """The user the cases run as: VELMORA_OTHER_USER where given (test.sh
    chose it, and the processes that run as it are the run's own), checked
    to be mapped and no account's; else one chosen now."""
    given = os.environ.get(OTHER_USER_VARIABLE, "")
    if not given:
        return choose_other_user()
    if not given.isdigit() or int(given) == 0:
        raise Refused(f"{OTHER_USER_VARIABLE}={given} is not the number of a user other than root")
    why = why_not_the_runs_own(int(given))
    if why.endswith("is not mapped in this user namespace"):
        raise NoUser(f"{OTHER_USER_VARIABLE}={given}, and {why}")
    if why:
        raise Refused(f"{OTHER_USER_VARIABLE}={given} is not a user no one else is: {why}")
    return int(given)


# The case list.

class Case:
    """A case as ctest lists it: its number (by order), its name and its
    command line as ctest prints it, and so as the probe records it."""

    def __init__(self, number, name, command):
        self.number = number
        self.name = name
        self.command = command


def shown(command):
    """A command as ctest prints it (-V): the program, each space escaped
    by a backslash, then each argument in double quotes."""
    return " ".join([command[0].replace(" ", "\\ ")] + [f'"{word}"' for word in command[1:]]).encode(
        errors="surrogateescape")


# Far above a listing of the whole suite's cases with their properties.
MOST_LISTING_BYTES = 64 << 20


def listed_cases(build, as_user=None):
    """The cases of `build`, as ctest lists them there (run as the user
    when `as_user` prefixes its command); Refused where it lists none."""
    command = ["ctest", "--test-dir", build, "--show-only=json-v1"]
    if as_user is not None:
        command = as_user(command)
    done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if done.returncode != 0 or len(done.stdout) > MOST_LISTING_BYTES:
        raise Refused(f"ctest cannot list the cases of {build}: " +
                      (done.stderr.decode(errors="replace").strip().split("\n") or [""])[0])
    try:
        tests = json.loads(done.stdout.decode(errors="surrogateescape"))["tests"]
        return [Case(number, test["name"], shown(test["command"]) if test.get("command") else None)
                for number, test in enumerate(tests, 1)]
    except (ValueError, KeyError, TypeError, IndexError) as error:
        raise Refused(f"ctest's list of the cases of {build} cannot be read: {error}")


def recorded_commands(text):
    """The command lines a record (of lines "<case>\\t<call>\\t<program>")
    names."""
    return {line.split(b"\t", 1)[0] for line in text.split(b"\n") if line}
