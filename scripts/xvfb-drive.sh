#!/usr/bin/env bash
# Drives the real program on a bare X server (no window manager) with the
# keyboard alone: Ctrl+C connects, F2 saves a configuration file through the
# real file dialog, Alt+A and Return show the about box, F5 quits. Screenshots of the screen go to
# build/screenshots/xvfb-*.png; the script fails when a step shows no effect.
set -euo pipefail
VQP_ROOT=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=xvfb-common.sh
source "$VQP_ROOT/scripts/xvfb-common.sh"
xvfb_install_and_build
shots="$VQP_ROOT/build/screenshots"
mkdir -p "$shots"

fail() { echo "xvfb-drive: $*" >&2; exit 1; }
xvfb_make_work_folder
xvfb_start_server
xvfb_use_private_folders
xvfb_start_program 50
geometry=$(xwininfo -id "$main_window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$geometry" = 800x600 ] || fail "the main window is $geometry on an 800x600 screen"
import -window root "$shots/xvfb-start.png"

xdotool windowfocus --sync "$main_window" key ctrl+c
sleep 1.5
import -window root "$shots/xvfb-connected.png"

xdotool windowfocus --sync "$main_window" key F2
dialog=$(xvfb_wait_for_window "Salva come" 50)
[ -n "$dialog" ] || fail "F2 opened no save dialog"
xdotool windowfocus --sync "$dialog" type --delay 20 drive
xdotool key Return
for _ in $(seq 50); do [ -s "$work/Configurazioni/drive.omx" ] && break; sleep 0.1; done
[ -s "$work/Configurazioni/drive.omx" ] || fail "F2 saved no file"
"$VQP_ROOT/build/bin/vqp418-cli" decrypt "$work/Configurazioni/drive.omx" | grep -q '^\[CONFIGURAZIONE\]' \
    || fail "the saved file is not a configuration file"
import -window root "$shots/xvfb-saved.png"

# The help menu by its accelerator, its first item the about box.
title=$(xdotool getwindowname "$main_window")
xdotool windowfocus --sync "$main_window" key alt+a
sleep 0.5
xdotool key Return
about=""
for _ in $(seq 50); do
    about=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | grep -v "^${main_window}\$" | head -1 || true)
    [ -n "$about" ] && break
    sleep 0.1
done
[ -n "$about" ] || fail "Alt+A, Return showed no about box"
sleep 0.3
import -window root "$shots/xvfb-about.png"
xdotool windowfocus --sync "$about" key Escape
sleep 0.5

xvfb_quit_with_f5
echo "xvfb-drive: main window 800x600, connected, saved drive.omx, about box shown, quit with F5; screenshots in $shots/xvfb-*.png"
