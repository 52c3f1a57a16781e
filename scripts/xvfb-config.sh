#!/usr/bin/env bash
# The technician's keyboard walk through the configuration window of the real
# program on a bare X server: Ctrl+C connects, F1 opens the window, Enter,
# Down, Enter picks the next ignition type, four Downs reach the gear-change
# speed, 3000 and Enter write it, Page Down turns the page, Alt+Q closes and
# F5 quits. The simulated ECU's EEPROM file must then hold both changes.
# Screenshots go to build/screenshots/xvfb-config-*.png.
set -euo pipefail
VQP_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$VQP_ROOT/scripts/deps.sh"
vqp_install_packages "${VQP_DESKTOP_PACKAGES[@]}"
vqp_build "$VQP_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
shots="$VQP_ROOT/build/screenshots"
mkdir -p "$shots"

work=$(mktemp -d)
xvfb_pid="" app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "xvfb-config: $*" >&2; tail -5 "$work/program.log" >&2 2>/dev/null || true; exit 1; }
# The simulated ECU's byte at address $1, read through the link.
ecu_byte() { "$VQP_ROOT/build/bin/vqp418-cli" peek "$1" | tr -dc '0-9'; }
wait_for_window() {
    local name=$1 found=""
    for _ in $(seq 200); do
        found=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -1 || true)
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

export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/run"
export SERQOR_SIM_EEPROM="$work/eeprom.bin"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$work"
ignition_before=$(( $(ecu_byte 163) & 7 ))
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
config=$(wait_for_window "^Configurazione vettura\$")
[ -n "$config" ] || fail "F1 opened no configuration window"
sleep 1
geometry=$(xwininfo -id "$config" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$geometry" = 800x600 ] || fail "the configuration window is $geometry on an 800x600 screen"
import -window root "$shots/xvfb-config-open.png"

xdotool windowfocus --sync "$config"
xdotool key Return
sleep 0.3
xdotool key Down Return
# The ignition rule waits a second for the ECU.
sleep 1.5
xdotool key --delay 100 Down Down Down Down
sleep 0.3
xdotool type --delay 60 3000
xdotool key Return
sleep 0.5
xdotool key Next
sleep 0.5
import -window root "$shots/xvfb-config-page2.png"
xdotool key alt+q
for _ in $(seq 200); do
    [ -z "$(xdotool search --onlyvisible --name "^Configurazione vettura\$" 2>/dev/null || true)" ] && break
    sleep 0.1
done
[ -z "$(xdotool search --onlyvisible --name "^Configurazione vettura\$" 2>/dev/null || true)" ] \
    || fail "Alt+Q did not close the configuration window"

xdotool windowfocus --sync "$main" key F5
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "F5 did not end the program"
wait "$app_pid" || fail "the program ended with status $?"
app_pid=""

ignition_after=$(( $(ecu_byte 163) & 7 ))
[ "$ignition_after" -eq $(( (ignition_before + 1) % 7 )) ] \
    || fail "the ignition type went from $ignition_before to $ignition_after, not to the next item"
speed=$(ecu_byte 223)
[ "$speed" -eq 39 ] || fail "the gear-change speed byte is $speed, not 39 (3000 RPM)"
echo "xvfb-config: F1, ignition type $ignition_before -> $ignition_after, 3000 RPM written (byte 39)," \
     "Page Down, Alt+Q, F5; screenshots in $shots/xvfb-config-*.png"
