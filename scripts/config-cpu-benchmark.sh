#!/usr/bin/env bash
# The program's processor time while the configuration window shows the live
# values of the simulated ECU at the refresher's interval: the process's user
# and system time over a window of seconds (default 30), as a fraction of
# one core. Fails above 1 %. Runs the real program on a bare X server.
#   scripts/config-cpu-benchmark.sh [SECONDS]
set -euo pipefail
VQP_ROOT=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
source "$VQP_ROOT/scripts/deps.sh"
vqp_install_packages "${VQP_DESKTOP_PACKAGES[@]}"
vqp_build "$VQP_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

work=$(mktemp -d)
xvfb_pid="" app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "config-cpu-benchmark: $*" >&2; exit 1; }
# User plus system clock ticks of process $1.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/run"
export SERQOR_SIM_EEPROM="$work/eeprom.bin"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$work"
"$VQP_ROOT/build/bin/vqp418" >"$work/program.log" 2>&1 &
app_pid=$!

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
config=""
for _ in $(seq 200); do
    config=$(xdotool search --onlyvisible --name "^Configurazione vettura\$" 2>/dev/null | head -1 || true)
    [ -n "$config" ] && break
    sleep 0.1
done
[ -n "$config" ] || fail "F1 opened no configuration window"
# Past the first paint and the first passes of the refresher.
sleep 2
import -window root -crop 800x134+0+444 "$work/panel-before.png"

ticks_per_second=$(getconf CLK_TCK)
start_ticks=$(cpu_ticks "$app_pid")
start_ns=$(date +%s%N)
sleep "$seconds"
end_ticks=$(cpu_ticks "$app_pid")
end_ns=$(date +%s%N)
import -window root -crop 800x134+0+444 "$work/panel-after.png"

changed=$(compare -metric AE "$work/panel-before.png" "$work/panel-after.png" null: 2>&1 || true)
fraction=$(awk -v t=$((end_ticks - start_ticks)) -v hz="$ticks_per_second" -v ns=$((end_ns - start_ns)) \
    'BEGIN {printf "%.4f", t / hz / (ns / 1e9)}')
echo "config-cpu-benchmark: ${fraction} of one core over ${seconds} s with the configuration window open" \
     "(limit 0.01); live panel pixels changed meanwhile: ${changed}"
awk -v f="$fraction" 'BEGIN {exit !(f <= 0.01)}' || fail "the program used more than 1 % of one core"
