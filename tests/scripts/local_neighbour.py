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

PATTERNs are glob patterns; one that begins /proc/ reaches into other
mount namespaces through the processes of its user there (/proc/*/root/...),
those of the case that started it alone (its parent's descendants, and
itself): the runs of other trees on the machine are not the case's to
change. It is looked at every twentieth round, as the look takes a while. Each
thing it did is a line on standard output, after "ready", which it prints
first."""
import glob
import os
import shutil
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


def matches(patterns):
    found = []
    parent_of = None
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
            if at not in done:
                done.add(at)
                say(f"{said} {at}")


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
        if path not in done:
            done.add(path)
            say(f"wrote {path}")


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


def main():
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
