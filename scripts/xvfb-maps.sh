#!/usr/bin/env bash
# A calibrator's keyboard walk through vqp418-maps on a bare X server: Shift
# and the arrows select the map's 2 x 3 block at its top left, keypad + twice
# raises it by two counts, Ctrl+Z takes one back, Ctrl+C copies the block,
# Down moves to the cell below the block's corner and Ctrl+V pastes it there,
# Ctrl+Q quits. After each key the simulated ECU's EEPROM file must hold what
# a calibrator expects; at the end the link must read the same bytes.
# vqp418-cli cannot read while the editor holds the ECU's port, so the steps
# read the EEPROM file itself. Screenshots go to build/screenshots/xvfb-maps-*.png.
set -euo pipefail
VQP_ROOT=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=xvfb-common.sh
source "$VQP_ROOT/scripts/xvfb-common.sh"
xvfb_install_and_build
shots="$VQP_ROOT/build/screenshots"
mkdir -p "$shots"

fail() { echo "xvfb-maps: $*" >&2; tail -5 "$work/program.log" >&2 2>/dev/null || true; exit 1; }
xvfb_make_work_folder
xvfb_start_server
xvfb_use_private_folders

readonly map=32 columns=5 rows=4
# The map as the link reads it, one byte per cell, row after row.
map_from_link() {
    local e
    for e in $(seq 0 $((rows * columns - 1))); do printf '%s ' "$(ecu_byte $((map + e)))"; done
}
# The map as the EEPROM file holds it: the magic "SQE1", then the 256 bytes.
map_from_file() {
    od -An -tu1 -v -j $((4 + map)) -N $((rows * columns)) "$SERQOR_SIM_EEPROM" | tr -s ' \n' ' ' | sed 's/^ //'
}
# The map `before` with `delta` added to rows 0-1, columns 0-2.
raised() {
    local -a cells
    read -ra cells <<<"$1"
    local e
    for e in "${!cells[@]}"; do
        if (( e / columns <= 1 && e % columns <= 2 )); then cells[e]=$((cells[e] + $2)); fi
    done
    echo "${cells[*]} "
}
# The map `before` raised by one with the block also pasted at rows 2-3, columns 2-4.
pasted() {
    local -a cells
    read -ra cells <<<"$(raised "$1" 1)"
    local row col
    for row in 0 1; do
        for col in 0 1 2; do
            cells[(row + 2) * columns + col + 2]=${cells[row * columns + col]}
        done
    done
    echo "${cells[*]} "
}
expect_map() {
    sleep 0.4
    local now
    now=$(map_from_file)
    [ "$now" = "$2" ] || fail "after $1 the map is [$now], not [$2]"
}

before=$(map_from_link)
"$VQP_ROOT/build/bin/vqp418-maps" >"$work/program.log" 2>&1 &
app_pid=$!
editor=$(xvfb_first_window 200 --pid "$app_pid")
[ -n "$editor" ] || fail "the map editor did not appear"
sleep 1
"$VQP_ROOT/build/bin/vqp418-cli" peek "$map" >/dev/null 2>&1 \
    && fail "vqp418-cli read the ECU while the map editor holds its port"

xdotool windowfocus --sync "$editor"
xdotool key --delay 100 shift+Right shift+Right shift+Down
xdotool key KP_Add
expect_map "the first +" "$(raised "$before" 1)"
xdotool key KP_Add
expect_map "the second +" "$(raised "$before" 2)"
import -window root "$shots/xvfb-maps-raised.png"
xdotool key ctrl+z
expect_map "Ctrl+Z" "$(raised "$before" 1)"
xdotool key ctrl+c Down
expect_map "Ctrl+C and Down" "$(raised "$before" 1)"
xdotool key ctrl+v
expect_map "Ctrl+V" "$(pasted "$before")"
import -window root "$shots/xvfb-maps-pasted.png"

xdotool key ctrl+q
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "Ctrl+Q did not end the map editor"
wait "$app_pid" || fail "the map editor ended with status $?"
app_pid=""
after=$(map_from_link)
[ "$after" = "$(pasted "$before")" ] || fail "the link reads the map [$after], not [$(pasted "$before")]"
echo "xvfb-maps: block +2, Ctrl+Z, copied and pasted; the map [$before] became [$after];" \
     "screenshots in $shots/xvfb-maps-*.png"
