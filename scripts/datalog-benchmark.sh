#!/usr/bin/env bash
# The review of a whole day's datalog in the chart (a million lines: 28 hours
# at the refresher's rate), against awk reading the same file field by field,
# side by side in one run on the offscreen platform with an 800 x 600 screen:
# the processor time of opening it until drawn, the resident memory it takes,
# and the longest zoom or scroll step until drawn.
# Usage: scripts/datalog-benchmark.sh [LINES] [RUNS]   (default 1000000 and 3; medians reported)
set -euo pipefail
VQP_ROOT=$(cd "$(dirname "$0")/.." && pwd)
LINES=${1:-1000000}
RUNS=${2:-3}
BUILD=${VQP_BUILD_DIR:-$VQP_ROOT/build}
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S "$VQP_ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target datalog_review >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM="offscreen:configfile=$VQP_ROOT/tests/support/screen-800x600.json"

# A log as the recorder writes it: a packet every 100 ms, an engine going
# up and down, now and then a reading with no value.
log="$work/day.csv"
awk -v lines="$LINES" 'BEGIN {
    print "time_ms,VAL_GIRI [RPM],VALORE_LAMBDA [V],VALOR_TPS [V],VALORE_MINIMO_TPS [V],POSIZIONE_ATTUATORE," \
          "VALORE_POSIZIONE_DEFAULT,FASCIA_LAMBDA,FASCIA_TPS,VAL_TEMPERATURA [\xC2\xB0C]"
    for (i = 0; i < lines; i++) {
        rpm = (i % 997 == 0) ? "n/a" : int(2400 + 1600 * sin(i / 3000))
        printf "%d,%s,%.2f,%.2f,0.51,%d,90,%d,%d,%d\n", i * 100, rpm, 0.1 + 0.8 * (i % 17) / 17,
               0.5 + 3 * (i % 300) / 300, 80 + i % 60, i % 3, i % 2, 20 + int(i / 12000) % 70
    }
}' >"$log"

# Processor seconds (user and system) of a command.
cpu_seconds() {
    local TIMEFORMAT='%3U %3S' times
    times=$({ time "$@" >/dev/null; } 2>&1)
    awk -v t="$times" 'BEGIN { split(t, p, " "); printf "%.3f\n", p[1] + p[2] }'
}
median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

awk_times=() open_times=() memory=() step_max=() step_median=()
for _ in $(seq "$RUNS"); do
    awk_times+=("$(cpu_seconds awk -F, '{ for (i = 1; i <= NF; i++) s += $i } END { print s }' "$log")")
    result=$("$BUILD/bin/datalog_review" "$log" 2>/dev/null)
    value() { awk -v k="$1" '$1 == k { print $2 }' <<<"$result"; }
    open_times+=("$(value open_cpu_s)") memory+=("$(value memory_mb)")
    step_max+=("$(value step_max_s)") step_median+=("$(value step_median_s)")
    steps=$(value steps)
done

at=$(printf '%s\n' "${awk_times[@]}" | median)
ot=$(printf '%s\n' "${open_times[@]}" | median)
mm=$(printf '%s\n' "${memory[@]}" | median)
sx=$(printf '%s\n' "${step_max[@]}" | median)
sm=$(printf '%s\n' "${step_median[@]}" | median)
awk -v lines="$LINES" -v bytes="$(stat -c %s "$log")" -v runs="$RUNS" -v at="$at" -v ot="$ot" -v mm="$mm" \
    -v sx="$sx" -v sm="$sm" -v steps="$steps" 'BEGIN {
    printf "a log of %d lines (%.0f MB), medians of %d runs; awk reads it field by field in %.2f s processor time\n",
           lines, bytes / 1e6, runs, at
    printf "open until drawn: %.2f s processor time, ratio %.2f to awk (aim <= 1.50)\n", ot, ot / at
    printf "memory: %+.0f MB resident at most above the program before the open (aim <= +150 MB)\n", mm
    printf "zoom and scroll steps until drawn: longest %.3f s of %d (median %.3f s), ratio %.3f to awk (aim <= 0.100)\n",
           sx, steps, sm, sx / at
}'
