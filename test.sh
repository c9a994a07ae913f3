#!/usr/bin/env bash
# Builds everything and runs every test; then runs the fuzz tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer, and the thread
# stress tests and the Nerio tests (label tsan) under ThreadSanitizer. Each
# sanitizer build builds only the binaries it runs. Debug information is line tables only (enough for
# backtraces and sanitizer reports), which keeps a clean run within budget.
# The two sanitizer builds compile while the main folder's tests run, at the
# lowest priority, so they take the time that waiting tests leave idle.
# A warning in our code fails the run, though it stops no build.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
jobs="$(nproc)"

# Each stage's wall time, printed at the end, so a slow stage shows in CI's log.
timings=()
stage_start=$SECONDS
stage_done() {
  timings+=("$(printf '%-12s %4d s' "$1" $((SECONDS - stage_start)))")
  stage_start=$SECONDS
}
report_timings() {
  printf 'test.sh: %s\n' "${timings[@]}" "$(printf '%-12s %4d s' total "$SECONDS")"
}

# The main build is the folder run.sh builds the program in, configured the
# same way (scripts/configure): after ./run.sh only the tests and benchmarks
# are left to compile, and nothing run.sh compiled is compiled again. Warnings
# stop no build; instead each build fails here when one of its compiles
# warned about our code.
build_folder() {
  local dir="$1" target="$2"
  shift 2
  scripts/configure "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs" --target "$target"
  scripts/check-build-warnings "$dir"
}

# The sanitizer builds, each in a session of its own, so a run that ends
# early ends each build with every compile it started.
background=()
end_background() {
  local pid
  for pid in "${background[@]}"; do
    kill -TERM -- "-$pid" 2>/dev/null || true
  done
}
trap 'end_background; report_timings' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# The build of a sanitizer folder at a lower priority than the tests (nice
# 10 for the first to be run, 19 for the second), its output in the folder's
# test-sh-build.log; wait_for_folder prints it once the build has ended,
# and fails as the build did.
start_folder() {
  local niceness="$1" dir="$2" target="$3"
  shift 3
  mkdir -p "$dir"
  # Where Linux groups the processes of each session (autogroup), a nice
  # value counts only within its group, and the new session's group would
  # take as much as the tests': the group gets the niceness too (a change
  # can be refused for a moment when another was just made; then the next
  # try).
  setsid --wait nice -n "$niceness" bash -c \
    'dir="$1" target="$2" jobs="$3" niceness="$4"; shift 4
     if [ -e /proc/self/autogroup ]; then
       for try in 1 2 3 4 5 6 7 8 9 10; do
         { echo "$niceness" >/proc/self/autogroup; } 2>/dev/null && break
         sleep 0.2
       done
     fi
     scripts/configure "$dir" "$@" >/dev/null && cmake --build "$dir" -j"$jobs" --target "$target"' \
    start_folder "$dir" "$target" "$jobs" "$niceness" "$@" >"$dir/test-sh-build.log" 2>&1 </dev/null &
  background+=("$!")
}
wait_for_folder() {
  local pid="$1" dir="$2" status=0
  wait "$pid" || status=$?
  cat "$dir/test-sh-build.log"
  if [ "$status" -ne 0 ]; then
    echo "test.sh: the build of $dir failed (status $status)" >&2
    exit "$status"
  fi
  scripts/check-build-warnings "$dir"
}

build_folder build all
stage_done build
start_folder 10 build-asan velmora_fuzz -DCMAKE_BUILD_TYPE=Debug -DVELMORA_ASAN=ON -DVELMORA_BUILD_BENCHMARKS=OFF
start_folder 19 build-tsan velmora_tsan -DCMAKE_BUILD_TYPE=Debug -DVELMORA_TSAN=ON -DVELMORA_BUILD_BENCHMARKS=OFF
(cd build && ctest --output-on-failure -j"$jobs")
stage_done tests

# What is left of each sanitizer build after the stage before it.
wait_for_folder "${background[0]}" build-asan
stage_done asan-build
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1 \
   ctest -L fuzz --output-on-failure -j"$jobs")
stage_done asan-tests

wait_for_folder "${background[1]}" build-tsan
stage_done tsan-build
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest -L tsan --output-on-failure -j"$jobs")
stage_done tsan-tests
