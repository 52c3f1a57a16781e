#!/usr/bin/env bash
# Start-up of the configuration program to its first painted main window, and
# its resident memory then, as ratios against a minimal Qt Widgets program
# (one maximised window with a label), measured side by side in one run on the
# offscreen platform with an 800 x 600 screen. A third program shows the main
# window's first screen with plain Qt widgets: what the design costs by itself.
# Usage: scripts/startup-benchmark.sh [RUNS]   (default 15; medians reported)
set -euo pipefail
VQP_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$VQP_ROOT/scripts/deps.sh"
RUNS=${1:-15}
BUILD="$VQP_ROOT/build"
vqp_build "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target vqp418_startup minimal_qt_startup same_screen_qt_startup >/dev/null

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM="offscreen:configfile=$VQP_ROOT/tests/support/screen-800x600.json"

# One run: prints "MICROSECONDS RSS_KB", the time from launch to the first
# painted window as the program itself sees it (its exit is not counted).
measure() {
    local line
    line=$(VQP_LAUNCH_NS=$(date +%s%N) "$1" 2>/dev/null | grep '^painted ' || true)
    [ -n "$line" ] || { echo "no first paint from $1" >&2; exit 1; }
    echo "${line#painted }"
}

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : int((v[NR/2] + v[NR/2+1]) / 2)}'; }

program_times=() program_rss=() minimal_times=() minimal_rss=() screen_times=()
# Warm the file cache first, then alternate, so neither side gets the better machine.
measure "$BUILD/bin/vqp418_startup" >/dev/null
measure "$BUILD/bin/minimal_qt_startup" >/dev/null
measure "$BUILD/bin/same_screen_qt_startup" >/dev/null
for _ in $(seq "$RUNS"); do
    read -r t r < <(measure "$BUILD/bin/minimal_qt_startup")
    minimal_times+=("$t") minimal_rss+=("$r")
    read -r t r < <(measure "$BUILD/bin/vqp418_startup")
    program_times+=("$t") program_rss+=("$r")
    read -r t _ < <(measure "$BUILD/bin/same_screen_qt_startup")
    screen_times+=("$t")
done

pt=$(printf '%s\n' "${program_times[@]}" | median)
mt=$(printf '%s\n' "${minimal_times[@]}" | median)
pr=$(printf '%s\n' "${program_rss[@]}" | median)
mr=$(printf '%s\n' "${minimal_rss[@]}" | median)
st=$(printf '%s\n' "${screen_times[@]}" | median)
awk -v pt="$pt" -v mt="$mt" -v pr="$pr" -v mr="$mr" -v st="$st" -v runs="$RUNS" 'BEGIN {
    printf "start-up to first paint (median of %d): program %.1f ms, minimal Qt %.1f ms, ratio %.2f (aim <= 1.30)\n",
           runs, pt / 1000, mt / 1000, pt / mt
    printf "the same first screen in plain Qt widgets: %.1f ms, ratio %.2f to the minimal program\n", st / 1000, st / mt
    printf "resident memory at first paint: program %.1f MB, minimal Qt %.1f MB, difference %+.1f MB, ratio %.2f (aim <= +15 MB)\n",
           pr / 1024, mr / 1024, (pr - mr) / 1024, pr / mr
}'
