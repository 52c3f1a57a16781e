#!/usr/bin/env bash
# A job prepared at the desk, then written in the workshop, on the real
# program on a bare X server with the keyboard alone. With no ECU connected:
# F3 loads a configuration file, F1 and four Downs reach the gear-change
# speed, 3000 and Enter set it in memory, Alt+Q closes, F2 saves the job.
# Then Ctrl+C connects; the differences dialog must come up with the ECU
# untouched, and its write button puts the job into the ECU. F1, F6 opens the
# live chart, F7 records a datalog for a few seconds; the log must appear
# under $XDG_DATA_HOME/vqp418/logs. Screenshots go to
# build/screenshots/xvfb-offline-*.png.
set -euo pipefail
VQP_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$VQP_ROOT/scripts/deps.sh"
vqp_install_packages "${VQP_DESKTOP_PACKAGES[@]}"
vqp_build "$VQP_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
shots="$VQP_ROOT/build/screenshots"
mkdir -p "$shots"
cli="$VQP_ROOT/build/bin/vqp418-cli"

work=$(mktemp -d)
xvfb_pid="" app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "xvfb-offline: $*" >&2; tail -5 "$work/program.log" >&2 2>/dev/null || true; exit 1; }
# The simulated ECU's byte at address $1, read through the link.
ecu_byte() { "$cli" peek "$1" | tr -dc '0-9'; }
wait_for_window() {
    local name=$1 found=""
    for _ in $(seq 200); do
        found=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -1 || true)
        [ -n "$found" ] && break
        sleep 0.1
    done
    echo "$found"
}
wait_gone() {
    for _ in $(seq 200); do
        [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null || true)" ] && return 0
        sleep 0.1
    done
    return 1
}
# Types the file name $2 into the file dialog titled $1 and accepts it.
answer_file_dialog() {
    local dialog
    dialog=$(wait_for_window "$1")
    [ -n "$dialog" ] || fail "no \"$1\" dialog"
    xdotool windowfocus --sync "$dialog" type --delay 20 "$2"
    xdotool key Return
    wait_gone "$1" || fail "the \"$1\" dialog stayed open"
}

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/run" SERQOR_SIM_EEPROM="$work/eeprom.bin"
mkdir -p "$XDG_RUNTIME_DIR" "$work/Configurazioni" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$work"
# The file the technician starts from: the ECU's own configuration.
"$cli" save "$work/Configurazioni/start.omx" >/dev/null || fail "vqp418-cli save made no file"
speed_before=$(ecu_byte 223)
[ "$speed_before" -ne 39 ] || fail "the ECU already holds 3000 RPM"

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

xdotool windowfocus --sync "$main" key F3
answer_file_dialog "^Open" start
sleep 0.5
import -window root "$shots/xvfb-offline-loaded.png"

xdotool windowfocus --sync "$main" key F1
config=$(wait_for_window "^Configurazione vettura\$")
[ -n "$config" ] || fail "F1 opened no configuration window"
sleep 1
xdotool windowfocus --sync "$config"
xdotool key --delay 100 Down Down Down Down
sleep 0.3
xdotool type --delay 60 3000
xdotool key Return
sleep 0.5
import -window root "$shots/xvfb-offline-config.png"
xdotool key alt+q
wait_gone "^Configurazione vettura\$" || fail "Alt+Q did not close the configuration window"
sleep 0.3
import -window root "$shots/xvfb-offline-edited.png"

xdotool windowfocus --sync "$main" key F2
answer_file_dialog "^Save As" job
for _ in $(seq 50); do [ -s "$work/Configurazioni/job.omx" ] && break; sleep 0.1; done
[ -s "$work/Configurazioni/job.omx" ] || fail "F2 saved no file"
"$cli" decrypt "$work/Configurazioni/job.omx" | tr -d '\r' >"$work/job.txt"
"$cli" decrypt "$work/Configurazioni/start.omx" | tr -d '\r' >"$work/start.txt"
changed=$(diff "$work/start.txt" "$work/job.txt" | grep '^>' || true)
[ "$changed" = "> RIFERIMENTO GIRI CAMBIO=3000" ] \
    || fail "the saved job differs from the start file in: ${changed:-nothing}"
[ "$(ecu_byte 223)" -eq "$speed_before" ] || fail "the ECU changed with no ECU connected"

xdotool windowfocus --sync "$main" key ctrl+c
differences=$(wait_for_window "^The ECU holds other values\$")
[ -n "$differences" ] || fail "Ctrl+C with a changed job showed no differences dialog"
sleep 0.5
import -window root "$shots/xvfb-offline-differences.png"
# Enter picks no answer; the write button is the second after the table.
xdotool windowfocus --sync "$differences" key Return
sleep 0.5
[ -n "$(xdotool search --onlyvisible --name "^The ECU holds other values\$" 2>/dev/null || true)" ] \
    || fail "Enter answered the differences dialog"
xdotool key Tab Tab space
wait_gone "^The ECU holds other values\$" || fail "the write button did not answer the dialog"
sleep 0.5
import -window root "$shots/xvfb-offline-written.png"

xdotool windowfocus --sync "$main" key F1
config=$(wait_for_window "^Configurazione vettura\$")
[ -n "$config" ] || fail "F1 opened no configuration window after the connect"
sleep 1
xdotool windowfocus --sync "$config" key F6
chart=$(wait_for_window "^Grafico")
[ -n "$chart" ] || fail "F6 opened no chart"
xdotool windowfocus --sync "$chart" key F7
sleep 4
import -window root "$shots/xvfb-offline-chart.png"
xdotool key F7
sleep 0.3
xdotool key alt+q
wait_gone "^Grafico" || fail "Alt+Q did not close the chart"
xdotool windowfocus --sync "$config" key alt+q
wait_gone "^Configurazione vettura\$" || fail "Alt+Q did not close the configuration window"

xdotool windowfocus --sync "$main" key F5
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "F5 did not end the program"
wait "$app_pid" || fail "the program ended with status $?"
app_pid=""

speed=$(ecu_byte 223)
[ "$speed" -eq 39 ] || fail "the gear-change speed byte is $speed, not 39 (3000 RPM)"
log=$(ls "$XDG_DATA_HOME"/vqp418/logs/*.csv 2>/dev/null | head -1 || true)
[ -n "$log" ] || fail "F7 wrote no log under \$XDG_DATA_HOME/vqp418/logs"
head -1 "$log" | grep -q '^time_ms,' || fail "the log has no header"
rows=$(($(wc -l <"$log") - 1))
[ "$rows" -ge 10 ] || fail "the log holds $rows rows after 4 s"
echo "xvfb-offline: F3, F1 3000 RPM, F2 job.omx with no ECU; Ctrl+C, the differences dialog, written (byte 39);" \
     "F6, F7 logged $rows rows; screenshots in $shots/xvfb-offline-*.png"
