#!/usr/bin/env bash
# The keyboard after a modal window on a bare X server, with no window manager
# to hand the focus on: the about box opened and closed with keys (Alt+A,
# Enter, Enter), then F1 typed where the X server sends keys must open the
# configuration window, and Alt+Q and F5 must close it and end the program.
# No key goes to a window chosen by the script after the first one.
# A screenshot goes to build/screenshots/xvfb-focus-config.png.
set -euo pipefail
VQP_ROOT=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=xvfb-common.sh
source "$VQP_ROOT/scripts/xvfb-common.sh"
xvfb_install_and_build
shots="$VQP_ROOT/build/screenshots"
mkdir -p "$shots"

fail() { echo "xvfb-focus: $*" >&2; tail -5 "$work/program.log" >&2 2>/dev/null || true; exit 1; }
xvfb_make_work_folder
xvfb_start_server
xvfb_use_private_folders
xvfb_start_program
main_title=$(xdotool getwindowname "$main_window")

# The only window the script points the keyboard at.
xdotool windowfocus --sync "$main_window"
xdotool key alt+a
sleep 0.5
xdotool key Return
sleep 1
[ "$(xdotool search --onlyvisible --name "^${main_title}\$" 2>/dev/null | wc -l)" -ge 2 ] \
    || fail "Alt+A and Enter opened no about box"
xdotool key Return
sleep 1
[ "$(xdotool search --onlyvisible --name "^${main_title}\$" 2>/dev/null | wc -l)" -eq 1 ] \
    || fail "Enter did not close the about box"
[ "$(xdotool getwindowfocus)" = "$main_window" ] \
    || fail "the keyboard went to window $(xdotool getwindowfocus), not back to the main window"

xdotool key F1
config=$(xvfb_wait_for_window "^Configurazione vettura\$" 50)
[ -n "$config" ] || fail "F1 after the about box opened no configuration window: the keyboard was lost"
sleep 0.5
import -window root "$shots/xvfb-focus-config.png"
xdotool key alt+q
xvfb_wait_gone "^Configurazione vettura\$" || fail "Alt+Q did not close the configuration window"
sleep 0.5
xdotool key F5
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "F5 after the configuration window did not end the program: the keyboard was lost"
wait "$app_pid" || fail "the program ended with status $?"
app_pid=""
echo "xvfb-focus: about box opened and closed with keys, then F1, Alt+Q and F5 reached the program;" \
     "screenshot in $shots/xvfb-focus-config.png"
