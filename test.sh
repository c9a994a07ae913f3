#!/usr/bin/env bash
# Builds everything and runs every test; then runs the fuzz tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer, and the thread
# stress tests and the Nerio tests (label tsan) under ThreadSanitizer. Each
# sanitizer build builds only the binaries it runs. Debug information is line tables only (enough for
# backtraces and sanitizer reports), which keeps a clean run within budget.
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
trap report_timings EXIT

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

build_folder build all
stage_done build
(cd build && ctest --output-on-failure -j"$jobs")
stage_done tests

build_folder build-asan velmora_fuzz -DCMAKE_BUILD_TYPE=Debug -DVELMORA_ASAN=ON -DVELMORA_BUILD_BENCHMARKS=OFF
stage_done asan-build
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1 \
   ctest -L fuzz --output-on-failure -j"$jobs")
stage_done asan-tests

build_folder build-tsan velmora_tsan -DCMAKE_BUILD_TYPE=Debug -DVELMORA_TSAN=ON -DVELMORA_BUILD_BENCHMARKS=OFF
stage_done tsan-build
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest -L tsan --output-on-failure -j"$jobs")
stage_done tsan-tests
