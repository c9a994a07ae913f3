#!/usr/bin/env bash
# The program with its dashboard window against the same run without it,
# under a private X server:
#   1. `IoT_Velmora --simlimit S --stat` with the window and with
#      `-C disable_visualisation=true`, five runs each, paired (farm-bench);
#      each run's own --stat line is kept, so the simulated/host ratios of both
#      are printed as medians too.
#   2. gui_callback calls per host second, counted by a debugger breakpoint
#      over a run of a few host seconds, against 1000 / delay_ms + 1.
# Usage: benchmarks/visualisation/dashboard_program.sh [PROGRAM] [S] [RUNS]
# Needs Xvfb, farm-bench and gdb; nothing here is run by ctest.
set -euo pipefail

program=${1:-build/bin/IoT_Velmora}
simlimit=${2:-1000}
runs=${3:-5}
delay_ms=50
program=$(realpath "$program")

work=$(mktemp -d /tmp/velmora_dashboard_program.XXXXXX)
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb farm-bench gdb; do
    command -v "$tool" >/dev/null || { echo "needs $tool"; exit 2; }
done

Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 2; }
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_VIDEODRIVER=x11
echo "display $DISPLAY, program $program, --simlimit $simlimit, $runs runs"

# Median of the "Ratio" figures of --stat in one file (every run, warm-up included).
median_ratio() {
    grep '^Ratio' "$1" | awk '{print $3}' | sort -g | awk '{v[NR]=$1} END {if (NR) print v[int((NR+1)/2)]; else print "none"}'
}

echo "== window on (A) against -C disable_visualisation=true (B)"
farm-bench -n "$runs" --timeout 1800 \
    --vs "sh -c 'exec $program --simlimit $simlimit --stat -C disable_visualisation=true >>$work/off.txt 2>&1'" \
    -- sh -c "exec $program --simlimit $simlimit --stat >>$work/on.txt 2>&1"
echo "simulated/host ratio, median of the runs' --stat: on $(median_ratio "$work/on.txt"), off $(median_ratio "$work/off.txt")"

echo "== gui_callback calls per host second (limit 1000 / $delay_ms + 1 = $((1000 / delay_ms + 1)))"
cat >"$work/count.gdb" <<'EOF'
set pagination off
set breakpoint pending on
break IoT_Velmora_NMS::Component__Visualisation_sdl2::gui_callback
commands
silent
continue
end
run
info breakpoints
EOF
# Flat out, and held to real time by the rate limiter (the simulation then sleeps).
for limit in "--timelimit 5" "--timelimit 5 -C vis_dashboard.rate_limit-enable=true"; do
    gdb -q -batch -x "$work/count.gdb" --args "$program" $limit --stat >"$work/gdb.txt" 2>&1 || true
    hits=$(grep -o 'already hit [0-9]*' "$work/gdb.txt" | awk '{print $3}' | tail -n1)
    # One call passes every location of the breakpoint (the function and its entry thunk).
    locations=$(grep -o '([0-9]* locations)' "$work/gdb.txt" | head -n1 | tr -dc 0-9)
    calls=${hits:+$((hits / ${locations:-1}))}
    host=$(grep '^Host time' "$work/gdb.txt" | awk '{print $4}' | tail -n1)
    if [ -z "$calls" ] || [ -z "$host" ]; then
        echo "$limit: no count"; tail -n 20 "$work/gdb.txt"; continue
    fi
    awk -v c="$calls" -v h="$host" -v l="$limit" -v max=$((1000 / delay_ms + 1)) \
        'BEGIN {r = c / h; printf "%s: %d calls in %.3f host s: %.2f per s (%s)\n", l, c, h, r, r <= max ? "within" : "OVER"}'
done
