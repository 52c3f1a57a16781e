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
# shellcheck source=xvfb-common.sh
source "$VQP_ROOT/scripts/xvfb-common.sh"
xvfb_install_and_build
shots="$VQP_ROOT/build/screenshots"
mkdir -p "$shots"
cli="$VQP_ROOT/build/bin/vqp418-cli"

fail() { echo "xvfb-offline: $*" >&2; tail -5 "$work/program.log" >&2 2>/dev/null || true; exit 1; }
# Types the file name $2 into the file dialog titled $1 and accepts it.
answer_file_dialog() {
    local dialog
    dialog=$(xvfb_wait_for_window "$1")
    [ -n "$dialog" ] || fail "no \"$1\" dialog"
    xdotool windowfocus --sync "$dialog" type --delay 20 "$2"
    xdotool key Return
    xvfb_wait_gone "$1" || fail "the \"$1\" dialog stayed open"
}

xvfb_make_work_folder
xvfb_start_server
xvfb_use_private_folders
# The file the technician starts from: the ECU's own configuration.
"$cli" save "$work/Configurazioni/start.omx" >/dev/null || fail "vqp418-cli save made no file"
speed_before=$(ecu_byte 223)
[ "$speed_before" -ne 39 ] || fail "the ECU already holds 3000 RPM"

xvfb_start_program

xdotool windowfocus --sync "$main_window" key F3
answer_file_dialog "^Apri" start
sleep 0.5
import -window root "$shots/xvfb-offline-loaded.png"

xdotool windowfocus --sync "$main_window" key F1
config=$(xvfb_wait_for_window "^Configurazione vettura\$")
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
xvfb_wait_gone "^Configurazione vettura\$" || fail "Alt+Q did not close the configuration window"
sleep 0.3
import -window root "$shots/xvfb-offline-edited.png"

xdotool windowfocus --sync "$main_window" key F2
answer_file_dialog "^Salva come" job
for _ in $(seq 50); do [ -s "$work/Configurazioni/job.omx" ] && break; sleep 0.1; done
[ -s "$work/Configurazioni/job.omx" ] || fail "F2 saved no file"
# Each file's check of its content differs with its content: leave it out.
without_check() { "$cli" decrypt "$1" | tr -d '\r' | sed '/^\[VERIFICA\]$/,/^$/d'; }
without_check "$work/Configurazioni/job.omx" >"$work/job.txt"
without_check "$work/Configurazioni/start.omx" >"$work/start.txt"
changed=$(diff "$work/start.txt" "$work/job.txt" | grep '^>' || true)
[ "$changed" = "> RIFERIMENTO GIRI CAMBIO=3000" ] \
    || fail "the saved job differs from the start file in: ${changed:-nothing}"
[ "$(ecu_byte 223)" -eq "$speed_before" ] || fail "the ECU changed with no ECU connected"

xdotool windowfocus --sync "$main_window" key ctrl+c
differences=$(xvfb_wait_for_window "^La centralina contiene altri valori\$")
[ -n "$differences" ] || fail "Ctrl+C with a changed job showed no differences dialog"
sleep 0.5
import -window root "$shots/xvfb-offline-differences.png"
# Enter picks no answer; the write button is the second after the table.
xdotool windowfocus --sync "$differences" key Return
sleep 0.5
[ -n "$(xdotool search --onlyvisible --name "^La centralina contiene altri valori\$" 2>/dev/null || true)" ] \
    || fail "Enter answered the differences dialog"
xdotool key Tab Tab space
xvfb_wait_gone "^La centralina contiene altri valori\$" || fail "the write button did not answer the dialog"
sleep 0.5
import -window root "$shots/xvfb-offline-written.png"

xdotool windowfocus --sync "$main_window" key F1
config=$(xvfb_wait_for_window "^Configurazione vettura\$")
[ -n "$config" ] || fail "F1 opened no configuration window after the connect"
sleep 1
xdotool windowfocus --sync "$config" key F6
chart=$(xvfb_wait_for_window "^Grafico")
[ -n "$chart" ] || fail "F6 opened no chart"
xdotool windowfocus --sync "$chart" key F7
sleep 4
import -window root "$shots/xvfb-offline-chart.png"
xdotool key F7
sleep 0.3
xdotool key alt+q
xvfb_wait_gone "^Grafico" || fail "Alt+Q did not close the chart"
xdotool windowfocus --sync "$config" key alt+q
xvfb_wait_gone "^Configurazione vettura\$" || fail "Alt+Q did not close the configuration window"

xvfb_quit_with_f5

speed=$(ecu_byte 223)
[ "$speed" -eq 39 ] || fail "the gear-change speed byte is $speed, not 39 (3000 RPM)"
log=$(ls "$XDG_DATA_HOME"/vqp418/logs/*.csv 2>/dev/null | head -1 || true)
[ -n "$log" ] || fail "F7 wrote no log under \$XDG_DATA_HOME/vqp418/logs"
head -1 "$log" | grep -q '^time_ms,' || fail "the log has no header"
rows=$(($(wc -l <"$log") - 1))
[ "$rows" -ge 10 ] || fail "the log holds $rows rows after 4 s"
echo "xvfb-offline: F3, F1 3000 RPM, F2 job.omx with no ECU; Ctrl+C, the differences dialog, written (byte 39);" \
     "F6, F7 logged $rows rows; screenshots in $shots/xvfb-offline-*.png"
