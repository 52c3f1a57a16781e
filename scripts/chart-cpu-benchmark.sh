#!/usr/bin/env bash
# The program with the live chart open and the datalog recording, live values
# at the refresher's interval from the simulated ECU, on a bare X server:
#  - processor time (user + system) over CPU_SECONDS (default 30), as a
#    fraction of one core; fails above 2 %;
#  - resident memory once the chart's 60-second window is full and again at
#    the end of a run of RUN_SECONDS in all (default 180; 600 for the
#    10-minute run); fails when it grew by more than 2 MiB meanwhile.
#   scripts/chart-cpu-benchmark.sh [CPU_SECONDS] [RUN_SECONDS]
set -euo pipefail
VQP_ROOT=$(cd "$(dirname "$0")/.." && pwd)
cpu_seconds=${1:-30}
run_seconds=${2:-180}
source "$VQP_ROOT/scripts/deps.sh"
vqp_install_packages "${VQP_DESKTOP_PACKAGES[@]}"
vqp_build "$VQP_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# The window fills in 60 s after the chart opens; memory is compared from then on.
full_window=65
[ "$run_seconds" -ge $((full_window + cpu_seconds + 10)) ] \
    || { echo "chart-cpu-benchmark: RUN_SECONDS must be at least $((full_window + cpu_seconds + 10))" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid="" app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "chart-cpu-benchmark: $*" >&2; exit 1; }
# User plus system clock ticks of process $1.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
wait_window() {
    local found=""
    for _ in $(seq 200); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
        [ -n "$found" ] && break
        sleep 0.1
    done
    echo "$found"
}

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/run" SERQOR_SIM_EEPROM="$work/eeprom.bin"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$work"
"$VQP_ROOT/build/bin/vqp418" >"$work/program.log" 2>&1 &
app_pid=$!
started=$(date +%s)

main=""
for _ in $(seq 200); do
    main=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -1 || true)
    [ -n "$main" ] && break
    sleep 0.1
done
[ -n "$main" ] || fail "the main window did not appear"
sleep 0.5
xdotool windowfocus --sync "$main" key ctrl+c
sleep 1.5
xdotool windowfocus --sync "$main" key F1
config=$(wait_window "^Configurazione vettura\$")
[ -n "$config" ] || fail "F1 opened no configuration window"
sleep 0.5
xdotool windowfocus --sync "$config" key F6
chart=$(wait_window "^Grafico in tempo reale\$")
[ -n "$chart" ] || fail "F6 opened no chart window"
sleep 0.5
xdotool windowfocus --sync "$chart" key F7
sleep 2
log=$(ls "$XDG_DATA_HOME"/vqp418/logs/*.csv 2>/dev/null | head -1 || true)
[ -n "$log" ] || fail "F7 started no datalog"

ticks_per_second=$(getconf CLK_TCK)
start_ticks=$(cpu_ticks "$app_pid")
start_ns=$(date +%s%N)
sleep "$cpu_seconds"
end_ticks=$(cpu_ticks "$app_pid")
end_ns=$(date +%s%N)
fraction=$(awk -v t=$((end_ticks - start_ticks)) -v hz="$ticks_per_second" -v ns=$((end_ns - start_ns)) \
    'BEGIN {printf "%.4f", t / hz / (ns / 1e9)}')
echo "chart-cpu-benchmark: ${fraction} of one core over ${cpu_seconds} s with the chart open and recording (limit 0.02)"

elapsed=$(( $(date +%s) - started ))
[ "$elapsed" -lt "$full_window" ] && sleep $((full_window - elapsed))
rss_full=$(rss_kib "$app_pid")
lines_full=$(wc -l <"$log")
elapsed=$(( $(date +%s) - started ))
[ "$elapsed" -lt "$run_seconds" ] && sleep $((run_seconds - elapsed))
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the run"
rss_end=$(rss_kib "$app_pid")
lines_end=$(wc -l <"$log")
import -window root "$work/end.png" 2>/dev/null || true
echo "chart-cpu-benchmark: resident memory ${rss_full} KiB with the window full, ${rss_end} KiB after" \
     "${run_seconds} s in all (growth $((rss_end - rss_full)) KiB, limit 2048); datalog lines ${lines_full} -> ${lines_end}"
[ "$lines_end" -gt "$lines_full" ] || fail "the datalog stopped growing"
awk -v f="$fraction" 'BEGIN {exit !(f <= 0.02)}' || fail "the program used more than 2 % of one core"
[ $((rss_end - rss_full)) -le 2048 ] || fail "resident memory grew by more than 2 MiB"
