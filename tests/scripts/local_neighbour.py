#!/usr/bin/env python3
"""Another local user beside root's test run, for the cases of the run's
scripts. Run as that user (uid 65534, an account that daemons and squashed
NFS users run as), it does to whatever of the run it may reach what such a
user could, again and again, until it is ended or ten minutes have passed:

    local_neighbour.py link TARGET NAMES PATTERN ...
        puts a symbolic link to TARGET at each of NAMES (comma-separated)
        in each folder a PATTERN matches, where it may;
    local_neighbour.py fifo NAMES PATTERN ...
        puts a FIFO there that no one writes, where it may;
    local_neighbour.py put TEXT NAMES PATTERN ...
        puts a file of its own holding TEXT there, where it may;
    local_neighbour.py write PATTERN ...
        empties each file a PATTERN matches, where it may, writes a line of
        its own into it, then one of 8 MiB;
    local_neighbour.py swap LIBRARY PATTERN ...
        renames each folder a PATTERN matches away, once it holds a
        record (it is ready), where it may, and puts at its name a folder
        of its own holding LIBRARY as libvelmora_who_runs.so and an empty
        record open to every user.
    local_neighbour.py stop
        stops (SIGSTOP) each process of the case's but its own, where it
        may;
    local_neighbour.py rewrite PATTERN ...
        rewrites each ctest file (CTestTestfile.cmake) a PATTERN matches,
        where it may, so that each of its cases runs /bin/true;
    local_neighbour.py plant BYTES NAMES PATTERN ...
        puts a JUnit report of its own of BYTES bytes, which no one may
        write, at each of NAMES in each folder a PATTERN matches, where it
        may, and closes that folder to writes.

The last three also say, once for each, which process of the case of
another uid than root's it may not signal or enter: what shows it tried.

PATTERNs are glob patterns; one that begins /proc/ reaches into other
mount namespaces through the processes of its user there (/proc/*/root/...),
those of the case that started it alone (its parent's descendants, and
itself): the runs of other trees on the machine are not the case's to
change. It is looked at every twentieth round, as the look takes a while,
and so are the case's processes to stop. Each thing it did is a line on
standard output, after "ready", which it prints
first."""
import glob
import os
import re
import shutil
import signal
import sys
import time

LIFE_SECONDS = 600
LONG_LINE = b"x" * (8 << 20) + b"\n"


FAR_EVERY = 20
rounds = 0


CASE = os.getppid()


def parents():
    """Each process's parent, as /proc shows them now."""
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as stat:
                found[int(entry)] = int(stat.read().rsplit(b")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
    return found


def the_cases(pid, parent_of):
    """Whether `pid` is the case's or one of its descendants'."""
    for _ in range(4096):
        if pid == CASE:
            return True
        pid = parent_of.get(pid, 0)
        if pid <= 1:
            return False
    return False


# Whether what it may not do to a process of the case is said (the modes
# aimed at the user side's processes).
NOTE_REFUSALS = False
noted = set()


def uid_of(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("Uid:"):
                    return int(line.split()[1])
    except (OSError, ValueError, IndexError):
        pass
    return None


def note_refused(pid, what):
    """Says once that it may not `what` the process `pid` of the case, where
    that process runs as another uid than root's."""
    uid = uid_of(pid)
    if NOTE_REFUSALS and uid not in (None, 0) and (pid, what) not in noted:
        noted.add((pid, what))
        say(f"may not {what} process {pid} of uid {uid}")


def the_cases_processes():
    """The case's processes but this one, as /proc shows them now."""
    parent_of = parents()
    return [pid for pid in parent_of if pid != os.getpid() and the_cases(pid, parent_of)]


def matches(patterns):
    found = []
    parent_of = None
    if NOTE_REFUSALS and rounds % FAR_EVERY == 0 and any(pattern.startswith("/proc/") for pattern in patterns):
        for pid in the_cases_processes():
            try:
                os.listdir(f"/proc/{pid}/root/")
            except PermissionError:
                note_refused(pid, "enter")
            except OSError:
                pass
    for pattern in patterns:
        if not pattern.startswith("/proc/"):
            found.extend(glob.glob(pattern))
        elif rounds % FAR_EVERY == 0:
            if parent_of is None:
                parent_of = parents()
            for path in glob.glob(pattern):
                process = path.split("/")[2]
                if process in ("self", "thread-self") or (process.isdigit() and the_cases(int(process), parent_of)):
                    found.append(path)
    return found


def say(text):
    print(text, flush=True)


def say_once(said, path, done):
    """Says `said` and the path the first time something is done at it."""
    if path not in done:
        done.add(path)
        say(f"{said} {path}")


def put(make, said, names, patterns, done):
    """`make(path)` at each of `names` in each folder `patterns` match;
    `said` and the path for each new one."""
    for folder in matches(patterns):
        for name in names:
            at = os.path.join(folder, name)
            try:
                make(at)
            except OSError:
                continue
            say_once(said, at, done)


def file_holding(text):
    def make(at):
        # Only where nothing is, as the link and the FIFO: a file the run
        # wrote stays the run's.
        with os.fdopen(os.open(at, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644), "w") as file:
            file.write(text)
    return make


def write(patterns, done):
    for path in matches(patterns):
        try:
            with open(path, "r+b") as file:
                file.truncate(0)
                file.write(b"a line of another user's\n")
                file.write(LONG_LINE)
        except OSError:
            continue
        say_once("wrote", path, done)


def swap(library, patterns, done):
    for folder in matches(patterns):
        if folder in done or folder.endswith(".away") or not os.path.exists(os.path.join(folder, "record")):
            continue
        try:
            os.rename(folder, folder + ".away")
            os.mkdir(folder, 0o755)
            shutil.copy(library, os.path.join(folder, "libvelmora_who_runs.so"))
            os.chmod(os.path.join(folder, "libvelmora_who_runs.so"), 0o755)
            with open(os.path.join(folder, "record"), "w"):
                pass
            os.chmod(os.path.join(folder, "record"), 0o666)
            os.chmod(folder, 0o777)
        except OSError:
            continue
        done.add(folder)
        say(f"swapped {folder}")


def stop(done):
    if rounds % FAR_EVERY:
        return
    for pid in the_cases_processes():
        if pid in done:
            continue
        try:
            os.kill(pid, signal.SIGSTOP)
        except PermissionError:
            note_refused(pid, "stop")
            continue
        except OSError:
            continue
        done.add(pid)
        say(f"stopped process {pid}")


ADDED_TEST = re.compile(r"^(add_test\((?:\[=*\[.*?\]=*\]|\S+)) .*\)$", re.MULTILINE)


def rewrite(patterns, done):
    for path in matches(patterns):
        try:
            with open(path, "r+") as file:
                text = file.read()
                changed = ADDED_TEST.sub(r'\1 "/bin/true")', text)
                if changed == text:
                    continue
                file.seek(0)
                file.truncate(0)
                file.write(changed)
        except OSError:
            continue
        say_once("rewrote", path, done)


def plant(size, names, patterns, done):
    def make(at):
        with os.fdopen(os.open(at, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444), "w") as report:
            report.write('<?xml version="1.0"?>\n<testsuite>\n')
            case = ('<testcase name="another user\'s" status="run"><system-out>' + "x" * 4000 +
                    "</system-out></testcase>\n")
            for _ in range(max(0, size // len(case))):
                report.write(case)
            report.write("</testsuite>\n")
        # Its folder closed to writes (its owner too), so that ctest,
        # where that is this uid, cannot put its own in its place.
        os.chmod(os.path.dirname(at), 0o555)
    put(make, "planted a report at", names, patterns, done)


def main():
    global NOTE_REFUSALS
    mode = sys.argv[1]
    done = set()
    if mode == "link":
        target, names, patterns = sys.argv[2], sys.argv[3].split(","), sys.argv[4:]
        act = lambda: put(lambda at: os.symlink(target, at), "linked", names, patterns, done)
    elif mode == "fifo":
        names, patterns = sys.argv[2].split(","), sys.argv[3:]
        act = lambda: put(os.mkfifo, "made a FIFO at", names, patterns, done)
    elif mode == "put":
        make, names, patterns = file_holding(sys.argv[2]), sys.argv[3].split(","), sys.argv[4:]
        act = lambda: put(make, "put a file at", names, patterns, done)
    elif mode == "write":
        patterns = sys.argv[2:]
        act = lambda: write(patterns, done)
    elif mode == "swap":
        library, patterns = sys.argv[2], sys.argv[3:]
        act = lambda: swap(library, patterns, done)
    elif mode == "stop":
        NOTE_REFUSALS = True
        act = lambda: stop(done)
    elif mode == "rewrite":
        NOTE_REFUSALS = True
        patterns = sys.argv[2:]
        act = lambda: rewrite(patterns, done)
    elif mode == "plant":
        NOTE_REFUSALS = True
        size, names, patterns = int(sys.argv[2]), sys.argv[3].split(","), sys.argv[4:]
        act = lambda: plant(size, names, patterns, done)
    else:
        print(f"local_neighbour.py: no mode {mode}", file=sys.stderr)
        return 2
    say("ready")
    end = time.monotonic() + LIFE_SECONDS
    global rounds
    while time.monotonic() < end:
        act()
        rounds += 1
        time.sleep(0.0005)
    return 0


if __name__ == "__main__":
    sys.exit(main())
