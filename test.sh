#!/bin/bash -p
# Builds everything and runs every test (as root, those that depend on who
# runs them once more as an ordinary user); then runs the fuzz tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer, and the thread
# stress tests and the Nerio tests (label tsan) under ThreadSanitizer. Each
# sanitizer build builds only the binaries it runs. Debug information is line tables only (enough for
# backtraces and sanitizer reports), which keeps a clean run within budget.
# The two sanitizer builds compile while the main folder's tests run, at the
# lowest priority, so they take the time that waiting tests leave idle.
# A warning in our code fails the run, though it stops no build.
set -euo pipefail
# Run as root, nothing runs before the environment is checked: bash is
# named by its path and takes no function, BASH_ENV or CDPATH from the
# environment (-p), and the script's folder is taken from $0 by bash
# itself, not by a dirname found on PATH. Then every folder the
# environment names that the run writes, builds, loads or runs from is
# one only root may change, or root's run takes one of root's instead and
# says so: the script then starts anew there
# (scripts/root-environment/settle.bash).
case "$0" in
  */*) cd -- "${0%/*}/" ;;
esac
if [ "$EUID" = 0 ]; then
  . scripts/root-environment/settle.bash test.sh "$@"
fi
# In the foreground, as the user's own command: sudo may ask for a password
# on the terminal, and a package install is not to be cut short.
scripts/install-deps
jobs="$(nproc)"
# The main tests and the user side run twice as many cases at once as there
# are cores: many of their cases wait most of their time (slow readers,
# timers, peers, a program's end), and a case waiting holds a slot but no
# core. On two cores that keeps them busy: the main tests took 465 s at -j4
# against 705 s at -j2. The sanitizers' tests keep one case per core.
case_jobs=$((2 * jobs))

# Each stage's wall time, printed at the end, so a slow stage shows in CI's log.
timings=()
stage_start=$SECONDS
stage_done() {
  local line
  printf -v line '%-12s %4d s' "$1" $((SECONDS - stage_start))
  timings+=("$line")
  stage_start=$SECONDS
}
report_timings() {
  printf 'test.sh: %s\n' "${timings[@]}" "$(printf '%-12s %4d s' total "$SECONDS")"
}

# Each command of a stage runs in a session of its own, in the background,
# and test.sh waits for it: bash takes a trapped signal only once a command
# in the foreground has returned, but at once during a wait, so an end signal
# ends the run at once, and the EXIT trap ends the command with everything it
# started (its session's group).
#
# setsid makes the process the leader of a new session before it starts
# anything (it forks first only when the process already leads a group, which
# a background process of a script does not), so $! is the session's group.
# SIGINT and SIGQUIT as test.sh got them (bash may have a command in the
# background ignore them), and the command reads test.sh's input.
start_session() {
  local dir="$1"
  shift
  ( cd "$dir" && trap - INT QUIT && exec setsid --wait "$@" ) <&0 &
}
# A stage's command: the run fails as it does.
in_session() {
  start_session "$@"
  wait "$!"
}

# At the end of the run, what test.sh started and still runs is ended, as
# bash's table of jobs tells it: bash reaps a child as soon as it ends,
# waited for or not, and the kernel may then give its pid to any process.
# One that leads its session is ended with its group. One that does not
# lead it yet has started nothing, and until it has reset the script's
# handlers it can lose a signal it may catch, so it is killed. A second end
# signal does not cut this short.
end_started() {
  trap '' INT TERM HUP QUIT
  local pid stat x pgid
  for pid in $(jobs -rp; jobs -sp); do
    read -r stat 2>/dev/null </proc/"$pid"/stat || continue
    read -r x x pgid x <<<"${stat##*) }"
    if [ "$pgid" != "$pid" ]; then
      kill -KILL "$pid" 2>/dev/null || true
    fi
    kill -TERM -- "-$pid" 2>/dev/null || true
  done
}
trap 'end_started; report_timings' EXIT
# Each end signal ends the run with its status. The handler ignores them
# all before it exits: a second one that came before the EXIT trap had
# ignored them would run this handler again inside that trap, and its exit
# would cut the trap short, leaving what it ends or removes.
for end in HUP:129 INT:130 QUIT:131 TERM:143; do
  trap "trap '' INT TERM HUP QUIT; exit ${end#*:}" "${end%%:*}"
done

# The main build is the folder run.sh builds the program in, configured the
# same way (scripts/configure): after ./run.sh only the tests and benchmarks
# are left to compile, and nothing run.sh compiled is compiled again. Warnings
# stop no build; instead each build fails here when one of its compiles
# warned about our code.
build_folder() {
  local dir="$1" target="$2"
  shift 2
  in_session . scripts/configure "$dir" "$@" >/dev/null
  in_session . cmake --build "$dir" -j"$jobs" --target "$target"
  in_session . scripts/check-build-warnings "$dir"
}

# The sanitizer builds, each in a session of its own at a lower priority
# than the tests (nice 10 for the first to be run, 19 for the second), its
# output in the folder's test-sh-build.log; wait_for_folder prints it once
# the build has ended, and fails as the build did.
start_folder() {
  local niceness="$1" dir="$2" target="$3"
  shift 3
  mkdir -p "$dir"
  # Where Linux groups the processes of each session (autogroup), a nice
  # value counts only within its group, and the new session's group would
  # take as much as the tests': the group gets the niceness too (a change
  # can be refused for a moment when another was just made; then the next
  # try).
  start_session . nice -n "$niceness" bash -c \
    'dir="$1" target="$2" jobs="$3" niceness="$4"; shift 4
     if [ -e /proc/self/autogroup ]; then
       for try in 1 2 3 4 5 6 7 8 9 10; do
         { echo "$niceness" >/proc/self/autogroup; } 2>/dev/null && break
         sleep 0.2
       done
     fi
     scripts/configure "$dir" "$@" >/dev/null && cmake --build "$dir" -j"$jobs" --target "$target"' \
    start_folder "$dir" "$target" "$jobs" "$niceness" "$@" >"$dir/test-sh-build.log" 2>&1 </dev/null
}
wait_for_folder() {
  local pid="$1" dir="$2" status=0
  wait "$pid" || status=$?
  cat "$dir/test-sh-build.log"
  if [ "$status" -ne 0 ]; then
    echo "test.sh: the build of $dir failed (status $status)" >&2
    exit "$status"
  fi
  in_session . scripts/check-build-warnings "$dir"
}

build_folder build all
stage_done build
# Run as root, the main tests run with the probe preloaded, which records
# the cases whose outcome depends on who runs them (those whose test program
# asks who it is or what it may do, or that change a user or groups, make
# namespaces or mounts, or change owners: tests/user_side/who_runs_probe.cpp;
# scripts/user-side/record-cases runs them so); they run again after, as
# the run's own other user (scripts/user-side/run-cases), so that root's
# permissions hide nothing a developer's own account meets. Run as any
# other user, every case has already run as one.
#
# That user is chosen once, here, and is every later stage's "other user"
# (VELMORA_OTHER_USER): a uid no account and no process has, so no other
# process may signal, trace or enter what runs as it, or write its files.
# Where this root has none (a user namespace that maps root alone), the
# cases' fixtures take uid 65534 and the user side says why it cannot run.
#
# The record is this run's or none: one an earlier run left is removed
# before the main tests begin. The probe and its record lie on a file
# system of the main tests' own, mounted at a new empty folder of root's
# that every user may enter and no other user may change (record-cases
# says on one line, and runs nothing, where no folder is such); the record
# is then the build folder's, root's alone.
record="$PWD/build/user-side.record"
probe="$PWD/build/bin/libvelmora_who_runs.so"
main_tests=()
if [ "$EUID" = 0 ]; then
  if [ ! -f "$probe" ]; then
    echo "test.sh: the build made no $probe" >&2
    exit 1
  fi
  rm -f -- "$record"
  if VELMORA_OTHER_USER="$(scripts/user-side/other-user 2>/dev/null)"; then
    export VELMORA_OTHER_USER
  else
    unset VELMORA_OTHER_USER
  fi
  if ! unshare --mount --propagation private true 2>/dev/null; then
    echo "test.sh: this root may not make a mount namespace: the main tests run without the probe" >&2
  else
    main_tests=("$PWD/scripts/user-side/record-cases" "$probe" "$record")
  fi
fi
# The sanitizer builds start once the other user is chosen, so that from
# there to the end test.sh takes no command substitution while they run: an
# end signal's handler that bash 5.2 runs while it reads one fails with a
# syntax error and status 2 ("unexpected EOF while looking for matching
# `)'"). The stages wait, where a handler runs at once.
start_folder 10 build-asan velmora_fuzz -DCMAKE_BUILD_TYPE=Debug -DVELMORA_ASAN=ON -DVELMORA_BUILD_BENCHMARKS=OFF
asan_build=$!
start_folder 19 build-tsan velmora_tsan -DCMAKE_BUILD_TYPE=Debug -DVELMORA_TSAN=ON -DVELMORA_BUILD_BENCHMARKS=OFF
tsan_build=$!
in_session build "${main_tests[@]}" ctest --output-on-failure -j"$case_jobs"
stage_done tests
if [ "$EUID" = 0 ]; then
  in_session . scripts/user-side/run-cases build "$record" --output-on-failure -j"$case_jobs"
  stage_done user-side
else
  echo "test.sh: every case ran as uid $EUID, not root"
fi

# What is left of each sanitizer build after the stage before it.
wait_for_folder "$asan_build" build-asan
stage_done asan-build
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1 \
  in_session build-asan ctest -L fuzz --output-on-failure -j"$jobs"
stage_done asan-tests

wait_for_folder "$tsan_build" build-tsan
stage_done tsan-build
TSAN_OPTIONS=halt_on_error=1 in_session build-tsan ctest -L tsan --output-on-failure -j"$jobs"
stage_done tsan-tests
