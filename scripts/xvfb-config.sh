#!/usr/bin/env bash
# The technician's keyboard walk through the configuration window of the real
# program on a bare X server: Ctrl+C connects, F1 opens the window, Enter,
# Down, Enter picks the next ignition type, four Downs reach the gear-change
# speed, 3000 and Enter write it, Page Down turns the page, Alt+Q closes and
# F5 quits. The simulated ECU's EEPROM file must then hold both changes.
# Screenshots go to build/screenshots/xvfb-config-*.png.
set -euo pipefail
VQP_ROOT=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=xvfb-common.sh
source "$VQP_ROOT/scripts/xvfb-common.sh"
xvfb_install_and_build
shots="$VQP_ROOT/build/screenshots"
mkdir -p "$shots"

fail() { echo "xvfb-config: $*" >&2; tail -5 "$work/program.log" >&2 2>/dev/null || true; exit 1; }
xvfb_make_work_folder
xvfb_start_server
xvfb_use_private_folders
ignition_before=$(( $(ecu_byte 163) & 7 ))
xvfb_start_program
xdotool windowfocus --sync "$main_window" key ctrl+c
sleep 1.5

xdotool windowfocus --sync "$main_window" key F1
config=$(xvfb_wait_for_window "^Configurazione vettura\$")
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
xvfb_wait_gone "^Configurazione vettura\$" || fail "Alt+Q did not close the configuration window"

xvfb_quit_with_f5

ignition_after=$(( $(ecu_byte 163) & 7 ))
[ "$ignition_after" -eq $(( (ignition_before + 1) % 7 )) ] \
    || fail "the ignition type went from $ignition_before to $ignition_after, not to the next item"
speed=$(ecu_byte 223)
[ "$speed" -eq 39 ] || fail "the gear-change speed byte is $speed, not 39 (3000 RPM)"
echo "xvfb-config: F1, ignition type $ignition_before -> $ignition_after, 3000 RPM written (byte 39)," \
     "Page Down, Alt+Q, F5; screenshots in $shots/xvfb-config-*.png"
