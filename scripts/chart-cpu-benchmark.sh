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
# shellcheck source=xvfb-common.sh
source "$VQP_ROOT/scripts/xvfb-common.sh"
xvfb_install_and_build

# The window fills in 60 s after the chart opens; memory is compared from then on.
full_window=65
[ "$run_seconds" -ge $((full_window + cpu_seconds + 10)) ] \
    || { echo "chart-cpu-benchmark: RUN_SECONDS must be at least $((full_window + cpu_seconds + 10))" >&2; exit 2; }

fail() { echo "chart-cpu-benchmark: $*" >&2; exit 1; }
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
xvfb_make_work_folder
xvfb_start_server
xvfb_use_private_folders
started=$(date +%s)
xvfb_start_program
xdotool windowfocus --sync "$main_window" key ctrl+c
sleep 1.5
xdotool windowfocus --sync "$main_window" key F1
config=$(xvfb_wait_for_window "^Configurazione vettura\$")
[ -n "$config" ] || fail "F1 opened no configuration window"
sleep 0.5
xdotool windowfocus --sync "$config" key F6
chart=$(xvfb_wait_for_window "^Grafico in tempo reale\$")
[ -n "$chart" ] || fail "F6 opened no chart window"
sleep 0.5
xdotool windowfocus --sync "$chart" key F7
sleep 2
log=$(ls "$XDG_DATA_HOME"/vqp418/logs/*.csv 2>/dev/null | head -1 || true)
[ -n "$log" ] || fail "F7 started no datalog"

fraction=$(xvfb_cpu_fraction "$app_pid" "$cpu_seconds")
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
