#!/usr/bin/env bash
# Builds everything and runs every test; then runs the fuzz tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer, and the thread
# stress tests and the Nerio tests (label tsan) under ThreadSanitizer. Each sanitizer build builds only the
# binaries it runs. Debug information is line tables only (enough for
# backtraces and sanitizer reports), which keeps a clean run within budget.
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

# A new build folder uses Ninja when it is there; an existing one keeps the
# generator it was made with.
configure() {
  local dir="$1"
  shift
  local generator=()
  if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    generator=(-G Ninja)
  fi
  cmake "${generator[@]}" -S . -B "$dir" -DVELMORA_WERROR=ON -DVELMORA_DEBUG_INFO=lines "$@" >/dev/null
}

configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
stage_done build
(cd build && ctest --output-on-failure -j"$jobs")
stage_done tests

configure build-asan -DCMAKE_BUILD_TYPE=Debug -DVELMORA_ASAN=ON -DVELMORA_BUILD_BENCHMARKS=OFF
cmake --build build-asan -j"$jobs" --target velmora_fuzz
stage_done asan-build
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1 \
   ctest -L fuzz --output-on-failure -j"$jobs")
stage_done asan-tests

configure build-tsan -DCMAKE_BUILD_TYPE=Debug -DVELMORA_TSAN=ON -DVELMORA_BUILD_BENCHMARKS=OFF
cmake --build build-tsan -j"$jobs" --target velmora_tsan
stage_done tsan-build
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest -L tsan --output-on-failure -j"$jobs")
stage_done tsan-tests
